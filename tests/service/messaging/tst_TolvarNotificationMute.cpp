// Muting the open conversation: team rooms read from and changed on the fake chat API and mirrored into the
// settings, SMS conversations kept in the settings alone, and no toast for a muted conversation.
#include <QJsonArray>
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
using MessagingProbe::repliesHandled;
// The service takes room ids as text, while the chat API and the notifications carry them as
// numbers such as 301.
const QString kRoom = QStringLiteral("301");
const QString kOtherRoom = QStringLiteral("302");
const QString kPhone = QStringLiteral("15552013344");
const QString kNotSaved = QStringLiteral("Notification settings could not be saved.");
using Alteration = BusinessFakePushRooms::Alteration;
} // namespace

// Lets the alteration be a column of test data. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Alteration)

class TestTolvarNotificationMute : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void teamRoomState_data();
    void teamRoomState();
    void lateAnswerAfterSwitching();
    void teamRoomChange_data();
    void teamRoomChange();
    void smsMuteStaysLocal();
    void nothingWhileUnavailableOrBusy();
    void roomIdIsEncoded();
    void mutedRoomRaisesNoToast();
    void signOutKeepsTheSettings();

private:
    [[nodiscard]] BusinessFakePushRooms &rooms() { return m_bench->fake().chatApi().pushRooms(); }
    [[nodiscard]] bool muted() const { return m_service->property("notificationsMuted").toBool(); }
    [[nodiscard]] bool available() const { return m_service->property("notificationSettingAvailable").toBool(); }
    // Reads the settings directly, under the key the service builds, to check what was saved apart
    // from what is shown. An invalid QVariant means that nothing was stored, which is not the same
    // as a stored false.
    [[nodiscard]] QVariant stored(const QString &target, bool sms) const {
        return QSettings().value(m_service->muteSettingsKey(target, sms));
    }
    // Opens the conversation and waits until its mute state has been read.
    [[nodiscard]] bool open(const QString &target, bool sms);

    std::unique_ptr<ServiceBench> m_bench;
    // Made anew for each test, and declared after the bench so that it is destroyed first.
    std::unique_ptr<TolvarService> m_service;
};

void TestTolvarNotificationMute::initTestCase() {
    ChatToastRecorder::install();
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarNotificationMute::init() {
    m_bench->reset();
    m_bench->fake().messaging().reset();
    m_service = m_bench->makeVisibleService();
    QVERIFY(m_service);
}

// The settings outlive the service, so a mute stored by one test would be found by the next.
// Removing "muted" also removes the keys below it. The prefix is asked for before the sign-out,
// while the account is still signed in.
void TestTolvarNotificationMute::cleanup() {
    if (m_service) {
        QSettings().remove(m_service->chatSettingsPrefix() + "muted");
        m_service->signOut();
    }
    m_service.reset();
    m_bench->fake().messaging().drop();
}

// The room title is only there because openRoom takes one; no test looks at it.
bool TestTolvarNotificationMute::open(const QString &target, bool sms) {
    if (sms)
        m_service->openSms(target);
    else
        m_service->openRoom(target, QStringLiteral("Room ") + target);
    return repliesHandled(*m_service);
}

// The server holds "muted" in every row, and the alteration bends its answer. The room id may come
// as number or text, but muted must be a real boolean; otherwise the setting stays unavailable.
void TestTolvarNotificationMute::teamRoomState_data() {
    QTest::addColumn<Alteration>("alteration");
    QTest::addColumn<bool>("isAvailable");

    QTest::newRow("muted true") << Alteration() << true;
    QTest::newRow("room id as text") << Alteration([](int &, QJsonObject &answer) { answer["room_id"] = "301"; })
                                     << true;
    QTest::newRow("muted as the text true")
        << Alteration([](int &, QJsonObject &answer) { answer["muted"] = "true"; }) << false;
    QTest::newRow("another room") << Alteration([](int &, QJsonObject &answer) { answer["room_id"] = 302; }) << false;
    QTest::newRow("no muted member") << Alteration([](int &, QJsonObject &answer) { answer.remove("muted"); }) << false;
    QTest::newRow("server error") << Alteration([](int &status, QJsonObject &) { status = 503; }) << false;
}

// The server's value is true, so muted is expected exactly where the answer is usable. After an
// unusable one nothing may be stored, not even false.
void TestTolvarNotificationMute::teamRoomState() {
    QFETCH(Alteration, alteration);
    QFETCH(bool, isAvailable);
    rooms().setMuted(kRoom, true);
    if (alteration)
        rooms().alterNext(alteration);

    QVERIFY(open(kRoom, false));
    QCOMPARE(rooms().received("GET").size(), 1);
    QCOMPARE(available(), isAvailable);
    QCOMPARE(muted(), isAvailable);
    QCOMPARE(stored(kRoom, false), isAvailable ? QVariant(true) : QVariant());
}

// An answer belongs to the room that asked, not to the one now open. Room 301 is muted and its
// read is held, 302 is opened and read as unmuted, and then the answer for 301 is let go.
void TestTolvarNotificationMute::lateAnswerAfterSwitching() {
    rooms().setMuted(kRoom, true);
    rooms().holdNext();
    m_service->openRoom(kRoom, "Room");
    // The first read must be held before the second room is opened, or holdNext could catch the
    // wrong request.
    QTRY_COMPARE_WITH_TIMEOUT(rooms().heldCount(), 1, 20000);
    // The first room's read is still under way: wait for the second room's state itself.
    m_service->openRoom(kOtherRoom, "Other room");
    QTRY_VERIFY_WITH_TIMEOUT(available(), 20000);
    QVERIFY(!muted());

    QCOMPARE(rooms().releaseHeld(), 1);
    QVERIFY(repliesHandled(*m_service));
    QVERIFY(!muted());
    QVERIFY(available());
    // The late answer is dropped entirely, so even its own room gets no entry, while 302 has an
    // explicit false.
    QCOMPARE(stored(kRoom, false), QVariant());
    QCOMPARE(stored(kOtherRoom, false), QVariant(false));
}

// A change counts as saved only when the answer succeeds and repeats both the room and the
// requested value.
void TestTolvarNotificationMute::teamRoomChange_data() {
    QTest::addColumn<Alteration>("alteration");
    QTest::addColumn<bool>("saved");

    QTest::newRow("confirmed") << Alteration() << true;
    QTest::newRow("answer with the other value")
        << Alteration([](int &, QJsonObject &answer) { answer["muted"] = false; }) << false;
    QTest::newRow("answer about another room")
        << Alteration([](int &, QJsonObject &answer) { answer["room_id"] = 302; }) << false;
    QTest::newRow("refused") << Alteration([](int &status, QJsonObject &) { status = 500; }) << false;
}

// The alteration is set after the room has been opened, because it applies to the next request and
// would otherwise spoil the read.
void TestTolvarNotificationMute::teamRoomChange() {
    QFETCH(Alteration, alteration);
    QFETCH(bool, saved);
    QVERIFY(open(kRoom, false));
    QVERIFY(available());
    if (alteration)
        rooms().alterNext(alteration);

    m_service->setNotificationsMuted(true);
    // Busy is set before setNotificationsMuted returns, so it is checked before any reply can be
    // handled.
    QVERIFY(m_service->property("messageActionBusy").toBool());
    QVERIFY(repliesHandled(*m_service));
    QVERIFY(!m_service->property("messageActionBusy").toBool());
    const auto puts = rooms().received("PUT");
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().body, (QJsonObject{{"muted", true}}));
    QCOMPARE(muted(), saved);
    // After a failure the entry is still the false that the opening read stored, hence a valid
    // QVariant in both cases.
    QCOMPARE(stored(kRoom, false), QVariant(saved));
    QCOMPARE(m_service->property("error").toString(), saved ? QString() : kNotSaved);

    // Reopened, the room shows what the server holds.
    QVERIFY(open(kOtherRoom, false));
    QVERIFY(open(kRoom, false));
    // Compared with the fake instead of the expected column, since the server may have taken a
    // change whose answer was altered.
    QCOMPARE(muted(), rooms().isMuted(kRoom));
}

void TestTolvarNotificationMute::smsMuteStaysLocal() {
    QVERIFY(open(kPhone, true));
    QVERIFY(available());
    QVERIFY(!muted());
    m_service->setNotificationsMuted(true);
    // No wait here: without a request, the change takes effect at once.
    QVERIFY(muted());
    QCOMPARE(stored(kPhone, true), QVariant(true));

    // Opening a room in between makes the service look up the phone's state again instead of
    // keeping the one it shows.
    QVERIFY(open(kRoom, false));
    QVERIFY(!muted());
    QVERIFY(open(kPhone, true));
    QVERIFY(available());
    QVERIFY(muted());
    QCOMPARE(rooms().received("PUT").size(), 0);
    // The single read belongs to the team room; opening the phone conversation twice asked the
    // server nothing.
    QCOMPARE(rooms().received("GET").size(), 1);
}

void TestTolvarNotificationMute::nothingWhileUnavailableOrBusy() {
    // No state known yet: the read is held back.
    rooms().holdNext();
    m_service->openRoom(kRoom, "Room");
    QTRY_COMPARE_WITH_TIMEOUT(rooms().heldCount(), 1, 20000);
    // While the state is unknown the change is ignored rather than queued, so busy stays false.
    m_service->setNotificationsMuted(true);
    QVERIFY(!m_service->property("messageActionBusy").toBool());
    QCOMPARE(rooms().releaseHeld(), 1);
    QVERIFY(repliesHandled(*m_service));
    QVERIFY(available());

    // A change under way blocks a second one.
    rooms().holdNext();
    m_service->setNotificationsMuted(true);
    QTRY_COMPARE_WITH_TIMEOUT(rooms().heldCount(), 1, 20000);
    // Asks for the opposite value, so a second change that got through would show as another PUT
    // or as an unmuted room. The count of one below also covers the ignored call above.
    m_service->setNotificationsMuted(false);
    QCOMPARE(rooms().releaseHeld(), 1);
    QVERIFY(repliesHandled(*m_service));
    QCOMPARE(rooms().received("PUT").size(), 1);
    QVERIFY(muted());
}

void TestTolvarNotificationMute::roomIdIsEncoded() {
    QVERIFY(open(QStringLiteral("a/b c"), false));
    const auto gets = rooms().received("GET");
    QCOMPARE(gets.size(), 1);
    // The slash becomes %2F and the space %20, which keeps the id a single path segment. The raw
    // target is compared because decoding would hide the difference.
    QCOMPARE(gets.first().target, QByteArray("/api/push/rooms/a%2Fb%20c"));
    QVERIFY(available());
}

// Room 302 is open, so neither message is for the conversation on screen. Room 303 is the control:
// its toast shows that toasts are raised in this state, and that 301 is silent because of the
// mute.
void TestTolvarNotificationMute::mutedRoomRaisesNoToast() {
    QVERIFY(open(kRoom, false));
    m_service->setNotificationsMuted(true);
    QVERIFY(repliesHandled(*m_service));
    QVERIFY(muted());
    QVERIFY(open(kOtherRoom, false));
    QVERIFY(setApplicationState(Qt::ApplicationActive));

    // The recorder serves the whole run, so only the toasts added from here on are counted.
    const qsizetype before = ChatToastRecorder::chatToasts().size();
    auto &messaging = m_bench->fake().messaging();
    messaging.notify("newChatMessage", {QJsonObject{{"id", "m1"}, {"room", 301}, {"from", 21}, {"msg", "Hi"}}});
    messaging.notify("newChatMessage", {QJsonObject{{"id", "m2"}, {"room", 303}, {"from", 21}, {"msg", "Hi"}}});
    QVERIFY(MessagingProbe::settle(*m_service));
    const auto toasts = ChatToastRecorder::chatToasts().mid(before);
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(ChatToastRecorder::routeOf(toasts.first()).target, QStringLiteral("303"));
}

void TestTolvarNotificationMute::signOutKeepsTheSettings() {
    QVERIFY(open(kPhone, true));
    m_service->setNotificationsMuted(true);
    // The key is taken before the sign-out and used afterwards both to check the entry and to
    // remove it.
    const QString key = m_service->muteSettingsKey(kPhone, true);
    m_service->signOut();
    // The shown state is cleared but the entry stays: an SMS mute is kept nowhere else, so
    // removing it here would lose the user's choice.
    QVERIFY(!muted());
    QVERIFY(!available());
    QCOMPARE(QSettings().value(key), QVariant(true));
    QSettings().remove(key);
}

TOLVAR_TEST_MAIN(TestTolvarNotificationMute)
#include "tst_TolvarNotificationMute.moc"
