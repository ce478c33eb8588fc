/*
 * Checks that a participant list model and its proxy mirror the members of one group conversation
 * between alice, carol and this side, bob. The group is built once and shared, so what one test
 * changes in it the next one finds. One test sets, changes and drops the conversation through the
 * proxy while watching rows, signals and log lines; the other feeds the list directly and reads it
 * with roles and rows it must refuse.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "core/participant/ParticipantInfoList.hpp"
#include "core/participant/ParticipantInfoProxy.hpp"
#include "support/LogCapture.hpp"
#include "support/MapListModelTester.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CallPeers.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "participant-info.test";
constexpr int kTimeoutMs = 20000;

// The user names of the rows in the model's order, e.g. "alice carol bob".
QString users(const QAbstractItemModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        std::unique_ptr<ParticipantGui> gui(model.data(model.index(row, 0), 0).value<ParticipantGui *>());
        // The text before the @ loses its four-character scheme: "sip:alice@participant-info.test"
        // becomes "sip:alice", then "alice". A row that yields no handle shows as "?" so that a
        // comparison fails visibly instead of crashing.
        names << (gui ? gui->getCore()->getSipAddress().section(QLatin1Char('@'), 0, 0).mid(4) : QStringLiteral("?"));
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the slots in declaration order between initTestCase and cleanupTestCase. Carol is
// removed in the first test and not invited back, so the second one starts with two participants.
class TestParticipantInfoList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheConversation();
    void rowsOutsideTheListAreInvalid();

private:
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<CallPeers::Peer> m_alice, m_carol;
    std::shared_ptr<vorlane::ChatRoom> m_group;
    QSharedPointer<ChatCore> m_chat;
};

void TestParticipantInfoList::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_alice = m_peers->peer("alice");
    m_carol = m_peers->peer("carol");
    QVERIFY(m_alice && m_carol);
    m_peers->library().run([] {
        vorlane::Switchboard::instance().addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    });
    // Alice's group with carol and this side (bob).
    m_group = m_peers->createGroupChat(*m_alice, "Planning", {"carol"});
    QVERIFY(m_group);
    std::shared_ptr<vorlane::ChatRoom> mine;
    // The whole condition is evaluated again on each try. The search for this side's room starts
    // only once alice's room is Created, and it picks the room by state and subject, so the
    // subject must match the one given at creation.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_group->getState() == vorlane::ChatRoom::State::Created &&
            [&] {
                m_peers->library().run([&] {
                    for (const auto &room : m_peers->library().core()->getChatRooms())
                        if (room->getState() == vorlane::ChatRoom::State::Created && room->getSubject() == "Planning")
                            mine = room;
                });
                return mine != nullptr;
            }(),
        kTimeoutMs);
    m_peers->library().run([&] { m_chat = ChatCore::create(mine); });
    QTRY_COMPARE_WITH_TIMEOUT(m_chat->getParticipants().size(), 3, kTimeoutMs);
}

void TestParticipantInfoList::cleanupTestCase() {
    // Released in the reverse order of setup: the conversation object and the rooms go before the
    // peers and the library fixture they came from.
    m_chat.reset();
    m_group.reset();
    m_carol.reset();
    m_alice.reset();
    m_peers.reset();
}

void TestParticipantInfoList::followsTheConversation() {
    LogCapture log;
    ParticipantInfoProxy proxy;
    const auto list = proxy.getList();
    const auto proxyTester = handleListModelTester(&proxy);
    const auto listTester = handleListModelTester(list.get());
    QSignalSpy chats(&proxy, &ParticipantInfoProxy::chatChanged);
    QCOMPARE(proxy.getCount(), 0);

    // The same conversation twice: logged twice, announced once.
    ChatGui chat(m_chat);
    proxy.setChat(&chat);
    proxy.setChat(&chat);
    QCOMPARE(log.count(QStringLiteral("[ParticipantInfoProxy] set current chat")), 2);
    QCOMPARE(chats.count(), 1);
    QCOMPARE(proxy.getChat(), &chat);
    const QString three = users(proxy);
    QCOMPARE(three.split(QLatin1Char(' ')).size(), 3);
    // Only this side's place at the end is fixed; alice and carol may come in either order.
    QVERIFY(three.endsWith(QLatin1String("bob")));
    // The conversation's order, in the proxy as in the list.
    QCOMPARE(users(*list), three);

    // Carol leaves the group: one reset, then one insertion per remaining participant.
    QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    for (const auto &participant : m_group->getParticipants())
        if (participant->getAddress()->getUsername() == "carol")
            m_group->removeParticipant(participant);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.getCount(), 2, kTimeoutMs);
    QCOMPARE(users(proxy), QStringLiteral("alice bob"));
    QVERIFY(!resets.isEmpty());
    // The wait may see more than one rebuild, so the count is a ratio: one reset goes with two
    // insertions, two resets with four.
    QCOMPARE(inserted.count(), 2 * resets.count());

    // No conversation: the rows go, announced once.
    log.clear();
    proxy.setChat(nullptr);
    QCOMPARE(log.count(QStringLiteral("[ParticipantInfoProxy] set current chat NULL")), 1);
    QCOMPARE(chats.count(), 2);
    QCOMPARE(proxy.getCount(), 0);
    // And the conversation's later changes reach it no more.
    emit m_chat->participantsChanged();
    QCOMPARE(list->rowCount(), 0);
    // The proxy already has no conversation, so this second null write announces nothing and the
    // count stays at 2.
    proxy.setChat(nullptr);
    QCOMPARE(chats.count(), 2);

    // A handle deleted by the view's engine: a null write lets its conversation go.
    auto *collected = new ChatGui(m_chat);
    proxy.setChat(collected);
    // Two rows, not three, since carol has left the group by now.
    QCOMPARE(proxy.getCount(), 2);
    delete collected;
    QCOMPARE(proxy.getChat(), nullptr);
    // The proxy's handle already reads as null here, yet the list still holds the conversation.
    // The null write must therefore clear the list even though the handle itself does not change.
    proxy.setChat(nullptr);
    QCOMPARE(proxy.getCount(), 0);
    QVERIFY(!list->getChatCore());
}

void TestParticipantInfoList::rowsOutsideTheListAreInvalid() {
    const auto list = ParticipantInfoList::create();
    list->setChatCore(m_chat);
    QVERIFY(list->rowCount() > 0);
    QVERIFY(!list->data(list->index(0), 1).isValid());
    QVERIFY(!list->data(list->index(0), Qt::UserRole + 1).isValid());
    // The row count used as an index is one past the last row.
    QVERIFY(!list->data(list->index(list->rowCount()), 0).isValid());
    QVERIFY(!list->data(QModelIndex(), 0).isValid());
    std::unique_ptr<ParticipantGui> first(list->data(list->index(0), 0).value<ParticipantGui *>());
    std::unique_ptr<ParticipantGui> second(list->data(list->index(0), 0).value<ParticipantGui *>());
    // Each read hands out a new handle that the caller must delete, while both handles share the
    // row's one participant object.
    QVERIFY(first && second && first.get() != second.get());
    QCOMPARE(first->getCore(), second->getCore());
}

// The test class is declared in a source file, so its generated moc code has to be included after
// it.
TOLVAR_TEST_GUILESS_MAIN(TestParticipantInfoList)
#include "tst_ParticipantInfoList.moc"
