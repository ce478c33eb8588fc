// Team groups against the fake's messaging socket: creating a group, loading the open group's details,
// renaming it and changing its members.
#include <QJsonArray>
#include <QJsonObject>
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
// These texts are compared word for word with what the service reports, so a change of wording
// there must be made here too. The first three are expected in groupError, the other four in
// error.
const QString kChooseTeammates = QStringLiteral("Choose at least two available teammates.");
const QString kReconnect = QStringLiteral("Reconnect to messaging before creating the group.");
const QString kNotConfirmed =
    QStringLiteral("The group was not confirmed. Your selection is kept. Check your conversations before trying again.");
const QString kBadName = QStringLiteral("Use a group name of 1\u2013120 characters without line breaks.");
const QString kNameNotSaved = QStringLiteral("The group name was not saved. Refresh the group before trying again.");
const QString kTooFew = QStringLiteral("A group needs at least two teammates.");
const QString kPartly = QStringLiteral("Some group members could not be updated. Refresh the group to review.");
// Eligible teammates beside the fixture's: 1000 to 1259.
constexpr int kFirstExtra = 1000;
// Must stay above 251: the selection test needs 251 eligible teammates, so that only the number of
// them can be the cause of the refusal.
constexpr int kExtraCount = 260;

// Reads the property by name at run time. A name the service does not have gives an empty string
// instead of a compile error, so a comparison with QString() says nothing unless the name is
// spelled right.
QString text(const TolvarService &service, const char *name) {
    return service.property(name).toString();
}

// Takes QVariant so that one list can mix numbers and text, as in ids({21, "22"}). The tests use
// such mixes to show that both forms of an id are accepted.
QVariantList ids(std::initializer_list<QVariant> list) {
    return QVariantList(list);
}

// Gives the ids from 1000 upwards as text: extraIds(2) is "1000", "1001". A count above
// kExtraCount would run past the teammates that directoryUsers() lists.
QVariantList extraIds(int count) {
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(kFirstExtra + i));
    return list;
}

// Each special entry serves one case. 17 is the signed-in user, 22 has its id as text while the
// others are numbers, and 23 may not join groups. 1 is marked as able to join, so that only
// isSystem can be the reason for refusing it.
QJsonArray directoryUsers() {
    QJsonArray users{QJsonObject{{"id", 17}, {"name", "Demo Agent"}},
                     QJsonObject{{"id", 21}, {"name", "Bob Martin"}, {"canJoinGroups", true}},
                     QJsonObject{{"id", "22"}, {"name", "Alice Moreau"}, {"canJoinGroups", true}},
                     QJsonObject{{"id", 23}, {"name", "Carol Ng"}, {"canJoinGroups", false}},
                     QJsonObject{{"id", 1}, {"name", "Zarnith Bot"}, {"isSystem", true}, {"canJoinGroups", true}}};
    // Numbers are padded to three digits, so i = 7 becomes "Teammate 007" and the last one is
    // "Teammate 259".
    for (int i = 0; i < kExtraCount; ++i)
        users.append(QJsonObject{
            {"id", kFirstExtra + i}, {"name", QStringLiteral("Teammate %1").arg(i, 3, 10, QLatin1Char('0'))},
            {"canJoinGroups", true}});
    return users;
}

// The users list holds bare member ids including the signed-in user's 17, whereas the selections
// given to the service leave that user out.
QJsonObject groupRoom(qint64 id, const QString &name, const QJsonArray &users) {
    return {{"id", id}, {"name", name}, {"roomType", 1}, {"users", users}, {"latest", "2026-12-03T10:00:00.000Z"}};
}
} // namespace

// The bench is shared by all tests, while each test makes its own service as a local variable,
// which is destroyed when the test function returns.
class TestTolvarGroups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void createGroupSelection_data();
    void createGroupSelection();
    void createGroupWhileDisconnected();
    void createGroupWhileCreatingAndSignOut();
    void createGroupWithoutConfirmedId();
    void createdGroupReplacesStoredRoom();
    void createdGroupComesFirstAndOpens();

    void loadGroupDetails();
    void loadGroupDetailsOnSmsAndAfterSwitching();
    void renameGroup_data();
    void renameGroup();
    void renameGroupIgnored();
    void renameGroupOtherNameAnswered();
    void largeRoomIdDetailsAndRename();

    void updateGroupMembersUnchanged();
    void updateGroupMembersOneAtATime();
    void updateGroupMembersFailureMidway();
    void updateGroupMembersRefused();
    void updateGroupMembersKeepsIneligibleMembers();
    void updateGroupMembersStopsAtSignOut();

private:
    // Null when sign-in or the first loading did not finish. Callers check the pointer with
    // QVERIFY before using it.
    [[nodiscard]] std::unique_ptr<TolvarService> connectedService();
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }
    [[nodiscard]] BusinessFakeGroups &groups() { return messaging().groups(); }
    [[nodiscard]] QList<QJsonArray> calls(const QString &method) { return MessagingProbe::calls(messaging(), method); }
    // A connected service with the group open and its details loaded.
    [[nodiscard]] std::unique_ptr<TolvarService> openGroup(const QJsonObject &room);
    // The member calls in the order they were sent, as "add:<id>" and "remove:<id>".
    [[nodiscard]] QStringList memberCalls() const;
    // Whether every member call was answered before the next one was sent.
    [[nodiscard]] bool memberCallsSequential() const;

    std::unique_ptr<ServiceBench> m_bench;
};

// Runs once before the tests. When a check fails here, Qt Test does not go on to run the test
// functions, so they can use m_bench without testing it for null.
void TestTolvarGroups::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// Runs before each test function and before each data row. The directory is set after the reset,
// so the list in force at sign-in is the one from directoryUsers() unless a test replaces it.
void TestTolvarGroups::init() {
    m_bench->server().clearOverrides();
    m_bench->server().clearRequests();
    messaging().reset();
    messaging().setResult(QStringLiteral("getAllUsers"), directoryUsers());
}

// QVERIFY returns without a value and so cannot be used here; failure is reported as null instead.
// Results a test sets on the fake before this call already apply to the first loading, those set
// afterwards only to later calls.
std::unique_ptr<TolvarService> TestTolvarGroups::connectedService() {
    auto service = m_bench->makeService();
    // The order matters: the directory can load only after sign-in, and the last wait lets
    // outstanding traffic finish, so that calls counted later come from the test itself.
    if (!ServiceBench::signInDemo(*service) || !ServiceBench::waitDirectory(*service) || !settle(*service))
        return nullptr;
    return service;
}

// The group is added to the fake before sign-in, so it is there when the service first asks for
// rooms. One getChatGroupDetails call has been made by the time this returns, which tests that
// count those calls have to include.
std::unique_ptr<TolvarService> TestTolvarGroups::openGroup(const QJsonObject &room) {
    groups().addGroup(room);
    auto service = connectedService();
    if (!service)
        return nullptr;
    // toInteger() keeps 64 bits. The room 3000000000 of largeRoomIdDetailsAndRename does not fit
    // an int, and toInt() would give 0 for it.
    const QString id = QString::number(room.value("id").toInteger());
    service->openRoom(id, room.value("name").toString());
    service->loadGroupDetails();
    // Waits for the details of this very room, because renaming and member changes work from the
    // loaded details.
    if (!TestWait::until([&] { return service->property("groupDetails").toMap().value("id").toString() == id; }))
        return nullptr;
    return service;
}

// Built from the fake's log of frames, so it shows what was really sent and in what order, whether
// or not an answer followed.
QStringList TestTolvarGroups::memberCalls() const {
    QStringList sent;
    for (const BusinessFakeMessaging::Frame &frame : m_bench->fake().messaging().frames()) {
        const QString method = frame.method();
        // Incoming is seen from the fake: these are the frames the service sent.
        if (!frame.incoming || (method != "addChatGroupUser" && method != "removeChatGroupUser"))
            continue;
        const QJsonArray params = frame.object().value("params").toArray();
        // The first parameter is the room, the second the member. toString() gives an empty text
        // for a JSON number, so a member id sent as a number would show up as "add:" and fail the
        // comparison.
        sent.append((method == "addChatGroupUser" ? "add:" : "remove:") + params.at(1).toString());
    }
    return sent;
}

// Goes through the log with the id of the one unanswered member call in open. A last call that was
// not answered does not count against the order, since only an overlap of two calls returns false.
bool TestTolvarGroups::memberCallsSequential() const {
    QString open;
    for (const BusinessFakeMessaging::Frame &frame : m_bench->fake().messaging().frames()) {
        const QJsonObject object = frame.object();
        const QString method = frame.method();
        if (frame.incoming && (method == "addChatGroupUser" || method == "removeChatGroupUser")) {
            // A second member call while one is still open is the overlap looked for: request A,
            // request B, answer A returns false at B, while request A, answer A, request B passes.
            if (!open.isEmpty())
                return false;
            open = object.value("id").toString();
        } else if (!frame.incoming && !open.isEmpty() && object.value("id").toString() == open) {
            // Only the answer carrying the same request id closes the call; other frames from the
            // fake in between are passed over.
            open.clear();
        }
    }
    return true;
}

// Most refused rows add one bad entry to the valid pair 21 and 22, so the bad entry alone explains
// the refusal. The other two test the size: 2 to 250 teammates are accepted, 1 and 251 are not.
void TestTolvarGroups::createGroupSelection_data() {
    QTest::addColumn<QVariantList>("selection");
    QTest::addColumn<bool>("sent");
    QTest::newRow("one teammate") << ids({21}) << false;
    QTest::newRow("251 teammates") << extraIds(251) << false;
    QTest::newRow("current user among them") << ids({21, "22", 17}) << false;
    // The number 21 and the text "21" are the same teammate, so the repeat must be found whatever
    // form the ids have.
    QTest::newRow("same id twice") << ids({21, "22", "21"}) << false;
    QTest::newRow("system account") << ids({21, "22", 1}) << false;
    QTest::newRow("may not join groups") << ids({21, "22", 23}) << false;
    QTest::newRow("blank entry") << ids({21, "22", " "}) << false;
    QTest::newRow("unknown id") << ids({21, "22", 99}) << false;
    // 22 comes before 21 on purpose: ids sent in sorted order would fail the comparison in
    // createGroupSelection().
    QTest::newRow("two, in selection order") << ids({"22", 21}) << true;
    QTest::newRow("250 teammates") << extraIds(250) << true;
}

// A refusal is reported before createGroup() returns and sends nothing. An accepted selection sets
// creatingGroup at once and clears it when the answer has come.
void TestTolvarGroups::createGroupSelection() {
    QFETCH(QVariantList, selection);
    QFETCH(bool, sent);
    auto service = connectedService();
    QVERIFY(service);
    QSignalSpy created(service.get(), &TolvarService::groupCreated);
    service->createGroup(selection);
    if (!sent) {
        QCOMPARE(text(*service, "groupError"), kChooseTeammates);
        QVERIFY(!service->property("creatingGroup").toBool());
        // Gives a request sent by mistake time to reach the fake; without the wait the empty list
        // of calls would prove nothing.
        QVERIFY(settle(*service));
        QVERIFY(calls(QStringLiteral("createChatGroup")).isEmpty());
        return;
    }
    QVERIFY(service->property("creatingGroup").toBool());
    QCOMPARE(text(*service, "groupError"), QString());
    QVERIFY(created.wait());
    // The ids are themselves the parameters of the call, each as text and in the order of
    // selection: ids({"22", 21}) is expected as ["22", "21"].
    QJsonArray expected;
    for (const QVariant &id : selection)
        expected.append(id.toString());
    QCOMPARE(calls(QStringLiteral("createChatGroup")), QList<QJsonArray>{expected});
    QVERIFY(!service->property("creatingGroup").toBool());
}

void TestTolvarGroups::createGroupWhileDisconnected() {
    auto service = connectedService();
    QVERIFY(service);
    // Handshakes are refused before the socket is dropped, so the service cannot reconnect before
    // createGroup() is called.
    messaging().refuseHandshakes(true);
    messaging().drop();
    QTRY_VERIFY(!service->property("connected").toBool());
    service->createGroup(ids({21, "22"}));
    QCOMPARE(text(*service, "groupError"), kReconnect);
    QVERIFY(!service->property("creatingGroup").toBool());

    // The error stays until cleared.
    service->clearGroupError();
    QCOMPARE(text(*service, "groupError"), QString());
}

// With the answer withheld the creation stays open for the whole test, which allows a second
// attempt and a sign-out in the middle of it.
void TestTolvarGroups::createGroupWhileCreatingAndSignOut() {
    messaging().withhold(QStringLiteral("createChatGroup"));
    auto service = connectedService();
    QVERIFY(service);
    service->createGroup(ids({21, "22"}));
    QVERIFY(service->property("creatingGroup").toBool());
    // This selection is valid on its own, so only the creation already running can keep it from
    // being sent.
    service->createGroup(ids({1000, 1001}));
    // A cleared error is kept while creating.
    service->clearGroupError();
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("createChatGroup")).size(), 1);

    // From here on sign-out has to end the open creation quietly: no groupCreated, no error and no
    // change of the open conversation.
    QSignalSpy created(service.get(), &TolvarService::groupCreated);
    const QString before = text(*service, "activeTarget");
    service->signOut();
    QVERIFY(!service->property("creatingGroup").toBool());
    QCOMPARE(text(*service, "groupError"), QString());
    QCOMPARE(created.size(), 0);
    QCOMPARE(text(*service, "activeTarget"), before);
}

// The answer describes a room but has no id, so the service cannot tell which group to open. It
// reports the creation as not confirmed, emits nothing and leaves no conversation open.
void TestTolvarGroups::createGroupWithoutConfirmedId() {
    messaging().setResult(QStringLiteral("createChatGroup"), QJsonObject{{"name", "No id"}, {"roomType", 1}});
    auto service = connectedService();
    QVERIFY(service);
    QSignalSpy created(service.get(), &TolvarService::groupCreated);
    service->createGroup(ids({21, "22"}));
    QTRY_COMPARE(text(*service, "groupError"), kNotConfirmed);
    QVERIFY(!service->property("creatingGroup").toBool());
    QCOMPARE(created.size(), 0);
    QCOMPARE(text(*service, "activeTarget"), QString());
}

void TestTolvarGroups::createdGroupReplacesStoredRoom() {
    const QJsonObject stored = groupRoom(302, QStringLiteral("Renamed desk"), QJsonArray{17, 21, 22});
    messaging().setResult(QStringLiteral("createChatGroup"), stored);
    auto service = connectedService();
    QVERIFY(service);
    // Counted before the creation. Room 302 is already in the list, so the count must stay the
    // same afterwards; one row more would mean the group was added beside its old row.
    const int rows = int(service->property("rooms").toList().size());
    // The row is replaced before the directory answers again.
    messaging().withhold(QStringLiteral("getAllRooms"));
    QSignalSpy created(service.get(), &TolvarService::groupCreated);
    service->createGroup(ids({21, "22"}));
    QVERIFY(created.wait());
    const QVariantList rooms = service->property("rooms").toList();
    QCOMPARE(rooms.size(), rows);
    // indexOf() gives -1 when the room is missing, and at() must not be called with that, hence
    // the check before the name is read.
    const qsizetype at = column(rooms, "id").indexOf(QStringLiteral("302"));
    QVERIFY(at >= 0);
    QCOMPARE(rooms.at(at).toMap().value("name").toString(), QStringLiteral("Renamed desk"));
    QCOMPARE(text(*service, "activeTarget"), QStringLiteral("302"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Renamed desk"));
}

// The fake makes up the group here instead of returning a set answer, so the id is the first one
// it hands out.
void TestTolvarGroups::createdGroupComesFirstAndOpens() {
    auto service = connectedService();
    QVERIFY(service);
    const int userLoads = int(calls(QStringLiteral("getAllUsers")).size());
    QSignalSpy created(service.get(), &TolvarService::groupCreated);
    service->createGroup(ids({21, "22"}));
    QVERIFY(created.wait());
    const QString id = QString::number(BusinessFakeGroups::kFirstGroup);
    // value(0) gives an empty text for an empty list, so a missing group fails the comparison
    // instead of ending the program.
    QCOMPARE(column(service->property("rooms").toList(), "id").value(0), id);
    QCOMPARE(text(*service, "activeTarget"), id);
    // No name was given, so the title lists the chosen teammates in selection order: 21 is Bob
    // Martin, 22 is Alice Moreau. The signed-in user is left out.
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Bob Martin, Alice Moreau"));
    QVERIFY(!service->property("activeSms").toBool());
    // The whole directory reloads and still lists the group.
    QTRY_COMPARE(calls(QStringLiteral("getAllUsers")).size(), userLoads + 1);
    // The call counted above has only been sent; the rooms are looked at again once the reload has
    // finished, as it could have dropped the new row.
    QVERIFY(settle(*service));
    QVERIFY(column(service->property("rooms").toList(), "id").contains(id));
}

void TestTolvarGroups::loadGroupDetails() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    const QVariantMap details = service->property("groupDetails").toMap();
    QCOMPARE(details.value("name").toString(), QStringLiteral("Crew"));
    QCOMPARE(details.value("canRename"), QVariant(true));
    // The room id goes as a number here. A JSON 960 and a JSON "960" are not equal, so the
    // comparison also fixes the type.
    QCOMPARE(calls(QStringLiteral("getChatGroupDetails")), QList<QJsonArray>{QJsonArray{960}});

    // An unknown group leaves the details empty.
    service->openRoom(QStringLiteral("961"), QStringLiteral("Gone"));
    // The fake has no group 961. The request is still made, as the count of 2 shows, but the
    // details of Crew must not remain in place.
    service->loadGroupDetails();
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("getChatGroupDetails")).size(), 2);
    QVERIFY(service->property("groupDetails").toMap().isEmpty());
}

// Details belong to the open team room only. An SMS conversation empties them at once and asks for
// nothing, and a late answer for a room left meanwhile is dropped.
void TestTolvarGroups::loadGroupDetailsOnSmsAndAfterSwitching() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    const int before = int(calls(QStringLiteral("getChatGroupDetails")).size());
    service->openSms(QStringLiteral("5551234567"));
    service->loadGroupDetails();
    QVERIFY(service->property("groupDetails").toMap().isEmpty());
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("getChatGroupDetails")).size(), before);

    // A reply for a room no longer open changes nothing.
    service->openRoom(QStringLiteral("960"), QStringLiteral("Crew"));
    service->loadGroupDetails();
    // No events are processed between the load and this switch, so the answer for 960 can only
    // arrive when 301 is already open.
    service->openRoom(QStringLiteral("301"), QString());
    QVERIFY(settle(*service));
    QCOMPARE(calls(QStringLiteral("getChatGroupDetails")).size(), before + 1);
    QVERIFY(service->property("groupDetails").toMap().isEmpty());
}

// An empty second column means the name is refused; otherwise it is the text the server must
// receive.
void TestTolvarGroups::renameGroup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    // 119 letters and one emoji outside the basic plane: 120 code points in 121 UTF-16 units.
    const QString longest = QString(119, QLatin1Char('a')) + QStringLiteral("\U0001F600");
    // The limit counts code points and applies after trimming: 124 UTF-16 units go in, 121 remain
    // without the three blanks, and these are 120 code points, so the name is accepted.
    QTest::newRow("120 code points, trimmed") << QStringLiteral("  ") + longest + QStringLiteral(" ") << longest;
    QTest::newRow("121 code points") << QStringLiteral("b") + longest << QString();
    QTest::newRow("tab") << QStringLiteral("Crew\tTwo") << QString();
    QTest::newRow("line break") << QStringLiteral("Crew\nTwo") << QString();
    // An invisible character that changes the direction of the text is refused with the same
    // message as a tab or a line break.
    QTest::newRow("right-to-left override") << QStringLiteral("Crew\u202eowT") << QString();
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
}

void TestTolvarGroups::renameGroup() {
    QFETCH(QString, name);
    QFETCH(QString, sent);
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    // The checks on the name happen inside this call, so the error or the busy state can be
    // compared straight after it.
    service->renameGroup(name);
    if (sent.isEmpty()) {
        QCOMPARE(text(*service, "error"), kBadName);
        QVERIFY(!service->property("messageActionBusy").toBool());
        QVERIFY(settle(*service));
        QVERIFY(calls(QStringLiteral("renameChatGroup")).isEmpty());
        return;
    }
    QVERIFY(service->property("messageActionBusy").toBool());
    QVERIFY(updated.wait());
    // The parameters are the room, the new name and the name the group had until now.
    QCOMPARE(calls(QStringLiteral("renameChatGroup")), (QList<QJsonArray>{QJsonArray{960, sent, "Crew"}}));
    QVERIFY(!service->property("messageActionBusy").toBool());
    // Details and title both take the new name from the confirmed rename; the test does not load
    // the details again.
    QCOMPARE(service->property("groupDetails").toMap().value("name").toString(), sent);
    QCOMPARE(text(*service, "activeTitle"), sent);
    QCOMPARE(text(*service, "error"), QString());
}

// Unlike a bad name, a rename that is not possible at all is passed over in silence: no changed
// signal, no error and no request. The permission is set before openGroup(), because the details
// loaded there carry it.
void TestTolvarGroups::renameGroupIgnored() {
    groups().setCanRename(false);
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    QSignalSpy changed(service.get(), &TolvarService::changed);
    service->renameGroup(QStringLiteral("New"));
    QCOMPARE(changed.size(), 0);

    // The service still holds the old details, so they are loaded again to prove that the next
    // refusal is due to the room and not to the permission.
    groups().setCanRename(true);
    service->loadGroupDetails();
    QTRY_COMPARE(service->property("groupDetails").toMap().value("canRename"), QVariant(true));
    // Details of a room that is no longer the open one.
    service->openRoom(QStringLiteral("301"), QString());
    // Opening the room may emit changed as well; only signals from the rename are to be counted.
    changed.clear();
    service->renameGroup(QStringLiteral("New"));
    QCOMPARE(changed.size(), 0);
    QVERIFY(settle(*service));
    QVERIFY(calls(QStringLiteral("renameChatGroup")).isEmpty());
}

// A successful answer is not enough: the name in it must be the one asked for. When another name
// comes back, title and details keep "Crew" and groupUpdated is not emitted.
void TestTolvarGroups::renameGroupOtherNameAnswered() {
    groups().setRenameAnswer(QStringLiteral("Someone else's"));
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->renameGroup(QStringLiteral("New"));
    QTRY_COMPARE(text(*service, "error"), kNameNotSaved);
    QVERIFY(!service->property("messageActionBusy").toBool());
    QCOMPARE(updated.size(), 0);
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Crew"));
    QCOMPARE(service->property("groupDetails").toMap().value("name").toString(), QStringLiteral("Crew"));
}

// 3000000000 is above 2147483647, the largest 32-bit signed value. The id must come through
// unchanged in the details request, in the rename and in the group the fake stores.
void TestTolvarGroups::largeRoomIdDetailsAndRename() {
    constexpr qint64 kLarge = 3000000000;
    auto service = openGroup(groupRoom(kLarge, QStringLiteral("Big"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    QCOMPARE(calls(QStringLiteral("getChatGroupDetails")), QList<QJsonArray>{QJsonArray{kLarge}});
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->renameGroup(QStringLiteral("Bigger"));
    QVERIFY(updated.wait());
    QCOMPARE(calls(QStringLiteral("renameChatGroup")), (QList<QJsonArray>{QJsonArray{kLarge, "Bigger", "Big"}}));
    QCOMPARE(groups().group(QStringLiteral("3000000000"))->value("name").toString(), QStringLiteral("Bigger"));
    QCOMPARE(text(*service, "activeTitle"), QStringLiteral("Bigger"));
}

// The selection leaves out the signed-in user, 17, who stays a member all the same. 22 and 21 are
// the same teammates in another order, so there is nothing to send.
void TestTolvarGroups::updateGroupMembersUnchanged() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->updateGroupMembers(ids({"22", 21}));
    // Compared without waiting: with no change to make, groupUpdated is emitted before
    // updateGroupMembers() returns.
    QCOMPARE(updated.size(), 1);
    QVERIFY(!service->property("messageActionBusy").toBool());
    QVERIFY(settle(*service));
    QVERIFY(memberCalls().isEmpty());
}

// Members 1000, 1001 and 1002 are to give way to 1003 and 1004. Additions come before removals, so
// the group goes from 4 members to 6 and then down to 3, and is not nearly emptied on the way.
void TestTolvarGroups::updateGroupMembersOneAtATime() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 1000, 1001, 1002}));
    QVERIFY(service);
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->updateGroupMembers(ids({"1003", 1004}));
    QVERIFY(service->property("messageActionBusy").toBool());
    QVERIFY(updated.wait());
    const QStringList sent = memberCalls();
    // Two additions and three removals; 17 appears in neither. Sets are compared because the order
    // within each kind is not fixed.
    QCOMPARE(sent.size(), 5);
    QCOMPARE((QSet<QString>{sent.at(0), sent.at(1)}), (QSet<QString>{"add:1003", "add:1004"}));
    QCOMPARE((QSet<QString>{sent.at(2), sent.at(3), sent.at(4)}),
             (QSet<QString>{"remove:1000", "remove:1001", "remove:1002"}));
    QVERIFY(memberCallsSequential());
    // Room ids of member changes go as text.
    QCOMPARE(calls(QStringLiteral("addChatGroupUser")).value(0).at(0), QJsonValue("960"));
    // Additions go in no particular order.
    QStringList members;
    for (const QJsonValue &member : groups().group(QStringLiteral("960"))->value("users").toArray())
        members.append(QString::number(member.toInteger()));
    // Sorted as text, which is why "17" comes after "1003" and "1004" in the expected list.
    members.sort();
    QCOMPARE(members, (QStringList{"1003", "1004", "17"}));
    QVERIFY(!service->property("messageActionBusy").toBool());
    QCOMPARE(text(*service, "error"), QString());
}

void TestTolvarGroups::updateGroupMembersFailureMidway() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 1000, 1001, 1002}));
    QVERIFY(service);
    // Only the second addition fails. The first is carried out, so the group has 4 + 1 = 5 members
    // when the update stops.
    groups().failCall(QStringLiteral("addChatGroupUser"), 2);
    const int roomLoads = int(calls(QStringLiteral("getAllRooms")).size());
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->updateGroupMembers(ids({"1003", 1004}));
    QTRY_COMPARE(text(*service, "error"), kPartly);
    QVERIFY(!service->property("messageActionBusy").toBool());
    QCOMPARE(updated.size(), 0);
    // The two additions are all that was sent: after a failure none of the three removals is
    // started.
    QCOMPARE(memberCalls().size(), 2);
    // The first addition stays done; the directory reloads to show it.
    QCOMPARE(groups().group(QStringLiteral("960"))->value("users").toArray().size(), 5);
    QTRY_COMPARE(calls(QStringLiteral("getAllRooms")).size(), roomLoads + 1);
}

// Too few teammates is the one refusal here that sets an error. One selected teammate is too few
// even though the signed-in user is a member as well.
void TestTolvarGroups::updateGroupMembersRefused() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 21, 22}));
    QVERIFY(service);
    service->updateGroupMembers(ids({21}));
    QCOMPARE(text(*service, "error"), kTooFew);
    QVERIFY(!service->property("messageActionBusy").toBool());

    // Emptied before the spy is made, so that a signal caused by this line is not counted.
    service->setProperty("error", QString());
    QSignalSpy changed(service.get(), &TolvarService::changed);
    // A system account, a teammate who may not join groups: nothing happens.
    service->updateGroupMembers(ids({21, "22", 1}));
    service->updateGroupMembers(ids({21, "22", 23}));
    QCOMPARE(changed.size(), 0);
    // Not a group.
    service->openRoom(QStringLiteral("301"), QString());
    changed.clear();
    // Adding 1000 would be a real change for group 960, whose details were loaded before. Only the
    // room now open, 301, stands in the way.
    service->updateGroupMembers(ids({21, "22", 1000}));
    QCOMPARE(changed.size(), 0);
    QVERIFY(settle(*service));
    QVERIFY(memberCalls().isEmpty());
}

// 1 and 23 are members who could not be selected, so their absence from the selection must not be
// read as a wish to remove them. Only 1001 goes and only 1002 comes.
void TestTolvarGroups::updateGroupMembersKeepsIneligibleMembers() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 1, 23, 1000, 1001}));
    QVERIFY(service);
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->updateGroupMembers(ids({1000, 1002}));
    QVERIFY(updated.wait());
    QCOMPARE(memberCalls(), (QStringList{"add:1002", "remove:1001"}));
    // The fake adds new members at the end, so the order can be compared too.
    QCOMPARE(groups().group(QStringLiteral("960"))->value("users").toArray(), (QJsonArray{17, 1, 23, 1000, 1002}));
}

// The first addition gets no answer, so the update is still waiting when the user signs out. It
// must end without an error or groupUpdated, and the remaining addition and the three removals
// must not follow.
void TestTolvarGroups::updateGroupMembersStopsAtSignOut() {
    auto service = openGroup(groupRoom(960, QStringLiteral("Crew"), QJsonArray{17, 1000, 1001, 1002}));
    QVERIFY(service);
    messaging().withhold(QStringLiteral("addChatGroupUser"));
    QSignalSpy updated(service.get(), &TolvarService::groupUpdated);
    service->updateGroupMembers(ids({"1003", 1004}));
    // Waits until the first call is really under way; signing out earlier would not test an update
    // stopped in the middle.
    QTRY_COMPARE(memberCalls().size(), 1);
    service->signOut();
    QVERIFY(!service->property("messageActionBusy").toBool());
    QCOMPARE(text(*service, "error"), QString());
    QCOMPARE(updated.size(), 0);
    QCOMPARE(memberCalls().size(), 1);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TOLVAR_TEST_MAIN(TestTolvarGroups)
#include "tst_TolvarGroups.moc"
