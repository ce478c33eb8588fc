// The message list over a conversation of 100 000 stored messages, in an offscreen window under the application
// object: setting the conversation until its first page is positioned, and one older page shown at the top. The
// budgets are the UI thread's processor time (first page 50 ms, an older page 20 ms); the stored rows are read on
// the library thread, which does not count.
// Run: build/tests/bench_chat_messages_list firstPage olderPage; not part of ctest. The frame gaps under Xvfb's
// software renderer (scripts/bench-all.sh chat_messages_scroll does this on an X server of its own):
//   QT_QPA_PLATFORM=xcb DISPLAY=<an Xvfb display> build/tests/bench_chat_messages_list scrollIntoHistory
//
// An older page is timed from the last step of scrolling to the top, as a user gets there, to the new rows laid out;
// the scroll across the list before it is not part of the page.
//
// Measured (8 cores, a check build running beside it), view 800 high, best of 16: first page 35 to 40 ms, an older
// page 7 to 9 ms, alike in the debug build and an -O2 build (the cost is Qt Quick's own object creation and text
// layout, not this code). Before the bubbles made their rarer parts only when needed, read their text contents from
// the message and had their content proxies filter in one layer, and before the list pooled its rows, the first page
// took 141 to 230 ms and an older page, timed with the scroll across the list, 77 to 135 ms (22 ms with that scroll
// now); the model alone takes about 2 and 5 ms (bench_event_log).
//
// Then 10 s of wheel steps of 120 px up into older history from the newest message, each step waiting for its frame,
// printing the gaps from a step to its frame (no budget). Under Xvfb (QT_QPA_PLATFORM=xcb, software OpenGL), 15
// cores shared with other builds, rows made anew (no pool): 522 to 641 steps, frames over 50 ms 6 to 22, over 100 ms
// 0 to 2, worst 63 to 176 ms; first page best 32 ms, an older page best 12 ms. With the rows pooled, one run: 717
// steps, 3 over 50 ms, none over 100 ms, worst 78 ms; first page best 27 ms, an older page 6 ms.
//
// Later, load average about 32 on the 15 cores, rows made anew: first page best 86 to 90 ms while a bubble under the
// pointer made its menu's entries and quick reactions (their colour emoji decoded) and the bubble's texts each laid
// out twice (the interface text measures itself); 41 to 43 ms with the entries made when a popup first opens and
// plain texts in the bubble. Under Xvfb at that load: 514 to 632 steps, over 50 ms 7 to 18, over 100 ms 1 to 2,
// worst 127 to 441 ms, the slow steps mostly as an older page comes in.
//
// The steps' UI-thread time showed where those gaps come from: the slow steps spent 4 to 18 ms of it, the rest of the
// gap waiting for the software renderer on a machine at load 40 to 70; the first step of a run, 300 to 500 ms,
// carried the opened rows' first frame, which the scroll now waits for before it starts. Since the view asks for the
// next older page while it is still a screen below the top, a page is in place before the top is reached: the
// scroll never stops at the top (before, it met the top and waited there), and an older page at the top costs
// 0.2 ms. At load 40 to 60, two runs each, before and after: over 100 ms 5 and 1 / 4 and 4, over 50 ms 18 and 8 /
// 16 and 9, worst 309 and 101 / 234 and 221 ms, most UI-thread time of a step 26 and 45 / 26 and 21 ms; first page
// best 23 ms.
//
// On a quiet machine one gap of 114 to 118 ms stayed, at the first step: the render loop's log showed the list's
// frame done in 96 ms while the UI thread waited 201 ms in the sync of the application's sign-in window, whose render
// thread was swapping its second frame (214 ms, 207 of them the swap). Every step that makes a row starts the list's
// cache-buffer pause, and while an animation runs the threaded loop draws every shown window. With the list's window
// alone shown, load 37 to 62, seven runs against six before: the first step over 100 ms in 1 of 7 runs (8 of 9
// before, 88 to 274 ms), over 100 ms 0 to 6 (median 1) against 1 to 10 (median 3), worst 72 to 175 ms against 137
// to 264 ms.
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "ScrollFrames.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/quick/SwappedFrames.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {
constexpr int kMessages = 100000;
constexpr int kPage = 20;
constexpr qint64 kFirstPageBudget = 50'000'000;
constexpr qint64 kPageBudget = 20'000'000;
constexpr int kRuns = 16;
const std::string kDomain = "messages-bench.test";
} // namespace

class ChatMessagesListBench : public QObject {
    Q_OBJECT
public:
    explicit ChatMessagesListBench(App *app)
        : m_app(app) {}

private slots:
    void initTestCase();
    void firstPage();
    void olderPage();
    void scrollIntoHistory();
    void cleanupTestCase();

private:
    // Sets the conversation (or none) and waits until its first page is positioned; the UI thread's time.
    qint64 open(ChatGui *chat);
    [[nodiscard]] int rows() const { return m_view->property("count").toInt(); }

    App *m_app;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
    QSharedPointer<ChatCore> m_chat;
    std::unique_ptr<ChatGui> m_handle;
};

void ChatMessagesListBench::initTestCase() {
    LibraryThreadCalls::withCore([this](const std::shared_ptr<vorlane::Core> &core) {
        auto account = QuickViewBench::addLocalAccount(core, kDomain);
        auto roomParams = core->createConferenceParams(nullptr);
        roomParams->enableChat(true);
        roomParams->setAccount(account);
        auto room = core->createChatRoom(roomParams, {vorlane::Address::parse("sip:peer@" + kDomain)});
        vorlane::TestChatRooms::fillMessages(room, kMessages);
        m_chat = ChatCore::create(room);
    });
    QVERIFY(m_chat);
    m_handle = std::make_unique<ChatGui>(m_chat);

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(620, 900);
    m_window->show();
    QString error;
    m_view = QuickViewBench::show(m_app, m_window.get(),
                                  "import QtQuick\nimport Vorlane\nChatMessagesListView { width: 600; height: 800 }",
                                  &error);
    QVERIFY2(m_view, qPrintable(error));
}

qint64 ChatMessagesListBench::open(ChatGui *chat) {
    QObject *proxy = m_view->property("eventLogProxy").value<QObject *>();
    QSignalSpy updated(proxy, SIGNAL(modelUpdated()));
    const qint64 start = threadNanoseconds();
    m_view->setProperty("chat", QVariant::fromValue(chat));
    if (!updated.wait(60000) || !QQuickTest::qWaitForPolish(m_window.get()))
        return -1;
    return threadNanoseconds() - start;
}

void ChatMessagesListBench::firstPage() {
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        // No conversation first, so that each run sets it anew.
        m_view->setProperty("chat", QVariant::fromValue<ChatGui *>(nullptr));
        QVERIFY(QTest::qWaitFor([this] { return rows() == 0; }, 15000));
        // The rows of the conversation set before go with that step, not with the next page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 spent = open(m_handle.get());
        QVERIFY(spent >= 0);
        QCOMPARE(rows(), kPage);
        spread.add(spent);
    }
    qInfo("conversation of %d messages set, first page of %d positioned, UI thread: best %.2f ms, worst %.2f ms of %d",
          kMessages, kPage, spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("chat_messages_list", "first page positioned, best", spread.bestMs(), "ms",
                "<=", double(kFirstPageBudget) / 1e6);
    QVERIFY2(spread.best <= kFirstPageBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

void ChatMessagesListBench::olderPage() {
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        const int expected = rows() + kPage;
        // Scrolled up to just below the oldest loaded row, as a user gets there, outside the measure.
        QMetaObject::invokeMethod(m_view, "positionViewAtEnd");
        QVERIFY(QTest::qWaitFor([this, expected] { return rows() == expected; }, 15000));
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        const int next = rows() + kPage;
        const qreal top = m_view->property("originY").toReal();
        m_view->setProperty("contentY", top + 2);
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        QVERIFY(!m_view->property("atYBeginning").toBool());
        const qint64 start = threadNanoseconds();
        // The last step to the top asks for the next older page.
        m_view->setProperty("contentY", top);
        QVERIFY(QTest::qWaitFor([this, next] { return rows() == next; }, 15000));
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        spread.add(threadNanoseconds() - start);
    }
    qInfo("older page of %d shown at the top, UI thread: best %.2f ms, worst %.2f ms of %d", kPage, spread.bestMs(),
          spread.worstMs(), kRuns);
    benchFigure("chat_messages_list", "older page at the top, best", spread.bestMs(), "ms",
                "<=", double(kPageBudget) / 1e6);
    QVERIFY2(spread.best <= kPageBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

// Wheel steps up into older history for 10 s, from the newest message, each step waiting for its frame: the gaps
// between a step and its frame, older pages coming in on the way. Prints the gaps; no budget (the frame times depend
// on the renderer and the machine).
void ChatMessagesListBench::scrollIntoHistory() {
    m_view->setProperty("chat", QVariant::fromValue<ChatGui *>(nullptr));
    QVERIFY(QTest::qWaitFor([this] { return rows() == 0; }, 15000));
    QVERIFY(open(m_handle.get()) >= 0);
    // The list's window alone is shown, as the application shows the list in its one window: while an animation
    // runs (the list's pause before it fills its cache buffer, started whenever a step makes a row), Qt's threaded
    // render loop draws every shown window, and the UI thread waits in the sync of the application's own window
    // (its sign-in page, 1482 by 962, whose first frames take 200 to 500 ms under the software renderer) before the
    // list's frame is delivered.
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window != m_window.get() && window->isVisible())
            window->hide();
    }
    // The opened rows' first frame (the renderer making their glyphs and materials) is not a step of the scroll.
    SwappedFrames opened(m_window.get());
    m_window->update();
    QVERIFY(opened.wait(5000));
    ScrollFrames frames;
    QVERIFY(frames.runFor(m_window.get(), m_view, 10000, -120));
    qInfo("up into history for 10 s, %d rows loaded: %s, over 100 ms: %lld", rows(), qPrintable(frames.summary()),
          frames.over(100));
    benchFigure("chat_messages_scroll", "10 s up into history, frame gaps over 100 ms", double(frames.over(100)),
                "gaps", "<=", 0);
    benchNote("chat_messages_scroll", "10 s up into history, frame gaps over 50 ms", double(frames.over(50)), "gaps");
    benchNote("chat_messages_scroll", "10 s up into history, worst frame gap", frames.worst(), "ms");
    benchNote("chat_messages_scroll", "10 s up into history, most UI-thread time of a step", frames.worstThreadTime(),
              "ms");
}

void ChatMessagesListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
    m_handle.reset();
    m_chat.reset();
}

int main(int argc, char *argv[]) {
    return QuickViewBench::run(argv[0], [argc, argv](App *app) {
        ChatMessagesListBench bench(app);
        return QTest::qExec(&bench, argc, argv);
    });
}

#include "ChatMessagesListBench.moc"
