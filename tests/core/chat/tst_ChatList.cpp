#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/chat/ChatList.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>

namespace {

constexpr const char *kDomain = "chatlist.test";

QStringList titlesOf(const ChatList &list) {
    QStringList titles;
    for (int row = 0; row < list.rowCount(); ++row) {
        auto *handle = list.data(list.index(row), 0).value<ChatGui *>();
        titles << (handle ? handle->getCore()->getTitle() : QString());
        delete handle;
    }
    return titles;
}

} // namespace

// The conversation list of the application's core (bob) and the activity of its peers.
class TestChatList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void admittedOnActivityAndRemovedWhenDeleted();
    void createdRoomIsAnnounced();
    void requestsDuringALoadMakeOneMoreLoad();
    void lookupFromTheLibraryThreadDuringReloads();

private:
    void send(CallPeers::Peer &peer, const std::string &text) const;

    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<PopupWindowContext> m_ui;
};

void TestChatList::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_ui = std::make_unique<PopupWindowContext>();
}

void TestChatList::cleanupTestCase() {
    m_ui.reset();
    m_peers.reset();
}

void TestChatList::send(CallPeers::Peer &peer, const std::string &text) const {
    auto params = peer.core.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peer.account);
    auto room = peer.core.core()->createChatRoom(params, {vorlane::Address::parse(m_peers->address("bob"))});
    QVERIFY(room);
    room->createMessageFromUtf8(text)->send();
}

// The testers report in warnings: role 0 holds an object, and a new handle at every read, which their checks of
// the display role's text and of unchanged rows around an insertion do not expect.
void TestChatList::admittedOnActivityAndRemovedWhenDeleted() {
    auto list = ChatList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(!list->isUpdating());
    QCOMPARE(list->rowCount(), 0);
    QSignalSpy added(list.get(), &ChatList::chatAdded);

    auto alice = m_peers->peer("alice");
    QVERIFY(alice);
    send(*alice, "first");
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 1, 5000);
    QCOMPARE(titlesOf(*list), QStringList{QStringLiteral("alice")});
    auto chat = list->getAt<ChatCore>(0);
    QCOMPARE(list->findChatByIdentifier(chat->getIdentifier()), chat);
    QVERIFY(!list->findChatByIdentifier(QString()));
    QCOMPARE(added.count(), 0);

    // Further activity keeps one row; the same conversation cannot be added twice.
    send(*alice, "second");
    QTRY_COMPARE_WITH_TIMEOUT(chat->getUnreadMessagesCount(), 2, 5000);
    QCOMPARE(list->rowCount(), 1);
    QVERIFY(!list->addChatInList(chat, true));
    QCOMPARE(added.count(), 0);
    ChatGui handle(chat);
    QCOMPARE(list->findChatIndex(&handle), 0);
    QCOMPARE(list->findChatIndex(nullptr), -1);

    // A reload finds the same room again.
    emit list->lUpdate();
    QTRY_VERIFY(!list->isUpdating());
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->getAt<ChatCore>(0)->getIdentifier(), chat->getIdentifier());

    // Deleted: gone from the list and its index.
    chat = list->getAt<ChatCore>(0);
    emit chat->lDelete();
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 0, 5000);
    QVERIFY(!list->findChatByIdentifier(chat->getIdentifier()));
}

void TestChatList::createdRoomIsAnnounced() {
    auto list = ChatList::create();
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy added(list.get(), &ChatList::chatAdded);
    auto carol = m_peers->peer("carol");
    QVERIFY(carol);
    m_peers->library().run([&] { QVERIFY(ToolModel::createChat(vorlane::Address::parse(m_peers->address("carol")))); });
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 5000);
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(added.at(0).at(0).value<QSharedPointer<ChatCore>>(), list->getAt<ChatCore>(0));
    bool cleared = false;
    QTRY_VERIFY([&] {
        m_peers->library().run([&] { cleared = CoreModel::getInstance()->getLastCreatedChatRoom() == nullptr; });
        return cleared;
    }());
}

void TestChatList::requestsDuringALoadMakeOneMoreLoad() {
    auto list = ChatList::create();
    QTRY_VERIFY(!list->isUpdating());
    QSignalSpy updating(list.get(), &ChatList::isUpdatingChanged);
    for (int i = 0; i < 4; ++i)
        emit list->lUpdate();
    QTRY_COMPARE(updating.count(), 4);
    QVERIFY(!list->isUpdating());
    m_peers->library().flush();
    QCOMPARE(updating.count(), 4);
}

void TestChatList::lookupFromTheLibraryThreadDuringReloads() {
    auto list = ChatList::create();
    auto dave = m_peers->peer("dave");
    QVERIFY(dave);
    send(*dave, "look me up");
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() >= 1, 5000);
    const QString identifier = list->getAt<ChatCore>(list->rowCount() - 1)->getIdentifier();

    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [&, weak = list.toWeakRef()] {
            for (int i = 0; i < 20000; ++i)
                if (auto strong = weak.toStrongRef(); strong && strong->findChatByIdentifier(identifier))
                    ++found;
            done = true;
        },
        Qt::QueuedConnection);
    int loads = 0;
    while (!done && loads < 200) {
        emit list->lUpdate();
        QTRY_VERIFY(!list->isUpdating());
        ++loads;
    }
    QTRY_VERIFY(done.load());
    QVERIFY(found.load() > 0);
    QVERIFY(list->findChatByIdentifier(identifier));
}

TOLVAR_TEST_MAIN(TestChatList)
#include "tst_ChatList.moc"
