// The notifications of the fake's messaging socket handed to their handling, and the batches a flood is applied in.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/notifications/ChatNotifications.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

namespace {
// Given to the constructor as the delay of a reload; burstGivesOneReload checks that no reload
// comes sooner.
constexpr int kReloadMs = 250;
const QString kUser = QStringLiteral("17");
// What the number in sms() becomes once it is normalised; the expected log entries use this form.
const QString kPhone = QStringLiteral("15552013344");

QJsonObject frameOf(const QString &method, const QJsonValue &first) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", QJsonArray{first}}};
}

// Incoming by default. Tests that want neither toasts nor reads of the mute state pass "o", for an
// outgoing message.
QJsonObject sms(const QString &id, int status, const QString &dir = QStringLiteral("i")) {
    return {{"id", id}, {"phone", "(555) 201-3344"}, {"dir", dir}, {"msg", "Hi"}, {"status", status}};
}
} // namespace

// Drives a real ChatNotifications, partly with frames sent by the fake over the socket and partly
// by calling handle() directly. The direct calls keep several notifications within one turn of the
// event loop, which is what makes them one batch.
class TestChatNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void framesReachTheirHandling_data();
    void framesReachTheirHandling();
    void assistantWantedIsAnswered();
    void batchAppliesOnceWhenTheTurnEnds();
    void repeatsInABatchChangeNothing();
    void failureAndReceiptAtOnce();
    void toastsOfABatch();
    void burstGivesOneReload();

private:
    [[nodiscard]] ChatNotifications::Access access();
    [[nodiscard]] ChatNotifications::Toasts toasts();

    BusinessFake m_fake;
    // Shared by all tests, unlike m_notifications, so cleanup has to cut the connection between
    // the two.
    QWebSocket m_socket;
    std::unique_ptr<ChatNotifications> m_notifications;
    // What the notifications did, one entry per call of the access.
    QStringList m_log;
    // The highest status merged for each message id; it answers smsStatusFloor the way the SMS
    // cache would.
    QHash<QString, int> m_floors;
    // One line per toast: channel, conversation key, title and message id, parted by spaces.
    QStringList m_toasts;
    bool m_smsOpen = true;
    bool m_onScreen = false;
    bool m_muted = false;
    bool m_teamApplied = true;
    // The id of the SMS whose sending is awaited, s1 from init on. A failed status for it is
    // reported through failSms.
    QString m_awaited;
};

ChatNotifications::Access TestChatNotifications::access() {
    ChatNotifications::Access access;
    access.assistantStatus = [] { return QJsonObject{{"version", 1}}; };
    // The reply really goes back over the socket, so the fake can record it as a frame it
    // received.
    access.send = [this](const QJsonObject &frame) {
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    };
    // The SMS flag is written as 0 or 1: a reaction in room 301 gives "reaction 301 0".
    access.applyReaction = [this](const QJsonObject &, const QString &key, bool sms) {
        m_log.append(QStringLiteral("reaction %1 %2").arg(key).arg(sms));
    };
    access.applyPresence = [this](const QJsonArray &records) {
        m_log.append(QStringLiteral("presence %1").arg(records.size()));
    };
    access.mergeSms = [this](const QVariantMap &message) {
        const QString id = message.value("id").toString();
        // The status goes up but not down: after a 2, a late notification with 0 leaves the floor
        // at 2.
        m_floors[id] = std::max(m_floors.value(id), message.value("status").toInt());
        m_log.append(QStringLiteral("merge %1 %2").arg(id, message.value("phone").toString()));
    };
    access.smsStatusFloor = [this](const QString &id) { return m_floors.value(id); };
    access.receiveSms = [this](const QString &id, bool delivered) {
        m_log.append(QStringLiteral("receipt %1 %2").arg(id).arg(delivered));
    };
    access.awaitedSms = [this] { return m_awaited; };
    access.failSms = [this] { m_log.append(QStringLiteral("failed")); };
    access.smsOpen = [this] { return m_smsOpen; };
    access.applyTeamMessage = [this](const QJsonObject &payload) {
        m_log.append(QStringLiteral("team %1").arg(payload.value("id").toString()));
        return m_teamApplied;
    };
    access.userId = [] { return kUser; };
    access.personName = [](const QString &user) { return QStringLiteral("User ") + user; };
    access.onScreen = [this](const QString &, bool) { return m_onScreen; };
    return access;
}

ChatNotifications::Toasts TestChatNotifications::toasts() {
    ChatNotifications::Toasts toasts;
    // Each read leaves a log entry, so that toastsOfABatch can count how often the mute state is
    // asked for.
    toasts.muted = [this](const QString &, bool) {
        m_log.append(QStringLiteral("mute read"));
        return m_muted;
    };
    toasts.install = [] {};
    toasts.show = [this](const QString &channel, const QString &key, const QString &title, const QString &id) {
        m_toasts.append(QStringList{channel, key, title, id}.join(u' '));
    };
    return toasts;
}

void TestChatNotifications::initTestCase() {
    QVERIFY(m_fake.start());
}

// The state behind the callbacks is put back first, then the object under test is built, and the
// socket is opened last, when the handler is already connected.
void TestChatNotifications::init() {
    m_fake.messaging().reset();
    m_log.clear();
    m_floors.clear();
    m_toasts.clear();
    m_smsOpen = true;
    m_onScreen = false;
    m_muted = false;
    m_teamApplied = true;
    m_awaited = QStringLiteral("s1");
    m_notifications = std::make_unique<ChatNotifications>(access(), toasts(), kReloadMs);
    // m_notifications is the context object, so the connection cannot outlive it.
    connect(&m_socket, &QWebSocket::textMessageReceived, m_notifications.get(),
            [this](const QString &text) { m_notifications->handle(QJsonDocument::fromJson(text.toUtf8()).object()); });
    QVERIFY(openFakeMessagingSocket(m_socket, m_fake));
}

void TestChatNotifications::cleanup() {
    // Disconnected before the socket is aborted and the object destroyed, so nothing that happens
    // while closing reaches the handler.
    m_socket.disconnect(m_notifications.get());
    m_socket.abort();
    m_notifications.reset();
}

// Each row gives the calls that its frame must lead to, in order, and whether a reload is
// scheduled. No row may raise a toast: the messages are outgoing, the user's own, or mere updates.
void TestChatNotifications::framesReachTheirHandling_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonValue>("first");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("reload");

    QTest::newRow("team reaction") << "updateChatReaction" << QJsonValue(QJsonObject{{"room", 301}})
                                   << QStringList{"reaction 301 0"} << false;
    // The logged key is the normalised number, not the text of the frame.
    QTest::newRow("SMS reaction") << "updateSmsReaction" << QJsonValue(QJsonObject{{"phone", "(555) 201-3344"}})
                                  << QStringList{"reaction " + kPhone + " 1"} << false;
    // A phone without a digit names no conversation, so the reaction is dropped.
    QTest::newRow("SMS reaction without a phone")
        << "updateSmsReaction" << QJsonValue(QJsonObject{{"phone", "-"}}) << QStringList() << false;
    QTest::newRow("presence") << "updatePresence" << QJsonValue(QJsonArray{QJsonObject(), QJsonObject()})
                              << QStringList{"presence 2"} << false;
    QTest::newRow("new SMS, outgoing") << "newSmsMessage" << QJsonValue(sms("s1", 0, "o"))
                                       << QStringList{"merge s1 " + kPhone} << true;
    // Status 2 counts as delivered, hence the 1 in the receipt entry. The merge comes first, so
    // the cache is up to date when the receipt is handled.
    QTest::newRow("SMS update") << "updateSmsMessage" << QJsonValue(sms("s1", 2))
                                << QStringList{"merge s1 " + kPhone, "receipt s1 1"} << true;
    // Sent by the user, 17. As the callback says that the message was applied, no reload is
    // needed.
    QTest::newRow("team message applied in place")
        << "newChatMessage" << QJsonValue(QJsonObject{{"id", "m1"}, {"from", 17}}) << QStringList{"team m1"} << false;
    QTest::newRow("unread counts") << "updateChatUnreads" << QJsonValue(QJsonObject()) << QStringList() << true;
    // Method names are compared with their letter case.
    QTest::newRow("method in other letter case")
        << "UpdateChatUnreads" << QJsonValue(QJsonObject()) << QStringList() << false;
    QTest::newRow("unknown method") << "updateEverything" << QJsonValue(QJsonObject()) << QStringList() << false;
}

void TestChatNotifications::framesReachTheirHandling() {
    QFETCH(QString, method);
    QFETCH(QJsonValue, first);
    QFETCH(QStringList, log);
    QFETCH(bool, reload);
    QSignalSpy changed(m_notifications.get(), &ChatNotifications::smsChanged);
    m_fake.messaging().notify(method, QJsonArray{first});
    // A probe frame after it: once it is handled, so is the notification.
    m_fake.messaging().notify(QStringLiteral("updatePresence"), QJsonArray{QJsonArray()});
    // Frames arrive in the order sent, so the probe's entry marks the end of the tested one. Its
    // empty list logs "presence 0", which cannot be mistaken for the presence row's "presence 2".
    QVERIFY(TestWait::until([this] { return !m_log.isEmpty() && m_log.last() == QLatin1String("presence 0"); }));
    m_log.removeLast();
    QCOMPARE(m_log, log);
    QCOMPARE(m_notifications->isReloadScheduled(), reload);
    // Just the two SMS message methods announce changed rows: newSmsMessage and updateSmsMessage.
    const int announced = method.endsWith(QLatin1String("SmsMessage")) ? 1 : 0;
    QTRY_COMPARE(changed.size(), announced);
    // An expected count of 0 passes the line above at once. Running the event loop and comparing
    // again catches a late or a second announcement.
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), announced);
    QVERIFY(m_toasts.isEmpty());
}

void TestChatNotifications::assistantWantedIsAnswered() {
    QJsonObject request = frameOf(QStringLiteral("assistantWanted"), QJsonObject());
    // The id turns the notification into a request, and the reply has to carry the same id.
    request.insert("id", 7);
    m_fake.messaging().send(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    QVERIFY(TestWait::until([this] {
        // Incoming is meant from the fake's side: a frame that the client sent.
        for (const BusinessFakeMessaging::Frame &frame : m_fake.messaging().frames())
            if (frame.incoming)
                return true;
        return false;
    }));
    // A named copy, because the iterator found below points into it.
    const QList<BusinessFakeMessaging::Frame> frames = m_fake.messaging().frames();
    const auto reply = std::find_if(frames.cbegin(), frames.cend(), [](const auto &frame) { return frame.incoming; });
    QCOMPARE(reply->object().value("id"), QJsonValue(7));
    // The version comes from the assistantStatus callback in access().
    QCOMPARE(reply->object().value("result").toObject().value("version").toInt(), 1);
}

// A thousand SMS notifications handled in one turn: each merged at once, the rows announced once, after the turn.
void TestChatNotifications::batchAppliesOnceWhenTheTurnEnds() {
    QSignalSpy changed(m_notifications.get(), &ChatNotifications::smsChanged);
    // Different ids, so none is dropped as a repeat, and outgoing, so nothing but the merge is
    // logged: exactly one entry per message.
    for (int i = 0; i < 1000; ++i)
        m_notifications->handle(frameOf(QStringLiteral("newSmsMessage"), sms(QString::number(i), 0, "o")));
    QCOMPARE(m_log.size(), 1000);
    // The event loop has not run since the first handle(), so the batch is still open.
    QCOMPARE(changed.size(), 0);
    QTRY_COMPARE(changed.size(), 1);
    // Gives a second announcement the chance to show up before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);

    // With a team room open the cache still takes them, and nothing is announced.
    m_smsOpen = false;
    m_notifications->handle(frameOf(QStringLiteral("updateSmsMessage"), sms(QStringLiteral("1"), 0, "o")));
    QCOMPARE(m_log.size(), 1001);
    // Waiting for the scheduled reload to run lets the event loop turn many times, so an
    // announcement from this batch would have arrived by the next line.
    QVERIFY(TestWait::until([this] { return !m_notifications->isReloadScheduled(); }, 5000));
    QCOMPARE(changed.size(), 1);
}

// The same notification twice in one batch is merged once; a changed one, or the same in a later batch, again.
void TestChatNotifications::repeatsInABatchChangeNothing() {
    // Counts the merge entries alone; the log also holds the reads of the mute state and the
    // receipts.
    const auto merges = [this] { return m_log.filter(QStringLiteral("merge")).size(); };
    const QJsonObject first = frameOf(QStringLiteral("newSmsMessage"), sms(QStringLiteral("s1"), 0));
    m_notifications->handle(first);
    m_notifications->handle(first);
    QCOMPARE(merges(), 1);
    // The payload is the same but the method differs, so this is not a repeat.
    m_notifications->handle(frameOf(QStringLiteral("updateSmsMessage"), sms(QStringLiteral("s1"), 0)));
    // The same method and id as the first, but status 1 instead of 0.
    m_notifications->handle(frameOf(QStringLiteral("newSmsMessage"), sms(QStringLiteral("s1"), 1)));
    // One merge for the first and its repeat together, one for the update and one for the changed
    // status.
    QCOMPARE(merges(), 3);
    // The repeat raised no toast.
    QCOMPARE(m_toasts.size(), 2);
    m_log.clear();
    m_notifications->handle(first);
    QCOMPARE(merges(), 1);
}

// A failed status and a receipt reach the service within the notification, before the batch ends.
void TestChatNotifications::failureAndReceiptAtOnce() {
    QSignalSpy changed(m_notifications.get(), &ChatNotifications::smsChanged);
    // With no SMS conversation open a plain update would announce nothing, as the batch test
    // shows. The failure is announced all the same.
    m_smsOpen = false;
    // s1 is the awaited message and 99 is handled as failed, so failSms is called and the receipt
    // says not delivered.
    m_notifications->handle(frameOf(QStringLiteral("updateSmsMessage"), sms(QStringLiteral("s1"), 99)));
    // Checked before the event loop runs, which is what shows that the calls are not put off to
    // the end of the batch.
    QCOMPARE(m_log, (QStringList{"merge s1 " + kPhone, "failed", "receipt s1 0"}));
    QTRY_COMPARE(changed.size(), 1);
}

// Toasts of one batch: one per incoming message, the mute state read once per conversation; none for a muted
// conversation, the one on screen, or the user's own message.
void TestChatNotifications::toastsOfABatch() {
    QSignalSpy changed(m_notifications.get(), &ChatNotifications::smsChanged);
    // Ids s2, s3 and s4, all of one conversation.
    for (int i = 0; i < 3; ++i)
        m_notifications->handle(frameOf(QStringLiteral("newSmsMessage"), sms(QStringLiteral("s%1").arg(i + 2), 0)));
    m_notifications->handle(frameOf(QStringLiteral("newChatMessage"),
                                    QJsonObject{{"id", "m1"}, {"room", 301}, {"from", 21}, {"msg", "Hi"}}));
    // Four messages but two conversations, the phone number and room 301.
    QCOMPARE(m_log.count(QStringLiteral("mute read")), 2);
    // The number appears twice, as the conversation key and as the title; a team toast has the
    // sender's name as its title.
    const QString smsToast = "sms " + kPhone + " " + kPhone + " s";
    QCOMPARE(m_toasts, (QStringList{smsToast + "2", smsToast + "3", smsToast + "4", "team 301 User 21 m1"}));
    // The next batch reads the mute state again.
    QTRY_COMPARE(changed.size(), 1);

    m_toasts.clear();
    // From here each message has one reason of its own to stay silent: s5 is muted, m2 is on
    // screen and m3 is from the user.
    m_muted = true;
    m_notifications->handle(frameOf(QStringLiteral("newSmsMessage"), sms(QStringLiteral("s5"), 0)));
    // Can change within the same batch because room 301 is another conversation than the one just
    // read as muted.
    m_muted = false;
    m_onScreen = true;
    m_notifications->handle(frameOf(QStringLiteral("newChatMessage"),
                                    QJsonObject{{"id", "m2"}, {"room", 301}, {"from", 21}, {"msg", "Hi"}}));
    m_onScreen = false;
    m_notifications->handle(frameOf(QStringLiteral("newChatMessage"),
                                    QJsonObject{{"id", "m3"}, {"room", 301}, {"from", 17}, {"msg", "Hi"}}));
    QVERIFY(m_toasts.isEmpty());
}

void TestChatNotifications::burstGivesOneReload() {
    QSignalSpy due(m_notifications.get(), &ChatNotifications::reloadDue);
    QElapsedTimer clock;
    // Started before the first notification, so the time measured cannot be shorter than the real
    // delay.
    clock.start();
    for (int i = 0; i < 10; ++i)
        m_notifications->handle(frameOf(QStringLiteral("updateChatUnreads"), QJsonObject()));
    QVERIFY(due.wait(5000));
    QVERIFY(clock.elapsed() >= kReloadMs);
    // The burst leaves no further reload waiting once the signal has come.
    QVERIFY(!m_notifications->isReloadScheduled());
    m_notifications->handle(frameOf(QStringLiteral("updateChatGroup"), QJsonObject()));
    m_notifications->reset();
    // After reset() no reload may be left to fire, whatever was handled just before.
    QVERIFY(!m_notifications->isReloadScheduled());
}

TOLVAR_TEST_MAIN(TestChatNotifications)
#include "tst_ChatNotifications.moc"
