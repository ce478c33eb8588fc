// Frames the fake's messaging socket pushes: replies routed to their calls, notifications merged and
// coalesced into one reload, the new-message toast decision and the assistant's status request.
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/messaging/ChatToastRecorder.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::column;
using MessagingProbe::openLoaded;
using MessagingProbe::settle;
const QString kRoom = QStringLiteral("301");
const QString kPhone = QStringLiteral("15552013344");
// The notifications' reload, coalesced over 100 ms instead of 250.
constexpr int kReloadMs = 100;
// Passed to makeVisibleService by the cases that measure or wait for the reload. The others keep
// the default timing.
const auto kShortReload = [](TolvarServiceConfig &config) { config.timing.reload = kReloadMs; };

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

using MessagingProbe::clientReplies;

// Waits until the service has handled the frames sent to it before and the fake has received what the service sent
// back while handling them. The first call's reply comes after those frames; the second call leaves after any
// answer to them, on the same connection, so the fake reads that answer before it replies.
bool settleAnswers(TolvarService &service) {
    // The second call runs only if the first one succeeded.
    return settle(service) && settle(service);
}

// The chat toasts shown, each as channel, target, title and tag.
QList<QStringList> toasts() {
    // Turns the records into plain string lists, so a case can compare channel, target, title and
    // tag in one go and a failure shows the values.
    QList<QStringList> rows;
    for (const desktop::ToastCenter::Record &record : ChatToastRecorder::chatToasts()) {
        const ZarnithNotificationRoute route = ChatToastRecorder::routeOf(record);
        rows.append({route.channel, route.target, route.title, record.toast->tag()});
    }
    return rows;
}

// The title is left empty here and the tag still has to equal the shown toast's, so the tag must
// not depend on the title. It does depend on the service's scope, hence the service parameter.
QString tagOf(const TolvarService &service, const QString &channel, const QString &target, const QString &id) {
    return ZarnithWindowsNotifications::toastTag({service.toastScope(), channel, target, QString()}, id);
}
} // namespace

// The cases push frames through the fake and then use settle, a call and its reply on the same
// connection, to know that the frames were handled. That makes it possible to check that something
// did not happen.
class TestTolvarSocketNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pendingCallIdWinsOverMethod();
    void framesThatChangeNothing_data();
    void framesThatChangeNothing();
    void burstGivesOneReload();
    void smsUpdateWhileTeamRoomOpen();
    void assistantWanted_data();
    void assistantWanted();
    void toastDecision_data();
    void toastDecision();
    void pushedTeamMessageInPlace();

private:
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] qsizetype callCount(const QString &method) {
        return MessagingProbe::calls(messaging(), method).size();
    }

    std::unique_ptr<ServiceBench> m_bench;
};

// The recorder is installed before the bench, so it is in place before any service exists.
void TestTolvarSocketNotifications::initTestCase() {
    ChatToastRecorder::install();
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocketNotifications::init() {
    m_bench->reset();
    messaging().reset();
    // The toast centre is shared by the whole process and would otherwise still hold the toasts of
    // the previous case.
    desktop::ToastCenter::instance()->clearRecords();
    QVERIFY(setApplicationState(Qt::ApplicationActive));
}

void TestTolvarSocketNotifications::cleanup() {
    messaging().drop();
}

// Sends one frame that is both a reply and a notification. As its id belongs to a waiting call, it
// must complete that call and do nothing else.
void TestTolvarSocketNotifications::pendingCallIdWinsOverMethod() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    // The fake stays silent on this call, so the only reply is the frame built below.
    messaging().withhold(QStringLiteral("probe"));
    QJsonValue answered;
    bool done = false;
    service->rpc(
        QStringLiteral("probe"), {},
        [&](bool ok, const QJsonValue &result) {
            done = ok;
            answered = result;
        },
        false);
    // The id is made by the service, so the call must reach the fake before it can be read and put
    // in the frame.
    QTRY_COMPARE(MessagingProbe::callIds(messaging(), QStringLiteral("probe")).size(), 1);
    const QString id = MessagingProbe::callIds(messaging(), QStringLiteral("probe")).first();

    // Taken as a notification, this method would schedule a reload, as burstGivesOneReload shows.
    // A scheduled reload would therefore reveal wrong routing.
    messaging().send(compact({{"jsonrpc", "2.0"},
                              {"id", id},
                              {"method", "updateChatUnreads"},
                              {"params", QJsonArray{QJsonObject()}},
                              {"result", QJsonObject{{"answer", 42}}}}));
    QTRY_VERIFY(done);
    QCOMPARE(answered, QJsonValue(QJsonObject{{"answer", 42}}));
    QVERIFY(!service->isReloadScheduled());
}

// Frames that must have no effect whatsoever. Those for an unread update are near misses of a
// valid notification, so each shows one condition on its own.
void TestTolvarSocketNotifications::framesThatChangeNothing_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("lateReply");

    // The frame is empty here because it needs the id of a call that the test makes first.
    QTest::newRow("late reply") << QString() << true;
    // The closing brace is missing, so this is not valid JSON, although the method name can be
    // read in it.
    QTest::newRow("malformed frame") << QStringLiteral("{\"method\": \"updateChatUnreads\"") << false;
    QTest::newRow("not an object") << QStringLiteral("[\"updateChatUnreads\"]") << false;
    // Complete and valid apart from the capital U: method names are compared with regard to case.
    QTest::newRow("method in other letter case")
        << compact({{"jsonrpc", "2.0"}, {"method", "UpdateChatUnreads"}, {"params", QJsonArray{QJsonObject()}}})
        << false;
    QTest::newRow("unknown method") << compact({{"jsonrpc", "2.0"}, {"method", "updateEverything"}}) << false;
    // The phone is not empty but has no digits, so it names no conversation.
    QTest::newRow("SMS reaction without a phone") << compact({{"jsonrpc", "2.0"},
                                                              {"method", "updateSmsReaction"},
                                                              {"params", QJsonArray{QJsonObject{{"phone", "-"}}}}})
                                                  << false;
}

// Takes a snapshot, sends the frame, settles and compares: no signal, no reload, the same messages
// and no toast.
void TestTolvarSocketNotifications::framesThatChangeNothing() {
    QFETCH(QString, frame);
    QFETCH(bool, lateReply);
    auto service = m_bench->makeVisibleService([](TolvarServiceConfig &config) { config.timing.rpcTimeout = 300; });
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));

    if (lateReply) {
        messaging().withhold(QStringLiteral("probe"));
        // Counts completions and ignores their result: the timeout alone completes the call.
        int completions = 0;
        // The withheld call alone times out at once; the others keep theirs.
        const int timeout = service->rpcTimeout();
        service->setRpcTimeout(1);
        service->rpc(
            QStringLiteral("probe"), {}, [&completions](bool, const QJsonValue &) { ++completions; }, false);
        // Put back right after the call, which keeps its limit of 1 ms. The calls made by settle
        // later need the normal one.
        service->setRpcTimeout(timeout);
        // Two waits, because the call may time out in the service before the fake has read it.
        // Only after both is the id both known and expired.
        QTRY_COMPARE(completions, 1);
        QTRY_COMPARE(MessagingProbe::callIds(messaging(), QStringLiteral("probe")).size(), 1);
        frame = compact({{"jsonrpc", "2.0"},
                         {"id", MessagingProbe::callIds(messaging(), QStringLiteral("probe")).first()},
                         {"result", QJsonObject{{"late", true}}}});
    }
    // Taken after the timed-out call, so that its effects are not blamed on the frame.
    const QVariantList messages = service->property("messages").toList();
    QSignalSpy changed(service.get(), &TolvarService::changed);
    messaging().send(frame);
    // The reply to this call comes after the frame on the same connection, so the frame has been
    // handled by now and zero signals is a real result.
    QVERIFY(settle(*service));
    QCOMPARE(changed.size(), 0);
    QVERIFY(!service->isReloadScheduled());
    QCOMPARE(service->property("messages").toList(), messages);
    QVERIFY(toasts().isEmpty());
}

// Ten notifications within the delay must lead to one reload, and not before the delay is over.
void TestTolvarSocketNotifications::burstGivesOneReload() {
    auto service = m_bench->makeVisibleService(kShortReload);
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    // Opening has already made these calls, so the reload is counted against these numbers.
    const qsizetype directories = callCount(QStringLiteral("getAllUsers"));
    const qsizetype histories = callCount(QStringLiteral("getChatMessagesV2"));

    QElapsedTimer clock;
    qint64 reloadAt = -1;
    connect(&messaging(), &BusinessFakeMessaging::frameReceived, this, [&](const QString &text) {
        // Keeps only the first directory call, which marks the start of the reload.
        if (reloadAt < 0 && QJsonDocument::fromJson(text.toUtf8()).object().value("method") == "getAllUsers")
            reloadAt = clock.elapsed();
    });
    // Started before the first notification, so the measured time cannot be shorter than the
    // service's own delay.
    clock.start();
    for (int i = 0; i < 10; ++i)
        messaging().notify(QStringLiteral("updateChatUnreads"), QJsonArray{QJsonObject{{"room", 301}}});
    // Guards the case itself: had sending taken longer than 100 ms, the burst could span two
    // delays and a second reload would be correct.
    QVERIFY(clock.elapsed() < kReloadMs);

    // The history is read later in the reload than the directory, so its arrival means both can be
    // counted.
    QTRY_COMPARE(callCount(QStringLiteral("getChatMessagesV2")), histories + 1);
    QVERIFY(settle(*service));
    disconnect(&messaging(), &BusinessFakeMessaging::frameReceived, this, nullptr);
    QVERIFY(!service->isReloadScheduled());
    // Counted again after settling, so that a second reload right behind the first would show up
    // here.
    QCOMPARE(callCount(QStringLiteral("getAllUsers")), directories + 1);
    QCOMPARE(callCount(QStringLiteral("getChatMessagesV2")), histories + 1);
    QVERIFY2(reloadAt >= kReloadMs, qPrintable(QStringLiteral("reload after %1 ms").arg(reloadAt)));
}

// An SMS update for a conversation that is not open is stored under its phone number and leaves
// the open room as it is.
void TestTolvarSocketNotifications::smsUpdateWhileTeamRoomOpen() {
    auto service = m_bench->makeVisibleService(kShortReload);
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    const QVariantList messages = service->property("messages").toList();
    const qsizetype directories = callCount(QStringLiteral("getAllUsers"));

    // The number is pushed with punctuation and without the leading 1, yet it must end up under
    // 15552013344.
    messaging().notify(QStringLiteral("updateSmsMessage"), QJsonArray{QJsonObject{{"id", "s9"},
                                                                                  {"phone", "(555) 201-3344"},
                                                                                  {"dir", "i"},
                                                                                  {"msg", "Arrived"},
                                                                                  {"time", "2026-12-02T12:00:00.000Z"},
                                                                                  {"status", 2}}});
    QVERIFY(settle(*service));
    QCOMPARE(service->property("messages").toList(), messages);
    QCOMPARE(column(service->messageRows({}, kPhone), "id"), QStringList{"s9"});
    // The status is also remembered by message id, apart from the row itself.
    QCOMPARE(service->smsStatusFloor(QStringLiteral("s9")), 2);
    // An update to a message gives no toast even when it is incoming. In toastDecision the SMS
    // toasts come from newSmsMessage.
    QVERIFY(toasts().isEmpty());
    QTRY_COMPARE(callCount(QStringLiteral("getAllUsers")), directories + 1);
}

void TestTolvarSocketNotifications::assistantWanted_data() {
    QTest::addColumn<QJsonValue>("id");
    QTest::newRow("text id") << QJsonValue("wanted-1");
    QTest::newRow("numeric id") << QJsonValue(7);
    QTest::newRow("no id") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("empty id") << QJsonValue("");
}

// Here the server asks and the service answers. A request with a usable id gets one reply, one
// without gets none.
void TestTolvarSocketNotifications::assistantWanted() {
    QFETCH(QJsonValue, id);
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QJsonObject request{{"jsonrpc", "2.0"}, {"method", "assistantWanted"}, {"params", QJsonArray{}}};
    // An undefined id must leave the member out altogether, which is not the same as sending it
    // empty.
    if (!id.isUndefined())
        request.insert("id", id);
    messaging().send(compact(request));
    // A single round trip is not enough to show that no answer was sent, so this waits until the
    // fake has read any answer too.
    QVERIFY(settleAnswers(*service));

    const QList<QJsonObject> replies = clientReplies(messaging());
    // A missing id and an empty one both give an empty text, so they are handled the same way:
    // without an id there is nothing to reply to.
    if (TolvarService::jsonIdText(id).isEmpty()) {
        QVERIFY(replies.isEmpty());
        return;
    }
    QCOMPARE(replies.size(), 1);
    // Compared as a JSON value and not as text: id 7 must come back as the number 7, not as "7".
    QCOMPARE(replies.first().value("id"), id);
    QCOMPARE(replies.first().value("jsonrpc").toString(), QStringLiteral("2.0"));
    const QJsonObject status = replies.first().value("result").toObject();
    QCOMPARE(status.value("version").toInt(), 1);
    QStringList keys = status.keys();
    keys.sort();
    // The full list of members is compared, so the status can neither lose one nor gain one
    // unnoticed.
    QCOMPARE(keys, (QStringList{"answering", "cli", "enabled", "ready", "version"}));
}

// Each case combines what is on screen, whether the application is active, what is muted and what
// arrives. An empty list means no toast.
void TestTolvarSocketNotifications::toastDecision_data() {
    QTest::addColumn<bool>("smsOpen");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("muted");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QStringList>("toast");

    const QJsonObject team{{"id", "m1"}, {"room", 301}, {"from", 21}, {"msg", "Hi"}};
    QJsonObject own = team;
    // The sender is the signed-in user, so there is no toast even though the application is in the
    // background.
    own.insert("from", 17);
    // The id is a number here, while the toast expects the text "555". The phone is in display
    // form and is expected as 15552013344.
    const QJsonObject sms{{"id", 555}, {"phone", "(555) 201-3344"}, {"dir", "i"}, {"msg", "Hi"}, {"status", 2}};
    QJsonObject outgoing = sms;
    outgoing.insert("dir", "o");
    // Channel, target, title and message id.
    const QStringList teamToast{"team", "301", "Bob Martin", "m1"};
    // The phone number is both target and title of an SMS toast here, whereas the team toast has
    // the sender's name as its title.
    const QStringList smsToast{"sms", kPhone, kPhone, "555"};

    QTest::newRow("own message from another device")
        << false << false << QString() << "newChatMessage" << own << QStringList();
    QTest::newRow("team message in the background")
        << false << false << QString() << "newChatMessage" << team << teamToast;
    QTest::newRow("team message of the room on screen")
        << false << true << QString() << "newChatMessage" << team << QStringList();
    QTest::newRow("SMS on screen, application active")
        << true << true << QString() << "newSmsMessage" << sms << QStringList();
    // An open conversation suppresses the toast only while the application is active. The previous
    // case differs in nothing else.
    QTest::newRow("SMS on screen, application inactive")
        << true << false << QString() << "newSmsMessage" << sms << smsToast;
    QTest::newRow("SMS while a team room is on screen")
        << false << true << QString() << "newSmsMessage" << sms << smsToast;
    // The application is inactive, so an incoming message would give a toast. Only the direction
    // prevents it.
    QTest::newRow("outgoing SMS") << true << false << QString() << "newSmsMessage" << outgoing << QStringList();
    // The muted name is channel and target joined by a colon, and becomes the last part of the
    // settings key.
    QTest::newRow("muted team room in the background") << false << false << "team:301"
                                                       << "newChatMessage" << team << QStringList();
    QTest::newRow("muted SMS in the background")
        << true << false << "sms:" + kPhone << "newSmsMessage" << sms << QStringList();
    QTest::newRow("empty payload") << false << false << QString() << "newChatMessage" << QJsonObject() << QStringList();
}

// Opens a conversation, sets mute and application state, pushes one notification and compares the
// complete list of toasts, so an extra one fails as well.
void TestTolvarSocketNotifications::toastDecision() {
    QFETCH(bool, smsOpen);
    QFETCH(bool, active);
    QFETCH(QString, muted);
    QFETCH(QString, method);
    QFETCH(QJsonObject, payload);
    QFETCH(QStringList, toast);

    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, smsOpen ? kPhone : kRoom, smsOpen));
    QSettings settings;
    const QString muteKey = service->chatSettingsPrefix() + QStringLiteral("muted/") + muted;
    if (!muted.isEmpty())
        settings.setValue(muteKey, true);
    // Changed only after loading, so the conversation is opened in the same active state in all
    // cases.
    QVERIFY(setApplicationState(active ? Qt::ApplicationActive : Qt::ApplicationInactive));

    messaging().notify(method, QJsonArray{payload});
    QVERIFY(settle(*service));
    // The setting is stored outside the service, so it is removed before the toasts are compared.
    // A failed comparison then leaves no mute for the next case.
    settings.remove(muteKey);

    // The expected tag depends on the service's scope, which the data rows cannot know. They hold
    // the message id in its place, and it is exchanged for the tag here.
    if (!toast.isEmpty())
        toast.last() = tagOf(*service, toast.at(0), toast.at(1), toast.last());
    QCOMPARE(toasts(), toast.isEmpty() ? QList<QStringList>() : QList<QStringList>{toast});
    // Every new message reloads, toast or not: a reload that started during the settle may still be on its way.
    QTRY_VERIFY(service->isReloadScheduled() || callCount(QStringLiteral("getAllUsers")) > 1);
}

// A complete team message for a listed room lands in the open history and at the top of the rooms as single-row
// changes of their models, with no request of any kind; a room the directory does not list needs the reload.
void TestTolvarSocketNotifications::pushedTeamMessageInPlace() {
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(openLoaded(*service, kRoom, false));
    // The work that follows the first load must be finished, or its requests would be counted as
    // caused by the pushed message.
    QVERIFY(MessagingProbe::settleFirstWalks(*service, m_bench->fake().chatApi().visibility()));
    // The pane is away: the message stays unread.
    service->setConversationVisible(false);
    KeyedRowModel *messages = service->getMessageModel();
    KeyedRowModel *rooms = service->getRoomModel();
    // The testers check the model's rules on each change and report a violation as a test failure,
    // for instance an insertion announced with the wrong rows.
    QAbstractItemModelTester messagesTester(messages, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester roomsTester(rooms, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Room 301 starts second, so reaching the top needs a visible move.
    QCOMPARE(column(rooms->shownRows(), "id"), (QStringList{"302", kRoom}));
    // The old count is also the index at which the new last row must appear.
    const int shown = messages->count();
    const qsizetype loads = callCount(QStringLiteral("getChatMessagesV2"));
    const qsizetype directories = callCount(QStringLiteral("getAllRooms"));
    // Clears only the log of HTTP requests. Socket calls are compared with the two numbers above.
    m_bench->server().clearRequests();

    // A reset or removal would also lead to the right rows, but the view would be rebuilt. The
    // spies therefore check how the change was made and not just its result.
    QSignalSpy resets(messages, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(messages, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(messages, &QAbstractItemModel::rowsRemoved);
    QSignalSpy roomResets(rooms, &QAbstractItemModel::modelReset);
    QSignalSpy roomMoves(rooms, &QAbstractItemModel::rowsMoved);
    QSignalSpy roomChanges(rooms, &QAbstractItemModel::dataChanged);
    QSignalSpy roomInserts(rooms, &QAbstractItemModel::rowsInserted);
    const QJsonObject pushed{{"id", "m900"},
                             {"room", 301},
                             {"from", 21},
                             {"msg", "Pushed"},
                             {"files", QJsonArray()},
                             {"status", 2},
                             {"time", "2026-12-15T08:00:00.000Z"}};
    messaging().notify(QStringLiteral("newChatMessage"), QJsonArray{pushed});
    QTRY_COMPARE(messages->count(), shown + 1);
    // Gives a wrongly made request or reload the time to show before the checks below.
    QVERIFY(settle(*service));

    QCOMPARE(messages->valueAt(shown, "id").toString(), QStringLiteral("m900"));
    QCOMPARE(messages->valueAt(shown, "unread").toBool(), true);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(inserted.count(), 1);
    // rowsInserted carries the parent, the first and the last row. First and last are equal, so
    // exactly one row was added, at the end.
    QCOMPARE(inserted.first().at(1).toInt(), shown);
    QCOMPARE(inserted.first().at(2).toInt(), shown);
    QCOMPARE(roomResets.count(), 0);
    QCOMPARE(roomInserts.count(), 0);
    // The room moves up as one row and then has its values changed once. Replacing the list would
    // show as a reset or as inserted rows.
    QCOMPARE(roomMoves.count(), 1);
    QCOMPARE(roomChanges.count(), 1);
    const QVariantMap top = rooms->shownRows().first().toMap();
    QCOMPARE(top.value("id").toString(), kRoom);
    QCOMPARE(top.value("lastMsg").toString(), QStringLiteral("Pushed"));
    QCOMPARE(top.value("unreadCount").toInt(), 2);
    // The total equals the count of room 301 alone, so the other room adds nothing to it.
    QCOMPARE(service->property("teamUnread").toInt(), 2);
    QStringList requests;
    // Collected as method and path, so that a failure names the requests that should not have been
    // made.
    for (const BusinessFakeServer::Request &request : m_bench->server().requests())
        requests.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    QVERIFY2(requests.isEmpty(), qPrintable(requests.join(u',')));
    QCOMPARE(callCount(QStringLiteral("getChatMessagesV2")), loads);
    QCOMPARE(callCount(QStringLiteral("getAllRooms")), directories);
    QVERIFY(!service->isReloadScheduled());

    // The same complete message with a new id for room 399, so only the unlisted room can cause
    // the different handling.
    QJsonObject elsewhere = pushed;
    elsewhere.insert("id", "m901");
    elsewhere.insert("room", 399);
    messaging().notify(QStringLiteral("newChatMessage"), QJsonArray{elsewhere});
    QVERIFY(settle(*service));
    // The reload may still be waiting or may have started while settling, so either one counts.
    QTRY_VERIFY(service->isReloadScheduled() || callCount(QStringLiteral("getAllRooms")) > directories);
    // The message belongs to another room and must not be added to the open history.
    QCOMPARE(messages->count(), shown + 1);
}

TOLVAR_TEST_MAIN(TestTolvarSocketNotifications)
#include "tst_TolvarSocketNotifications.moc"
