// Opening team rooms, teammates and SMS numbers against the fake's messaging socket, and the names and
// numbers the views show.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::column;
using MessagingProbe::settle;
// The refusal texts are compared with `error` in full, so a new wording in the service has to be
// made here as well.
const QString kUnavailableTeammate = QStringLiteral("This teammate is not available for a new conversation.");
const QString kInvalidNumber = QStringLiteral("Enter a valid phone number.");
const QString kNoCallNumber = QStringLiteral("This call does not have a phone number for text messages.");

// Reads through the meta-object by name. A name the service does not declare gives an invalid
// variant and so an empty string, which a comparison with `QString()` would accept.
QString text(const TolvarService &service, const char *name) {
    return service.property(name).toString();
}

} // namespace

// Table tests share `m_reader`, which signs in once. Tests that open a conversation make a service
// of their own, since opening changes the active target, the title and sometimes the error.
class TestTolvarConversations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void smsNumberForAddress_data();
    void smsNumberForAddress();
    void roomIdValue_data();
    void roomIdValue();
    void roomTitle_data();
    void roomTitle();
    void personName_data();
    void personName();

    void openRoom();
    void openPersonWithHiddenDirectRoom();
    void openPersonCreatesRoomBesideGroupOfTwo();
    void openPersonFailedCreationKeepsConversation();
    void openPersonRefusesIneligible_data();
    void openPersonRefusesIneligible();
    void openSms_data();
    void openSms();
    void startSmsFromCall();
    void startSmsFromCallSignedOut();

private:
    // Null when a step fails, so callers check the pointer before they use it.
    [[nodiscard]] std::unique_ptr<TolvarService> connectedService();
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] QList<QJsonArray> calls(const QString &method) { return MessagingProbe::calls(messaging(), method); }

    // Declared before `m_reader` so that the reader is destroyed first and does not outlive the
    // bench that made it.
    std::unique_ptr<ServiceBench> m_bench;
    // Signed in with the fixture directory, for the table tests that only read it.
    std::unique_ptr<TolvarService> m_reader;
};

void TestTolvarConversations::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    // Signed in before a test replaces an answer of the fake, so the table tests see the fixture's
    // people: 17 is the current user, 21 Bob Martin, 22 Alice Moreau.
    m_reader = connectedService();
    QVERIFY(m_reader);
}

// Runs before each data row too. Tests that expect no `createChatGroup` count on a fake without
// the calls and replaced answers of the test before.
void TestTolvarConversations::init() {
    m_bench->server().clearOverrides();
    m_bench->server().clearRequests();
    messaging().reset();
}

void TestTolvarConversations::cleanup() {
    // The reader keeps its socket; the services of the tests end with theirs.
    QSettings().remove(m_reader->chatSettingsPrefix() + "hiddenConversations");
    // A hidden room is remembered both in the settings and by the fake server. If either were left
    // over, room 301 could be missing from the list of the next service.
    m_bench->fake().chatApi().visibility().reset();
}

std::unique_ptr<TolvarService> TestTolvarConversations::connectedService() {
    auto service = m_bench->makeService();
    // `||` stops at the first step that fails, and returning null then destroys the half-connected
    // service.
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service) || !settle(*service))
        return nullptr;
    return service;
}

// What the rows fix: outer blanks, a display name, the brackets, one scheme and whatever follows
// the number are taken off; 7 to 15 digits must remain, and exactly ten gain a leading 1. An empty
// number means that the address is refused.
void TestTolvarConversations::smsNumberForAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("number");
    QTest::newRow("display name, brackets, host and user=phone")
        << QStringLiteral("\"Bob\" <sip:+1 (555) 123-4567@pbx.example;user=phone>") << QStringLiteral("15551234567");
    // `%2B` has to be decoded before the digits are collected. Otherwise its 2 would join them and
    // give 215551234567, which is 12 digits long and would pass.
    QTest::newRow("escaped plus before the digits")
        << QStringLiteral("sip:%2B15551234567@pbx.example") << QStringLiteral("15551234567");
    // Ignoring the brackets would leave 555 and 1234567, ten digits and a plausible number.
    // Brackets in the wrong order refuse the address instead.
    QTest::newRow("> before <") << QStringLiteral("sip:555>1234567<@pbx.example") << QString();
    QTest::newRow("< without >") << QStringLiteral("Bob <sip:5551234567@pbx.example") << QString();
    QTest::newRow("user name of letters") << QStringLiteral("sip:alice@pbx.example") << QString();
    // Six and sixteen digits lie just outside the range, seven and fifteen just inside it.
    QTest::newRow("6 digits") << QStringLiteral("tel:123456") << QString();
    QTest::newRow("7 digits") << QStringLiteral("tel:1234567") << QStringLiteral("1234567");
    QTest::newRow("15 digits") << QStringLiteral("tel:123456789012345") << QStringLiteral("123456789012345");
    QTest::newRow("16 digits") << QStringLiteral("tel:1234567890123456") << QString();
    QTest::newRow("10 digits gain a 1") << QStringLiteral("555.123.4567") << QStringLiteral("15551234567");
    // Eleven digits that start with 2: the added 1 depends on the count of digits, not on the
    // first one.
    QTest::newRow("11 digits unchanged") << QStringLiteral("25551234567") << QStringLiteral("25551234567");
    QTest::newRow("SIP:") << QStringLiteral("SIP:5551234567@pbx.example") << QStringLiteral("15551234567");
    QTest::newRow("Sips:") << QStringLiteral("Sips:5551234567@pbx.example") << QStringLiteral("15551234567");
    // The case of the scheme is ignored, and the twelve digits left without the plus and the
    // blanks gain nothing.
    QTest::newRow("TEL:") << QStringLiteral("TEL:+44 20 7946 0958") << QStringLiteral("442079460958");
    // The cut at `;` takes the query with it, and blanks outside the brackets do not matter.
    // 555-123-4567 is left and gains its 1.
    QTest::newRow("parameters and headers cut")
        << QStringLiteral("  <tel:555-123-4567;phone-context=x?subject=y>  ") << QStringLiteral("15551234567");
    // Once the first `sip:` is taken off, the second belongs to the user name, so the ten digits
    // behind it do not count.
    QTest::newRow("a scheme only once") << QStringLiteral("sip:sip:5551234567@pbx.example") << QString();
    // `QChar::isDigit` accepts these characters, so the digits have to be picked by the range 0 to
    // 9.
    QTest::newRow("other scripts' digits") << QStringLiteral("tel:٥٥٥١٢٣٤٥٦٧") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTolvarConversations::smsNumberForAddress() {
    QFETCH(QString, address);
    QFETCH(QString, number);
    QCOMPARE(m_reader->smsNumberForAddress(address), number);
}

// Text becomes a JSON number only in its plain decimal form, from 1 to 2^53 - 1. Anything else
// gives null.
void TestTolvarConversations::roomIdValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonValue>("value");
    const QJsonValue null(QJsonValue::Null);
    QTest::newRow("room id") << QStringLiteral("301") << QJsonValue(301);
    // A lenient conversion would read 301 here, as it would from `+301` and ` 301`, and several
    // texts would then name the same room.
    QTest::newRow("leading zero") << QStringLiteral("0301") << null;
    QTest::newRow("zero") << QStringLiteral("0") << null;
    QTest::newRow("plus sign") << QStringLiteral("+301") << null;
    QTest::newRow("minus sign") << QStringLiteral("-301") << null;
    QTest::newRow("blank around") << QStringLiteral(" 301") << null;
    QTest::newRow("not a number") << QStringLiteral("30a") << null;
    QTest::newRow("empty") << QString() << null;
    QTest::newRow("2^53 - 1") << QStringLiteral("9007199254740991") << QJsonValue(qint64(9007199254740991));
    // From 2^53 on a double can no longer tell neighbouring integers apart: 9007199254740993 would
    // be read as 9007199254740992.
    QTest::newRow("2^53") << QStringLiteral("9007199254740992") << null;
    // About 10^20, more than the 1.8 * 10^19 that 64 unsigned bits hold, so the conversion to an
    // integer overflows.
    QTest::newRow("past 64 bits") << QStringLiteral("99999999999999999999") << null;
}

void TestTolvarConversations::roomIdValue() {
    QFETCH(QString, text);
    QFETCH(QJsonValue, value);
    const QJsonValue result = TolvarService::roomIdValue(text);
    QCOMPARE(result, value);
    // Sent as an integer, never in a floating-point form.
    QCOMPARE(QJsonDocument(QJsonArray{result}).toJson(QJsonDocument::Compact),
             QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The title is looked for in this order: the trimmed name, the group name, the names of the other
// members, and last the fixed text.
void TestTolvarConversations::roomTitle_data() {
    QTest::addColumn<QVariantMap>("room");
    QTest::addColumn<QString>("title");
    QTest::newRow("name trimmed") << QVariantMap{{"name", " Ops "}, {"groupName", "Sales"}} << QStringLiteral("Ops");
    QTest::newRow("blank name with a group name")
        << QVariantMap{{"name", "   "}, {"groupName", "Sales"}} << QStringLiteral("Sales");
    // The number 17 and the text `17 ` both count as the current user, which leaves nobody to
    // name.
    QTest::newRow("only the current user")
        << QVariantMap{{"users", QVariantList{17, "17 "}}} << QStringLiteral("Team conversation");
    QTest::newRow("no members") << QVariantMap() << QStringLiteral("Team conversation");
    // 17 is the current user, ` 7` is 7 again once trimmed and the empty id is skipped, which
    // leaves 7 and 9.
    QTest::newRow("unknown members 7 and 9")
        << QVariantMap{{"users", QVariantList{7, 17, "9", " 7", ""}}} << QStringLiteral("Team member 7, Team member 9");
    // Bob (21) before Alice (22) shows that members keep the room's order instead of being sorted
    // by name.
    QTest::newRow("known members by name")
        << QVariantMap{{"users", QVariantList{17, 21, "22"}}} << QStringLiteral("Bob Martin, Alice Moreau");
}

void TestTolvarConversations::roomTitle() {
    QFETCH(QVariantMap, room);
    QFETCH(QString, title);
    QCOMPARE(m_reader->roomTitle(room), title);
}

void TestTolvarConversations::personName_data() {
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("number") << QVariant(21) << QStringLiteral("Bob Martin");
    // A JavaScript number can arrive as a double, so 21.0 must be looked up like `21`.
    QTest::newRow("number from QML") << QVariant(21.0) << QStringLiteral("Bob Martin");
    QTest::newRow("text") << QVariant(QStringLiteral("21")) << QStringLiteral("Bob Martin");
    QTest::newRow("unknown 42") << QVariant(42) << QStringLiteral("Team member 42");
    QTest::newRow("unknown \"42\"") << QVariant(QStringLiteral("42")) << QStringLiteral("Team member 42");
    QTest::newRow("system account") << QVariant(1) << QStringLiteral("Zarnith Bot");
    // The service does not name the current user from the directory, so this id gets the same
    // placeholder as an unknown one.
    QTest::newRow("current user") << QVariant(17) << QStringLiteral("Team member 17");
}

void TestTolvarConversations::personName() {
    QFETCH(QVariant, id);
    QFETCH(QString, name);
    // The system account is left out of `users` but still named.
    QVERIFY(!column(m_reader->property("users").toList(), "id").contains(QStringLiteral("1")));
    QCOMPARE(m_reader->personName(id), name);
}

void TestTolvarConversations::openRoom() {
    auto service = connectedService();
    QVERIFY(service);
    // Created after the connection, whose own signals would otherwise be counted.
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    // There is no waiting here or below: the target and the title are set inside the call, with
    // one signal, before any history can arrive.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("302"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Support desk"));
    QVERIFY(!service->property("activeSms").toBool());
    QVERIFY(!service->property("historyReady").toBool());
    QCOMPARE(service->property("messages").toList(), QVariantList());
}

void TestTolvarConversations::openPersonWithHiddenDirectRoom() {
    // The same account, so the same settings prefix as the reader's.
    QSettings().setValue(m_reader->chatSettingsPrefix() + "hiddenConversations", QStringList{"team:301"});
    // The saved set alone is not enough: if the server did not hide 301 as well, its answer could
    // bring the room back into the list.
    m_bench->fake().chatApi().visibility().setHidden("team", {"301"});
    auto service = connectedService();
    QVERIFY(service);
    QCOMPARE(column(service->property("rooms").toList(), "id"), QStringList{"302"});

    service->openPerson(QStringLiteral("21"), QStringLiteral("Bob"));
    // The hidden room is still known as the direct room of teammate 21, so it opens at once, under
    // the title passed in and not the directory's `Bob Martin`.
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("301"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Bob"));
    QVERIFY(!service->property("activeSms").toBool());
    // Gives an unwanted `createChatGroup` time to reach the fake; without the wait the empty list
    // of calls would prove nothing.
    QVERIFY(settle(*service));
    QVERIFY(calls(QStringLiteral("createChatGroup")).isEmpty());
}

void TestTolvarConversations::openPersonCreatesRoomBesideGroupOfTwo() {
    // Only a group room holds the two people; rooms the fake creates are listed after it.
    messaging().setMethod(QStringLiteral("getAllRooms"), [this](const QJsonArray &) -> std::optional<QJsonObject> {
        // Room 400 holds 17 and 22 just as their direct room would, so its being a group is what
        // must keep `openPerson` from taking it.
        QJsonArray rooms{QJsonObject{{"id", 400}, {"name", "Pair"}, {"roomType", 1}, {"users", QJsonArray{17, 22}}}};
        // Read again at each call, so the reload after the creation gets room 900 too.
        for (const QJsonValue &room : messaging().history().createdRooms())
            rooms.append(room);
        return QJsonObject{{"result", rooms}};
    });
    auto service = connectedService();
    QVERIFY(service);
    QCOMPARE(column(service->property("rooms").toList(), "id"), QStringList{"400"});
    // The connection has already loaded the users, so the later check counts from here.
    const int userLoads = calls(QStringLiteral("getAllUsers")).size();

    service->openPerson(QStringLiteral("22"), QStringLiteral("Alice Moreau"));
    // No conversation is opened until the server has answered with the id of the new room.
    QCOMPARE(text(*service, "activeTarget"), QString());
    QTRY_COMPARE(text(*service, "activeTarget"), QStringLiteral("900"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Alice Moreau"));
    // One call, with the teammate's id alone and as text.
    QCOMPARE(calls(QStringLiteral("createChatGroup")), QList<QJsonArray>{QJsonArray{"22"}});
    // The whole directory reloads and lists the new room.
    QTRY_COMPARE(calls(QStringLiteral("getAllUsers")).size(), userLoads + 1);
    QTRY_COMPARE(column(service->property("rooms").toList(), "id"), (QStringList{"900", "400"}));
    // Checked again because the reload brought a row for room 900, which must not replace the
    // title given to `openPerson`.
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Alice Moreau"));

    // The room now exists: opening the teammate again sends nothing.
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    service->openPerson(QStringLiteral("22"), QStringLiteral("Alice"));
    // No wait this time: the direct room is already known, so it opens inside the call.
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("900"));
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("createChatGroup")).size(), 1);
}

void TestTolvarConversations::openPersonFailedCreationKeepsConversation() {
    messaging().setMethod(QStringLiteral("createChatGroup"), [](const QJsonArray &) {
        return QJsonObject{{"error", QJsonObject{{"code", 1}, {"message", "refused"}}}};
    });
    // Without this the fixture's room 301 would serve as the direct room and no creation would be
    // tried.
    messaging().setResult(QStringLiteral("getAllRooms"), QJsonArray());
    auto service = connectedService();
    QVERIFY(service);
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    service->openPerson(QStringLiteral("21"), QStringLiteral("Bob"));
    QTRY_COMPARE(text(*service, "error"), QStringLiteral("Tolvar could not complete the request."));
    // Checked after the error has arrived; before that, an unchanged target would say nothing
    // about the refusal.
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("302"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Support desk"));
}

// The reasons differ from row to row, yet the service gives the same message for them.
void TestTolvarConversations::openPersonRefusesIneligible_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("cannot join groups") << QStringLiteral("23");
    QTest::newRow("current user") << QStringLiteral("17");
    QTest::newRow("system account") << QStringLiteral("1");
    QTest::newRow("unknown") << QStringLiteral("99");
    QTest::newRow("empty") << QString();
}

void TestTolvarConversations::openPersonRefusesIneligible() {
    QFETCH(QString, id);
    auto service = connectedService();
    QVERIFY(service);
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    // Made after `openRoom`, whose own signal must not be counted.
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->openPerson(id, QStringLiteral("Someone"));
    QCOMPARE(text(*service, "error"), kUnavailableTeammate);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("302"));
    QVERIFY(settle(*service));
    QVERIFY(calls(QStringLiteral("createChatGroup")).isEmpty());
}

// Typed numbers may have 3 to 15 digits, so 911 passes here although `smsNumberForAddress` refuses
// fewer than 7.
void TestTolvarConversations::openSms_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("target");
    QTest::newRow("blanks, brackets and dashes") << QStringLiteral("(555) 123-4567") << QStringLiteral("15551234567");
    QTest::newRow("three digits") << QStringLiteral("911") << QStringLiteral("911");
    QTest::newRow("fifteen digits") << QStringLiteral("+123456789012345") << QStringLiteral("123456789012345");
    QTest::newRow("two digits") << QStringLiteral("12") << QString();
    QTest::newRow("sixteen digits") << QStringLiteral("1234567890123456") << QString();
    QTest::newRow("no digits") << QStringLiteral("help") << QString();
}

void TestTolvarConversations::openSms() {
    QFETCH(QString, phone);
    QFETCH(QString, target);
    auto service = connectedService();
    QVERIFY(service);
    service->openRoom(QStringLiteral("302"), QStringLiteral("Support desk"));
    service->openSms(phone);
    // An empty target in the table stands for a refused number: the room opened before stays
    // active and is not marked as SMS.
    if (target.isEmpty()) {
        QCOMPARE(text(*service, "error"), kInvalidNumber);
        QCOMPARE(text(*service, "activeTarget"), QStringLiteral("302"));
        QVERIFY(!service->property("activeSms").toBool());
        return;
    }
    QCOMPARE(text(*service, "error"), QString());
    QCOMPARE(text(*service, "activeTarget"), target);
    // `openSms` is given no name, so the normalised number serves as the title too.
    QCOMPARE(text(*service, "activeTitle"), target);
    QVERIFY(service->property("activeSms").toBool());
    QVERIFY(!service->property("historyReady").toBool());
}

void TestTolvarConversations::startSmsFromCall() {
    auto service = connectedService();
    QVERIFY(service);
    QSignalSpy requested(service.get(), &TolvarService::openMessagingRequested);
    service->startSmsFromCall(QStringLiteral("sip:alice@pbx.example"));
    QCOMPARE(text(*service, "error"), kNoCallNumber);
    // With no conversation to show, the views are not asked to open messaging.
    QCOMPARE(requested.size(), 0);

    service->startSmsFromCall(QStringLiteral("\"Dan\" <sip:555-201-3344@pbx.example>"));
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("15552013344"));
    QVERIFY(service->property("activeSms").toBool());
    QCOMPARE(requested.size(), 1);
    // The outer `first()` is the emission, the inner one its first argument.
    QCOMPARE(requested.first().first().toBool(), true);
}

void TestTolvarConversations::startSmsFromCallSignedOut() {
    auto service = m_bench->makeService();
    QSignalSpy changed(service.get(), &TolvarService::changed);
    QSignalSpy requested(service.get(), &TolvarService::openMessagingRequested);
    // The address is a usable one, 15552013344 once normalised, so the missing sign-in is what
    // makes the call do nothing, without even an error to publish.
    service->startSmsFromCall(QStringLiteral("sip:5552013344@pbx.example"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(requested.size(), 0);
    QCOMPARE(text(*service, "activeTarget"), QString());
}

// The class is declared in a source file, so its moc output is included below, after the
// definition it needs.
TOLVAR_TEST_MAIN(TestTolvarConversations)
#include "tst_TolvarConversations.moc"
