// The selection bar's actions on team rooms and SMS conversations: deletions through a saved command
// whose request id survives lost replies and restarts, and read marks found page by page and confirmed
// in chunks; with the gates of every owner's conversationAction.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/ConversationCommands.hpp"
#include "service/TolvarService.hpp"
#include "service/ZarnithConversationBatch.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UnwritableSettings.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

using MessagingProbe::column;

namespace {
// The three owners offer their batch through a property of the same name, so one helper serves
// them all. The result is null when the property is missing or holds another type.
ZarnithConversationBatch *batchOf(QObject *owner) {
    return qobject_cast<ZarnithConversationBatch *>(owner->property("conversationBatch").value<QObject *>());
}

// Team rows of incoming unread messages m1..m<count>, newest first.
QJsonArray unreadRows(int count) {
    QJsonArray rows;
    // Counts down: unreadRows(2) gives m2, then m1. Status 2 is the unread state here;
    // failedChunkKeepsEarlierMarks() counts status 3 as read.
    for (int i = count; i >= 1; --i)
        rows.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)}, {"from", 21}, {"unread", true}, {"status", 2}});
    return rows;
}
} // namespace

// The service is a member and not a local variable, so that cleanup() can remove its settings and
// sign it out even when a check has ended the test early. The tests read the fake's log of
// requests next to the service's own state, as an unconfirmed action changes the first but not the
// second.
class TestTolvarConversationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gates_data();
    void gates();
    void teamDeletionRepeatsItsRequestId();
    void deletionAfterRestartRepeatsItsRequestId();
    void confirmationRules();
    void unwritableStoreSendsNothing();
    void smsNumbersShareOneCommand();
    void readMarksInChunks();
    void failedChunkKeepsEarlierMarks();
    void readPaging_data();
    void readPaging();
    void markReplyConfirmsNothing_data();
    void markReplyConfirmsNothing();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() { return m_bench->fake().chatApi().visibility(); }
    // Starts the action on the service's batch and waits until the batch has finished.
    [[nodiscard]] QVariantMap run(TolvarService &service, const QVariantList &ids, const QString &action, bool sms);
    [[nodiscard]] QStringList requestIds(const QString &channel) const;
    [[nodiscard]] int markCalls() const {
        return int(MessagingProbe::calls(m_bench->fake().messaging(), "markChatMessagesReadV2").size());
    }

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarConversationActions::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarConversationActions::init() {
    m_bench->reset();
    messaging().reset();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    // The first visibility walks are done.
    QVERIFY(MessagingProbe::settleFirstWalks(*m_service, visibility()));
}

void TestTolvarConversationActions::cleanup() {
    // The pointer is null when init() failed before it had a service.
    if (m_service) {
        // The next test signs in to the same account and starts with nothing hidden.
        QSettings().remove(m_service->chatSettingsPrefix() + "hiddenConversations");
        // Comes after the removal above, because chatSettingsPrefix() is made from the account's
        // data and has to be read while the account is signed in.
        m_service->signOut();
    }
    // The service is destroyed before the socket is dropped, so it cannot answer the drop with a
    // new connection.
    m_service.reset();
    messaging().drop();
}

// The start is passed as a function, so that the helper can be watching the batch before the
// action begins. The returned state holds "succeeded", "remaining" and "error", which the tests
// compare.
QVariantMap TestTolvarConversationActions::run(TolvarService &service, const QVariantList &ids, const QString &action,
                                               bool sms) {
    return MessagingProbe::finishBatch(&service, [&] { service.conversationAction(ids, action, sms); });
}

// The log also holds requests that hide nothing, which are left out. Repeated ids stay in the
// list, since a repeat is what the deletion tests look for.
QStringList TestTolvarConversationActions::requestIds(const QString &channel) const {
    QStringList ids;
    for (const auto &request : m_bench->fake().chatApi().visibility().received(channel))
        if (request.hide())
            ids.append(request.requestId());
    return ids;
}

// The rows name an owner, the condition set up before the action and whether the batch may then
// start. Team and SMS both belong to the main service and share their four conditions; social and
// live chat have their own.
void TestTolvarConversationActions::gates_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("starts");
    for (const char *owner : {"team", "sms"}) {
        QTest::addRow("%s connected", owner) << owner << "" << true;
        QTest::addRow("%s disconnected", owner) << owner << "disconnected" << false;
        QTest::addRow("%s message action busy", owner) << owner << "messageActionBusy" << false;
        QTest::addRow("%s sending", owner) << owner << "sending" << false;
    }
    QTest::newRow("social signed in") << "social"
                                      << "" << true;
    QTest::newRow("social signed out") << "social"
                                       << "signed out" << false;
    QTest::newRow("social action busy") << "social"
                                        << "actionBusy" << false;
    QTest::newRow("social sending") << "social"
                                    << "sending" << false;
    QTest::newRow("live chat ready") << "livechat"
                                     << "" << true;
    QTest::newRow("live chat signed out") << "livechat"
                                          << "signed out" << false;
    QTest::newRow("live chat access refused") << "livechat"
                                              << "locked" << false;
}

// Sets up one condition, starts an action on the owner and checks whether its batch reported a
// change. The action must not be able to finish, otherwise the batch could be over before it is
// looked at.
void TestTolvarConversationActions::gates() {
    QFETCH(QString, owner);
    QFETCH(QString, condition);
    QFETCH(bool, starts);
    TolvarService &service = *m_service;
    auto *social = qobject_cast<TolvarSocialService *>(service.getSocial());
    auto *liveChat = qobject_cast<TolvarLiveChatService *>(service.getLiveChat());
    // The channel services' scope is final once the line is known, and live chat is ready.
    QTRY_VERIFY(!service.property("activeNumber").toString().isEmpty());
    QTRY_VERIFY(liveChat->getState().value("ready").toBool());

    if (condition == "disconnected") {
        // Refusing comes before the drop; the other way round the service could be connected again
        // at once.
        messaging().refuseHandshakes(true);
        messaging().drop();
        QTRY_VERIFY(!service.isConnected());
    } else if (owner != "social" && (condition == "messageActionBusy" || condition == "sending")) {
        // The condition is also the name of the property, so setting it is enough. "sending"
        // exists for social too, which is why the owner is checked in the branch above.
        service.setProperty(condition.toLatin1(), true);
    } else if (condition == "signed out") {
        service.signOut();
        // Passes the signed-out state on to the channel services now, so the action below does not
        // meet the old context.
        service.syncSocialContext();
    } else if (condition == "actionBusy" || condition == "sending") {
        SocialServiceTestHook::setBusy(*social, condition == "actionBusy", condition == "sending");
    } else if (condition == "locked") {
        // One refused list request is enough for live chat to leave its ready state; refresh()
        // sends it.
        m_bench->fake().liveChat().failNext("list", 403);
        liveChat->refresh();
        QTRY_VERIFY(!liveChat->getState().value("ready").toBool());
    }

    // The casts give all three branches the same type, which the conditional operator needs.
    QObject *target = owner == "social"     ? static_cast<QObject *>(social)
                      : owner == "livechat" ? static_cast<QObject *>(liveChat)
                                            : static_cast<QObject *>(&service);
    ZarnithConversationBatch *batch = batchOf(target);
    // Created after the condition is in place, so changes caused by the setup are not counted as a
    // start.
    QSignalSpy changed(batch, &ZarnithConversationBatch::changed);
    // Live chat threads are named by UUIDs, the other conversations by numbers.
    const QVariantList ids{owner == "livechat" ? QStringLiteral("0b7c1e52-52d6-4f43-9a57-1b3f1a2a0001")
                                               : QStringLiteral("301")};
    // A read of a conversation the item cannot finish on its own keeps the batch busy for the check.
    messaging().withhold("getChatMessagesV2");
    messaging().withhold("getSmsMessagesV2");
    BusinessFakeSocial::Script unanswered;
    unanswered.silent = true;
    m_bench->fake().social().script("inbox-detail", unanswered);
    if (owner == "social")
        social->conversationAction(ids, "read");
    else if (owner == "livechat")
        liveChat->conversationAction(ids, "delete");
    else
        service.conversationAction(ids, "read", owner == "sms");
    // No event loop runs between the action and this check, so the batch has to start, or refuse
    // to, within the call.
    QCOMPARE(!changed.isEmpty(), starts);
    QCOMPARE(batch->limit(), 1);
    // The reads above get no answer, so a started batch has to be cancelled to come to an end.
    if (starts)
        batch->cancel();
    // Everything is put back without asking which condition was set. The refusal of handshakes
    // matters most, since the fake outlives this row's service.
    service.setProperty("messageActionBusy", false);
    service.setProperty("sending", false);
    SocialServiceTestHook::setBusy(*social, false, false);
    messaging().refuseHandshakes(false);
}

void TestTolvarConversationActions::teamDeletionRepeatsItsRequestId() {
    TolvarService &service = *m_service;
    // The state to compare with: two rooms and one unread message, which belongs to 301, as the
    // count falls to 0 when that room is hidden.
    QCOMPARE(column(service.property("rooms").toList(), "id"), (QStringList{"302", "301"}));
    QCOMPARE(service.property("teamUnread").toInt(), 1);
    // An entry under the key of earlier versions is taken over.
    const QString older = service.chatSettingsPrefix() + "conversationDeletes/team:301";
    const QString olderId = QStringLiteral("5f0c2d1e-8a4b-4c3d-9e2f-0a1b2c3d4e5f");
    QSettings().setValue(older, olderId);
    // Asking for the key also moves the older entry to it, so the id can be read under the new key
    // right after.
    const QString key = service.conversationDeleteKey("301", false);
    QCOMPARE(QSettings().value(key).toString(), olderId);

    // The server hides the room but its answer is lost.
    visibility().loseNext();
    QVariantMap state = run(service, {"301"}, "delete", false);
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
    // An unconfirmed conversation stays in "remaining", which is what the user can retry.
    QCOMPARE(state.value("remaining").toList(), QVariantList{"301"});
    QVERIFY(!service.property("messageActionBusy").toBool());
    // The id has to outlast the lost answer. With a new one the server could not tell the retry
    // from a second deletion.
    QCOMPARE(QSettings().value(key).toString(), olderId);
    // The room stays in the list although the server has hidden it, because the service goes by
    // confirmed answers.
    QCOMPARE(column(service.property("rooms").toList(), "id"), (QStringList{"302", "301"}));

    // The retry repeats the request id; the server recognises it.
    QSignalSpy deleted(&service, &TolvarService::conversationDeleted);
    state = run(service, {"301"}, "delete", false);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"301"});
    QCOMPARE(state.value("error").toString(), QString());
    QCOMPARE(requestIds("team"), (QStringList{olderId, olderId}));
    // The server counts one repeat: two requests came with the same id, and the second was
    // recognised.
    QCOMPARE(visibility().repeats(), 1);
    QCOMPARE(deleted.size(), 1);
    // The confirmed deletion removes the saved id; a later deletion of the same room then starts
    // with a new one.
    QVERIFY(!QSettings().contains(key));
    QVERIFY(!QSettings().contains(older));
    QCOMPARE(column(service.property("rooms").toList(), "id"), QStringList{"302"});
    QCOMPARE(service.property("teamUnread").toInt(), 0);
    QVERIFY(service.hiddenConversations().contains("team:301"));
    // The hidden room is saved as well as held in memory.
    QCOMPARE(QSettings().value(service.chatSettingsPrefix() + "hiddenConversations").toStringList(),
             QStringList{"team:301"});
}

void TestTolvarConversationActions::deletionAfterRestartRepeatsItsRequestId() {
    // The answer to the first deletion is lost, so its request id stays saved while the server has
    // hidden the room.
    visibility().loseNext();
    QVariantMap state = run(*m_service, {"302"}, "delete", false);
    QCOMPARE(state.value("remaining").toList(), QVariantList{"302"});
    const QStringList first = requestIds("team");
    QCOMPARE(first.size(), 1);

    // The service is built again, as after a restart.
    m_service.reset();
    messaging().drop();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
    // The new service learns from the server that 302 is hidden, so its room list has 301 alone,
    // although no deletion was confirmed on this side.
    QTRY_VERIFY(column(m_service->property("rooms").toList(), "id") == QStringList{"301"});
    // Empties the record of requests, so that the list compared below holds the repeat and not the
    // first attempt.
    visibility().reset();
    // The server has forgotten nothing but this test's record of the requests.
    visibility().setHidden("team", {"302"});
    state = run(*m_service, {"302"}, "delete", false);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"302"});
    // Both lists have one entry, so equality means that the restarted service sent the id saved
    // before it was built.
    QCOMPARE(requestIds("team"), first);
}

// Two answers that differ in one field show what confirms a deletion: the list of hidden ids has
// to be present, but it may be empty.
void TestTolvarConversationActions::confirmationRules() {
    TolvarService &service = *m_service;
    const QString key = service.conversationDeleteKey("301", false);
    // A batch item needs "hiddenConversationIds".
    visibility().alterNext([](QJsonObject &answer) {
        // Reading a nested QJsonObject gives a copy, so the changed "data" has to be inserted
        // again to take effect.
        QJsonObject data = answer.value("data").toObject();
        data.remove("hiddenConversationIds");
        answer.insert("data", data);
    });
    QVariantMap state = run(service, {"301"}, "delete", false);
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Deletion was not confirmed. Retry checks the saved request."));
    // Without the list the answer counts as lost, so the id is kept for the retry.
    QVERIFY(QSettings().contains(key));

    // An empty one confirms, and hides nothing.
    visibility().alterNext([](QJsonObject &answer) {
        QJsonObject data = answer.value("data").toObject();
        data.insert("hiddenConversationIds", QJsonArray());
        answer.insert("data", data);
    });
    state = run(service, {"301"}, "delete", false);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"301"});
    // The request is done with, so its id is removed; yet the room stays visible, because the
    // answer named no hidden conversation.
    QVERIFY(!QSettings().contains(key));
    QVERIFY(service.hiddenConversations().isEmpty());
    QCOMPARE(column(service.property("rooms").toList(), "id"), (QStringList{"302", "301"}));
}

void TestTolvarConversationActions::unwritableStoreSendsNothing() {
    TolvarService &service = *m_service;
    // deleteConversation() takes no id and works on the open conversation, so 301 is opened first.
    QVERIFY(MessagingProbe::openLoaded(service, "301", false));
    // A request id saved earlier is of no help while the store cannot be written.
    QVERIFY(!savedRequestId(service.conversationDeleteKey("301", false)).isEmpty());
    UnwritableSettings blocked;
    // If the block did not work, the deletions would be sent and the test would check something
    // else.
    QVERIFY(blocked.isActive());
    const QVariantMap state = run(service, {"301"}, "delete", false);
    // The batch and the open conversation's own deletion report the same failure in different
    // words, so both texts are checked.
    QCOMPARE(state.value("error").toString(), QStringLiteral("Could not save the deletion request."));

    service.deleteConversation();
    QCOMPARE(service.property("error").toString(),
             QStringLiteral("Could not save the deletion request on this computer."));
    // A deletion that was not sent must release both flags, or later actions would stay locked.
    QVERIFY(!service.property("busy").toBool());
    QVERIFY(!service.property("messageActionBusy").toBool());
    // Gives a request that was sent after all the time to arrive before the log is found empty.
    QVERIFY(MessagingProbe::settle(service));
    QCOMPARE(visibility().received().size(), 0);
}

// Both spellings mean one number: the ten digits of "(555) 201-3344" get a leading 1 and become
// 15552013344. The retry under the second spelling must therefore find the request id saved under
// the first.
void TestTolvarConversationActions::smsNumbersShareOneCommand() {
    TolvarService &service = *m_service;
    QCOMPARE(service.property("smsUnread").toInt(), 2);
    visibility().loseNext();
    QVariantMap state = run(service, {"(555) 201-3344"}, "delete", true);
    // The batch gives the ids back as they were passed in, not in the form sent to the server.
    QCOMPARE(state.value("remaining").toList(), QVariantList{"(555) 201-3344"});
    state = run(service, {"15552013344"}, "delete", true);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"15552013344"});
    const QStringList ids = requestIds("sms");
    QCOMPARE(ids.size(), 2);
    // Equal ids show that both attempts used one saved command.
    QCOMPARE(ids.at(0), ids.at(1));
    QCOMPARE(visibility().received("sms").at(0).ids(), QJsonArray{"15552013344"});
    QCOMPARE(service.property("smsParties").toList(), QVariantList());
    QCOMPARE(service.property("smsUnread").toInt(), 0);
}

// With 250 unread rows and pages of 100, the service asks at offsets 0, 100 and 200 and gets 100,
// 100 and 50 rows. The marks go out in the same sizes.
void TestTolvarConversationActions::readMarksInChunks() {
    messaging().history().setHistory("team", "301", unreadRows(250));
    messaging().history().setPageSize(100);
    const QVariantMap state = run(*m_service, {"301"}, "read", false);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"301"});
    const auto pages = MessagingProbe::calls(messaging(), "getChatMessagesV2");
    QCOMPARE(pages.size(), 3);
    // The parameters are the room and the offset. The room id is passed to the batch as text and
    // sent as a number.
    QCOMPARE(pages.at(0), (QJsonArray{301, 0}));
    QCOMPARE(pages.at(2), (QJsonArray{301, 200}));
    const auto marks = MessagingProbe::calls(messaging(), "markChatMessagesReadV2");
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks.at(0).at(0), QJsonValue(301));
    QCOMPARE(marks.at(0).at(1).toArray().size(), 100);
    QCOMPARE(marks.at(1).at(1).toArray().size(), 100);
    QCOMPARE(marks.at(2).at(1).toArray().size(), 50);
    // The fake's rows are looked at too, since the number of marks alone would not show that each
    // message was named.
    for (const QJsonValue &row : messaging().history().history("team", "301"))
        QCOMPARE(row.toObject().value("unread"), QJsonValue(false));
}

void TestTolvarConversationActions::failedChunkKeepsEarlierMarks() {
    messaging().history().setHistory("team", "301", unreadRows(250));
    messaging().setMethod("markChatMessagesReadV2", [this](const QJsonArray &params) -> std::optional<QJsonObject> {
        // The call being answered is already in the log, so a count of 2 means the second chunk.
        // The first gets the fake's normal answer.
        if (markCalls() == 2)
            return QJsonObject{{"error", QJsonObject{{"code", -32000}, {"message", "busy"}}}};
        return messaging().history().answer("markChatMessagesReadV2", params);
    });
    // The conversation is opened before the batch runs, so that its loaded rows can be checked
    // afterwards.
    QVERIFY(MessagingProbe::openLoaded(*m_service, "301", false));
    const QVariantMap state = run(*m_service, {"301"}, "read", false);
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Mark as read was not fully confirmed. Retry the remaining conversation."));
    // The third chunk, with the last 50 messages, must not follow the failed one.
    QCOMPARE(markCalls(), 2);
    int read = 0;
    for (const QJsonValue &row : messaging().history().history("team", "301"))
        read += row.toObject().value("unread") == QJsonValue(false) ? 1 : 0;
    // The 100 messages of the first chunk stay read on the server; a later failure does not undo a
    // confirmed chunk.
    QCOMPARE(read, 100);
    // The loaded rows of the open conversation show the first chunk as read.
    int shownRead = 0;
    for (const QVariant &row : m_service->property("messages").toList())
        shownRead += row.toMap().value("status").toInt() == 3 ? 1 : 0;
    QCOMPARE(shownRead, 100);
}

// A page with fewer than 100 rows is the last one. Thus 99 rows take one page, while 100 rows fill
// the page and need a second, empty one to find the end. With no rows there is one page and
// nothing to mark.
void TestTolvarConversationActions::readPaging_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("marks");
    QTest::newRow("99 rows end paging") << 99 << 1 << 1;
    QTest::newRow("100 rows ask for the next page") << 100 << 2 << 1;
    QTest::newRow("nothing unread sends no mark") << 0 << 1 << 0;
}

void TestTolvarConversationActions::readPaging() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, marks);
    messaging().history().setHistory("team", "301", unreadRows(rows));
    messaging().history().setPageSize(100);
    // Taken before the action, because the sign-in has loaded the rooms already; the check below
    // looks for one more load.
    const int roomLoads = int(MessagingProbe::calls(messaging(), "getAllRooms").size());
    const QVariantMap state = run(*m_service, {"301"}, "read", false);
    QCOMPARE(state.value("succeeded").toList(), QVariantList{"301"});
    QCOMPARE(MessagingProbe::calls(messaging(), "getChatMessagesV2").size(), pages);
    QCOMPARE(markCalls(), marks);
    // The rooms and their unread counts are loaded again.
    QTRY_COMPARE(MessagingProbe::calls(messaging(), "getAllRooms").size(), roomLoads + 1);
}

// Each reply has one fault in its list of read ids. The first names both sent messages and a
// foreign one, the second has a number among the texts, the third is a bare text. A partly right
// list must not count as a partial confirmation.
void TestTolvarConversationActions::markReplyConfirmsNothing_data() {
    QTest::addColumn<QJsonValue>("readIds");
    QTest::newRow("an id that was not sent") << QJsonValue(QJsonArray{"m1", "m2", "m9"});
    QTest::newRow("a number") << QJsonValue(QJsonArray{"m1", 2});
    QTest::newRow("not a list") << QJsonValue("m1");
}

void TestTolvarConversationActions::markReplyConfirmsNothing() {
    QFETCH(QJsonValue, readIds);
    messaging().history().setHistory("team", "301", unreadRows(2));
    // Channel and target fit the request, so a refusal can come from the read ids alone.
    messaging().setResult("markChatMessagesReadV2",
                          QJsonObject{{"channel", "team"}, {"target", "301"}, {"readIds", readIds}});
    const QVariantMap state = run(*m_service, {"301"}, "read", false);
    QCOMPARE(state.value("error").toString(),
             QStringLiteral("Mark as read was not fully confirmed. Retry the remaining conversation."));
}

TOLVAR_TEST_MAIN(TestTolvarConversationActions)
#include "tst_TolvarConversationActions.moc"
