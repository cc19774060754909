// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// The scan under a real X server (run by tests/support/run-under-xvfb.sh): a newly shown
// window is drawn on X11 only once its expose event has been handled, which the offscreen
// tests cannot see. The progress window must be exposed and painted before the first block
// is read, and both windows must show their content in the X server while a file is read.
#include "app/mainwindow.h"
#include "app/progresswindow.h"
#include "app/statusline.h"
#include "list/addresslistmodel.h"
#include "settings/settingsstore.h"
#include "support/mainwindowfixture.h"
#include "support/xserver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <atomic>

namespace {

// Paints of the progress window that reached an exposed window, counted on the GUI thread
// and read by the reader thread.
class ExposedPaints : public QObject
{
public:
    explicit ExposedPaints(ProgressWindow *progressWindow)
        : m_progressWindow(progressWindow)
    {
        progressWindow->installEventFilter(this);
        progressWindow->captionLabel()->installEventFilter(this);
    }
    std::atomic<int> count{0};

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_progressWindow->windowHandle()
            && m_progressWindow->windowHandle()->isExposed()
            && !m_progressWindow->captionLabel()->text().isEmpty()
            && m_progressWindow->captionLabel()->text() != QLatin1String("Label1"))
            ++count;
        return false;
    }

private:
    ProgressWindow *m_progressWindow;
};

// The share of pixels in which what the X server holds for `window` equals what the widget
// renders, leaving out `skip` (in the window's coordinates: another window lying over it).
double sameInServer(QWidget *window, const QRect &skip = QRect())
{
    const QImage server = window->screen()
                              ->grabWindow(window->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage rendered = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (server.size() != rendered.size() || server.isNull())
        return 0;
    qint64 same = 0;
    qint64 counted = 0;
    for (int y = 0; y < server.height(); ++y) {
        for (int x = 0; x < server.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            ++counted;
            if (server.pixel(x, y) == rendered.pixel(x, y))
                ++same;
        }
    }
    return counted ? double(same) / double(counted) : 0;
}

} // namespace

class TestXProgress : public QObject, protected trawlix::MainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressWindowPaintedBeforeTheFirstBlock();
};

void TestXProgress::initTestCase()
{
    if (const QString why = test::noXServerReason(); !why.isEmpty())
        QSKIP(qPrintable(why));
    MainWindowFixture::initTestCase();
}

void TestXProgress::init()
{
    MainWindowFixture::init();
    storeSettings();
    makeWindow();
    showWindow();
}

void TestXProgress::cleanup()
{
    MainWindowFixture::cleanup();
}

void TestXProgress::progressWindowPaintedBeforeTheFirstBlock()
{
    // A large first file, as in the report: 8 MiB of text with addresses.
    const QString path = m_start->filePath(QStringLiteral("large.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += "Some text, then anna.lee@example.com and more text.\n";
        for (int i = 0; i < 8; ++i)
            QCOMPARE(file.write(block), block.size());
    }
    m_desktop->answerOpenFiles({path});
    probe().action("addFiles")->trigger();

    ExposedPaints paints(probe().progress());
    // The reader thread notes, as it is about to read the first block, whether the progress
    // window had been painted exposed; then it waits for the checks below.
    std::atomic<int> paintedBeforeFirstBlock{-1};
    std::atomic<bool> released{false};
    double progressInServer = -1;
    double mainInServer = -1;
    bool statusLine = false;
    int mainPaints = 0;
    // In the scan's loop, while the first file's reading is held.
    const auto whileHeld = [&] {
        QTRY_VERIFY(probe().fileQueueCaption()->text()
                    == QStringLiteral("Scanning File : ") + path);
        statusLine = true;
        // The main window still paints when asked (an expose, a window moved over it).
        struct Counter : QObject
        {
            int *count;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter;
        counter.count = &mainPaints;
        probe().fileQueueCaption()->installEventFilter(&counter);
        m_form->update();
        probe().fileQueueCaption()->update();
        QTRY_VERIFY(mainPaints > 0);
        probe().fileQueueCaption()->removeEventFilter(&counter);
        // What the X server shows is what the widgets draw: caption, gauge, Cancel.
        QTest::qWait(50);
        progressInServer = sameInServer(probe().progress());
        const QRect over(m_form->mapFromGlobal(probe().progress()->frameGeometry().topLeft()),
                         probe().progress()->frameGeometry().size());
        mainInServer = sameInServer(m_form.get(), over);
        released = true;
    };
    probe().readStep() = [&](const trawlix::OpenedFile &, trawlix::Recogniser &,
                             trawlix::WorkingList &, const trawlix::ReadObserver &observer) {
        paintedBeforeFirstBlock = paints.count.load();
        QMetaObject::invokeMethod(this, whileHeld, Qt::QueuedConnection);
        for (int waited = 0; waited < 20000 && !released && !observer.cancelled->load(); ++waited)
            QThread::msleep(1);
        return std::optional<trawlix::ReadOutcome>();
    };

    probe().action("scan")->trigger();

    QVERIFY2(paintedBeforeFirstBlock > 0,
             "the progress window was not painted exposed before the first block");
    QVERIFY(statusLine);
    QVERIFY(mainPaints > 0);
    QVERIFY2(progressInServer > 0.95, qPrintable(QString::number(progressInServer)));
    QVERIFY2(mainInServer > 0.95, qPrintable(QString::number(mainInServer)));
    QCOMPARE(probe().fileQueue()->stringList(),
             QStringList{path + QStringLiteral(" + Plus  - Scan Completed")});
    QCOMPARE(probe().addresses()->entries(), QStringList{QStringLiteral("anna.lee@example.com")});
    QVERIFY(!probe().busy());
}

QTEST_MAIN(TestXProgress)
#include "tst_xprogress.moc"
