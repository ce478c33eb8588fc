// Team groups on a real socket to the fake's messaging endpoint: the selection rules, the creation and its
// failures, the details of the open group, the member changes planned and run one by one, and the reset.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include "service/messaging/team/TeamGroups.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/FakeMessagingSocket.hpp"

using MemberChanges = QList<TeamGroups::MemberChange>;
// Makes the list usable as a column type in planMembers_data(). It has to stand outside any
// namespace and before that first use.
Q_DECLARE_METATYPE(MemberChanges)

namespace {
const QString kSelf = QStringLiteral("1");
// These method names are also the first field of a MemberChange, so a planned change already names
// the call that carries it out.
const QString kAdd = QStringLiteral("addChatGroupUser");
const QString kRemove = QStringLiteral("removeChatGroupUser");

// Type 1 is what the tests use for a group room; planMembers() refuses the same room with type 0.
QVariantMap groupRoom(const QVariantList &users, int type = 1) {
    return {{"id", "77"}, {"roomType", type}, {"users", users}};
}
} // namespace

// Each test builds its own TeamGroups with make(), whose callbacks read the fixture when they are
// called. It is a local of the test and so is gone before cleanup() releases the m_rpc it calls.
// Tests of pure rules leave the socket closed; the others call connectSocket() first, start a
// request and let the event loop deliver the reply before they look at the state.
class TestTeamGroups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selection_data();
    void selection();
    void createsOnlyAValidSelectionWhileConnected();
    void createdRoomIsAnnounced();
    void unconfirmedCreationKeepsTheSelection();
    void resetVoidsTheCreation();
    void detailsCountWhileTheRoomIsOpen();
    void planMembers_data();
    void planMembers();
    void memberChangesRunOneByOne();
    void failedChangeStopsTheRest();
    void writesAnnounceOnlyChanges();

private:
    [[nodiscard]] bool connectSocket();
    [[nodiscard]] std::unique_ptr<TeamGroups> make();

    BusinessFake m_fake;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<ChatRpc> m_rpc;
    // Read at each call, so a test may replace the list after make() and the next check already
    // uses it.
    QStringList m_eligible;
    // The one room that counts as open. Changing it while a request is pending plays the user
    // moving to another conversation.
    QString m_openRoom;
};

void TestTeamGroups::initTestCase() {
    QVERIFY(m_fake.start());
}

void TestTeamGroups::init() {
    m_fake.messaging().reset();
    m_eligible = {"2", "3", "4"};
    m_openRoom.clear();
    m_socket = std::make_unique<QWebSocket>();
    m_rpc = std::make_unique<ChatRpc>(m_socket.get(), 20000);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, m_rpc.get(),
            [this](const QString &text) { (void)m_rpc->answer(QJsonDocument::fromJson(text.toUtf8()).object()); });
}

void TestTeamGroups::cleanup() {
    m_rpc.reset();
    m_socket->abort();
    m_socket.reset();
}

bool TestTeamGroups::connectSocket() {
    return openFakeMessagingSocket(*m_socket, m_fake);
}

std::unique_ptr<TeamGroups> TestTeamGroups::make() {
    TeamGroups::Access access;
    // The reply reaches done through m_rpc, so a creation or a member change stays pending until
    // the event loop has run or the call has failed.
    access.rpc = [this](const QString &method, const QJsonArray &params, ChatRpc::Completion done) {
        m_rpc->call(method, params, std::move(done), false);
    };
    access.eligibleIds = [this] { return m_eligible; };
    access.selfId = [] { return kSelf; };
    access.connected = [this] { return m_socket->state() == QAbstractSocket::ConnectedState; };
    access.isOpenRoom = [this](const QString &room) { return room == m_openRoom; };
    return std::make_unique<TeamGroups>(std::move(access));
}

void TestTeamGroups::selection_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two teammates") << QVariantList{"2", "3"} << true;
    QTest::newRow("one teammate") << QVariantList{"2"} << false;
    // Two different teammates would be enough, but a repeated id makes the whole selection invalid
    // instead of being merged.
    QTest::newRow("a repeated teammate") << QVariantList{"2", "3", "3"} << false;
    // The same holds for the user's own id: it is refused, not left out, even though 2 and 3 alone
    // would do.
    QTest::newRow("with the user") << QVariantList{"1", "2", "3"} << false;
    QTest::newRow("an empty id") << QVariantList{"2", "3", " "} << false;
    QTest::newRow("one who may not join") << QVariantList{"2", "9"} << false;
    // The ids are trimmed before they are compared, so " 2" finds the eligible "2".
    QTest::newRow("ids with spaces") << QVariantList{" 2", "3 "} << true;
}

void TestTeamGroups::selection() {
    QFETCH(QVariantList, ids);
    QFETCH(bool, valid);
    QCOMPARE(make()->validSelection(ids), valid);
}

void TestTeamGroups::createsOnlyAValidSelectionWhileConnected() {
    // The socket stays closed in this test. A selection that is too small is reported first, and
    // only a valid one gets as far as the missing connection.
    const auto groups = make();
    groups->create({"2"});
    QCOMPARE(groups->error(), QString("Choose at least two available teammates."));
    groups->create({"2", "3"});
    QCOMPARE(groups->error(), QString("Reconnect to messaging before creating the group."));
    QVERIFY(!groups->isCreating());
    // Over 250 teammates is too many.
    m_eligible.clear();
    QVariantList many;
    // From 2 to 252 makes 251 ids, one over the limit; removeLast() then leaves exactly 250, which
    // is accepted. All of them are eligible, so only the number decides.
    for (int i = 2; i <= 252; ++i) {
        m_eligible.append(QString::number(i));
        many.append(QString::number(i));
    }
    QVERIFY(!groups->validSelection(many));
    many.removeLast();
    QVERIFY(groups->validSelection(many));
}

void TestTeamGroups::createdRoomIsAnnounced() {
    QVERIFY(connectSocket());
    QJsonArray asked;
    // Keeps the parameters that reached the endpoint, so the test can check what was really sent
    // and not just what was passed to create().
    m_fake.messaging().setMethod("createChatGroup", [&asked](const QJsonArray &params) -> std::optional<QJsonObject> {
        asked = params;
        return QJsonObject{{"result", QJsonObject{{"id", 77}, {"roomType", 1}, {"name", "Crew"}}}};
    });
    const auto groups = make();
    QSignalSpy created(groups.get(), &TeamGroups::created);
    // An earlier error has to disappear when a valid creation starts.
    groups->setError("old");
    groups->create({" 3", "2"});
    QVERIFY(groups->isCreating());
    QCOMPARE(groups->error(), QString());
    // One creation at a time.
    groups->create({"2", "4"});
    QVERIFY(created.wait(20000));
    // The signal carries the room's map first and its id second. The number 77 of the reply
    // arrives as the text "77".
    QCOMPARE(created.first().at(1).toString(), QString("77"));
    QCOMPARE(created.first().at(0).toMap().value("name").toString(), QString("Crew"));
    QVERIFY(!groups->isCreating());
    // The space of " 3" is gone and the chosen order kept. The teammates of the second call do not
    // appear, because it was ignored while the first was running.
    QCOMPARE(asked, (QJsonArray{"3", "2"}));
    QCOMPARE(m_fake.messaging().calls().count("createChatGroup"), 1);
}

void TestTeamGroups::unconfirmedCreationKeepsTheSelection() {
    QVERIFY(connectSocket());
    m_fake.messaging().setMethod("createChatGroup", [](const QJsonArray &) -> std::optional<QJsonObject> {
        // The reply has a result, but an id of spaces only names no room, so the creation counts
        // as unconfirmed.
        return QJsonObject{{"result", QJsonObject{{"id", " "}}}};
    });
    const auto groups = make();
    QSignalSpy created(groups.get(), &TeamGroups::created);
    groups->create({"2", "3"});
    // No created signal may come here, so the end of the creation is the thing to wait for.
    QVERIFY(TestWait::until([&] { return !groups->isCreating(); }, 20000));
    QCOMPARE(created.count(), 0);
    QVERIFY(groups->error().startsWith("The group was not confirmed."));
    // Possible now because the creation is over; while one runs, clearError() leaves the error in
    // place.
    groups->clearError();
    QCOMPARE(groups->error(), QString());
}

void TestTeamGroups::resetVoidsTheCreation() {
    QVERIFY(connectSocket());
    m_fake.messaging().setMethod("createChatGroup", [](const QJsonArray &) -> std::optional<QJsonObject> {
        return QJsonObject{{"result", QJsonObject{{"id", 78}}}};
    });
    const auto groups = make();
    QSignalSpy created(groups.get(), &TeamGroups::created);
    QSignalSpy changed(groups.get(), &TeamGroups::changed);
    groups->create({"2", "3"});
    QVERIFY(groups->isCreating());
    // The error may not be cleared while the creation runs.
    groups->setError("kept");
    groups->clearError();
    QCOMPARE(groups->error(), QString("kept"));
    // Forgets the signals of the creation and of setError(), so the counts below belong to reset()
    // and to the late reply alone.
    changed.clear();
    groups->reset();
    QCOMPARE(changed.count(), 0);
    // reset() does not call the request back: it is still pending in m_rpc and its answer comes
    // later, when it must not announce a room.
    QVERIFY(!groups->isCreating());
    QCOMPARE(groups->error(), QString());
    // The reply arrives and is dropped.
    QVERIFY(TestWait::until([this] { return m_rpc->pendingCount() == 0; }, 20000));
    QCOMPARE(created.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestTeamGroups::detailsCountWhileTheRoomIsOpen() {
    QVERIFY(connectSocket());
    QJsonArray asked;
    m_fake.messaging().setMethod("getChatGroupDetails",
                                 [&asked](const QJsonArray &params) -> std::optional<QJsonObject> {
                                     // Answers with room 77 whichever room is asked for, which the
                                     // last part of this test uses to get a reply that does not
                                     // fit its request.
                                     asked = params;
                                     return QJsonObject{{"result", QJsonObject{{"id", 77}, {"canRename", true}}}};
                                 });
    const auto groups = make();
    m_openRoom = "77";
    // The room is given twice: as the text that is compared with the open room, and as the JSON
    // value that is sent. The check of asked below shows that 77 stays a number on the way.
    groups->loadDetails("77", QJsonValue(77));
    QVERIFY(TestWait::until([&] { return !groups->details().isEmpty(); }, 20000));
    QCOMPARE(asked, QJsonArray{77});
    QVERIFY(groups->details().value("canRename").toBool());
    // Changes the name in the details already loaded, without waiting for a reply.
    groups->rename("Crew");
    QCOMPARE(groups->details().value("name").toString(), QString("Crew"));

    // Loading forgets the details at once; a reply for a room no longer open changes nothing.
    QSignalSpy changed(groups.get(), &TeamGroups::changed);
    groups->loadDetails("77", QJsonValue(77));
    QVERIFY(groups->details().isEmpty());
    // Set after the request and before the event loop runs, so the reply for 77 finds another room
    // open.
    m_openRoom = "78";
    QVERIFY(TestWait::until([this] { return m_rpc->pendingCount() == 0; }, 20000));
    QVERIFY(groups->details().isEmpty());
    // Not even the clearing by loadDetails() is announced, so neither the start nor the dropped
    // reply gives a signal.
    QCOMPARE(changed.count(), 0);
    // A reply for another group than asked is no detail of it.
    m_openRoom = "79";
    groups->loadDetails("79", QJsonValue(79));
    // The open room matches the request this time, so the end of the loading is announced. The
    // reply names 77 instead of 79, and its content is not kept.
    QVERIFY(changed.wait(20000));
    QVERIFY(groups->details().isEmpty());
    // No room, no request.
    const int calls = int(m_fake.messaging().calls().size());
    // An empty id returns without asking, so the number of recorded calls stays the same.
    groups->loadDetails(QString(), QJsonValue());
    QCOMPARE(m_fake.messaging().calls().size(), calls);
}

void TestTeamGroups::planMembers_data() {
    QTest::addColumn<QVariantMap>("room");
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<bool>("planned");
    // Tells a selection that is too small from the other refusals: both come with planned false,
    // but only the small one sets this.
    QTest::addColumn<bool>("tooFew");
    QTest::addColumn<MemberChanges>("changes");

    // The user's own 1 is left alone. 4 is chosen and not yet a member, 3 is a member and no
    // longer chosen, and the addition comes before the removal.
    QTest::newRow("one added, one removed") << groupRoom({"1", "2", "3"}) << QVariantList{"2", "4"} << true << false
                                            << MemberChanges{{kAdd, "4"}, {kRemove, "3"}};
    // The order of the chosen ids does not matter, only who is in the group.
    QTest::newRow("nothing to change") << groupRoom({"1", "2", "3"}) << QVariantList{"3", "2"} << true << false
                                       << MemberChanges{};
    // The user is not part of the selection but belongs to the group, so a missing 1 is added even
    // when nobody else changes.
    QTest::newRow("the user joins again")
        << groupRoom({"2", "3"}) << QVariantList{"2", "3"} << true << false << MemberChanges{{kAdd, kSelf}};
    // 99 is not among the eligible 2, 3 and 4. The user could not have chosen it, so its absence
    // from the selection is no wish to remove it.
    QTest::newRow("members who cannot be chosen stay")
        << groupRoom({"1", "2", "3", "99"}) << QVariantList{"2", "3"} << true << false << MemberChanges{};
    // One chosen id that is not eligible refuses the whole plan; no partial change is made for the
    // rest.
    QTest::newRow("an id who may not join")
        << groupRoom({"1", "2"}) << QVariantList{"2", "99"} << false << false << MemberChanges{};
    QTest::newRow("fewer than two teammates")
        << groupRoom({"1", "2", "3"}) << QVariantList{"2"} << false << true << MemberChanges{};
    QTest::newRow("not a group room") << groupRoom({"1", "2"}, 0) << QVariantList{"2", "3"} << false << false
                                      << MemberChanges{};
}

void TestTeamGroups::planMembers() {
    QFETCH(QVariantMap, room);
    QFETCH(QVariantList, ids);
    QFETCH(bool, planned);
    QFETCH(bool, tooFew);
    QFETCH(MemberChanges, changes);
    MemberChanges made;
    // Starts as true so that planMembers() has to write false itself; a value left untouched would
    // fail in most rows.
    bool few = true;
    QCOMPARE(make()->planMembers(room, ids, made, few), planned);
    QCOMPARE(few, tooFew);
    QCOMPARE(made, changes);
}

void TestTeamGroups::memberChangesRunOneByOne() {
    QVERIFY(connectSocket());
    const auto groups = make();
    QList<QJsonArray> seen;
    for (const QString &method : {kAdd, kRemove})
        m_fake.messaging().setMethod(method, [&seen, method](const QJsonArray &params) -> std::optional<QJsonObject> {
            QJsonArray call{method};
            for (const QJsonValue &param : params)
                call.append(param);
            seen.append(call);
            return QJsonObject{{"result", true}};
        });
    int ends = 0;
    bool ok = false;
    // The third argument is asked whether the change still matters, and the last one gets the
    // outcome once.
    groups->changeMembers(
        "77", {{kAdd, "4"}, {kRemove, "3"}, {kAdd, "5"}}, [] { return true; },
        [&](bool success) {
            ++ends;
            ok = success;
        });
    QVERIFY(TestWait::until([&] { return ends > 0; }, 20000));
    QVERIFY(ok);
    // The removal between two additions shows that the changes run in the order given and are not
    // grouped by method.
    QCOMPARE(seen, (QList<QJsonArray>{{kAdd, "77", "4"}, {kRemove, "77", "3"}, {kAdd, "77", "5"}}));
    // Nothing to change ends at once.
    groups->changeMembers(
        "77", {}, [] { return true; },
        [&](bool success) {
            ++ends;
            ok = success;
        });
    // Checked without running the event loop, so the callback for an empty list must come within
    // the call itself.
    QCOMPARE(ends, 2);
    QVERIFY(ok);
}

void TestTeamGroups::failedChangeStopsTheRest() {
    QVERIFY(connectSocket());
    m_fake.messaging().setMethod(kAdd, [](const QJsonArray &) -> std::optional<QJsonObject> {
        return QJsonObject{{"error", QJsonObject{{"code", 1}}}};
    });
    const auto groups = make();
    int ends = 0;
    bool ok = true;
    groups->changeMembers(
        "77", {{kAdd, "4"}, {kRemove, "3"}}, [] { return true; },
        [&](bool success) {
            ++ends;
            ok = success;
        });
    QVERIFY(TestWait::until([&] { return ends > 0; }, 20000));
    QVERIFY(!ok);
    // The failed addition came first, so the removal behind it is not even sent.
    QCOMPARE(m_fake.messaging().calls().count(kRemove), 0);

    // When the service moved on meanwhile, the change ends without a word.
    bool current = true;
    // The endpoint records the call but gives no answer, which leaves time to change current while
    // the change is under way.
    m_fake.messaging().withhold(kRemove);
    groups->changeMembers(
        "77", {{kRemove, "3"}, {kRemove, "4"}}, [&current] { return current; }, [&](bool) { ++ends; });
    QVERIFY(TestWait::until([this] { return m_fake.messaging().calls().count(kRemove) == 1; }, 20000));
    current = false;
    // Ends the unanswered call as failed. Since current is false by then, the callback stays
    // silent and ends keeps the 1 of the first part.
    m_rpc->failAll();
    QCOMPARE(ends, 1);
}

// Each of the three values is written twice and announced once, which gives 3. clearDetails()
// empties the details without a signal, unlike setDetails(), so the count stays the same.
void TestTeamGroups::writesAnnounceOnlyChanges() {
    const auto groups = make();
    QSignalSpy changed(groups.get(), &TeamGroups::changed);
    groups->setCreating(true);
    groups->setCreating(true);
    groups->setError("x");
    groups->setError("x");
    groups->setDetails({{"id", "9"}});
    groups->setDetails({{"id", "9"}});
    QCOMPARE(changed.count(), 3);
    groups->clearDetails();
    QVERIFY(groups->details().isEmpty());
    QCOMPARE(changed.count(), 3);
}

TOLVAR_TEST_MAIN(TestTeamGroups)
#include "tst_TeamGroups.moc"
