// The business service object: computed values, labels, device id, clipboard and the call relay.
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
// Both users are registered under this domain and the call address is built from it, so the two
// uses must stay the same for the invitation to find alice.
constexpr const char *kDomain = "service.test";

// Builds one list row as the service's callers would pass it. An empty member leaves the row with
// its id alone, so a row can lack a count altogether.
QVariantMap row(const QString &key, const QVariant &id, const QString &member, const QVariant &value) {
    QVariantMap map{{key, id}};
    if (!member.isEmpty())
        map.insert(member, value);
    return map;
}
} // namespace

// QtTest runs the private slots in order; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class TestTolvarService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void unreadTotal_data();
    void unreadTotal();
    void receiptStatus_data();
    void receiptStatus();
    void smsStatus_data();
    void smsStatus();
    void resendSeconds_data();
    void resendSeconds();
    void deviceIdMadeOnce();
    void storedDeviceIdUsedAsIs();
    void initialState();
    void copyText();
    void callActivityReachesSupervisor();

private:
    // Declared before the environment, so it is destroyed after it: the settings folder stays on
    // disk for as long as the environment lives.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

// The redirection comes before the environment is built, because setPath() has no effect on
// QSettings objects that already exist. Without it the clear() in init() would wipe the settings
// of the user running the tests.
void TestTolvarService::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

// Runs before each test and each data row. deviceIdMadeOnce() depends on it, since an id left by
// an earlier test would be taken over instead of made.
void TestTolvarService::init() {
    QSettings().clear();
}

// A row adds its unreadCount, or 1 when it has no count but unread is true. Rows without an id, or
// with an id already seen, add nothing.
void TestTolvarService::unreadTotal_data() {
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("total");
    const QString id = QStringLiteral("id");
    QTest::newRow("no rows") << QVariantList() << id << 0;
    // Ids are compared as text, so "7" and 7 are the same row. The first one wins: the total is 3,
    // neither 5 nor 8.
    QTest::newRow("repeated id counts once")
        << QVariantList{row(id, "7", "unreadCount", 3), row(id, 7, "unreadCount", 5)} << id << 3;
    QTest::newRow("empty id counts nothing") << QVariantList{row(id, "", "unreadCount", 4)} << id << 0;
    QTest::newRow("missing id counts nothing") << QVariantList{row("phone", "+1", "unreadCount", 4)} << id << 0;
    QTest::newRow("unread true without count") << QVariantList{row(id, "a", "unread", true)} << id << 1;
    QTest::newRow("unread false") << QVariantList{row(id, "a", "unread", false)} << id << 0;
    // A count that is present but unusable still hides the unread flag. 2.5 is not a whole number,
    // so the row adds 0 and not the 1 that unread alone would give.
    QVariantMap fractional = row(id, "a", "unreadCount", 2.5);
    fractional.insert(QStringLiteral("unread"), true);
    QTest::newRow("2.5 counts 0, unread ignored") << QVariantList{fractional} << id << 0;
    QTest::newRow("negative counts 0") << QVariantList{row(id, "a", "unreadCount", -1)} << id << 0;
    // 3000000000 lies above the int limit of 2147483647. Such a count is dropped, not cut down to
    // the limit.
    QTest::newRow("3e9 counts 0") << QVariantList{row(id, "a", "unreadCount", 3e9)} << id << 0;
    QTest::newRow("numeric text counts") << QVariantList{row(id, "a", "unreadCount", "6")} << id << 6;
    QTest::newRow("largest count") << QVariantList{row(id, "a", "unreadCount", 2147483647)} << id << 2147483647;
    // Added in full, 2147483647 + 2147483647 + 1 would overflow an int; the total stops at
    // 2147483647 instead of wrapping to a negative number.
    QTest::newRow("sum capped") << QVariantList{row(id, "a", "unreadCount", 2147483647),
                                                row(id, "b", "unreadCount", 2147483647), row(id, "c", "unread", true)}
                                << id << 2147483647;
    // SMS rows have no id member, so the caller names the key that tells rows apart: 2 from the
    // count plus 1 from the flag gives 3.
    QTest::newRow("sms rows by phone") << QVariantList{row("phone", "+15550100", "unreadCount", 2),
                                                       row("phone", "+15550101", "unread", true)}
                                       << "phone" << 3;
}

void TestTolvarService::unreadTotal() {
    QFETCH(QVariantList, rows);
    QFETCH(QString, key);
    QFETCH(int, total);
    QCOMPARE(TolvarService::unreadTotal(rows, key), total);
}

// The sms flag matters for status 3, where a text message gets an empty label instead of "Read".
// Statuses outside the known ones, such as 4 and -1, also give an empty label.
void TestTolvarService::receiptStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<QString>("label");
    QTest::newRow("failed") << 99 << false << "Failed";
    QTest::newRow("failed sms") << 99 << true << "Failed";
    QTest::newRow("read") << 3 << false << "Read";
    QTest::newRow("read sms is empty") << 3 << true << "";
    QTest::newRow("delivered") << 2 << false << "Delivered";
    QTest::newRow("delivered sms") << 2 << true << "Delivered";
    QTest::newRow("sent 1") << 1 << false << "Sent";
    QTest::newRow("sent 0 sms") << 0 << true << "Sent";
    QTest::newRow("4 is empty") << 4 << false << "";
    QTest::newRow("-1 is empty") << -1 << false << "";
}

void TestTolvarService::receiptStatus() {
    QFETCH(int, status);
    QFETCH(bool, sms);
    QFETCH(QString, label);
    QCOMPARE(TolvarService::receiptStatus(status, sms), label);
}

// Unlike receiptStatus(), this reads ranges: -5 is still "Sent" and 50 is still "Delivered", where
// receiptStatus() gives no label for -1 or 4. 99 is taken out of the upper range as "Failed".
void TestTolvarService::smsStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("-5") << -5 << "Sent";
    QTest::newRow("0") << 0 << "Sent";
    QTest::newRow("1") << 1 << "Sent";
    QTest::newRow("2") << 2 << "Delivered";
    QTest::newRow("50") << 50 << "Delivered";
    QTest::newRow("99") << 99 << "Failed";
}

void TestTolvarService::smsStatus() {
    QFETCH(int, status);
    QFETCH(QString, label);
    QCOMPARE(TolvarService::smsStatus(status), label);
}

// Milliseconds are rounded up to whole seconds, so a countdown shows 1 until the deadline itself:
// 1001 ms gives 2, 1 ms gives 1. A deadline in the past gives 0, not a negative number.
void TestTolvarService::resendSeconds_data() {
    QTest::addColumn<qint64>("left");
    QTest::addColumn<int>("seconds");
    QTest::newRow("1 ms before the deadline") << qint64(1) << 1;
    QTest::newRow("at the deadline") << qint64(0) << 0;
    QTest::newRow("past the deadline") << qint64(-1500) << 0;
    QTest::newRow("one second left") << qint64(1000) << 1;
    QTest::newRow("just over one second") << qint64(1001) << 2;
    QTest::newRow("a minute") << qint64(60000) << 60;
}

void TestTolvarService::resendSeconds() {
    QFETCH(qint64, left);
    QFETCH(int, seconds);
    // The current time is an argument, so a fixed one makes the result independent of the
    // machine's clock.
    const qint64 now = 1'700'000'000'000;
    QCOMPARE(TolvarService::secondsUntil(now + left, now), seconds);
}

void TestTolvarService::deviceIdMadeOnce() {
    // The first service is destroyed at the end of the block, so the second one has to find the id
    // in the settings.
    QString first;
    {
        TolvarService service(TolvarServiceConfig(), nullptr);
        first = service.deviceId();
    }
    // Lower-case UUID text without the braces that QUuid::toString() adds by default.
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QCOMPARE(QSettings().value(QStringLiteral("tolvar/deviceId")).toString(), first);
    TolvarService again(TolvarServiceConfig(), nullptr);
    QCOMPARE(again.deviceId(), first);
}

void TestTolvarService::storedDeviceIdUsedAsIs() {
    // A stored id that does not have the UUID form is kept letter for letter. Rewriting it would
    // make a known device look like a new one.
    QSettings().setValue(QStringLiteral("tolvar/deviceId"), QStringLiteral("{Legacy-ID 42}"));
    TolvarService service(TolvarServiceConfig(), nullptr);
    QCOMPARE(service.deviceId(), QStringLiteral("{Legacy-ID 42}"));
}

void TestTolvarService::initialState() {
    TolvarService service(TolvarServiceConfig(), nullptr);
    QCOMPARE(service.property("callStatus").toString(), QStringLiteral("Offline"));
    QCOMPARE(service.property("historyReady").toBool(), true);
    QCOMPARE(service.property("signedIn").toBool(), false);
    QCOMPARE(service.property("connected").toBool(), false);
    QCOMPARE(service.property("loginCodeResendSeconds").toInt(), 0);
    // The service is the supervisor's QObject parent, so the supervisor is deleted together with
    // it.
    QCOMPARE(service.getSupervisor()->parent(), &service);
    QCOMPARE(service.getConversationBatch()->property("state").toMap().value("busy").toBool(), false);
}

void TestTolvarService::copyText() {
    TolvarService service(TolvarServiceConfig(), nullptr);
    // The check mark lies outside Latin-1, so a detour through an 8-bit encoding would show up in
    // the comparison.
    QVERIFY(service.copyText(QStringLiteral("Zarnith ✓ text")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Zarnith ✓ text"));
}

void TestTolvarService::callActivityReachesSupervisor() {
    // The switchboard is one instance for the whole process, so it is emptied before the two users
    // are added.
    vorlane::Switchboard::instance().reset();
    vorlane::Switchboard::instance().addUser(kDomain, "alice", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "bob", "secret");
    CoreModelFixture fixture;
    QVERIFY(fixture.isReady());
    auto alice = fixture.addAccount("alice", kDomain, "secret");
    // Alice has to be registered before bob calls, or the switchboard has nowhere to deliver the
    // invitation.
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);

    TolvarService service(TolvarServiceConfig(), nullptr);
    // The test calls this itself, once the fixture's core is ready and before the call comes in.
    service.onCoreStarted();
    auto *supervisor = qobject_cast<ZarnithSupervisor *>(service.getSupervisor());
    QVERIFY(supervisor);
    // The spy is attached before the call exists, so the count at the end covers its start as well
    // as its end.
    QSignalSpy supervisorChanged(supervisor, &ZarnithSupervisor::changed);

    VorlanePeer bob;
    QVERIFY(bob.start());
    PeerIterator iterate(bob.core());
    QVERIFY(bob.addAccount("bob", kDomain, "secret"));
    auto call =
        bob.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), nullptr);
    QVERIFY(call);
    // The test does not answer the call: the invitation arriving at alice is enough to make the
    // supervisor see an active call.
    QTRY_VERIFY(supervisor->getCallActive());

    call->terminate();
    // Bob hangs up, and the end has to travel to alice's core first; the supervisor's flag is
    // checked after that core has dropped the call.
    QTRY_COMPARE(fixture.core()->getCallsNb(), 0);
    QTRY_VERIFY(!supervisor->getCallActive());
    // The start announces the stopped voice session and the call; the end only the call.
    QCOMPARE(supervisorChanged.count(), 3);
}

TOLVAR_TEST_MAIN(TestTolvarService)
#include "tst_TolvarService.moc"
