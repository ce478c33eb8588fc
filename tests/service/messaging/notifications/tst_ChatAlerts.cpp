// The chat's alerts on their own: a conversation muted through them raises no toast for its new messages while
// the others do, and muting the open conversation through the chat API of the local fake servers, with the rules
// of when it is refused.
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/messaging/ChatToastRecorder.hpp"
#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/notifications/ChatAlerts.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kPrefix = QStringLiteral("tolvar/chat/test/");
// The stored form of the number. The frames carry it as "(555) 201-3344", so a mute is found only
// if both end up as the same key.
const QString kPhone = QStringLiteral("15552013344");
const QString kRoom = QStringLiteral("301");
const QString kRefused = QStringLiteral("Notification settings could not be saved.");

// A notification as the socket delivers it: the payload is the first entry of params.
QJsonObject frameOf(const QString &method, const QJsonObject &payload) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", QJsonArray{payload}}};
}
} // namespace

// ChatAlerts joins the notification handling, the mute state and the toasts. The tests use the
// real three together and replace what surrounds them with stubs.
class TestChatAlerts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mutedConversationRaisesNoToast_data();
    void mutedConversationRaisesNoToast();
    void muting_data();
    void muting();

private:
    CountedChatRoad m_road;
    std::unique_ptr<ChatAlerts> m_alerts;
};

void TestChatAlerts::initTestCase() {
    // Once for all tests, before the first ChatAlerts is made; the single tests just clear the
    // records.
    ChatToastRecorder::install();
    QVERIFY(m_road.start());
}

void TestChatAlerts::init() {
    // The toast center is one instance for the whole process, so toasts of an earlier test would
    // otherwise be counted again.
    desktop::ToastCenter::instance()->clearRecords();
    m_road.road.fake.chatApi().reset();
    // Saved mutes live in the settings and outlast a test; one left over would silence the next.
    QSettings().remove(kPrefix);
    m_road.open();
    // The stubs keep other reasons for a missing toast out of the way: no conversation counts as
    // on screen, and the user is 17 while the test's team message comes from 21.
    ChatNotifications::Access notifications;
    notifications.assistantStatus = [] { return QJsonObject(); };
    notifications.send = [](const QJsonObject &) {};
    notifications.applyReaction = [](const QJsonObject &, const QString &, bool) {};
    notifications.applyPresence = [](const QJsonArray &) {};
    notifications.mergeSms = [](const QVariantMap &) {};
    notifications.smsStatusFloor = [](const QString &) { return 0; };
    notifications.receiveSms = [](const QString &, bool) {};
    notifications.awaitedSms = [] { return QString(); };
    notifications.failSms = [] {};
    notifications.smsOpen = [] { return false; };
    notifications.applyTeamMessage = [](const QJsonObject &) { return true; };
    notifications.userId = [] { return QStringLiteral("17"); };
    notifications.personName = [](const QString &user) { return QStringLiteral("User ") + user; };
    notifications.onScreen = [](const QString &, bool) { return false; };
    m_alerts = std::make_unique<ChatAlerts>(
        notifications, 250,
        NotificationMute::Access{m_road.counted(), [] { return kPrefix; },
                                 [](const QString &room) { return room == kRoom; }},
        ChatToasts::Access{[] { return true; }, [] { return QStringLiteral("17"); },
                           [] { return QStringLiteral("sip:1001@zarnith.example"); },
                           [] { return QJsonValue(QStringLiteral("https://app.zarnith.example/app/api/v2/")); }});
    m_alerts->toasts().applyIdentity();
}

void TestChatAlerts::cleanup() {
    // Goes before the road closes, because its mute access holds what m_road.counted() gave it.
    m_alerts.reset();
    m_road.close();
}

void TestChatAlerts::mutedConversationRaisesNoToast_data() {
    QTest::addColumn<bool>("muted");
    QTest::newRow("muted") << true;
    QTest::newRow("not muted") << false;
}

void TestChatAlerts::mutedConversationRaisesNoToast() {
    QFETCH(bool, muted);
    // Makes the phone number the conversation that the mute state stands for, before that state is
    // saved.
    m_alerts->mute().refresh(kPhone, true);
    // An SMS mute is kept in the settings alone, so it holds for the frames right below without
    // waiting for a server. The "not muted" case saves false through the same call.
    m_alerts->saveMuted(kPhone, true, muted, false);
    m_alerts->notifications().handle(
        frameOf(QStringLiteral("newSmsMessage"),
                {{"id", "s1"}, {"phone", "(555) 201-3344"}, {"dir", "i"}, {"msg", "Hi"}, {"status", 0}}));
    // Another conversation still raises its toast.
    m_alerts->notifications().handle(
        frameOf(QStringLiteral("newChatMessage"), {{"id", "m1"}, {"room", 302}, {"from", 21}, {"msg", "Hi"}}));
    // The targets come from the routes stored in the toasts, in the order they were raised. The
    // toasts exist as soon as handle() returns.
    QStringList targets;
    for (const desktop::ToastCenter::Record &record : ChatToastRecorder::chatToasts())
        targets.append(ChatToastRecorder::routeOf(record).target);
    QCOMPARE(targets, (muted ? QStringList{"302"} : QStringList{kPhone, "302"}));
}

// The status matters just for a room that is really asked about; in the other rows no request uses
// it.
void TestChatAlerts::muting_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("error");
    QTest::newRow("SMS at once") << true << true << false << 200 << true << "";
    QTest::newRow("room confirmed") << false << true << false << 200 << true << "";
    QTest::newRow("room refused") << false << true << false << 500 << false << kRefused;
    QTest::newRow("nothing to mute") << true << false << false << 200 << false << "";
    QTest::newRow("another action under way") << false << true << true << 200 << false << "";
}

void TestChatAlerts::muting() {
    QFETCH(bool, sms);
    QFETCH(bool, available);
    QFETCH(bool, busy);
    QFETCH(int, status);
    QFETCH(bool, saved);
    QFETCH(QString, error);
    const QString target = sms ? kPhone : kRoom;
    m_alerts->mute().setAvailable(available);
    // Both spies must exist before saveMuted(), as the start is announced within that call.
    QSignalSpy saving(m_alerts.get(), &ChatAlerts::roomSaving);
    QSignalSpy done(m_alerts.get(), &ChatAlerts::roomSaved);
    // Set in every case. Where nothing is sent the altered answer stays unused, and the reset in
    // init starts the next test afresh.
    m_road.road.fake.chatApi().pushRooms().alterNext([status](int &code, QJsonObject &) { code = status; });
    m_alerts->saveMuted(target, sms, true, busy);
    // Only a team room goes to the server, with its start and end told.
    const bool asked = available && !busy && !sms;
    // In the cases that ask nothing, a count of 0 shows that the refusal or the local save is not
    // announced as a server action.
    QCOMPARE(saving.count(), asked ? 1 : 0);
    if (asked) {
        QVERIFY(TestWait::until([&] { return done.count() == 1; }, 10000));
        // The signal carries the error text, which is empty when the server confirmed.
        QCOMPARE(done.first().first().toString(), error);
    }
    // After a refusal by the server the conversation has to stay unmuted, in memory here and in
    // the settings below.
    QCOMPARE(m_alerts->mute().isMuted(), saved);
    // With false as the default, a key that was not written reads as not muted.
    QCOMPARE(QSettings().value(m_alerts->mute().settingsKey(target, sms), false).toBool(), saved);
}

TOLVAR_TEST_MAIN(TestChatAlerts)
#include "tst_ChatAlerts.moc"
