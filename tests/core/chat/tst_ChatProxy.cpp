#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "core/chat/ChatProxy.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

namespace {

constexpr const char *kDomain = "chatproxy.test";

QStringList titlesOf(const QAbstractItemModel &model) {
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto *handle = model.data(model.index(row, 0), 0).value<ChatGui *>();
        titles << (handle ? handle->getCore()->getTitle() : QString());
        delete handle;
    }
    return titles;
}

// Moves the library's chat clock to its next second: conversations are dated to the second, and what the cores
// hear of from here on is dated later than what they already took.
void nextSecond() {
    vorlane::TestChatRooms::advanceClock(1);
}

} // namespace

// The view's order of the conversations, its search handed to the library, and its source.
class TestChatProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newestFirstUndatedLast();
    void searchKeepsTheLibrarysOrder();
    void equalKeysKeepTheListsOrder_data();
    void equalKeysKeepTheListsOrder();
    void sourceModel();

private:
    void send(CallPeers::Peer &peer, const std::string &text) const;
    [[nodiscard]] QSharedPointer<ChatCore> chatOf(const ChatProxy &proxy, const QString &title) const;

    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<PopupWindowContext> m_ui;
    std::vector<std::unique_ptr<CallPeers::Peer>> m_writers;
};

void TestChatProxy::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    for (const char *user : {"olga", "paul", "quinn"})
        vorlane::Switchboard::instance().addUser(kDomain, user, "secret");
    m_ui = std::make_unique<PopupWindowContext>();
    // Written to bob in this order, a second apart, each taken before the next: quinn's conversation is the newest.
    for (const char *user : {"olga", "paul", "quinn"}) {
        m_writers.push_back(m_peers->peer(user));
        QVERIFY(m_writers.back());
        nextSecond();
        send(*m_writers.back(), "hello bob");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                size_t rooms = 0;
                m_peers->library().run([&] { rooms = m_peers->library().core()->getChatRooms().size(); });
                return rooms == m_writers.size();
            }(),
            5000);
    }
}

void TestChatProxy::cleanupTestCase() {
    m_writers.clear();
    m_ui.reset();
    m_peers.reset();
}

void TestChatProxy::send(CallPeers::Peer &peer, const std::string &text) const {
    auto params = peer.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peer.account);
    auto room = peer.core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address("bob"))});
    QVERIFY(room);
    room->createMessageFromUtf8(text)->send();
}

QSharedPointer<ChatCore> TestChatProxy::chatOf(const ChatProxy &proxy, const QString &title) const {
    const int row = int(titlesOf(proxy).indexOf(title));
    auto *handle = proxy.getAt(row).value<ChatGui *>();
    const auto chat = handle ? handle->getSharedCore() : nullptr;
    delete handle;
    return chat;
}

void TestChatProxy::newestFirstUndatedLast() {
    ChatProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 3, 5000);
    QCOMPARE(proxy.getCount(), 3);
    QCOMPARE(titlesOf(proxy), (QStringList{"quinn", "paul", "olga"}));

    // A new message in the second conversation brings it to the top.
    const auto paul = chatOf(proxy, QStringLiteral("paul"));
    QSignalSpy dated(paul.get(), &ChatCore::lastUpdatedTimeChanged);
    nextSecond();
    send(*m_writers[1], "news");
    QTRY_VERIFY_WITH_TIMEOUT(dated.count() > 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(proxy), (QStringList{"paul", "quinn", "olga"}), 15000);

    // Undated conversations come last.
    chatOf(proxy, QStringLiteral("quinn"))->setLastUpdatedTime(QDateTime());
    // The row moves at the next turn of the event loop, not inside the conversation's signal.
    QCOMPARE(titlesOf(proxy), (QStringList{"paul", "quinn", "olga"}));
    QTRY_COMPARE(titlesOf(proxy), (QStringList{"paul", "olga", "quinn"}));

    ChatGui handle(paul);
    QCOMPARE(proxy.findChatIndex(&handle), 0);
    QCOMPARE(proxy.findChatIndex(nullptr), -1);
    QVERIFY(!proxy.addChatInList(nullptr));
    // Already listed.
    QVERIFY(!proxy.addChatInList(&handle));
}

void TestChatProxy::searchKeepsTheLibrarysOrder() {
    ChatProxy proxy;
    auto *list = qobject_cast<ChatList *>(proxy.sourceModel());
    QVERIFY(list);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 3, 5000);
    QTRY_VERIFY(!list->isUpdating());

    // "u" is in paul and quinn: the library matches, the proxy does not filter further.
    proxy.setFilterText(QStringLiteral("U"));
    QCOMPARE(list->getFilter(), QStringLiteral("U"));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 2, 5000);
    QTRY_VERIFY(!list->isUpdating());
    QStringList libraryOrder;
    m_peers->library().run([&] {
        for (const auto &room : m_peers->library().core()->getDefaultAccount()->filterChatRooms("U"))
            libraryOrder << QString::fromStdString(room->getPeerAddress()->getUsername());
    });
    QCOMPARE(titlesOf(proxy), libraryOrder);
    // While searching, a newer conversation keeps its place.
    chatOf(proxy, libraryOrder.last())->setLastUpdatedTime(QDateTime::currentDateTime().addDays(1));
    QCoreApplication::processEvents();
    QCOMPARE(titlesOf(proxy), libraryOrder);

    proxy.setFilterText(QString());
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 3, 5000);
}

void TestChatProxy::equalKeysKeepTheListsOrder_data() {
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("tiedWith");
    QTest::addColumn<bool>("lastUndated");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("rises to the first's time") << 2 << 0 << false << QList<int>{0, 2, 1};
    QTest::newRow("sinks to the last's time") << 0 << 2 << false << QList<int>{1, 0, 2};
    QTest::newRow("undated as the last") << 0 << 2 << true << QList<int>{1, 0, 2};
}

// A conversation that moves to a time another one has lands in the list's order among them, wherever it came from.
void TestChatProxy::equalKeysKeepTheListsOrder() {
    QFETCH(int, moved);
    QFETCH(int, tiedWith);
    QFETCH(bool, lastUndated);
    QFETCH(QList<int>, order);
    ChatProxy proxy;
    auto *list = qobject_cast<ChatList *>(proxy.sourceModel());
    QVERIFY(list);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 3, 5000);
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy refreshed(list, &QAbstractItemModel::dataChanged);

    // Dated a minute apart in the list's order, the proxy shows the list's order.
    const QStringList listOrder = titlesOf(*list);
    const qint64 first = QDateTime::currentSecsSinceEpoch() + 86400;
    for (int row = 0; row < 3; ++row)
        chatOf(proxy, listOrder[row])
            ->setLastUpdatedTime(lastUndated && row == 2 ? QDateTime()
                                                         : QDateTime::fromSecsSinceEpoch(first - 60 * row));
    QTRY_COMPARE(refreshed.count(), 3);
    QCOMPARE(titlesOf(proxy), listOrder);

    chatOf(proxy, listOrder[moved])->setLastUpdatedTime(chatOf(proxy, listOrder[tiedWith])->getLastUpdatedTime());
    QTRY_COMPARE(refreshed.count(), 4);
    QStringList expected;
    for (int row : order)
        expected << listOrder[row];
    QCOMPARE(titlesOf(proxy), expected);
}

void TestChatProxy::sourceModel() {
    ChatProxy proxy;
    QSignalSpy modelChanged(&proxy, &ChatProxy::modelChanged);
    QSignalSpy added(&proxy, &ChatProxy::chatAdded);
    auto shared = ChatList::create();
    QTRY_VERIFY(!shared->isUpdating());
    QSignalSpy reloads(shared.get(), &ChatList::isUpdatingChanged);

    // The shared list reloads when a proxy takes it.
    proxy.setSourceModel(shared.get());
    QCOMPARE(modelChanged.count(), 1);
    QCOMPARE(proxy.sourceModel(), shared.get());
    QTRY_COMPARE(reloads.count(), 2);
    QCOMPARE(proxy.rowCount(), shared->rowCount());

    // Announcements reach the view as handles.
    const auto chat = shared->getAt<ChatCore>(0);
    QVERIFY(chat);
    emit shared->chatAdded(chat);
    QCOMPARE(added.count(), 1);
    auto *announced = added.at(0).at(0).value<ChatGui *>();
    QVERIFY(announced);
    QCOMPARE(announced->getCore(), chat.get());
    delete announced;

    // Another kind of model is shown without search hand-over or announcements.
    QStringListModel other(QStringList{QStringLiteral("a")});
    proxy.setSourceModel(&other);
    QCOMPARE(modelChanged.count(), 2);
    QSignalSpy filters(shared.get(), &ChatList::filterChanged);
    proxy.setFilterText(QStringLiteral("olga"));
    QCOMPARE(filters.count(), 0);
    emit shared->chatAdded(chat);
    QCOMPARE(added.count(), 1);
    ChatGui handle(chat);
    QCOMPARE(proxy.findChatIndex(&handle), -1);
    QVERIFY(!proxy.addChatInList(&handle));
    proxy.setSourceModel(nullptr);
}

TOLVAR_TEST_MAIN(TestChatProxy)
#include "tst_ChatProxy.moc"
