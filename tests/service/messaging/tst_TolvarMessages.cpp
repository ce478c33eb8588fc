// The open conversation's history loaded over the fake's messaging socket, the SMS cache merged into
// it, and the read marks of the incoming messages on screen.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::column;
using MessagingProbe::settle;
// The normalised form of the number: smsMergedWithCache opens "(555) 201-3344" and expects this
// string, with a leading 1 and no punctuation, in the server call and in each row's "phone".
const QString kPhone = QStringLiteral("15552013344");
const QString kReconnecting = QStringLiteral("Messaging disconnected. Reconnecting…");
using ReadMarkAnswer = BusinessFakeChatHistory::ReadMarkAnswer;

// Returns the first row with the id. An absent id gives an empty map, whose values read as false,
// 0 or an empty string, so a check expecting one of these says something only when the row is
// known to exist.
QVariantMap rowWithId(const QVariantList &rows, const QString &id) {
    for (const QVariant &entry : rows)
        if (entry.toMap().value(QStringLiteral("id")).toString() == id)
            return entry.toMap();
    return {};
}

// A published row, and a row of the SMS list built from the cache alone.
QVariantMap row(const TolvarService &service, const QString &id) {
    return rowWithId(service.property("messages").toList(), id);
}
QVariantMap cachedRow(const TolvarService &service, const QString &id) {
    // The empty list takes the place of the server's rows, so a row found here was put in the
    // cache by mergeMessage.
    return rowWithId(service.messageRows({}, kPhone), id);
}
} // namespace

// The tests share one bench and its fake, while each test makes its own service as a local that is
// gone when the function returns. Expected rows such as t1 to t4, g1 and g2, or s1 to s3 are the
// fake's histories for rooms 301 and 302 and for kPhone.
class TestTolvarMessages : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls these three by name: initTestCase once before all tests, init before and
    // cleanup after each test function and each of its data rows, also when the test failed.
    void initTestCase();
    void init();
    void cleanup();

    void teamHistoryOldestFirst();
    void roomParameter_data();
    void roomParameter();
    void replyOfEarlierOpeningDropped();
    void smsMergedWithCache();
    void nothingLoadsWhileHidden();
    void nothingLoadsWhileSocketDown();

    void markDisplayed_data();
    void markDisplayed();
    void wrongConfirmationMarksNothing_data();
    void wrongConfirmationMarksNothing();
    void nothingToMark_data();
    void nothingToMark();
    void confirmationAfterSwitching();
    void signOutForgetsCacheAndMarks();

private:
    // Signed in, the directory loaded, and the conversation view on screen.
    [[nodiscard]] std::unique_ptr<TolvarService> visibleService();
    // Opens a room, or an SMS number, and waits for its history.
    [[nodiscard]] static bool openLoaded(TolvarService &service, const QString &target, bool sms);
    // Valid only once initTestCase has made the bench, which owns the fake behind this reference.
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] QList<QJsonArray> calls(const QString &method) { return MessagingProbe::calls(messaging(), method); }
    // The JSON-RPC ids of the received calls. A test that answers a call by hand must repeat its
    // id for the service to match the reply.
    [[nodiscard]] QStringList callIds(const QString &method) { return MessagingProbe::callIds(messaging(), method); }

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarMessages::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    // A failure here makes Qt Test skip all the tests, so none of them has to check the bench
    // again.
    QVERIFY(m_bench->isReady());
}

void TestTolvarMessages::init() {
    // Tests compare whole call lists, for example exactly one getChatMessagesV2, so calls left by
    // an earlier test on the shared fake would fail them.
    m_bench->reset();
    messaging().reset();
    // The "application inactive" row of nothingToMark leaves the application inactive. In that
    // state markDisplayed sends nothing, so later tests that wait for a read mark would fail.
    QVERIFY(setApplicationState(Qt::ApplicationActive));
}

void TestTolvarMessages::cleanup() {
    messaging().drop();
}

// Returns null when a step fails or times out, as QVERIFY's plain return does not fit a function
// with a result. Callers must check the pointer before using it.
std::unique_ptr<TolvarService> TestTolvarMessages::visibleService() {
    auto service = m_bench->makeService();
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service) || !settle(*service))
        return nullptr;
    service->setConversationVisible(true);
    // Replies still under way are let through before the service is handed over, as
    // teamHistoryOldestFirst counts the changed signals from that point exactly.
    if (!MessagingProbe::repliesHandled(*service))
        return nullptr;
    return service;
}

bool TestTolvarMessages::openLoaded(TolvarService &service, const QString &target, bool sms) {
    if (sms)
        service.openSms(target);
    else
        service.openRoom(target, QStringLiteral("Room ") + target);
    // Opening a conversation clears historyReady at once, as teamHistoryOldestFirst checks. That
    // is why this wait can't end early on the history of the conversation shown before, when a
    // test switches from 301 to 302.
    return TestWait::until([&service] { return service.property("historyReady").toBool(); }, 20000);
}

void TestTolvarMessages::teamHistoryOldestFirst() {
    auto service = visibleService();
    QVERIFY(service);
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->openRoom(QStringLiteral("301"), QStringLiteral("Bob Martin"));
    // Opening announces itself before openRoom returns, and the history can't be ready yet, as its
    // reply needs the event loop to run.
    QCOMPARE(changed.size(), 1);
    QVERIFY(!service->property("historyReady").toBool());
    QTRY_VERIFY(service->property("historyReady").toBool());
    // The history and the room's mute state, read from the chat API, each announce one change.
    QTRY_VERIFY(service->property("notificationSettingAvailable").toBool());
    // Three in all: the opening, the history and the mute state. The two waits above must come
    // first, or the count could be read too early.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(column(service->property("messages").toList(), "id"), (QStringList{"t1", "t2", "t3", "t4"}));
    // The room is opened as the string "301" but sent as the number 301, and one opening makes one
    // call.
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")), (QList<QJsonArray>{QJsonArray{301, 0}}));
    // Other keys pass through as the server sent them.
    QCOMPARE(row(*service, "t4").value("msg").toString(), QStringLiteral("See you at ten"));
    QCOMPARE(row(*service, "t4").value("from").toInt(), 21);
}

void TestTolvarMessages::roomParameter_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QJsonValue>("sent");
    QTest::newRow("canonical id") << QStringLiteral("301") << QJsonValue(301);
    // Converting "0301" to a number would give 301, another id than the one asked for. Only an id
    // in its canonical spelling is sent as a number, and this one goes out as null.
    QTest::newRow("leading zero") << QStringLiteral("0301") << QJsonValue(QJsonValue::Null);
}

void TestTolvarMessages::roomParameter() {
    QFETCH(QString, room);
    QFETCH(QJsonValue, sent);
    auto service = visibleService();
    QVERIFY(service);
    service->openRoom(room, QStringLiteral("Bob"));
    QTRY_COMPARE(calls(QStringLiteral("getChatMessagesV2")).size(), 1);
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")).first(), (QJsonArray{sent, 0}));
    // The call has been received at this point, but its answer may still be on the way. The error
    // text can be checked only after the service has handled it.
    QVERIFY(settle(*service));
    if (sent.isNull()) {
        // The server refuses a null room: the failure is reported and nothing is published.
        QCOMPARE(service->property("error").toString(), QStringLiteral("Tolvar could not complete the request."));
        QVERIFY(!service->property("historyReady").toBool());
    } else {
        QTRY_VERIFY(service->property("historyReady").toBool());
        QCOMPARE(service->property("messages").toList().size(), 4);
    }
}

void TestTolvarMessages::replyOfEarlierOpeningDropped() {
    // The first room's history is not answered until the test sends it.
    messaging().setMethod(QStringLiteral("getChatMessagesV2"), [this](const QJsonArray &params) {
        // An empty optional leaves the call for 301 unanswered but still recorded, so its id can
        // be read later. Other rooms get the fake's usual history.
        return params.at(0).toInt() == 301 ? std::nullopt
                                           : messaging().history().answer(QStringLiteral("getChatMessagesV2"), params);
    });
    auto service = visibleService();
    QVERIFY(service);
    service->openRoom(QStringLiteral("301"), QStringLiteral("Bob"));
    QVERIFY(openLoaded(*service, QStringLiteral("302"), false));
    QCOMPARE(column(service->property("messages").toList(), "id"), (QStringList{"g1", "g2"}));
    // The room's mute state, read from the chat API after its history, announces a change of its own.
    QTRY_VERIFY(service->property("notificationSettingAvailable").toBool());
    QVERIFY(MessagingProbe::repliesHandled(*service));

    // Calls are listed in the order they came, so the first is the one for room 301, opened before
    // 302.
    const QString late = callIds(QStringLiteral("getChatMessagesV2")).first();
    const QJsonObject reply{{"jsonrpc", "2.0"},
                            {"id", late},
                            {"result", QJsonObject{{"list", messaging().history().history("team", "301")}}}};
    // Created only after room 302 has announced its history and mute state, so a signal counted
    // here could come only from the late reply.
    QSignalSpy changed(service.get(), &TolvarService::changed);
    messaging().send(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    // Without this wait the checks below would run before the reply was read and would pass
    // whatever the service did with it.
    QVERIFY(settle(*service));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(column(service->property("messages").toList(), "id"), (QStringList{"g1", "g2"}));
}

// Covers how rows with the same id combine: the highest status wins, an empty "files" does not
// erase an earlier one, and a positive status ends "unconfirmed". The cache is filled before the
// conversation opens, so the server's rows meet cached ones.
void TestTolvarMessages::smsMergedWithCache() {
    auto service = visibleService();
    QVERIFY(service);
    // Server status 2 over a cached 1.
    service->mergeMessage({{"id", "s1"}, {"phone", kPhone}, {"status", 1}});
    // A pushed update with 1 after 3.
    service->mergeMessage({{"id", "s2"}, {"phone", kPhone}, {"status", 3}});
    // This update has no "phone". It is joined to the cached s2 by id and keeps that row's number,
    // so s2 still belongs to the conversation below.
    service->mergeMessage({{"id", "s2"}, {"status", 1}});
    // The floor is the highest status seen for the id: 3 and then 1 leaves 3, and the published
    // row must not fall below it.
    QCOMPARE(service->smsStatusFloor(QStringLiteral("s2")), 3);
    // An own send without a receipt, then an update with an empty "files" and a positive status.
    service->mergeMessage({{"id", "c1"},
                           {"phone", kPhone},
                           {"dir", "o"},
                           {"msg", "Label attached"},
                           {"files", "https://chat.zarnith.example/f/photo.jpg"},
                           {"time", "2026-12-02T11:30:00.000Z"},
                           {"pending", false},
                           {"unconfirmed", true}});
    QCOMPARE(cachedRow(*service, "c1").value("unconfirmed").toBool(), true);
    service->mergeMessage({{"id", "c1"}, {"files", ""}, {"status", 2}});
    // A cached message of another number.
    service->mergeMessage({{"id", "c2"}, {"phone", "15559990000"}, {"time", "2026-12-02T10:50:00.000Z"}});

    // The ten digits 5552013344 become 15552013344, the form used both for the server call and for
    // picking the cached rows.
    QVERIFY(openLoaded(*service, QStringLiteral("(555) 201-3344"), true));
    QCOMPARE(calls(QStringLiteral("getSmsMessagesV2")), (QList<QJsonArray>{QJsonArray{kPhone, 0}}));
    const QVariantList rows = service->property("messages").toList();
    // The server's row of another number (x1) and the cached one (c2) are left out.
    QCOMPARE(column(rows, "id"), (QStringList{"s1", "s2", "s3", "c1"}));
    QCOMPARE(column(rows, "phone"), (QStringList{kPhone, kPhone, kPhone, kPhone}));
    // s1 has 1 in the cache and 2 from the server, giving 2; s2 keeps its cached 3; c1 has the 2
    // of its second update.
    QCOMPARE(column(rows, "status"), (QStringList{"2", "3", "2", "2"}));
    for (const QVariant &entry : rows) {
        // The comparison above is made on strings and would also accept a status held as the text
        // "2", so the type is checked separately: it must be an integer.
        const int type = entry.toMap().value("status").typeId();
        QVERIFY(type == QMetaType::Int || type == QMetaType::LongLong);
    }
    const QVariantMap own = row(*service, "c1");
    QCOMPARE(own.value("files").toString(), QStringLiteral("https://chat.zarnith.example/f/photo.jpg"));
    QCOMPARE(own.value("pending").toBool(), false);
    QCOMPARE(own.value("unconfirmed").toBool(), false);
    // No cached update of s2 carried "files", so the server's value stays although the status
    // comes from the cache.
    QCOMPARE(row(*service, "s2").value("files").toString(), QStringLiteral("https://chat.zarnith.example/f/label.pdf"));

    // A non-empty "files" replaces the earlier ones.
    service->mergeMessage({{"id", "c1"}, {"files", QVariantList{"https://chat.zarnith.example/f/b.png"}}});
    QCOMPARE(cachedRow(*service, "c1").value("files").toList(), QVariantList{"https://chat.zarnith.example/f/b.png"});
}

void TestTolvarMessages::nothingLoadsWhileHidden() {
    auto service = visibleService();
    QVERIFY(service);
    service->setConversationVisible(false);
    service->openRoom(QStringLiteral("301"), QStringLiteral("Bob"));
    // Gives a call that was wrongly sent the time to reach the fake; otherwise the empty list
    // would prove nothing.
    QVERIFY(settle(*service));
    QVERIFY(calls(QStringLiteral("getChatMessagesV2")).isEmpty());
    QVERIFY(!service->property("historyReady").toBool());

    // Shown twice, loaded once.
    service->setConversationVisible(true);
    // This second call comes before the test has waited for the first load, so the service must
    // not ask again for a history already requested.
    service->setConversationVisible(true);
    QTRY_VERIFY(service->property("historyReady").toBool());
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")).size(), 1);
    QCOMPARE(service->property("messages").toList().size(), 4);
}

void TestTolvarMessages::nothingLoadsWhileSocketDown() {
    auto service = visibleService();
    QVERIFY(service);
    messaging().drop();
    // The service has to notice the loss first. Until then it would still count as connected when
    // the room is opened.
    QTRY_VERIFY(!service->isConnected());
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    // Nothing was asked of the lost socket, so no call failed.
    QCOMPARE(service->property("error").toString(), kReconnecting);
    QVERIFY(calls(QStringLiteral("getChatMessagesV2")).isEmpty());
    // The reconnected socket loads the open conversation.
    QTRY_VERIFY_WITH_TIMEOUT(service->property("historyReady").toBool(), 20000);
    // One call in all, made after reconnecting: the opening during the outage was neither sent nor
    // queued as a second request.
    QCOMPARE(calls(QStringLiteral("getChatMessagesV2")), (QList<QJsonArray>{QJsonArray{302, 0}}));
    QCOMPARE(column(service->property("messages").toList(), "id"), (QStringList{"g1", "g2"}));
}

// "params" is the one call expected, "read" the ids no longer unread afterwards, and "statuses"
// those of all rows in order. In the team room t1 is already read and t3 is outgoing, so only t2
// and t4 are sent; t3 keeps its unread flag and its status 2. In the SMS row s1 and s3 are
// confirmed yet stay at status 2.
void TestTolvarMessages::markDisplayed_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QJsonArray>("params");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("team") << false << QStringLiteral("301") << QJsonArray{301, QJsonArray{"t2", "t4"}}
                          << QStringList{"t1", "t2", "t4"} << QStringList{"3", "3", "2", "3"};
    QTest::newRow("sms") << true << kPhone << QJsonArray{kPhone, QJsonArray{"s1", "s3"}}
                         << QStringList{"s1", "s2", "s3"} << QStringList{"2", "1", "2"};
}

void TestTolvarMessages::markDisplayed() {
    QFETCH(bool, sms);
    QFETCH(QString, target);
    QFETCH(QJsonArray, params);
    QFETCH(QStringList, read);
    QFETCH(QStringList, statuses);
    const QString method = sms ? QStringLiteral("markSmsMessagesReadV2") : QStringLiteral("markChatMessagesReadV2");
    auto service = visibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, target, sms));
    // Signing in has already loaded the lists, so the reload is measured against this count and
    // not against zero.
    const int roomLoads = calls(QStringLiteral("getAllRooms")).size();
    const char *unreadTotal = sms ? "smsUnread" : "teamUnread";
    // The total must be seen above zero first, or the later wait for 0 could succeed without the
    // badge ever having been set.
    QTRY_VERIFY(service->property(unreadTotal).toInt() > 0);

    // The same list serves both data rows. It mixes ids of the other channel, read and outgoing
    // rows and an id that exists nowhere, and the service has to reduce it to the incoming unread
    // rows of the open conversation.
    const QVariantList shown{"t1", "t2", "t3", "t4", "s1", "s2", "s3", "unknown"};
    service->markDisplayed(shown);
    // The flag is set before markDisplayed returns, which lets the tests tell at once whether a
    // call was made.
    QVERIFY(service->isReadMarkInFlight());
    // A second call while the first is under way sends nothing.
    service->markDisplayed(shown);
    QTRY_VERIFY(!service->isReadMarkInFlight());
    QCOMPARE(calls(method), QList<QJsonArray>{params});

    // Despite its name, this collects the ids of the rows whose "unread" is false.
    QStringList unread;
    for (const QVariant &entry : service->property("messages").toList())
        if (!entry.toMap().value("unread").toBool())
            unread.append(entry.toMap().value("id").toString());
    QCOMPARE(unread, read);
    QCOMPARE(column(service->property("messages").toList(), "status"), statuses);
    // The conversation lists reload for their unread counts.
    QTRY_COMPARE(calls(QStringLiteral("getAllRooms")).size(), roomLoads + 1);
    // The server counts the conversation read: its row and the total badge clear.
    QTRY_COMPARE(service->property(unreadTotal).toInt(), 0);

    // Marked once: nothing is left to send.
    service->markDisplayed(shown);
    QVERIFY(!service->isReadMarkInFlight());
    QVERIFY(settle(*service));
    QCOMPARE(calls(method).size(), 1);
}

// Each row breaks one part of the confirmation: the ids, the target or the channel. A mismatch in
// any one of them is enough for the whole answer to be ignored, including the ids that were really
// sent.
void TestTolvarMessages::wrongConfirmationMarksNothing_data() {
    QTest::addColumn<ReadMarkAnswer>("answer");
    QTest::newRow("an id that was not sent") << ReadMarkAnswer::ExtraId;
    QTest::newRow("another target") << ReadMarkAnswer::OtherTarget;
    QTest::newRow("another channel") << ReadMarkAnswer::OtherChannel;
}

void TestTolvarMessages::wrongConfirmationMarksNothing() {
    QFETCH(ReadMarkAnswer, answer);
    messaging().history().setReadMarkAnswer(answer);
    auto service = visibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, QStringLiteral("301"), false));
    const int roomLoads = calls(QStringLiteral("getAllRooms")).size();
    QSignalSpy changed(service.get(), &TolvarService::changed);

    service->markDisplayed({"t2", "t4"});
    QTRY_VERIFY(!service->isReadMarkInFlight());
    QVERIFY(settle(*service));
    // An ignored confirmation ends the call in flight but announces no change, leaves both rows
    // unread and reloads no list.
    QCOMPARE(changed.size(), 0);
    QVERIFY(row(*service, "t2").value("unread").toBool());
    QVERIFY(row(*service, "t4").value("unread").toBool());
    QCOMPARE(calls(QStringLiteral("getAllRooms")).size(), roomLoads);

    // The rows are offered again and a right confirmation marks them.
    messaging().history().setReadMarkAnswer(ReadMarkAnswer::Confirm);
    service->markDisplayed({"t2", "t4"});
    QTRY_VERIFY(!row(*service, "t4").value("unread").toBool());
    // Two calls: the one wrongly confirmed and its repeat. The failed attempt must not leave t2
    // and t4 noted as already marked.
    QCOMPARE(calls(QStringLiteral("markChatMessagesReadV2")).size(), 2);
}

void TestTolvarMessages::nothingToMark_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QVariantList>("ids");
    // t1 is incoming but read, t3 is outgoing, so neither qualifies, although the application is
    // active and the conversation visible.
    QTest::newRow("only outgoing and read rows") << QString() << QVariantList{"t1", "t3"};
    QTest::newRow("no ids") << QString() << QVariantList();
    QTest::newRow("application inactive") << QStringLiteral("inactive") << QVariantList{"t2"};
    QTest::newRow("conversation hidden") << QStringLiteral("hidden") << QVariantList{"t2"};
}

void TestTolvarMessages::nothingToMark() {
    QFETCH(QString, situation);
    QFETCH(QVariantList, ids);
    auto service = visibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, QStringLiteral("301"), false));
    // The state changes only after the history has loaded, so t2 is a row that could be marked and
    // nothing but the state holds it back.
    if (situation == QLatin1String("inactive"))
        QVERIFY(setApplicationState(Qt::ApplicationInactive));
    if (situation == QLatin1String("hidden"))
        service->setConversationVisible(false);
    service->markDisplayed(ids);
    QVERIFY(!service->isReadMarkInFlight());
    QVERIFY(settle(*service));
    QVERIFY(calls(QStringLiteral("markChatMessagesReadV2")).isEmpty());
}

void TestTolvarMessages::confirmationAfterSwitching() {
    // The call is received and recorded but not answered, which keeps the read mark in flight
    // across the change of room.
    messaging().withhold(QStringLiteral("markChatMessagesReadV2"));
    auto service = visibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, QStringLiteral("301"), false));
    service->markDisplayed({"t2", "t4"});
    // The call must have arrived before the room changes, as its id is needed for the reply
    // written below.
    QTRY_COMPARE(callIds(QStringLiteral("markChatMessagesReadV2")).size(), 1);
    QVERIFY(openLoaded(*service, QStringLiteral("302"), false));
    const QVariantList groupRows = service->property("messages").toList();
    const int roomLoads = calls(QStringLiteral("getAllRooms")).size();

    const QJsonObject reply{
        {"jsonrpc", "2.0"},
        {"id", callIds(QStringLiteral("markChatMessagesReadV2")).first()},
        {"result", QJsonObject{{"channel", "team"}, {"target", "301"}, {"readIds", QJsonArray{"t2", "t4"}}}}};
    messaging().send(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    // The confirmation is matched to the call and not to the open room: it ends the flight and
    // reloads the lists, while the rows of room 302 stay as they were.
    QTRY_VERIFY(!service->isReadMarkInFlight());
    QCOMPARE(service->property("messages").toList(), groupRows);
    QTRY_COMPARE(calls(QStringLiteral("getAllRooms")).size(), roomLoads + 1);

    // Back in the room, the server still lists them unread, but they are confirmed: nothing is sent.
    QVERIFY(openLoaded(*service, QStringLiteral("301"), false));
    // The reply was written by the test, so the fake's own history never took the mark. The
    // service holds back the second call because it remembers the confirmed ids, not because of
    // the row's flag.
    QVERIFY(row(*service, "t2").value("unread").toBool());
    service->markDisplayed({"t2", "t4"});
    QVERIFY(!service->isReadMarkInFlight());
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("markChatMessagesReadV2")).size(), 1);
}

void TestTolvarMessages::signOutForgetsCacheAndMarks() {
    // Left unanswered so that signing out happens with a read mark still in flight.
    messaging().withhold(QStringLiteral("markSmsMessagesReadV2"));
    auto service = visibleService();
    QVERIFY(service);
    service->mergeMessage({{"id", "c1"}, {"phone", kPhone}, {"time", "2026-12-02T11:30:00.000Z"}, {"status", 1}});
    QVERIFY(openLoaded(*service, kPhone, true));
    QCOMPARE(column(service->property("messages").toList(), "id").last(), QStringLiteral("c1"));
    service->markDisplayed({"s1"});
    QVERIFY(service->isReadMarkInFlight());
    QTRY_COMPARE(calls(QStringLiteral("markSmsMessagesReadV2")).size(), 1);

    service->signOut();
    QVERIFY(!service->isReadMarkInFlight());
    QVERIFY(!service->isConversationVisible());
    // 0 is the floor of an id the cache does not know, so the status 1 merged above is gone.
    QCOMPARE(service->smsStatusFloor(QStringLiteral("c1")), 0);
    QCOMPARE(service->messageRows({}, kPhone), QVariantList());
    QCOMPARE(service->property("messages").toList(), QVariantList());

    QVERIFY(ServiceBench::signInDemo(*service));
    QVERIFY(ServiceBench::waitDirectory(*service));
    // Signing out also hid the conversation, and a hidden one loads no history, so it must be
    // shown again before openLoaded.
    service->setConversationVisible(true);
    QVERIFY(openLoaded(*service, kPhone, true));
    // Only the server's rows are left: c1 lived in the cache alone and did not survive signing
    // out.
    QCOMPARE(column(service->property("messages").toList(), "id"), (QStringList{"s1", "s2", "s3"}));
    // A new read mark goes out: the one of the earlier sign-in no longer holds it back.
    service->markDisplayed({"s1"});
    // The second call is counted as it arrives; it too stays unanswered, as the method is still
    // withheld.
    QTRY_COMPARE(calls(QStringLiteral("markSmsMessagesReadV2")).size(), 2);
}

TOLVAR_TEST_MAIN(TestTolvarMessages)
#include "tst_TolvarMessages.moc"
