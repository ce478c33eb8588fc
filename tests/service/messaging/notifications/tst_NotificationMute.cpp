// Muting the open conversation on its own, through the chat API of the local fake servers: SMS conversations kept
// in the settings, team rooms on the server and mirrored, answers about another room or for a room no longer open.
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "service/messaging/CountedChatRoad.hpp"
#include "service/messaging/notifications/NotificationMute.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// Every key of these tests lies below this prefix, so init() can remove them together and leave
// other settings alone.
const QString kPrefix = QStringLiteral("tolvar/chat/test/");
} // namespace

class TestNotificationMute : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void smsKeptInTheSettings();
    void roomStateFromTheServer_data();
    void roomStateFromTheServer();
    void roomSavedAndMirrored();

private:
    CountedChatRoad m_road;
    std::unique_ptr<NotificationMute> m_mute;
    // The room taken to be open when an answer arrives; clearing it is how a test closes the room.
    QString m_openRoom;
};

void TestNotificationMute::initTestCase() {
    QVERIFY(m_road.start());
}

void TestNotificationMute::init() {
    m_road.road.fake.chatApi().reset();
    // Removing the prefix removes all keys below it; a mute left by one test would otherwise be
    // read by the next.
    QSettings().remove(kPrefix);
    m_openRoom = QStringLiteral("301");
    m_road.open();
    // Made after the road is opened, since it works through m_road.counted(). The last callback
    // reads m_openRoom at each call, so a room can be closed while a request is under way.
    m_mute = std::make_unique<NotificationMute>(NotificationMute::Access{
        m_road.counted(), [] { return kPrefix; }, [this](const QString &room) { return room == m_openRoom; }});
}

void TestNotificationMute::cleanup() {
    // Destroyed before the road closes, because it holds the access taken from that road.
    m_mute.reset();
    m_road.close();
}

void TestNotificationMute::smsKeptInTheSettings() {
    // The key is spelled out here instead of taken from settingsKey, which pins the stored form: a
    // change of it would lose the mutes users have already saved.
    QSettings().setValue(kPrefix + QStringLiteral("muted/sms:15550100001"), true);
    QSignalSpy changed(m_mute.get(), &NotificationMute::changed);
    // The second argument tells an SMS number (true) from a room (false). For SMS the state is
    // there when refresh returns, with no wait.
    m_mute->refresh(QStringLiteral("15550100001"), true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_mute->isAvailable());
    QVERIFY(m_mute->isMuted());
    m_mute->saveSms(QStringLiteral("15550100001"), false);
    QVERIFY(!m_mute->isMuted());
    QCOMPARE(QSettings().value(m_mute->settingsKey(QStringLiteral("15550100001"), true)).toBool(), false);
    // No conversation: nothing to mute.
    m_mute->refresh(QString(), true);
    QVERIFY(!m_mute->isAvailable());
    // One signal from each of the two refreshes; saveSms in between changed the state without
    // announcing it.
    QCOMPARE(changed.count(), 2);
}

void TestNotificationMute::roomStateFromTheServer_data() {
    QTest::addColumn<QString>("answeredRoom");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("available");
    QTest::newRow("about this room") << "301" << true << true;
    QTest::newRow("about another room") << "302" << true << false;
    QTest::newRow("room closed meanwhile") << "301" << false << false;
}

void TestNotificationMute::roomStateFromTheServer() {
    QFETCH(QString, answeredRoom);
    QFETCH(bool, stillOpen);
    QFETCH(bool, available);
    m_road.road.fake.chatApi().pushRooms().setMuted(QStringLiteral("301"), true);
    // Rewrites the room number in the server's next answer only, so the request for 301 can be
    // answered as if about 302.
    m_road.road.fake.chatApi().pushRooms().alterNext(
        [answeredRoom](int &, QJsonObject &answer) { answer.insert(QStringLiteral("room_id"), answeredRoom.toInt()); });
    QSignalSpy changed(m_mute.get(), &NotificationMute::changed);
    m_mute->refresh(QStringLiteral("301"), false);
    // The server's answer needs the event loop, so nothing is known yet right after the call.
    QVERIFY(!m_mute->isAvailable());
    if (!stillOpen)
        m_openRoom.clear();
    // Waits for the answer and not for the signal, because the row with the closed room never
    // emits one.
    QVERIFY(TestWait::until([&] { return m_road.answered == 1; }, 10000));
    // A closed room's answer changes and announces nothing.
    QCOMPARE(changed.count(), stillOpen ? 1 : 0);
    // An answer about room 302 is announced as well, but leaves the mute unavailable and writes no
    // setting.
    QCOMPARE(m_mute->isAvailable(), available);
    QCOMPARE(m_mute->isMuted(), available);
    QCOMPARE(QSettings().contains(m_mute->settingsKey(QStringLiteral("301"), false)), available);
}

void TestNotificationMute::roomSavedAndMirrored() {
    // Empty until the callback has run, which keeps "not answered yet" apart from "refused".
    std::optional<bool> saved;
    m_mute->saveRoom(QStringLiteral("301"), true, [&saved](bool ok) { saved = ok; });
    QVERIFY(TestWait::until([&] { return saved.has_value(); }, 10000));
    QVERIFY(*saved);
    // A successful save shows in three places: on the server, in the object and in the settings.
    QVERIFY(m_road.road.fake.chatApi().pushRooms().isMuted(QStringLiteral("301")));
    QVERIFY(m_mute->isMuted());
    QCOMPARE(QSettings().value(m_mute->settingsKey(QStringLiteral("301"), false)).toBool(), true);

    // A refusal keeps the state as it was.
    saved.reset();
    // Only the next answer fails, with status 500; the callback then gets false.
    m_road.road.fake.chatApi().pushRooms().alterNext([](int &status, QJsonObject &) { status = 500; });
    m_mute->saveRoom(QStringLiteral("301"), false, [&saved](bool ok) { saved = ok; });
    QVERIFY(TestWait::until([&] { return saved.has_value(); }, 10000));
    QVERIFY(!*saved);
    QVERIFY(m_mute->isMuted());
    QCOMPARE(QSettings().value(m_mute->settingsKey(QStringLiteral("301"), false)).toBool(), true);
}

TOLVAR_TEST_MAIN(TestNotificationMute)
#include "tst_NotificationMute.moc"
