// The conversation list over 2 000 conversations of the default account, each with one unread message, in an
// offscreen window under the application object: the first rows laid out after a reset of the model, and marking
// every conversation read from the list. The budget is the UI thread's processor time from the model reset to the
// laid-out rows (100 ms); the conversations are read on the library thread, which does not count.
// Run: build/tests/bench_chat_list [QtTest options]; not part of ctest.
//
// Measured (8 cores shared with a full test run), view 800 high, RelWithDebInfo: first rows after a reset best 40 ms,
// worst 70 ms; before the former conversations were released a slice at a time after the new rows showed, best 296
// ms (the UI thread freeing 2 000 conversations and their connections at once). Marking all 2 000 read: 35 to 39 ms
// on the UI thread; every room read on the library thread.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "QuickViewBench.hpp"
#include "framework/utils/Utils.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {
constexpr int kRooms = 2000;
constexpr qint64 kFirstRowsBudget = 100'000'000;
constexpr int kRuns = 8;
const std::string kDomain = "chatlist-bench.test";
} // namespace

class ChatListBench : public QObject {
    Q_OBJECT
public:
    explicit ChatListBench(App *app)
        : m_app(app) {}

private slots:
    void initTestCase();
    void firstRowsAfterReset();
    void markAllAsRead();
    void cleanupTestCase();

private:
    QAbstractItemModel *proxy() const {
        return qobject_cast<QAbstractItemModel *>(m_view->property("chatProxy").value<QObject *>());
    }
    // The UI thread's processor time from the proxy's reset to the laid-out rows; -1 when it did not come.
    qint64 reload();
    [[nodiscard]] static int unreadRooms();

    App *m_app;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_view = nullptr;
};

void ChatListBench::initTestCase() {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        auto account = QuickViewBench::addLocalAccount(core, kDomain);
        const time_t start = time(nullptr) - time_t(kRooms) * 60;
        for (int i = 0; i < kRooms; ++i) {
            auto roomParams = core->createConferenceParams(nullptr);
            roomParams->enableChat(true);
            roomParams->setAccount(account);
            auto room =
                core->createChatRoom(roomParams, {vorlane::Address::parse("sip:peer" + std::to_string(i) + "@" + kDomain)});
            vorlane::TestChatRooms::fillHistory(
                room, {{vorlane::EventLogType::ConferenceChatMessage, "hello " + std::to_string(i), false, false,
                        start + time_t(i) * 60}});
        }
    });
    QCOMPARE(unreadRooms(), kRooms);

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(480, 900);
    m_window->show();
    QString error;
    m_view = QuickViewBench::show(m_app, m_window.get(),
                                  "import QtQuick\nimport Vorlane\nChatListView { width: 420; height: 800 }", &error);
    QVERIFY2(m_view, qPrintable(error));
    QVERIFY(proxy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->property("loading").toBool() && proxy()->rowCount() == kRooms, 120000);
    QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
}

int ChatListBench::unreadRooms() {
    int unread = 0;
    LibraryThreadCalls::withCore([&unread](const std::shared_ptr<vorlane::Core> &core) {
        for (const auto &room : core->getDefaultAccount()->getChatRooms())
            unread += room->getUnreadMessagesCount() > 0 ? 1 : 0;
    });
    return unread;
}

qint64 ChatListBench::reload() {
    auto *rows = proxy();
    // The conversation list behind the proxy reloads on this request.
    QObject *list = rows ? rows->property("model").value<QObject *>() : nullptr;
    if (!list)
        return -1;
    qint64 start = 0;
    QMetaObject::Connection reset =
        connect(rows, &QAbstractItemModel::modelReset, this, [&start] { start = threadNanoseconds(); });
    QMetaObject::invokeMethod(list, "lUpdate");
    const bool done = QTest::qWaitFor([&start] { return start != 0; }, 60000) &&
                      QTest::qWaitFor([this] { return !m_view->property("loading").toBool(); }, 60000) &&
                      QQuickTest::qWaitForPolish(m_window.get());
    disconnect(reset);
    return done ? threadNanoseconds() - start : -1;
}

void ChatListBench::firstRowsAfterReset() {
    Spread spread;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 spent = reload();
        QVERIFY(spent >= 0);
        spread.add(spent);
    }
    QCOMPARE(proxy()->rowCount(), kRooms);
    qInfo("reset of %d conversations, first rows laid out, UI thread: best %.2f ms, worst %.2f ms of %d", kRooms,
          spread.bestMs(), spread.worstMs(), kRuns);
    benchFigure("chat_list", "reset, first rows laid out, best", spread.bestMs(), "ms",
                "<=", double(kFirstRowsBudget) / 1e6);
    QVERIFY2(spread.best <= kFirstRowsBudget, qPrintable(QStringLiteral("%1 ms").arg(spread.bestMs())));
}

// Every conversation of the list is marked read, not only those whose rows exist.
void ChatListBench::markAllAsRead() {
    QVERIFY(unreadRooms() == kRooms);
    m_window->requestActivate();
    Utils::setLastActiveWindow(m_window.get());
    QTRY_VERIFY(m_window->isActive());
    const qint64 start = threadNanoseconds();
    QMetaObject::invokeMethod(m_view, "markAllAsRead");
    const qint64 spent = threadNanoseconds() - start;
    QTRY_COMPARE_WITH_TIMEOUT(unreadRooms(), 0, 120000);
    qInfo("mark all %d conversations read, UI thread: %.2f ms", kRooms, double(spent) / 1e6);
    benchNote("chat_list", "mark every conversation read", double(spent) / 1e6, "ms");
}

void ChatListBench::cleanupTestCase() {
    delete m_view;
    m_view = nullptr;
    m_window.reset();
}

int main(int argc, char *argv[]) {
    return QuickViewBench::run(argv[0], [argc, argv](App *app) {
        ChatListBench bench(app);
        return QTest::qExec(&bench, argc, argv);
    });
}

#include "ChatListBench.moc"
