// The directory of teammates, rooms, SMS conversations and sending numbers, loaded over the fake's
// messaging socket, and the rules it is made of.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
// Text that is not valid JSON, or not an array, gives an empty array without a message, so a typo
// in a fixture shows up as an empty list.
QJsonArray parse(const char *json) {
    return QJsonDocument::fromJson(json).array();
}

using MessagingProbe::column;
} // namespace

// The tests of phone keys, sorting and classification call static functions and need no
// connection. The others build a service per test over the shared bench, and set the fake's
// answers before the connection or before a reload, depending on which load should read them.
class TestTolvarDirectory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void normalizePhone_data();
    void normalizePhone();
    void sortedRows_data();
    void sortedRows();
    void classification_data();
    void classification();

    void connectionLoadsTheDirectory();
    void users();
    void conversationsNewestFirst_data();
    void conversationsNewestFirst();
    void senders_data();
    void senders();
    void failedCallsKeepTheLists();
    void secondLoadDropsFirstConversationLists();
    void hiddenConversationsReloadedWithTheSocket();
    void visibilityAnswersOfTheFormerSocketAreDropped();
    void publishedListsChangeWithTheirRows();

private:
    // Null if the sign-in or the first load does not finish.
    [[nodiscard]] std::unique_ptr<TolvarService> connectedService();
    // Reloads the whole directory and waits for its four answers.
    [[nodiscard]] bool reload(TolvarService &service);
    [[nodiscard]] BusinessFakeMessaging &messaging() { return m_bench->fake().messaging(); }

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarDirectory::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// The fake's record of frames has to start empty, as `connectedService()` waits for a total and
// not for an increase.
void TestTolvarDirectory::init() {
    m_bench->reset();
    messaging().reset();
}

// The bench lives on for the whole run, so the messaging connections of a test are cut before the
// next one starts.
void TestTolvarDirectory::cleanup() {
    messaging().drop();
}

namespace {
// Waits until the service has handled every reply sent before: one more call, answered in order.
bool settle(TolvarService &service) {
    bool done = false;
    // The success and the value of the answer are ignored; its arrival is the sign. This orders
    // only what goes over the socket: the visibility requests are HTTP and need
    // `unansweredVisibility`.
    service.rpc(
        QStringLiteral("settle"), {}, [&done](bool, const QJsonValue &) { done = true; }, false);
    return TestWait::until([&done] { return done; }, 20000);
}

// The visibility requests of the service still without their answer.
qsizetype unansweredVisibility(TolvarService &service) {
    // Qt makes the network manager the parent of its replies, so they can be found as its
    // children. A finished reply can stay there until it is deleted, hence the second condition
    // below.
    const auto replies = service.networkAccessManager()->findChildren<QNetworkReply *>();
    return std::count_if(replies.begin(), replies.end(), [](const QNetworkReply *reply) {
        return reply->url().path().contains(QLatin1String("conversation-visibility")) && !reply->isFinished();
    });
}
} // namespace

std::unique_ptr<TolvarService> TestTolvarDirectory::connectedService() {
    // Eight frames are the four directory calls and their four answers. They are counted on the
    // fake's side, where an answer can be recorded before the service has read it, so `settle` has
    // to come last.
    auto service = m_bench->makeService();
    if (!ServiceBench::signInDemo(*service) || !TestWait::until([&service] { return service->isConnected(); }, 20000) ||
        !TestWait::until([this] { return messaging().frames().size() >= 8; }, 20000) || !settle(*service))
        return nullptr;
    return service;
}

bool TestTolvarDirectory::reload(TolvarService &service) {
    // Taken before `refresh()` so that the new calls count: with 10 frames recorded so far, the
    // wait is for 18.
    const qsizetype frames = messaging().frames().size();
    service.refresh();
    return TestWait::until([&] { return messaging().frames().size() >= frames + 8; }, 20000) && settle(service);
}

// A key keeps the digits 0 to 9, and exactly ten digits gain a leading 1. No length is refused
// here, unlike in `smsNumberForAddress`.
void TestTolvarDirectory::normalizePhone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("no digits") << QStringLiteral("call me (ext.)") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ten digits with blanks, brackets, dashes")
        << QStringLiteral("(555) 201-3344") << QStringLiteral("15552013344");
    QTest::newRow("ten digits with dots") << QStringLiteral("555.201.3344") << QStringLiteral("15552013344");
    // The leading 1 is already there and must not be added a second time.
    QTest::newRow("eleven digits unchanged") << QStringLiteral("+1 555 201 3344") << QStringLiteral("15552013344");
    QTest::newRow("eleven digits not starting with 1")
        << QStringLiteral("+44 20 7946 0958") << QStringLiteral("442079460958");
    // One digit short of the ten that gain a 1, so the digits are kept as they are.
    QTest::newRow("nine digits unchanged") << QStringLiteral("55-520-1334") << QStringLiteral("555201334");
    QTest::newRow("other scripts' digits are not digits") << QStringLiteral("٥٥٥١٢٣٤٥٦٧") << QString();
}

void TestTolvarDirectory::normalizePhone() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(TolvarService::normalizePhone(text), key);
}

// Ascending order compares without case, descending order by character code. In both, rows that
// compare equal keep their input order.
void TestTolvarDirectory::sortedRows_data() {
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("names ignore case") << parse(R"([{"n":"bob"},{"n":"Alice"},{"n":"carol"}])") << false
                                       << QStringList{"Alice", "bob", "carol"};
    // `a` and `A` are equal here, so the names alone cannot show that the sort is stable; the key
    // `i` does.
    QTest::newRow("ascending keeps a and A in input order")
        << parse(R"([{"n":"a","i":1},{"n":"A","i":2},{"n":"a","i":3}])") << false << QStringList{"a", "A", "a"};
    // b is 98, a is 97 and B is 66, so B comes last. Ignoring case would put the two letters b
    // together.
    QTest::newRow("descending by character code")
        << parse(R"([{"n":"a"},{"n":"B"},{"n":"b"}])") << true << QStringList{"b", "a", "B"};
    // A missing key is read as an empty text, so the row with `x` ties with the row whose `n` is
    // empty, and both stay behind the date in input order.
    QTest::newRow("descending puts a missing key last")
        << parse(R"([{"x":1},{"n":"2026-01-01"},{"n":""}])") << true << QStringList{"2026-01-01", "", ""};
    // The 3 becomes a row without keys instead of being left out, so the result has as many rows
    // as the input.
    QTest::newRow("non-objects are empty rows") << parse(R"([3,{"n":"z"}])") << false << QStringList{"", "z"};
}

void TestTolvarDirectory::sortedRows() {
    QFETCH(QJsonArray, rows);
    QFETCH(bool, descending);
    QFETCH(QStringList, order);
    const QVariantList sorted = TolvarService::sortedRows(rows, QStringLiteral("n"), descending);
    QCOMPARE(column(sorted, "n"), order);
    // `QByteArray` makes this a comparison of text and not of pointers. The tag has to match the
    // row name in `sortedRows_data` exactly, or the extra check is passed over in silence.
    if (QTest::currentDataTag() == QByteArray("ascending keeps a and A in input order"))
        QCOMPARE(column(sorted, "i"), (QStringList{"1", "2", "3"}));
    if (QTest::currentDataTag() == QByteArray("descending puts a missing key last"))
        QCOMPARE(column(sorted, "x"), (QStringList{"", "1", ""}));
}

// A system account is never eligible in these rows, even when `canJoinGroups` is true.
void TestTolvarDirectory::classification_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<bool>("system");
    QTest::addColumn<bool>("eligible");
    const QVariantMap canJoin{{"canJoinGroups", true}};
    const auto with = [&canJoin](const char *key, const QVariant &value) {
        // Works on a copy, so a key added for one case does not show up in the next.
        QVariantMap row = canJoin;
        row.insert(QLatin1String(key), value);
        return row;
    };
    QTest::newRow("teammate who can join") << canJoin << false << true;
    // Joining needs a real boolean: neither the text `true` nor the number 1 is enough.
    QTest::newRow("can join as text") << QVariantMap{{"canJoinGroups", "true"}} << false << false;
    QTest::newRow("can join as number") << QVariantMap{{"canJoinGroups", 1}} << false << false;
    QTest::newRow("can join missing") << QVariantMap() << false << false;
    QTest::newRow("isSystem true") << with("isSystem", true) << true << false;
    // `isSystem` is converted instead of being taken strictly: `QVariant` turns the text `false`
    // into false and the number 1 into true.
    QTest::newRow("isSystem text false") << with("isSystem", "false") << false << true;
    QTest::newRow("isSystem number") << with("isSystem", 1) << true << false;
    QTest::newRow("role SyStEm") << with("role", "SyStEm") << true << false;
    QTest::newRow("category System") << with("category", "System") << true << false;
    // The role must match as a whole word, whatever its case; a word that merely begins with
    // `system` does not count.
    QTest::newRow("role systems") << with("role", "systems") << false << true;
}

void TestTolvarDirectory::classification() {
    QFETCH(QVariantMap, row);
    QFETCH(bool, system);
    QFETCH(bool, eligible);
    QCOMPARE(TolvarService::isSystemUser(row), system);
    QCOMPARE(TolvarService::isGroupEligible(row), eligible);
}

void TestTolvarDirectory::connectionLoadsTheDirectory() {
    auto service = connectedService();
    QVERIFY(service);
    QTRY_COMPARE(service->property("senders").toList().size(), 1);
    QCOMPARE(column(service->property("users").toList(), "name"),
             (QStringList{"Alice Moreau", "Bob Martin", "Carol Ng"}));
    QCOMPARE(column(service->property("rooms").toList(), "id"), (QStringList{"302", "301"}));
    // The conversation keeps the number as the server wrote it, while the sender ids below are
    // normalised.
    QCOMPARE(column(service->property("smsParties").toList(), "phone"), QStringList{"(555) 201-3344"});
    QCOMPARE(column(service->property("senders").toList(), "senderId"), QStringList{"15550102000"});
    QCOMPARE(service->property("teamUnread").toInt(), 1);
    QCOMPARE(service->property("smsUnread").toInt(), 2);
    const QVariantMap alice = service->property("users").toList().first().toMap();
    QCOMPARE(alice.value("role").toString(), QStringLiteral("supervisor"));
    // The presence snapshot follows the directory.
    QTRY_COMPARE(service->property("users").toList().first().toMap().value("lastSeen").toString(),
                 QStringLiteral("2026-12-14T11:59:50.000Z"));
    // Needs no wait of its own: the one above has shown that the snapshot was applied.
    QCOMPARE(service->property("users").toList().first().toMap().value("presence").toString(),
             QStringLiteral("offline"));
}

void TestTolvarDirectory::users() {
    // Set before the connection, whose first load reads it. Of the twelve rows five are published:
    // the current user, the blank id, the missing id, the second `bob-1` and the three system
    // accounts are left out.
    messaging().setResult(QStringLiteral("getAllUsers"), parse(R"([
        {"id": 17, "name": "Me"},
        {"id": "  ", "name": "Blank"},
        {"name": "No id"},
        {"id": "bob-1", "name": " bob "},
        {"id": 42, "name": "   "},
        {"id": "bob-1", "name": "Second Bob"},
        {"id": 43, "name": 7},
        {"id": "a", "name": "Alice"},
        {"id": "s1", "name": "Robot", "role": "SYSTEM"},
        {"id": "s2", "name": "Bot", "category": "sYsTeM"},
        {"id": "s3", "name": "Daemon", "isSystem": true},
        {"id": "c", "name": "carol"}
    ])"));
    auto service = connectedService();
    QVERIFY(service);
    const QVariantList users = service->property("users").toList();
    // The order follows the name shown, without case, so 42 and 43 come last through their
    // placeholders. A blank name and the number 7 do not count as names.
    QCOMPARE(column(users, "id"), (QStringList{"a", "bob-1", "c", "42", "43"}));
    QCOMPARE(column(users, "name"), (QStringList{"Alice", "bob", "carol", "Team member 42", "Team member 43"}));
    // Sent as the number 42 but published as text, so ids can be compared whichever form the
    // server uses.
    QCOMPARE(users.at(3).toMap().value("id").typeId(), QMetaType::QString);
    // System accounts stay known by name.
    QCOMPARE(column(service->storedUsers(), "id"), (QStringList{"a", "bob-1", "s2", "c", "s3", "s1", "42", "43"}));
}

void TestTolvarDirectory::conversationsNewestFirst_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("rooms") << QStringLiteral("getAllRooms") << QByteArray("rooms");
    QTest::newRow("SMS parties") << QStringLiteral("getUserSmsPartiesV2") << QByteArray("smsParties");
}

void TestTolvarDirectory::conversationsNewestFirst() {
    QFETCH(QString, method);
    QFETCH(QByteArray, property);
    // The same rows serve both lists, as they carry an `id` and a `phone`. The dates share one ISO
    // format and so sort as text: 3, then 5, then 1 and 4 with the same time in input order, and
    // last 2, which has no date.
    messaging().setResult(method, parse(R"([
        {"id": 1, "phone": "1", "latest": "2026-12-01T08:00:00.000Z"},
        {"id": 2, "phone": "2"},
        {"id": 3, "phone": "3", "latest": "2026-12-03T08:00:00.000Z"},
        {"id": 4, "phone": "4", "latest": "2026-12-01T08:00:00.000Z"},
        {"id": 5, "phone": "5", "latest": "2026-12-02T08:00:00.000Z"}
    ])"));
    auto service = connectedService();
    QVERIFY(service);
    QCOMPARE(column(service->property(property.constData()).toList(), "id"), (QStringList{"3", "5", "1", "4", "2"}));
}

void TestTolvarDirectory::senders_data() {
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QStringList>("numbers");
    // The four ids normalise to 15550102000. The three rows without a label merge into one and the
    // row labelled `Other` stays, so a number can be listed twice when the labels differ.
    QTest::newRow("normalised and deduplicated")
        << QJsonValue(parse(R"([{"senderId":"(555) 010-2000"},{"senderId":"555.010.2000"},
                                {"senderId":"555 010 2000","label":"Other"},{"senderId":"+1-555-010-2000"}])"))
        << QStringList{"15550102000", "15550102000"};
    // `none` and the missing id leave no digits to send from. 12345 stays: five digits are enough
    // for a sender.
    QTest::newRow("no digits dropped") << QJsonValue(parse(R"([{"senderId":"none"},{},{"senderId":"12345"}])"))
                                       << QStringList{"12345"};
    // 5550102000 is above 4294967295, the largest unsigned 32-bit value, so it must not pass
    // through an `int` on its way to text.
    QTest::newRow("number sender id") << QJsonValue(parse(R"([{"senderId":5550102000}])"))
                                      << QStringList{"15550102000"};
    // Unlike the teammates and rooms in `failedCallsKeepTheLists`, the senders are cleared by a
    // result that is not an array.
    QTest::newRow("object result empties") << QJsonValue(QJsonObject{{"senderId", "5550102000"}}) << QStringList();
}

void TestTolvarDirectory::senders() {
    QFETCH(QJsonValue, result);
    QFETCH(QStringList, numbers);
    auto service = connectedService();
    QVERIFY(service);
    // One sender is there to begin with, so an empty list later shows that it was cleared and not
    // that none was ever loaded.
    QCOMPARE(service->property("senders").toList().size(), 1);
    // Set after the connection, so it is the reload that brings the change.
    messaging().setResult(QStringLiteral("getSmsSenders"), result);
    QVERIFY(reload(*service));
    QTRY_COMPARE(column(service->property("senders").toList(), "senderId"), numbers);
}

void TestTolvarDirectory::failedCallsKeepTheLists() {
    auto service = connectedService();
    QVERIFY(service);
    // `QVariantList` is implicitly shared, so these copies keep their rows even if the service
    // replaces its own lists.
    const QVariantList users = service->property("users").toList();
    const QVariantList rooms = service->property("rooms").toList();
    const QVariantList senders = service->property("senders").toList();
    const QJsonObject failure{{"error", QJsonObject{{"code", 1}}}};
    for (const char *method : {"getAllUsers", "getAllRooms", "getUserSmsPartiesV2", "getSmsSenders"})
        messaging().setMethod(QLatin1String(method), [failure](const QJsonArray &) { return failure; });
    // Error answers are frames as well, so `reload` ends normally although none of the four calls
    // succeeded.
    QVERIFY(reload(*service));
    QTRY_COMPARE(service->property("error").toString(), QStringLiteral("Tolvar could not complete the request."));
    QCOMPARE(service->property("users").toList(), users);
    QCOMPARE(service->property("rooms").toList(), rooms);
    QCOMPARE(service->property("senders").toList(), senders);

    // A result of the wrong type changes users and conversations, but not senders, not at all.
    for (const char *method : {"getAllUsers", "getAllRooms", "getUserSmsPartiesV2"})
        messaging().setResult(QLatin1String(method), QJsonObject{{"id", 1}});
    // `getSmsSenders` still fails as set above, so this reload gets its four answers too.
    QVERIFY(reload(*service));
    QCOMPARE(service->property("users").toList(), users);
    QCOMPARE(service->property("rooms").toList(), rooms);
}

void TestTolvarDirectory::secondLoadDropsFirstConversationLists() {
    auto service = connectedService();
    QVERIFY(service);
    const QVariantList rooms = service->property("rooms").toList();
    const QVariantList parties = service->property("smsParties").toList();
    // The first reload's answers carry new lists; the second reload's stay unanswered.
    QHash<QString, int> calls;
    // Makes one handler per method. The counters are shared by reference, while the parsed rows
    // belong to the handler and so outlive this call.
    const auto answer = [&calls](const QString &method, const char *json) {
        return [&calls, method, result = parse(json)](const QJsonArray &) -> std::optional<QJsonObject> {
            // The first call of a method gets its rows. Later calls get no frame at all, which
            // keeps the second load pending for the rest of the test.
            if (++calls[method] > 1)
                return std::nullopt;
            return QJsonObject{{"result", result}};
        };
    };
    messaging().setMethod("getAllUsers", answer("getAllUsers", R"([{"id":"n","name":"New teammate"}])"));
    messaging().setMethod("getAllRooms", answer("getAllRooms", R"([{"id":900,"latest":"2027"}])"));
    messaging().setMethod("getUserSmsPartiesV2", answer("getUserSmsPartiesV2", R"([{"phone":"900"}])"));
    messaging().setMethod("getSmsSenders", answer("getSmsSenders", R"([{"senderId":"9009009000"}])"));

    const qsizetype frames = messaging().frames().size();
    service->refresh();
    // No event is handled between the two calls, so the second load has started before an answer
    // of the first one is read.
    service->refresh();
    // Four calls answered, four withheld, and one presence snapshot with its answer (the second waits for it).
    QTRY_COMPARE(messaging().frames().size(), frames + 14);
    // Senders and teammates of the first load are still taken, with 9009009000 becoming
    // 19009009000 on the way.
    QTRY_COMPARE(column(service->property("senders").toList(), "senderId"), QStringList{"19009009000"});
    QCOMPARE(column(service->property("users").toList(), "name"), QStringList{"New teammate"});
    // Room 900 and SMS party 900 were answered as well, but for a load that a newer one has
    // replaced, so the earlier conversation lists stay.
    QCOMPARE(service->property("rooms").toList(), rooms);
    QCOMPARE(service->property("smsParties").toList(), parties);
}

void TestTolvarDirectory::hiddenConversationsReloadedWithTheSocket() {
    auto service = connectedService();
    QVERIFY(service);
    QCOMPARE(column(service->property("rooms").toList(), "id"), (QStringList{"302", "301"}));
    // The first walk is over: its answers store the set as the service holds it, over what is written here.
    auto &visibility = m_bench->fake().chatApi().visibility();
    // Both conditions are needed. A request the fake has received may still be without its answer
    // in the service, and having no unanswered request could also mean that none was sent yet.
    QVERIFY(TestWait::until(
        [&] {
            return !visibility.received("team").isEmpty() && !visibility.received("sms").isEmpty() &&
                   unansweredVisibility(*service) == 0;
        },
        20000));
    const QString prefix = service->chatSettingsPrefix();
    QVERIFY(prefix.startsWith(QLatin1String("tolvar/chat/")));
    // 12 characters for `tolvar/chat/`, 64 for the part that follows and one more before the name
    // of the setting: 77 in all.
    QCOMPARE(prefix.size(), int(qstrlen("tolvar/chat/")) + 64 + 1);
    // An entry is a kind and an id, and the SMS one uses the normalised number, 15552013344 for
    // `(555) 201-3344`. The service does not look at this write while it stays connected; it reads
    // the set again with the next socket.
    QSettings().setValue(prefix + "hiddenConversations", QStringList{"team:301", "sms:15552013344"});
    // The server hides them too, so the visibility walk after the reload keeps them hidden.
    visibility.setHidden("team", {"301"});
    visibility.setHidden("sms", {"15552013344"});

    messaging().drop();
    // The loss has to be seen first, or the next wait could be met by the connection that is about
    // to end.
    QTRY_VERIFY(!service->isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 20000);
    QTRY_COMPARE(column(service->property("rooms").toList(), "id"), QStringList{"302"});
    QCOMPARE(service->property("smsParties").toList(), QVariantList());
    // This was 1 with both rooms listed, so unread messages of a hidden room are not counted.
    QCOMPARE(service->property("teamUnread").toInt(), 0);
}

// The visibility walk of the first connection is answered only once the socket came back, the conversations hidden
// meanwhile were read again and the new walk confirmed them: the older answers must not show them again.
void TestTolvarDirectory::visibilityAnswersOfTheFormerSocketAreDropped() {
    auto &visibility = m_bench->fake().chatApi().visibility();
    // One hold for the request about team rooms and one for SMS, placed before the connection that
    // sends them.
    visibility.holdNext();
    visibility.holdNext();
    auto service = connectedService();
    QVERIFY(service);
    QVERIFY(TestWait::until([&] { return visibility.heldCount() == 2; }, 20000));
    const QString prefix = service->chatSettingsPrefix();
    QSettings().setValue(prefix + "hiddenConversations", QStringList{"team:301", "sms:15552013344"});
    visibility.setHidden("team", {"301"});
    visibility.setHidden("sms", {"15552013344"});
    const auto unanswered = [&] { return unansweredVisibility(*service); };

    messaging().drop();
    QTRY_VERIFY(!service->isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(service->isConnected(), 20000);
    // The four requests are the two held ones and the two of the new walk. With two still
    // unanswered, the new walk is over and the held answers are open.
    QVERIFY(TestWait::until([&] { return visibility.received().size() >= 4 && unanswered() == 2; }, 20000));
    QCOMPARE(visibility.heldCount(), 2);
    QTRY_COMPARE(column(service->property("rooms").toList(), "id"), QStringList{"302"});
    QCOMPARE(service->property("smsParties").toList(), QVariantList());

    QCOMPARE(visibility.releaseHeld(), 2);
    // The late answers have to reach the service before the lists are compared, or unchanged lists
    // would prove nothing.
    QVERIFY(TestWait::until([&] { return unanswered() == 0; }, 20000));
    QVERIFY(settle(*service));
    QCOMPARE(column(service->property("rooms").toList(), "id"), QStringList{"302"});
    QCOMPARE(service->property("smsParties").toList(), QVariantList());
    // The saved set must survive too: a late answer that emptied it would bring the conversations
    // back at the next connection, even if the lists looked right now.
    QCOMPARE(QSettings().value(prefix + "hiddenConversations").toStringList().size(), 2);
}

// `publishedListsChangeWithTheirRows` is defined after this point; its declaration among the slots
// is all that the macro and the moc output need.
TOLVAR_TEST_MAIN(TestTolvarDirectory)
#include "tst_TolvarDirectory.moc"

// Each list is kept between reads, and its own signal comes only with a `changed` that changed its rows.
void TestTolvarDirectory::publishedListsChangeWithTheirRows() {
    auto service = connectedService();
    QVERIFY(service);
    // Late changes have to be over before the spies are made. The presence snapshot changes the
    // teammates after the directory is loaded and would be counted below.
    QTRY_COMPARE(service->property("users").toList().first().toMap().value("presence").toString(),
                 QStringLiteral("offline"));
    // Conversations hidden by an earlier sign-in come back once the server's visibility is known.
    QTRY_COMPARE(service->property("rooms").toList().size(), 2);
    QTRY_COMPARE(service->property("smsParties").toList().size(), 1);
    QVERIFY(settle(*service));
    // The order of these pairs is the order of the four numbers compared below.
    const std::pair<const char *, const char *> lists[] = {{"users", SIGNAL(usersChanged())},
                                                           {"rooms", SIGNAL(roomsChanged())},
                                                           {"smsParties", SIGNAL(smsPartiesChanged())},
                                                           {"messages", SIGNAL(messagesChanged())}};
    // A `QSignalSpy` can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto &[property, signal] : lists) {
        // Two reads share their rows: a script touching elements one by one costs no rebuild.
        QVERIFY(service->property(property).toList().isSharedWith(service->property(property).toList()));
        spies.push_back(std::make_unique<QSignalSpy>(service.get(), signal));
    }
    // The spies are not cleared between steps, so an expected value below includes the changes of
    // the steps before it.
    const auto counts = [&spies] {
        QList<int> values;
        for (const auto &spy : spies)
            values.append(int(spy->count()));
        return values;
    };
    // Holding this copy keeps its storage alive, so the later `isSharedWith` compares with these
    // very rows.
    const QVariantList users = service->property("users").toList();

    // First a `changed` without new rows, then a reload with the same answers: neither may lead to
    // a signal of a list.
    emit service->changed();
    QVERIFY(reload(*service));
    QCOMPARE(counts(), (QList<int>{0, 0, 0, 0}));
    // Equal contents would not be enough: the service must have kept its list instead of putting
    // an equal one in its place.
    QVERIFY(service->property("users").toList().isSharedWith(users));

    messaging().setResult(QStringLiteral("getAllRooms"), parse(R"([{"id": 900, "latest": "2027"}])"));
    QVERIFY(reload(*service));
    // The reload asks for the four lists again, but the rooms alone have new rows.
    QTRY_COMPARE(counts(), (QList<int>{0, 1, 0, 0}));
    QCOMPARE(column(service->property("rooms").toList(), "id"), QStringList{"900"});

    // Bob comes online: the teammates change, nothing else does.
    messaging().notify(
        QStringLiteral("updatePresence"),
        QJsonArray{QJsonValue(QJsonArray{QJsonObject{{"user", 21}, {"stat", 2}, {"seen", "2026-12-14T12:05:00Z"}}})});
    QTRY_COMPARE(counts(), (QList<int>{1, 1, 0, 0}));
    // Bob is at index 1 because the teammates are sorted by name: Alice, Bob, Carol.
    QCOMPARE(service->property("users").toList().at(1).toMap().value("presence").toString(), QStringLiteral("online"));

    service->signOut();
    // Teammates, rooms and SMS parties are emptied and add one signal each. The messages were
    // empty already, so their count stays at 0.
    QTRY_COMPARE(counts(), (QList<int>{2, 2, 1, 0}));
    for (const auto &[property, signal] : lists)
        QCOMPARE(service->property(property).toList(), QVariantList());
}
