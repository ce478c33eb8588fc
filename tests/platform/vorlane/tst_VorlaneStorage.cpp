/*
 * Runs two in-process peers, Alice and Bob, against the test switchboard and checks what Bob's
 * stores hold when writing fails, when a file is damaged and after a restart. Tests usually start
 * a RegisteredPair, drive both cores with until(), and compare the lines a StorageWatch gathers
 * with what a separate Reader connection finds in the database. A WatchedNetwork lets a test look
 * into the store at the moment an answer leaves. Where a second peer opens the same folder, the
 * first is stopped and destroyed beforehand, so inner blocks and declaration order matter.
 */
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <unistd.h>

#include "desktop/WholeFile.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/SipMessage.hpp>
#include <vorlane/SipNetwork.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>

using State = vorlane::ChatMessage::State;
using vorlane::StorageProblem;

namespace {

// The same domain is written out in the SQL of the earlier call history and in the settings file
// checks, so a change here has to be made there too.
constexpr const char *kDomain = "storage.test";

// What the cores told of their stores, as "<problem> <store>" lines, with the detail of the last one.
struct StorageWatch : vorlane::CoreListener {
    QStringList lines;
    QString lastDetail;
    void onStorageProblem(const std::shared_ptr<vorlane::Core> &, StorageProblem problem, const std::string &store,
                          const std::string &detail) override {
        // Indexed by the numeric value of the problem, so the order of the words has to follow the
        // order in StorageProblem, and a further value there needs a further word here.
        static const char *const names[] = {"damaged", "failed", "resumed"};
        // Tests compare whole lines, for example "failed chat.db", and count them to prove that a
        // problem is told once and not again for each failed write.
        lines << QStringLiteral("%1 %2").arg(QLatin1String(names[int(problem)]), QString::fromStdString(store));
        lastDetail = QString::fromStdString(detail);
    }
};

// The switchboard, with a look at each message the core sends before it leaves.
class WatchedNetwork final : public vorlane::SipNetwork {
public:
    // May be empty, in which case messages simply pass through. The tests set it only once the
    // pair is ready, so registration traffic does not reach it.
    std::function<void(const vorlane::SipMessage &)> sending;

    void attach(const std::string &id, const std::weak_ptr<vorlane::SipEndpoint> &endpoint) override {
        m_inner->attach(id, endpoint);
    }
    void detach(const std::string &id) override { m_inner->detach(id); }
    // The hook runs before the message is handed on. A query made inside it therefore shows the
    // store as it was when the answer was about to leave, which is what the "stored before" tests
    // rest on.
    void send(const vorlane::SipMessage &message) override {
        if (sending)
            sending(message);
        m_inner->send(message);
    }
    [[nodiscard]] int requestTimeoutMs() const override { return m_inner->requestTimeoutMs(); }
    [[nodiscard]] bool findMeeting(const std::string &uri, std::string &subject) const override {
        return m_inner->findMeeting(uri, subject);
    }

private:
    std::shared_ptr<vorlane::SipNetwork> m_inner = vorlane::Switchboard::instance().network();
};

// A connection of the test's own to a database file; closed with the object.
class Reader {
public:
    // The connection gets a random name because Qt registers connections by name, and adding one
    // under a name in use would replace the other. Only the name is kept as a member, since a
    // stored handle would still be in use when the destructor removes the connection.
    explicit Reader(const QString &path)
        : m_name(QUuid::createUuid().toString()) {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Reader() {
        // The handle here is a temporary that is gone at the end of the statement, so no copy is
        // left when removeDatabase() runs. The false keeps Qt from opening the connection again
        // just to close it.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Gives the first column of the first row. A query that fails or returns no row gives -1, so
    // an unreadable table cannot pass for an empty one, which COUNT(*) reports as 0.
    int count(const QString &sql) const {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }

private:
    QString m_name;
};

// The connection the core itself holds to that database file.
QSqlDatabase coreConnection(const QString &path) {
    for (const QString &name : QSqlDatabase::connectionNames()) {
        auto db = QSqlDatabase::database(name, false);
        // The path is compared as text, so callers have to spell it as the core did. When nothing
        // matches, the invalid connection returned below makes the queries in fillUp() fail.
        if (name.startsWith(QLatin1String("vorlane-")) && db.databaseName() == path)
            return db;
    }
    return {};
}

// Iterates both peers until `done`, ten seconds at most.
bool bothUntil(VorlanePeer &alice, VorlanePeer &bob, const std::function<bool()> &done) {
    // Both cores are iterated before each check because an exchange needs both sides: a request
    // from Alice gets its answer only when Bob's core runs too. The result is false when the time
    // runs out.
    return TestWait::until(
        [&] {
            alice.iterate();
            bob.iterate();
            return done();
        },
        10000);
}

// A null account counts as not registered, so the wait in RegisteredPair can run even if adding an
// account gave nothing.
bool registered(const std::shared_ptr<vorlane::Account> &account) {
    return account && account->getState() == vorlane::RegistrationState::Ok;
}

// Declared ahead of its definition because roomToBob() below already uses it.
std::shared_ptr<vorlane::Address> address(const std::string &user);

// Alice and Bob, registered: Bob in `bobFolder` (a fresh one when empty), on `network` when given, with `listener`
// on his core from its start.
struct RegisteredPair {
    // Leaves ready false when a core does not start or an account does not register in time, so
    // each test checks it before going on. Only Bob's peer is given the network, so a
    // WatchedNetwork sees what Bob sends and not what Alice sends. The listener is added after
    // start() but before the accounts; the damage tests add theirs before start() instead.
    explicit RegisteredPair(const QString &bobFolder = QString(),
                            const std::shared_ptr<vorlane::SipNetwork> &network = nullptr,
                            const std::shared_ptr<vorlane::CoreListener> &listener = nullptr)
        : bob(bobFolder, vorlane::CoreEnvironment{network, nullptr}) {
        if (!alice.start() || !bob.start())
            return;
        if (listener)
            bob.core()->addListener(listener);
        aliceAccount = alice.addAccount("alice", kDomain, "secret");
        bobAccount = bob.addAccount("bob", kDomain, "secret");
        ready = until([&] { return registered(aliceAccount) && registered(bobAccount); });
    }
    // Iterates both peers until `done`, ten seconds at most.
    bool until(const std::function<bool()> &done) { return bothUntil(alice, bob, done); }
    // A chat room of Alice's with Bob.
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> roomToBob() const {
        auto params = alice.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(aliceAccount);
        return alice.core()->createChatRoom(params, {address("bob")});
    }
    // Stops Bob's core, so that a peer started over his folder finds his stores closed.
    void stopBob() {
        bob.core()->stop();
        bob.iterate();
    }

    // Members are destroyed in reverse order, so the account handles are released before the peers
    // whose cores they came from.
    VorlanePeer alice;
    VorlanePeer bob;
    std::shared_ptr<vorlane::Account> aliceAccount;
    std::shared_ptr<vorlane::Account> bobAccount;
    bool ready = false;
};

// A 4 MiB tmpfs over the folder while the object lives; none where the machine does not let the test mount one.
class SmallTmpfs {
public:
    // Mounting needs root, so for another user the call is not even tried. Root may be refused as
    // well, for instance in a container; either way mounted() is false and the caller skips its
    // test.
    explicit SmallTmpfs(const QString &folder)
        : m_mountPoint(QFile::encodeName(folder)) {
        m_mounted = ::geteuid() == 0 && ::mount("tolvar-test", m_mountPoint.constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallTmpfs() {
        // MNT_DETACH takes the mount out of the tree at once even if a file in it is still open,
        // where a plain unmount would fail as busy. Callers declare this object after their
        // QTemporaryDir, so the mount is gone before the folder is removed.
        if (m_mounted)
            ::umount2(m_mountPoint.constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    QByteArray m_mountPoint;
    bool m_mounted = false;
};

// Limits the database to the pages it has, as a full disk would.
void fillUp(const QString &path, bool full) {
    // SQLite keeps max_page_count per connection, so the limit has to be set on the core's own
    // connection; set through a Reader it would not hold the core back. A failed check in here
    // returns from this helper only, and the calling test runs on.
    QSqlQuery query(coreConnection(path));
    if (!full) {
        QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
        return;
    }
    // The limit becomes the present size: a database of 20 pages may not grow to 21. Rows that
    // still fit into free room inside those pages are accepted, so the first refusal may come only
    // after several writes.
    QVERIFY(query.exec(QStringLiteral("PRAGMA page_count")) && query.next());
    const int pages = query.value(0).toInt();
    QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
}

// Takes what space the file system has left.
void fillDisk(const QString &path) {
    QFile file(path);
    // Unbuffered, so that the result of each write comes from the file system. With a buffer,
    // QFile would report bytes as written that the full disk has not taken.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (file.write(QByteArray(4096, 'f')) == 4096) {
    }
    // Single bytes take up what was too little for another whole block, so not even a small write
    // of the core finds room afterwards.
    while (file.write("f", 1) == 1) {
    }
}

// A file that cannot be opened gives the same empty array as an empty file, so comparing two
// results proves something only when one of them is known to have content.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the copy set aside for a damaged file, named after it with ".damaged-" and a suffix.
// SQLite's side files can be set aside under the same prefix, so names ending in -wal or -shm are
// passed over. Returns the full path of the first match, or an empty string when there is none.
QString damagedCopyIn(const QString &folder, const QString &name) {
    const auto copies = QDir(folder).entryList({name + QStringLiteral(".damaged-*")}, QDir::Files);
    for (const QString &copy : copies)
        if (!copy.endsWith(QLatin1String("-wal")) && !copy.endsWith(QLatin1String("-shm")))
            return QDir(folder).filePath(copy);
    return {};
}

// Each store's contents written through the core, and the table that holds them.
struct StoreKind {
    QString file;
    QString table;
    // The number `first` goes into the names and ids of the entries, so calls with separate ranges
    // do not collide: 0 with 400 gives call-0 to call-399, then 400 with 1 adds call-400.
    std::function<void(VorlanePeer &, int first, int count)> fill;
};

std::shared_ptr<vorlane::Address> address(const std::string &user) {
    return vorlane::Address::parse("sip:" + user + "@" + kDomain);
}

// Maps a file name to its table and to a way of filling it through the core's own interface. Names
// other than the first three fall through to the meeting table at the end, which the test data
// uses for meetings.db; a new store needs its own branch before that.
StoreKind storeKind(const QString &file) {
    if (file == QLatin1String("chat.db"))
        return {file, QStringLiteral("chat_event"), [](VorlanePeer &peer, int first, int count) {
                    // Here `first` picks the other party of the room and `count` the number of
                    // messages in it, so each call adds one room. The room needs the core's
                    // default account; the later starts in the damage test add none and rely on
                    // the one kept in the folder's settings.
                    auto params = peer.core()->createConferenceParams(nullptr);
                    params->enableChat(true);
                    params->setAccount(peer.core()->getDefaultAccount());
                    auto room = peer.core()->createChatRoom(params, {address("peer" + std::to_string(first))});
                    QVERIFY(room);
                    vorlane::TestChatRooms::fillMessages(room, count);
                }};
    if (file == QLatin1String("call-history.db"))
        return {file, QStringLiteral("call_log"), [](VorlanePeer &peer, int first, int count) {
                    std::list<std::shared_ptr<vorlane::CallLog>> logs;
                    for (int i = first; i < first + count; ++i) {
                        auto log =
                            std::make_shared<vorlane::CallLog>("call-" + std::to_string(i), vorlane::CallDir::Incoming,
                                                               address("bob"), address("caller" + std::to_string(i)));
                        log->setStatus(vorlane::CallStatus::Missed);
                        // Start times lie one second apart, so the logs have a definite order:
                        // entry 5 starts at 1700000005.
                        log->setStartDate(1700000000 + i);
                        logs.push_back(log);
                    }
                    vorlane::importCallLogs(*peer.core(), logs);
                }};
    if (file == QLatin1String("friends.db"))
        return {file, QStringLiteral("friend"), [](VorlanePeer &peer, int first, int count) {
                    // Each call makes a list of its own and adds it to the core before the
                    // contacts go in, so a second call does not touch the contacts of the first.
                    auto list = peer.core()->createFriendList();
                    peer.core()->addFriendList(list);
                    for (int i = first; i < first + count; ++i) {
                        auto contact = peer.core()->createFriend();
                        contact->setName("Contact " + std::to_string(i));
                        contact->setAddress(address("contact" + std::to_string(i)));
                        list->addFriend(contact);
                    }
                }};
    return {file, QStringLiteral("meeting"), [](VorlanePeer &peer, int first, int count) {
                std::list<std::shared_ptr<vorlane::ConferenceInfo>> infos;
                for (int i = first; i < first + count; ++i) {
                    auto info = std::make_shared<vorlane::ConferenceInfo>();
                    info->setUri(address("meeting" + std::to_string(i)));
                    info->setOrganizer(address("bob"));
                    info->setSubject("Meeting " + std::to_string(i));
                    // Meetings lie an hour apart: entry 2 is at 1700000000 + 7200.
                    info->setDateTime(1700000000 + i * 3600);
                    infos.push_back(info);
                }
                vorlane::importConferenceInformation(*peer.core(), infos);
            }};
}

// Passed through the test data as an int, because the column is declared as one, and cast back in
// the test.
enum class Damage { Truncated, Garbage, BrokenHeader };

// Spoils a store file in place. No core may have it open at that time, so callers stop and destroy
// their peer first.
void damage(const QString &path, Damage how) {
    QFile file(path);
    // ReadWrite rather than WriteOnly, since opening for writing alone would empty the file before
    // it could be cut or partly overwritten.
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // Insists on more than 4096 bytes, so that half the file still has content worth reading and
    // the 100 bytes of the broken header are only a small part of it.
    QVERIFY(size > 4096);
    switch (how) {
    case Damage::Truncated:
        QVERIFY(file.resize(size / 2));
        break;
    case Damage::Garbage: {
        // The noise has the exact length of the file, so only the content is wrong, not the size.
        QByteArray noise(int(size), '\0');
        for (char &c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(noise), size);
        break;
    }
    // An SQLite file begins with a header of 100 bytes. Just these are overwritten; the table data
    // behind them stays as it was.
    case Damage::BrokenHeader:
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(QByteArray(100, '\x5a')), qint64(100));
        break;
    }
}

} // namespace

// Qt Test runs the private slots as tests, except those with a special role: init() and cleanup()
// run around each test and each data row, and a slot ending in _data supplies the rows for the
// test of the same name.
class TestVorlaneStorage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messageIsStoredBeforeItsAnswer();
    void fullStoreRefusesMessagesAndResumes_data();
    void fullStoreRefusesMessagesAndResumes();
    void callIsStoredBeforeItsEndIsAnswered();
    void missedCallsOnAFullDiskAreWrittenOnceSpaceReturns();
    void callLogsKeepTheirReasonAndEarlierStoresOpen();
    void fullDiskLeavesTheSettingsFile();
    void damagedStoreIsKeptAndReplaced_data();
    void damagedStoreIsKeptAndReplaced();
    void damagedSettingsFileKeepsWhatIsReadable();
    void storeDamagedTwiceKeepsBothCopies();
};

// Starts each run from a reset switchboard that knows only Alice and Bob. The test that calls
// "nobody" depends on that name staying unknown here.
void TestVorlaneStorage::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addUser(kDomain, "alice", "secret");
    board.addUser(kDomain, "bob", "secret");
}

// The replacement write function refers to a local variable of its test. Clearing it here rather
// than at the end of that test covers a failed check too, which leaves the test function early but
// still leads to cleanup().
void TestVorlaneStorage::cleanup() {
    desktop::WholeFile::setWriteFunctionForTests({});
}

// Bob's store already holds each message when his 200 for it leaves.
void TestVorlaneStorage::messageIsStoredBeforeItsAnswer() {
    auto network = std::make_shared<WatchedNetwork>();
    RegisteredPair pair(QString(), network);
    QVERIFY(pair.ready);
    const QString chat = pair.bob.folder() + QStringLiteral("/chat.db");
    Reader reader(chat);
    QList<int> storedAtAnswer;
    network->sending = [&](const vorlane::SipMessage &message) {
        // The Reader is a connection of its own and sees only committed rows, so a message the
        // core has inserted but not yet committed would not be counted.
        if (message.isResponse() && message.method == "MESSAGE" && message.status == 200)
            storedAtAnswer << reader.count(QStringLiteral("SELECT COUNT(*) FROM chat_event WHERE outgoing = 0"));
    };
    auto room = pair.roomToBob();
    std::list<std::shared_ptr<vorlane::ChatMessage>> sent;
    for (int i = 0; i < 20; ++i) {
        sent.push_back(room->createMessageFromUtf8("message " + std::to_string(i)));
        sent.back()->send();
    }
    QVERIFY(pair.until([&] { return storedAtAnswer.size() == 20; }));
    // The first answer has to see 1 stored message, the second 2, the last 20. An answer sent
    // ahead of its own write would see one too few, and messages stored in a batch ahead of their
    // answers would show too many.
    for (int i = 0; i < storedAtAnswer.size(); ++i)
        QCOMPARE(storedAtAnswer[i], i + 1);
}

// A call history written before calls kept their reason opens with its calls as they were; a failed call's reason is
// stored and read back after a restart.
void TestVorlaneStorage::callLogsKeepTheirReasonAndEarlierStoresOpen() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("call-history.db"));
    {
        const QString name = QUuid::createUuid().toString();
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Builds a history at schema version 3, whose call_log has no reason column, with one call
        // of 42 seconds in it. The query for the reason further down works only if the core has
        // added that column on opening the file.
        for (const char *statement :
             {"CREATE TABLE call_log (call_id TEXT PRIMARY KEY, direction INTEGER NOT NULL, status INTEGER NOT NULL,"
              " local_address TEXT NOT NULL, remote_address TEXT NOT NULL, start_date INTEGER NOT NULL,"
              " duration INTEGER NOT NULL DEFAULT 0)",
              "CREATE INDEX call_log_start ON call_log (start_date)",
              "ALTER TABLE call_log ADD COLUMN conference_uri TEXT",
              "ALTER TABLE call_log ADD COLUMN conference_subject TEXT",
              "ALTER TABLE call_log ADD COLUMN chat_room TEXT",
              "INSERT INTO call_log (call_id, direction, status, local_address, remote_address, start_date, duration)"
              " VALUES ('earlier', 0, 0, 'sip:alice@storage.test', 'sip:bob@storage.test', 1700000000, 42)",
              "PRAGMA user_version = 3"})
            QVERIFY2(query.exec(QString::fromLatin1(statement)), statement);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Keyed by call id, because the test looks for particular calls and should not depend on the
    // order of the list.
    const auto logsOf = [](const std::shared_ptr<vorlane::Account> &account) {
        std::map<std::string, std::shared_ptr<vorlane::CallLog>> logs;
        for (const auto &log : account->getCallLogs())
            logs[log->getCallId()] = log;
        return logs;
    };
    std::string failedId;
    {
        VorlanePeer alice(folder.path());
        QVERIFY(alice.start());
        auto account = alice.addAccount("alice", kDomain, "secret");
        QVERIFY(alice.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, 10000));
        auto logs = logsOf(account);
        // The size is checked before the entries are used, since operator[] makes a null pointer
        // for an id that is not there.
        QCOMPARE(logs.size(), size_t(1));
        QCOMPARE(logs["earlier"]->getDuration(), 42);
        QCOMPARE(logs["earlier"]->getStatus(), vorlane::CallStatus::Success);
        QCOMPARE(logs["earlier"]->getReason(), vorlane::Reason::None);
        // Nobody of that name: the call fails, and its log says why.
        auto call = alice.core()->inviteAddressWithParams(address("nobody"), nullptr);
        QVERIFY(call);
        QVERIFY(alice.iterateUntil([&] { return call->getState() == vorlane::CallState::Released; }, 10000));
        failedId = call->getCallLog()->getCallId();
        QCOMPARE(call->getCallLog()->getReason(), vorlane::Reason::NotFound);
        // Read while Alice's core is still running, so the reason has to be in the file once the
        // call is released and not only after a clean stop.
        Reader reader(path);
        QCOMPARE(reader.count(QStringLiteral("SELECT reason FROM call_log WHERE call_id = '%1'")
                                  .arg(QString::fromStdString(failedId))),
                 int(vorlane::Reason::NotFound));
    }
    VorlanePeer again(folder.path());
    QVERIFY(again.start());
    auto account = again.addAccount("alice", kDomain, "secret");
    // The logs are read without waiting for the registration, so they have to come from the store.
    // Two are expected: the earlier call and the failed one.
    auto logs = logsOf(account);
    QCOMPARE(logs.size(), size_t(2));
    QCOMPARE(logs["earlier"]->getReason(), vorlane::Reason::None);
    QCOMPARE(logs[failedId]->getReason(), vorlane::Reason::NotFound);
    QCOMPARE(logs[failedId]->getStatus(), vorlane::CallStatus::Aborted);
}

// Bob's call history holds the missed call when his 487 leaves, and the answered call when his 200 for the
// caller's BYE leaves.
void TestVorlaneStorage::callIsStoredBeforeItsEndIsAnswered() {
    auto network = std::make_shared<WatchedNetwork>();
    RegisteredPair pair(QString(), network);
    QVERIFY(pair.ready);
    VorlanePeer &alice = pair.alice;
    VorlanePeer &bob = pair.bob;
    const auto both = [&](const std::function<bool()> &done) { return pair.until(done); };
    Reader reader(bob.folder() + QStringLiteral("/call-history.db"));
    // Counts by status, so the cancelled call is not counted again when the answered one is
    // checked.
    const auto stored = [&](vorlane::CallStatus status) {
        return reader.count(QStringLiteral("SELECT COUNT(*) FROM call_log WHERE status = %1").arg(int(status)));
    };
    QStringList atAnswers;
    network->sending = [&](const vorlane::SipMessage &message) {
        if (message.isResponse() && message.method == "INVITE" && message.status == 487)
            atAnswers << QStringLiteral("487 with %1 missed").arg(stored(vorlane::CallStatus::Missed));
        if (message.isResponse() && message.method == "BYE" && message.status == 200)
            atAnswers << QStringLiteral("BYE 200 with %1 answered").arg(stored(vorlane::CallStatus::Success));
    };
    const auto callBob = [&] { return alice.core()->inviteAddressWithParams(address("bob"), nullptr); };
    // Gives Bob's first call, or null while he has none, so that the wait below can poll it before
    // the invitation has arrived.
    const auto ringing = [&] {
        const auto calls = bob.core()->getCalls();
        return calls.empty() ? nullptr : calls.front();
    };
    auto cancelled = callBob();
    QVERIFY(both([&] { return cancelled->getState() == vorlane::CallState::OutgoingRinging; }));
    cancelled->terminate();
    // Waits for Bob's call list to be empty as well, not only for the 487; otherwise ringing()
    // could still return the cancelled call when the next one comes in.
    QVERIFY(both([&] { return !atAnswers.isEmpty() && bob.core()->getCallsNb() == 0; }));
    auto answered = callBob();
    QVERIFY(both([&] { return ringing() && ringing()->getState() == vorlane::CallState::IncomingReceived; }));
    QCOMPARE(ringing()->accept(), 0);
    QVERIFY(both([&] { return answered->getState() == vorlane::CallState::StreamsRunning; }));
    answered->terminate();
    QVERIFY(both([&] { return atAnswers.size() == 2; }));
    // Both the order and the number of the lines count: one 487 that found the missed call in the
    // store, then one 200 to the BYE that found the answered call.
    QCOMPARE(atAnswers, (QStringList{QStringLiteral("487 with 1 missed"), QStringLiteral("BYE 200 with 1 answered")}));
}

// Calls missed while the history cannot be written (its folder on a full tmpfs; a database at its page limit still
// has room in its pages for a few small rows) are kept and written once it can, with no call to prompt it.
void TestVorlaneStorage::missedCallsOnAFullDiskAreWrittenOnceSpaceReturns() {
    QTemporaryDir bobFolder;
    const SmallTmpfs tmpfs(bobFolder.path());
    if (!tmpfs.mounted())
        QSKIP("This machine does not let the test mount a tmpfs");
    {
        // Written after the mount, which would hide anything put into the folder earlier, and
        // before the core starts and reads it. A retry interval of 100 ms lets several attempts
        // fit into the ten seconds until() allows.
        QFile rc(bobFolder.filePath(QStringLiteral("vorlanerc")));
        QVERIFY(rc.open(QIODevice::WriteOnly) && rc.write("[misc]\nhistory_retry_ms=100\n") > 0);
    }
    const QString filler = bobFolder.filePath(QStringLiteral("filler"));
    const QString history = bobFolder.filePath(QStringLiteral("call-history.db"));
    auto watch = std::make_shared<StorageWatch>();
    constexpr int kMissedWhileFull = 3;
    {
        RegisteredPair pair(bobFolder.path(), nullptr, watch);
        QVERIFY(pair.ready);
        VorlanePeer &alice = pair.alice;
        VorlanePeer &bob = pair.bob;
        const auto both = [&](const std::function<bool()> &done) { return pair.until(done); };
        // Makes one missed call: Alice lets it ring at Bob's and hangs up. It returns only when
        // neither side has a call left, so the next one starts from a clean state, and gives false
        // if a step runs out of time.
        const auto missOne = [&] {
            auto call = alice.core()->inviteAddressWithParams(address("bob"), nullptr);
            if (!call || !both([&] { return call->getState() == vorlane::CallState::OutgoingRinging; }))
                return false;
            call->terminate();
            return both([&] { return bob.core()->getCallsNb() == 0 && alice.core()->getCallsNb() == 0; });
        };
        // One call is missed while there is still room, so the later totals are 1 + 3 = 4 and
        // cover a row written normally as well as those that had to wait.
        QVERIFY(missOne());
        fillDisk(filler);
        for (int i = 0; i < kMissedWhileFull; ++i)
            QVERIFY(missOne());
        QVERIFY(both([&] { return watch->lines.contains(QStringLiteral("failed call-history.db")); }));
        // Three calls could not be written, yet the failure is told a single time.
        QCOMPARE(watch->lines.count(QStringLiteral("failed call-history.db")), 1);
        // The logs are shown while they wait.
        QCOMPARE(int(pair.bobAccount->getCallLogs().size()), 1 + kMissedWhileFull);
        // Space returns: they are written without another call.
        QVERIFY(QFile::remove(filler));
        QVERIFY(both([&] { return watch->lines.contains(QStringLiteral("resumed call-history.db")); }));
        Reader reader(history);
        QCOMPARE(reader.count(QStringLiteral("SELECT COUNT(*) FROM call_log WHERE status = %1")
                                  .arg(int(vorlane::CallStatus::Missed))),
                 1 + kMissedWhileFull);
        pair.stopBob();
    }
    // A new peer over the same folder has only the files to go by, so finding all four logs shows
    // that none lived just in the memory of the first core.
    VorlanePeer bob(bobFolder.path());
    QVERIFY(bob.start());
    QCOMPARE(int(bob.core()->getAccountList().size()), 1);
    QCOMPARE(int(bob.core()->getAccountList().front()->getCallLogs().size()), 1 + kMissedWhileFull);
}

// A store that cannot write answers 500; every message answered 200 is kept, and writing resumes on its own.
void TestVorlaneStorage::fullStoreRefusesMessagesAndResumes_data() {
    // The page limit works on any machine. The tmpfs row also leaves no room for other files in
    // the folder, but is skipped where mounting is not possible.
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("the database at its page limit") << false;
    QTest::newRow("the data folder on a full tmpfs") << true;
}

void TestVorlaneStorage::fullStoreRefusesMessagesAndResumes() {
    QFETCH(bool, tmpfs);
    QTemporaryDir bobFolder;
    // Optional because only one of the rows mounts anything. It comes after bobFolder, so the
    // unmount happens before the folder is deleted.
    std::optional<SmallTmpfs> small;
    if (tmpfs && !small.emplace(bobFolder.path()).mounted())
        QSKIP("This machine does not let the test mount a tmpfs");
    const QString filler = bobFolder.filePath(QStringLiteral("filler"));
    auto watch = std::make_shared<StorageWatch>();
    std::list<std::shared_ptr<vorlane::ChatMessage>> delivered;
    std::list<std::shared_ptr<vorlane::ChatMessage>> refused;
    {
        RegisteredPair pair(bobFolder.path(), nullptr, watch);
        QVERIFY(pair.ready);
        const auto both = [&](const std::function<bool()> &done) { return pair.until(done); };
        auto room = pair.roomToBob();
        // Sends one message and waits until it is either delivered or refused. Both delivered
        // states count, since the message may already have moved on to the second when it is
        // looked at. Returns null when no answer came in time.
        const auto sendOne = [&](const std::string &text) {
            auto message = room->createMessageFromUtf8(text);
            message->send();
            const bool answered = both([&] {
                const auto state = message->getState();
                return state == State::Delivered || state == State::DeliveredToUser || state == State::NotDelivered;
            });
            return answered ? message : nullptr;
        };
        QVERIFY(sendOne("before"));
        const QString chat = bobFolder.path() + QStringLiteral("/chat.db");
        if (tmpfs)
            fillDisk(filler);
        else
            fillUp(chat, true);
        // Messages may still fit into free room for a while, so the loop goes on until three are
        // refused, with 400 as the upper bound. Each message lands in exactly one of the two
        // lists, which the checks after the restart go through.
        for (int i = 0; i < 400 && refused.size() < 3; ++i) {
            auto message = sendOne("while full " + std::to_string(i));
            QVERIFY(message);
            (message->getState() == State::NotDelivered ? refused : delivered).push_back(message);
        }
        QCOMPARE(refused.size(), size_t(3));
        QVERIFY(both([&] { return watch->lines.contains(QStringLiteral("failed chat.db")); }));
        QCOMPARE(watch->lines.count(QStringLiteral("failed chat.db")), 1);
        // Space returns: the next message is stored without a restart.
        if (tmpfs)
            QVERIFY(QFile::remove(filler));
        else
            fillUp(chat, false);
        auto after = sendOne("after");
        QVERIFY(after);
        QCOMPARE(after->getState() == State::NotDelivered, false);
        delivered.push_back(after);
        QVERIFY(both([&] { return watch->lines.contains(QStringLiteral("resumed chat.db")); }));
        pair.stopBob();
    }
    VorlanePeer bob(bobFolder.path());
    QVERIFY(bob.start());
    const auto rooms = bob.core()->getChatRooms();
    QCOMPARE(rooms.size(), size_t(1));
    QStringList stored;
    // Events that carry no chat message give null here and are left out.
    for (const auto &event : rooms.front()->getHistoryEvents(0))
        if (auto message = event->getChatMessage())
            stored << QString::fromStdString(message->getUtf8Text());
    QVERIFY(stored.contains(QStringLiteral("before")));
    // This holds in both directions: what the sender was told is delivered has to be in the store
    // after the restart, and what was refused must not be, or sending it again would show it
    // twice.
    for (const auto &message : delivered)
        QVERIFY2(stored.contains(QString::fromStdString(message->getUtf8Text())), message->getUtf8Text().c_str());
    for (const auto &message : refused)
        QVERIFY(!stored.contains(QString::fromStdString(message->getUtf8Text())));
}

// On a full disk the settings file stays byte for byte as it was; the failure is told once, and the first
// write after space returns is told too.
void TestVorlaneStorage::fullDiskLeavesTheSettingsFile() {
    auto watch = std::make_shared<StorageWatch>();
    QTemporaryDir folder;
    // Held in an optional so that this peer can be destroyed in the middle of the test, before a
    // second one opens the same folder. The reference `bob` must not be used after
    // running.reset().
    std::optional<VorlanePeer> running(std::in_place, folder.path());
    VorlanePeer &bob = *running;
    QVERIFY(bob.start());
    bob.core()->addListener(watch);
    auto account = bob.addAccount("bob", kDomain, "secret");
    QVERIFY(bob.iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }));
    auto config = bob.core()->getConfig();
    // Writes out everything pending first, so that the bytes read next are a settled state to
    // compare with after the failed writes.
    QCOMPARE(config->sync(), 0);
    const QByteArray before = readAll(bob.configPath());
    QVERIFY(before.contains("bob"));
    bool full = true;
    // Writes come back short before they fail. If the caller goes on with the rest of 100 bytes,
    // it gets 16 accepted six times and ENOSPC for the last 4, so the failure strikes with most of
    // the content already written. The flag is captured by reference, so clearing it later lets
    // writes through again.
    desktop::WholeFile::setWriteFunctionForTests([&full](int fd, const void *data, size_t size) -> ssize_t {
        if (!full)
            return ::write(fd, data, size);
        // A few bytes fit, then the device is full.
        if (size > 16)
            return ::write(fd, data, 16);
        errno = ENOSPC;
        return -1;
    });
    config->setString("misc", "note", "changed");
    QCOMPARE(config->sync(), -1);
    // The second attempt has to fail as well: the change is still waiting to be written and must
    // not be taken for saved after the first failure. The watch below still shows just one line
    // for both.
    QCOMPARE(config->sync(), -1);
    // The cause told is the full device's, in the system's words.
    QVERIFY(QString::fromStdString(config->getLastError()).contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    QCOMPARE(readAll(bob.configPath()), before);
    // The pattern needs a dot after the name, so it does not match the settings file itself but
    // would find a half-written file left beside it.
    QCOMPARE(QDir(bob.folder()).entryList({QStringLiteral("vorlanerc.*")}, QDir::Files), QStringList());
    QVERIFY(bob.iterateUntil([&] { return !watch->lines.isEmpty(); }));
    QCOMPARE(watch->lines, QStringList{QStringLiteral("failed vorlanerc")});
    full = false;
    QCOMPARE(config->sync(), 0);
    QVERIFY(readAll(bob.configPath()).contains("note=changed"));
    QVERIFY(bob.iterateUntil([&] { return watch->lines.size() == 2; }));
    QCOMPARE(watch->lines.last(), QStringLiteral("resumed vorlanerc"));
    // The account is still there at the next start, and registers.
    bob.core()->stop();
    bob.iterate();
    running.reset();
    VorlanePeer again(folder.path());
    QVERIFY(again.start());
    const auto accounts = again.core()->getAccountList();
    QCOMPARE(accounts.size(), size_t(1));
    QVERIFY(again.iterateUntil([&] { return accounts.front()->getState() == vorlane::RegistrationState::Ok; }));
}

void TestVorlaneStorage::damagedStoreIsKeptAndReplaced_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("how");
    // Four files with three kinds of damage make twelve rows, each run with a folder of its own.
    for (const char *file : {"chat.db", "call-history.db", "friends.db", "meetings.db"}) {
        QTest::addRow("%s cut in half", file) << QString::fromLatin1(file) << int(Damage::Truncated);
        QTest::addRow("%s filled with garbage", file) << QString::fromLatin1(file) << int(Damage::Garbage);
        QTest::addRow("%s with a broken header", file) << QString::fromLatin1(file) << int(Damage::BrokenHeader);
    }
}

// The damaged file is kept as it was, what can be read of it is carried over into a fresh store that works,
// and the user is told once.
void TestVorlaneStorage::damagedStoreIsKeptAndReplaced() {
    QFETCH(QString, file);
    QFETCH(int, how);
    const StoreKind kind = storeKind(file);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    // Enough entries to make the file larger than damage() insists on and to leave some of them in
    // the first half when it is cut.
    constexpr int kStored = 400;
    {
        VorlanePeer bob(folder.path());
        QVERIFY(bob.start());
        bob.addAccount("bob", kDomain, "secret", false);
        kind.fill(bob, 0, kStored);
        bob.core()->stop();
        bob.iterate();
    }
    {
        Reader reader(path);
        // At least, not exactly, this many: the table may hold rows besides the entries put in.
        QVERIFY(reader.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.table)) >= kStored);
    }
    damage(path, Damage(how));
    // Taken after the damage, as the copy the core sets aside has to match the spoiled file byte
    // for byte.
    const QByteArray damaged = readAll(path);
    auto watch = std::make_shared<StorageWatch>();
    {
        VorlanePeer bob(folder.path());
        // Added before start(), because a damaged store can be noticed while the core starts.
        bob.core()->addListener(watch);
        QVERIFY(bob.start());
        // The meetings are read when first needed: adding one reads them.
        kind.fill(bob, kStored, 1);
        QVERIFY(bob.iterateUntil([&] { return !watch->lines.isEmpty(); }));
        QCOMPARE(watch->lines, QStringList{QStringLiteral("damaged ") + file});
        const QString copy = damagedCopyIn(folder.path(), file);
        // For a damaged store the detail is the full path of the copy, which is how the user can
        // be told where it is.
        QCOMPARE(watch->lastDetail, copy);
        QCOMPARE(readAll(copy), damaged);
        bob.core()->stop();
        bob.iterate();
    }
    int rows = 0;
    {
        Reader reader(path);
        rows = reader.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.table));
    }
    // The new entry is there, with what the damaged file still had.
    QVERIFY2(rows >= 1, qPrintable(QString::number(rows)));
    // Only the file cut in half has to yield old entries; one row alone could be the new entry
    // itself. The other two kinds are held just to the new entry being there.
    if (Damage(how) == Damage::Truncated)
        QVERIFY2(rows > 1, "nothing was carried over from the readable half");
    // The fresh store is sound: the next start tells nothing.
    watch->lines.clear();
    VorlanePeer bob(folder.path());
    bob.core()->addListener(watch);
    QVERIFY(bob.start());
    kind.fill(bob, kStored + 1, 1);
    // That nothing is told cannot be waited for, so the core gets two iterations in which a late
    // notice would show up.
    bob.iterate();
    bob.iterate();
    QCOMPARE(watch->lines, QStringList());
}

// A settings file partly overwritten: a copy is kept as it was, the account it holds is still there and is written
// into the fresh file, and the user is told.
void TestVorlaneStorage::damagedSettingsFileKeepsWhatIsReadable() {
    QTemporaryDir folder;
    {
        VorlanePeer bob(folder.path());
        QVERIFY(bob.start());
        bob.addAccount("bob", kDomain, "secret", false);
        // A section of its own for the test to overwrite, apart from the account, which has to
        // survive.
        bob.core()->getConfig()->setString("zzz_last", "entry", "value");
        // A control character is no damage.
        bob.core()->getConfig()->setString("misc", "odd", "a\x01b\tc");
        bob.core()->stop();
        bob.iterate();
    }
    const QString path = folder.filePath(QStringLiteral("vorlanerc"));
    QByteArray text = readAll(path);
    QVERIFY(text.contains("storage.test"));
    // One section overwritten with garbage and a line no write makes.
    const QByteArray section = "[zzz_last]\nentry=value\n";
    // replace() does nothing when the section is not found, and the file would then stay
    // undamaged, so its exact form is checked first.
    QVERIFY(text.contains(section));
    // The length is given because the bytes include a NUL, at which a plain C string would end.
    // The 20 covers the 19 characters written here and the closing NUL.
    text.replace(section, QByteArray("\x01\xff\xfe garbage \x00\x13 more", 20) + "\nnot a line\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    auto watch = std::make_shared<StorageWatch>();
    VorlanePeer bob(folder.path());
    bob.core()->addListener(watch);
    QVERIFY(bob.start());
    QVERIFY(bob.iterateUntil([&] { return !watch->lines.isEmpty(); }));
    QCOMPARE(watch->lines, QStringList{QStringLiteral("damaged vorlanerc")});
    const QString copy = damagedCopyIn(folder.path(), QStringLiteral("vorlanerc"));
    QCOMPARE(watch->lastDetail, copy);
    QCOMPARE(readAll(copy), text);
    QCOMPARE(bob.core()->getAccountList().size(), size_t(1));
    QCOMPARE(bob.core()->getAccountList().front()->getParams()->getIdentityAddress()->getUsername(),
             std::string("bob"));
    QCOMPARE(bob.core()->getConfig()->getString("misc", "odd", ""), std::string("a\x01b\tc"));
    // Read while the core is running and with no sync() from the test, so the fresh file has to be
    // written by the core on its own once the damage is found.
    const QByteArray fresh = readAll(path);
    QVERIFY(fresh.contains("storage.test"));
    QVERIFY(!fresh.contains("garbage"));
}

// Two damaged files found one after the other (within a second) are both kept.
void TestVorlaneStorage::storeDamagedTwiceKeepsBothCopies() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("call-history.db"));
    QByteArrayList damaged;
    for (int round = 0; round < 2; ++round) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Filled with 'a' in the first round and 'b' in the second, so the two copies can be told
        // apart. The second round overwrites the fresh store that the first one left behind.
        damaged << QByteArray(8192, char('a' + round));
        file.write(damaged.last());
        file.close();
        auto watch = std::make_shared<StorageWatch>();
        VorlanePeer bob(folder.path());
        bob.core()->addListener(watch);
        QVERIFY(bob.start());
        QVERIFY(bob.iterateUntil([&] { return !watch->lines.isEmpty(); }));
        // The detail names the copy of this round, so this fails if the second round points to the
        // first copy.
        QCOMPARE(readAll(watch->lastDetail), damaged.last());
        bob.core()->stop();
        bob.iterate();
    }
    const auto copies = QDir(folder.path()).entryList({QStringLiteral("call-history.db.damaged-*")}, QDir::Files);
    // If both rounds chose the same name, for example one made from the time in seconds, only one
    // copy would be left here.
    QCOMPARE(copies.size(), 2);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here; without it the program would not link.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneStorage)
#include "tst_VorlaneStorage.moc"
