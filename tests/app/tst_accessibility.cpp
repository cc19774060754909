// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aboutbox.h"
#include "app/helpviewer.h"
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/realdesktop.h"
#include "prefs/preferencesdialog.h"
#include "support/mainwindowfixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

// Every interactive control of every window can be announced by a screen reader: it has an
// accessible name (its caption, its label's, or one set for it) and, where its caption does
// not say what it does, a description. Read through the interfaces Qt gives AT-SPI.
class TestAccessibility : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase() { MainWindowFixture::initTestCase(); }
    void init();
    void cleanup() { MainWindowFixture::cleanup(); }

    void everyControlIsNamedAndDescribed_data();
    void everyControlIsNamedAndDescribed();
    void findDialogIsNamed();
};

namespace {

enum class Window {
    Main,
    Progress,
    Preferences,
    About,
    Help
};

// The parts of a spin box, a combo box, a list, a text view or a tab bar (its edit line,
// viewport, scroll bars and scroll buttons) are presented as the control itself; Qt's own
// helpers ("qt_menubar_ext_button") are named by Qt.
bool isPartOfControl(const QWidget *widget, const QWidget *window)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QComboBox *>(up)
            || qobject_cast<const QAbstractScrollArea *>(up) || qobject_cast<const QTabBar *>(up))
            return true;
    }
    return false;
}

bool isInteractive(const QWidget *widget)
{
    // A notebook passes the focus on to its tab bar, which is checked as the control.
    if (qobject_cast<const QTabWidget *>(widget))
        return false;
    return widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(widget);
}

// A button whose caption is the whole story.
bool captionSaysAll(const QString &name)
{
    static const QStringList answers{QStringLiteral("OK"), QStringLiteral("Cancel"),
                                     QStringLiteral("Close"), QStringLiteral("Help")};
    return answers.contains(name);
}

QString label(const QObject *object)
{
    const QString name = object->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(object->metaObject()->className()), name);
}

// What a screen reader would be short of in `window`, one line per control.
QStringList missingNames(QWidget *window)
{
    QStringList missing;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!isInteractive(widget) || isPartOfControl(widget, window))
            continue;
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
        if (!control) {
            missing << label(widget) + QStringLiteral(": no accessible interface");
            continue;
        }
        const QString name = control->text(QAccessible::Name).trimmed();
        if (control->role() == QAccessible::PageTabList) {
            for (int i = 0; i < control->childCount(); ++i) {
                if (control->child(i)->text(QAccessible::Name).trimmed().isEmpty())
                    missing << label(widget) + QStringLiteral(": tab %1 without a name").arg(i);
            }
            continue;
        }
        if (name.isEmpty())
            missing << label(widget) + QStringLiteral(": no name");
        else if (control->text(QAccessible::Description).trimmed().isEmpty()
                 && !captionSaysAll(name))
            missing << label(widget) + QStringLiteral(" (\"%1\"): no description").arg(name);
    }
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        QAccessibleInterface *items = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < items->childCount(); ++i) {
            QAccessibleInterface *item = items->child(i);
            if (item->role() == QAccessible::MenuItem
                && item->text(QAccessible::Name).trimmed().isEmpty())
                missing << label(menu) + QStringLiteral(": item %1 without a name").arg(i);
        }
    }
    return missing;
}

} // namespace

void TestAccessibility::init()
{
    MainWindowFixture::init();
    storeSettings();
    makeWindow();
    showWindow();
}

void TestAccessibility::everyControlIsNamedAndDescribed_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("main window") << Window::Main;
    QTest::newRow("progress window, Cancel shown") << Window::Progress;
    QTest::newRow("preferences dialog") << Window::Preferences;
    QTest::newRow("about box") << Window::About;
    QTest::newRow("help window") << Window::Help;
}

void TestAccessibility::everyControlIsNamedAndDescribed()
{
    QFETCH(Window, window);
    // The dialogs are the main window's children, so they end with it.
    QWidget *shown = nullptr;
    switch (window) {
    case Window::Main:
        shown = m_form.get();
        break;
    case Window::Progress: {
        ProgressWindow *progress = probe().progress();
        progress->setCancelShown(true);
        shown = progress;
        break;
    }
    case Window::Preferences:
        shown = new PreferencesDialog(m_start->path(), *m_desktop, m_form.get());
        break;
    case Window::About:
        shown = new AboutBox(m_form.get());
        break;
    case Window::Help:
        shown = new HelpViewer(m_form.get());
        break;
    }
    const QStringList missing = missingNames(shown);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestAccessibility::findDialogIsNamed()
{
    // The real desktop's input box, as Find asks with it; inspected while it is up.
    trawlix::RealDesktop desktop;
    QStringList missing{QStringLiteral("the dialog never came up")};
    QTimer::singleShot(0, this, [&missing] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        missing = missingNames(dialog);
        dialog->reject();
    });
    desktop.inputLine(m_form.get(), QStringLiteral("Select All With?"),
                      QStringLiteral("Enter text to search for"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
