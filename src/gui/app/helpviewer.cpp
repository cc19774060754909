// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpviewer.h"

#include "app/windowlook.h"
#include "desktop/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes the dialog a window of its own with a normal frame, even when it has a parent.
HelpViewer::HelpViewer(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Email Address Trawlix Help"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links outside the help file are handed to the system. Links to anchors inside it are
    // followed in the browser and recorded in its history.
    m_browser->setOpenExternalLinks(true);
    m_browser->setAccessibleName(QStringLiteral("Help topic"));
    m_browser->setAccessibleDescription(
        QStringLiteral("The help topic shown; its links lead to other topics"));

    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto *back = new QPushButton(QStringLiteral("&Back"), this);
    auto *close = new QPushButton(QStringLiteral("C&lose"), this);
    contents->setAccessibleDescription(QStringLiteral("Show the list of help topics"));
    back->setAccessibleDescription(QStringLiteral("Show the topic shown before"));
    back->setEnabled(false);
    // Contents reloads the file last passed to showTopic; m_path stays empty until showTopic has
    // been called.
    connect(contents, &QPushButton::clicked, this,
            [this] { showTopic(m_path, trawlix::HelpContents); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    // Back starts disabled and follows the browser's history, enabled only while there is an
    // earlier topic to return to.
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    // The window is sized before centring, so centreOnScreen works with the final size.
    resize(560, 460);
    trawlix::centreOnScreen(this);
}

void HelpViewer::showTopic(const QString &path, int topic)
{
    m_path = path;
    // A file URL needs an absolute path; the fragment then selects the anchor chosen by anchorFor.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setFragment(anchorFor(topic));
    // The file is HTML whatever its name says.
    m_browser->setSource(url, QTextDocument::HtmlResource);
}

QString HelpViewer::anchorFor(int topic)
{
    // For example, topic 3 gives "topic3", and HelpContents gives "contents".
    return topic == trawlix::HelpContents ? QStringLiteral("contents")
                                          : QStringLiteral("topic%1").arg(topic);
}

QString HelpViewer::locate(const QString &helpFile, const QStringList &folders)
{
    // An absolute name is accepted if anything exists there, whereas a relative name below must
    // match a regular file.
    if (QFileInfo(helpFile).isAbsolute())
        return QFileInfo::exists(helpFile) ? helpFile : QString();
    for (const QString &folder : folders) {
        // The first folder in the list that holds the file wins, so the order from searchFolders
        // decides between duplicates.
        const QString candidate = QDir(folder).filePath(helpFile);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QStringList HelpViewer::searchFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The build-time relative path is appended to the program's folder, and cleanPath folds any
    // ".." it contains.
    return {QDir::currentPath(), programFolder,
            QDir::cleanPath(programFolder + QLatin1Char('/')
                            + QStringLiteral(TRAWLIX_DATA_DIR_FROM_PROGRAM))};
}
