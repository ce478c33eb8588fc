// CardDAV address books of the stand-in core, synchronised with Debian's radicale and with small local servers
// for what radicale does not do (Digest, redirects, silence).
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "support/RadicaleServer.hpp"
#include "support/SecretScan.hpp"
#include "support/TestCertificates.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendListListener.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// What a list reports: "started", "ok", "failed: <message>", "created <name>", "updated <name>", "deleted <name>".
class SyncRecorder : public vorlane::FriendListListener {
public:
    QStringList events;
    QString lastMessage;
    // Counts finished synchronisations, good or failed. It keeps growing when a test clears the
    // events, which lets sync() tell a new end from an earlier one.
    int ends = 0;

    void onSyncStatusChanged(const std::shared_ptr<vorlane::FriendList> &, vorlane::FriendListSyncStatus status,
                             const std::string &message) override {
        // Stored before the switch, so it holds the message of the latest status whatever that
        // status was.
        lastMessage = QString::fromStdString(message);
        switch (status) {
        case vorlane::FriendListSyncStatus::Started:
            events << "started";
            break;
        case vorlane::FriendListSyncStatus::Successful:
            events << "ok";
            ++ends;
            break;
        // Any status other than Started and Successful counts as a failed end, so a wait on ends
        // finishes for it too and the message shows in the events.
        default:
            events << "failed: " + lastMessage;
            ++ends;
        }
    }
    void onContactCreated(const std::shared_ptr<vorlane::FriendList> &,
                          const std::shared_ptr<vorlane::Friend> &contact) override {
        events << "created " + QString::fromStdString(contact->getName());
    }
    // The name comes from the first contact passed, which carries the new values: a card renamed
    // on the server is recorded under its new name.
    void onContactUpdated(const std::shared_ptr<vorlane::FriendList> &, const std::shared_ptr<vorlane::Friend> &contact,
                          const std::shared_ptr<vorlane::Friend> &) override {
        events << "updated " + QString::fromStdString(contact->getName());
    }
    void onContactDeleted(const std::shared_ptr<vorlane::FriendList> &,
                          const std::shared_ptr<vorlane::Friend> &contact) override {
        events << "deleted " + QString::fromStdString(contact->getName());
    }
};

// An HTTP/1.1 server, plain or over TLS, answering each request (one per connection) through a handler; keeps
// the requests it received.
class RawHttpServer : public QObject {
public:
    std::function<QByteArray(const QByteArray &request)> handler;
    QList<QByteArray> requests;
    // When set, requests are still recorded but get no answer and the connection stays open. The
    // handler is not called then and may be left empty.
    bool silent = false;

    // Over TLS with a certificate of a CA made in `tlsFolder`, when given.
    explicit RawHttpServer(const QString &tlsFolder = QString()) {
        if (tlsFolder.isEmpty()) {
            m_server = std::make_unique<QTcpServer>();
            m_server->listen(QHostAddress::LocalHost, 0);
        } else {
            auto tls = std::make_unique<QSslServer>();
            // Listening happens while the pointer still has the QSslServer type. The result is
            // kept because isListening() has to report a certificate that could not be made as
            // well.
            m_listening = m_certificates.listen(*tls, tlsFolder);
            m_server = std::move(tls);
        }
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                // The socket is also the context object, so the connection ends with it and the
                // lambda cannot run on a deleted socket.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Data that arrived before readyRead was connected gives no further signal.
                // Without this call a request that came whole with the connection would wait for
                // ever.
                if (socket->bytesAvailable() > 0)
                    onData(socket);
            }
        });
    }
    [[nodiscard]] bool isListening() const { return m_server->isListening() && m_listening; }
    [[nodiscard]] QString caFile() const { return m_certificates.caFilePath(); }
    [[nodiscard]] quint16 port() const { return m_server->serverPort(); }
    [[nodiscard]] QString url(const QString &path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(caFile().isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
            .arg(port())
            .arg(path);
    }
    // Searches the request line, headers and body, ignoring case, since header names may be sent
    // in any case.
    [[nodiscard]] bool anyRequestContains(const QByteArray &text) const {
        for (const auto &request : requests)
            if (request.toLower().contains(text.toLower()))
                return true;
        return false;
    }

private:
    // Collects the pieces of a request until it is complete, then records and answers it. It may
    // run several times for one request, as TCP does not keep message borders.
    void onData(QTcpSocket *socket) {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Matches at the start of a line and in any case. Only the part before the blank line is
        // searched, so a body that holds such text does not count.
        static const QRegularExpression length(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
        const auto match = length.match(QString::fromLatin1(buffer.left(headerEnd)));
        const int bodyLength = match.hasMatch() ? match.captured(1).toInt() : 0;
        // The 4 is the blank line's \r\n\r\n. With the headers ending at 200 and a Content-Length
        // of 50, the request is complete at 254 bytes. Without the header the body is taken as
        // empty.
        if (buffer.size() < headerEnd + 4 + bodyLength)
            return;
        // Copied before the buffer is removed from the hash, because the reference into the hash
        // is no longer valid after that.
        const QByteArray request = buffer;
        requests << request;
        m_buffers.remove(socket);
        if (silent)
            return;
        socket->write(handler(request));
        // Qt sends the bytes still waiting before it closes the socket, so the answer goes out
        // whole. The disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_server;
    TestCertificates m_certificates;
    bool m_listening = true;
    // Unfinished requests by connection, so that pieces of parallel requests do not mix.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Each line in headers must bring its own \r\n, as the Content-Length line follows directly. The
// length is taken from the body, so answer(500, "Unexpected") announces 0 bytes.
QByteArray answer(int status, const QByteArray &reason, const QByteArray &headers = {}, const QByteArray &body = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Lower-case hex, the form in which Digest authentication feeds one hash into the next.
QByteArray md5(const QByteArray &text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

std::string name(const std::shared_ptr<vorlane::Friend> &contact) {
    return contact->getName();
}

// Gives the first contact with exactly this name, or null. The pointer is the list's own contact,
// which lets tests check that an object survives a synchronisation.
std::shared_ptr<vorlane::Friend> byName(const std::shared_ptr<vorlane::FriendList> &list, const std::string &wanted) {
    for (const auto &contact : list->getFriends())
        if (contact->getName() == wanted)
            return contact;
    return nullptr;
}

QStringList names(const std::shared_ptr<vorlane::FriendList> &list) {
    QStringList out;
    for (const auto &contact : list->getFriends())
        out << QString::fromStdString(name(contact));
    // Makes comparisons independent of the order in which cards arrive. The sort is by character
    // code, so capitals come first: "Dave Smith" stands before "carol Ng".
    out.sort();
    return out;
}

} // namespace

class TestVorlaneCardDav : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void synchronisesWithTheServer();
    void sendsLocalAdditionsChangesAndRemovals();
    void keepsTheBookAcrossRestarts();
    void failures_data();
    void failures();
    void credentialsOfTheRealm();
    void credentialsNeverTravelOverPlainHttp();
    void followsOnlyItsOwnServer();
    void digestAuthentication();
    void endsOnTimeOut();

private:
    // A core of the peer with the book at `uri` and, when given, the credentials of `realm`.
    std::shared_ptr<vorlane::FriendList> addBook(VorlanePeer &peer, const QString &uri, SyncRecorder &recorder);
    bool sync(VorlanePeer &peer, const std::shared_ptr<vorlane::FriendList> &list, SyncRecorder &recorder,
              int timeoutMs = 20000);
    static void addCredentials(VorlanePeer &peer, const std::string &realm, const std::string &password);
};

void TestVorlaneCardDav::initTestCase() {
    // No session bus: the protection key goes to a key file beside the configuration.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvar-no-bus");
}

// Runs before each test, so that no account of an earlier test remains on the process-wide
// switchboard.
void TestVorlaneCardDav::init() {
    vorlane::Switchboard::instance().reset();
}

// Adds an empty list and points it at the server without synchronising it. Credentials are not
// part of this: a test adds them with addCredentials(). The recorder comes last, so what the
// set-up itself reports is not recorded.
std::shared_ptr<vorlane::FriendList> TestVorlaneCardDav::addBook(VorlanePeer &peer, const QString &uri,
                                                                 SyncRecorder &recorder) {
    auto core = peer.core();
    auto list = core->createFriendList();
    list->setType(vorlane::FriendList::Type::CardDAV);
    core->addFriendList(list);
    list->setDisplayName("Office");
    list->setUri(uri.toStdString());
    // The recorder is owned by the test; the list holds it without owning it.
    list->addListener(std::shared_ptr<vorlane::FriendListListener>(std::shared_ptr<void>(), &recorder));
    return list;
}

// Returns true when a synchronisation has ended, also when it failed, and false only on time-out.
// Callers therefore look at the last event to learn the outcome.
bool TestVorlaneCardDav::sync(VorlanePeer &peer, const std::shared_ptr<vorlane::FriendList> &list,
                              SyncRecorder &recorder, int timeoutMs) {
    // Read before the start, so an end reported from within synchronizeFriendsFromServer() is
    // counted as well.
    const int before = recorder.ends;
    list->synchronizeFriendsFromServer();
    return TestWait::until(
        [&] {
            // The core works only while it is iterated, so the waiting has to drive it.
            peer.iterate();
            return recorder.ends > before;
        },
        timeoutMs);
}

// The user is RadicaleServer::kUser for the local servers too, and the Digest handler below
// computes its hash with that name.
void TestVorlaneCardDav::addCredentials(VorlanePeer &peer, const std::string &realm, const std::string &password) {
    peer.core()->addAuthInfo(
        vorlane::Factory::get()->createAuthInfo(RadicaleServer::kUser, "", password, "", realm, ""));
}

void TestVorlaneCardDav::synchronisesWithTheServer() {
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    VorlanePeer peer;
    QVERIFY(peer.start());
    // Has to be set before the first synchronisation: the server's certificate comes from a CA
    // made for the test, which no system store knows.
    peer.core()->setRootCa(server.caFilePath().toStdString());
    addCredentials(peer, RadicaleServer::kRealm, RadicaleServer::kPassword);
    SyncRecorder recorder;
    auto list = addBook(peer, server.bookUrl(), recorder);

    QVERIFY(sync(peer, list, recorder));
    QCOMPARE(recorder.events.first(), QString("started"));
    QCOMPARE(recorder.events.last(), QString("ok"));
    QCOMPARE(recorder.events.filter("created").size(), 3);
    QCOMPARE(names(list), QStringList({"Bob Martin", "Dave Smith", "carol Ng"}));

    // vCard 3.0 with folded lines and escapes; vCard 4.0 with a tel: URI.
    auto bob = byName(list, "Bob Martin");
    QCOMPARE(bob->getVcard()->getOrganization(), std::string("Martin, Sons & Co"));
    QCOMPARE(bob->getVcard()->getJobTitle(), std::string("Head of sales; north"));
    QCOMPARE(bob->getVcard()->getGivenName(), std::string("Bob"));
    QCOMPARE(bob->getAddress()->asStringUriOnly(), std::string("sip:bob@example.org"));
    QCOMPARE(bob->getPhoneNumbersWithLabel().front()->getPhoneNumber(), std::string("+33 1 23 45 67 89"));
    QCOMPARE(bob->getPhoneNumbersWithLabel().front()->getLabel(), std::string("WORK"));
    auto dave = byName(list, "Dave Smith");
    QCOMPARE(dave->getPhoneNumbersWithLabel().front()->getPhoneNumber(), std::string("+44-20-7946-0000"));
    QCOMPARE(dave->getPhoneNumbersWithLabel().front()->getLabel(), std::string("cell"));
    auto carol = byName(list, "carol Ng");
    QCOMPARE(carol->getAddress()->asStringUriOnly(), std::string("sip:carol@example.org"));

    // Nothing changed: the same contacts, nothing fetched again.
    recorder.events.clear();
    QVERIFY(sync(peer, list, recorder));
    // An exact comparison, so a card reported as created or updated again would fail here.
    QCOMPARE(recorder.events, QStringList({"started", "ok"}));

    // Changed and removed by another client: the same contact object follows, the removed one goes.
    QByteArray card = server.storedCards().value("carol.vcf");
    card.replace("FN:carol Ng", "FN:Carol Ng-Smith");
    QVERIFY(server.writeCard("carol.vcf", card));
    QVERIFY(server.removeCard("dave.vcf"));
    recorder.events.clear();
    QVERIFY(sync(peer, list, recorder));
    QVERIFY2(recorder.events.contains("updated Carol Ng-Smith"), qPrintable(recorder.events.join(", ")));
    // Compares pointers: the renamed contact is the object found before as "carol Ng", with new
    // content, and not a replacement.
    QCOMPARE(byName(list, "Carol Ng-Smith"), carol);
    QCOMPARE(byName(list, "Bob Martin"), bob);
    QVERIFY(recorder.events.contains("deleted Dave Smith"));
    QCOMPARE(names(list), QStringList({"Bob Martin", "Carol Ng-Smith"}));
    // Removed on the server: nothing is sent back.
    QCOMPARE(server.storedCards().size(), 2);
}

void TestVorlaneCardDav::sendsLocalAdditionsChangesAndRemovals() {
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    core->setRootCa(server.caFilePath().toStdString());
    addCredentials(peer, RadicaleServer::kRealm, RadicaleServer::kPassword);
    SyncRecorder recorder;
    auto list = addBook(peer, server.bookUrl(), recorder);
    // Fetches the server's three cards first, so that bob can be changed below and the additions
    // start from a known book.
    QVERIFY(sync(peer, list, recorder));

    // Created here, with a value longer than a vCard line and letters outside ASCII.
    const std::string organization = "Ünternehmensberatung für Kommunikationslösungen, Zweigstelle Süd; Abteilung Ω";
    auto erin = core->createFriend();
    erin->edit();
    erin->setName("Erin Ünlü");
    erin->createVcard("Erin Ünlü");
    erin->getVcard()->setOrganization(organization);
    erin->addAddress(vorlane::Address::parse("sip:erin@example.org"));
    erin->addPhoneNumberWithLabel(std::make_shared<vorlane::FriendPhoneNumber>("+49 30 1234", "Mobile"));
    erin->done();
    QCOMPARE(list->addFriend(erin), vorlane::FriendList::Status::OK);
    recorder.events.clear();
    QVERIFY(sync(peer, list, recorder));
    // A contact added here is sent without being reported back as created, so only the start and
    // the end are recorded.
    QCOMPARE(recorder.events, QStringList({"started", "ok"}));
    // Undoes vCard folding, where a long line continues after a line break and one space. Without
    // it a searched text could be missed just because a fold runs through it.
    const auto unfolded = [&](const QString &file) {
        return QString::fromUtf8(server.storedCards().value(file)).remove(QStringLiteral("\r\n "));
    };
    QString erinFile;
    // The name of the new file is not known to the test, so the card is found by its address.
    for (const auto &file : server.storedCards().keys())
        if (unfolded(file).contains("sip:erin@example.org"))
            erinFile = file;
    QVERIFY(!erinFile.isEmpty());
    QVERIFY2(unfolded(erinFile).contains("FN:Erin Ünlü"), qPrintable(unfolded(erinFile)));
    // Folded between, never inside, UTF-8 sequences.
    QVERIFY(unfolded(erinFile).contains(QString::fromUtf8("Kommunikationslösungen\\, Zweigstelle Süd\\; Abteilung Ω")));
    QVERIFY(unfolded(erinFile).contains("+49 30 1234"));

    // Changed here: the finished edit sends it, keeping what the card holds beyond the contact's fields.
    auto bob = byName(list, "Bob Martin");
    // Read before the edit because done() starts the synchronisation by itself. sync() is not used
    // here, as it would start one of its own and hide a missing automatic one.
    const int ends = recorder.ends;
    bob->edit();
    bob->getVcard()->setJobTitle("Director");
    bob->done();
    QVERIFY(TestWait::until(
        [&] {
            peer.iterate();
            return recorder.ends > ends;
        },
        20000));
    QVERIFY2(unfolded("bob.vcf").contains("TITLE:Director"), qPrintable(unfolded("bob.vcf")));
    // Neither the note nor the UID was touched by the edit, so both must come through the upload
    // unchanged.
    QVERIFY(unfolded("bob.vcf").contains("NOTE:A note long enough"));
    QVERIFY(unfolded("bob.vcf").contains("UID:bob-1"));

    // Removed here: deleted on the server by the next synchronisation.
    QCOMPARE(list->removeFriend(erin), vorlane::FriendList::Status::OK);
    QVERIFY(sync(peer, list, recorder));
    QCOMPARE(recorder.events.last(), QString("ok"));
    QVERIFY(!server.storedCards().contains(erinFile));
    // Three cards at the start, one added and the same one removed: bob, carol and dave are left.
    QCOMPARE(server.storedCards().size(), 3);
}

void TestVorlaneCardDav::keepsTheBookAcrossRestarts() {
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // Declared outside the block below, so the folder outlives the first peer and serves the
    // second one.
    QTemporaryDir dir;
    {
        VorlanePeer peer(dir.path());
        QVERIFY(peer.start());
        peer.core()->setRootCa(server.caFilePath().toStdString());
        addCredentials(peer, RadicaleServer::kRealm, RadicaleServer::kPassword);
        SyncRecorder recorder;
        auto list = addBook(peer, server.bookUrl(), recorder);
        QVERIFY(sync(peer, list, recorder));
        QCOMPARE(list->getFriends().size(), 3u);
        // The recorder is declared after the peer and so is destroyed before it. Taking the
        // listener off keeps the core from calling a recorder that is gone. The new pointer works
        // because shared pointers compare by the address they hold.
        list->removeListener(std::shared_ptr<vorlane::FriendListListener>(std::shared_ptr<void>(), &recorder));
    }
    // The password is kept for Basic authentication, never in clear.
    const QStringList findings = SecretScan::findings(dir.path(), {RadicaleServer::kPassword});
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(", ")));

    // No credentials and no address are set this time, only the root CA. The synchronisation can
    // succeed only with what the first peer left in the folder.
    VorlanePeer peer(dir.path());
    QVERIFY(peer.start());
    peer.core()->setRootCa(server.caFilePath().toStdString());
    // The name given in addBook() finds the list again, which shows that the list itself was
    // restored.
    auto list = peer.core()->getFriendListByName("Office");
    QVERIFY(list);
    SyncRecorder recorder;
    list->addListener(std::shared_ptr<vorlane::FriendListListener>(std::shared_ptr<void>(), &recorder));
    // Taken before the synchronisation, so the contacts must already come from the folder and
    // still be the same afterwards.
    const auto before = list->getFriends();
    QVERIFY(sync(peer, list, recorder));
    // Known cards: nothing created again, here or on the server.
    QCOMPARE(recorder.events, QStringList({"started", "ok"}));
    QCOMPARE(list->getFriends(), before);
    QCOMPARE(server.storedCards().size(), 3);
}

// The book column is empty for the server's real book, a path for another place on the same
// server, "closed" for a port without a listener, or else a complete address. An empty password
// means that none is stored. The last column is a part of the expected message.
void TestVorlaneCardDav::failures_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << ""
                                    << "not-the-password"
                                    << "refused the user name or password";
    QTest::newRow("no credentials stored") << ""
                                           << ""
                                           << "No credentials are stored for the realm";
    QTest::newRow("no such book") << "/alice/nothing/" << RadicaleServer::kPassword << "No address book at";
    QTest::newRow("not an address book address") << "ftp://127.0.0.1/book/"
                                                 << ""
                                                 << "Not an http or https";
    QTest::newRow("unreachable server") << "closed"
                                        << ""
                                        << "Cannot reach the address book server";
}

void TestVorlaneCardDav::failures() {
    QFETCH(QString, book);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    VorlanePeer peer;
    QVERIFY(peer.start());
    peer.core()->setRootCa(server.caFilePath().toStdString());
    // An empty password leaves the core without credentials, which is a different failure from a
    // wrong password.
    if (!password.isEmpty())
        addCredentials(peer, RadicaleServer::kRealm, password.toStdString());
    QString uri = server.bookUrl();
    if (book == "closed") {
        // Takes a free port from the system and gives it up at the end of this block, when the
        // server is destroyed. A later connection to that port then finds nobody listening.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        uri = QStringLiteral("https://127.0.0.1:%1/book/").arg(closed.serverPort());
    } else if (book.startsWith("/")) {
        uri = QStringLiteral("https://127.0.0.1:%1%2").arg(server.port()).arg(book);
    } else if (!book.isEmpty()) {
        uri = book;
    }
    SyncRecorder recorder;
    auto list = addBook(peer, uri, recorder);
    QVERIFY(sync(peer, list, recorder));
    // Just the start and one end: no contact is reported and the failure is not announced twice.
    QCOMPARE(recorder.events.size(), 2);
    QCOMPARE(recorder.events.first(), QString("started"));
    QVERIFY2(recorder.events.last().startsWith("failed: ") && recorder.events.last().contains(expected),
             qPrintable(recorder.events.last()));
    QVERIFY(list->getFriends().empty());
}

void TestVorlaneCardDav::credentialsOfTheRealm() {
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    core->setRootCa(server.caFilePath().toStdString());
    addCredentials(peer, RadicaleServer::kRealm, "not-the-password");
    SyncRecorder recorder;
    auto list = addBook(peer, server.bookUrl(), recorder);
    QVERIFY(sync(peer, list, recorder));
    // The wrong password has to be refused first, or the success after the replacement would prove
    // nothing.
    QVERIFY(recorder.events.last().contains("refused the user name or password"));

    // Replaced since: the next exchange of the same book takes the new ones.
    core->removeAuthInfo(core->findAuthInfo(RadicaleServer::kRealm, RadicaleServer::kUser, ""));
    addCredentials(peer, RadicaleServer::kRealm, RadicaleServer::kPassword);
    QVERIFY(sync(peer, list, recorder));
    QCOMPARE(recorder.events.last(), QString("ok"));

    // Another user of the same realm stored first: each is tried in turn.
    core->addAuthInfo(
        vorlane::Factory::get()->createAuthInfo("mallory", "", "mallory-pass", "", RadicaleServer::kRealm, ""));
    // Removed and added again only to change the order: the valid entry now stands behind the
    // other user's, as the check on the front of the list confirms.
    core->removeAuthInfo(core->findAuthInfo(RadicaleServer::kRealm, RadicaleServer::kUser, ""));
    addCredentials(peer, RadicaleServer::kRealm, RadicaleServer::kPassword);
    QCOMPARE(core->getAuthInfoList().front()->getUsername(), std::string("mallory"));
    // Succeeds only if a refusal of the first entry leads on to the next one of the same realm.
    QVERIFY(sync(peer, list, recorder));
    QCOMPARE(recorder.events.last(), QString("ok"));
    QCOMPARE(list->getFriends().size(), 3u);
}

void TestVorlaneCardDav::credentialsNeverTravelOverPlainHttp() {
    RawHttpServer server;
    // Asks for Basic credentials on each request. The realm is the one stored below, so the core
    // does have a matching password and still must not send it.
    server.handler = [](const QByteArray &) {
        return answer(401, "Unauthorized", "WWW-Authenticate: Basic realm=\"Plain\"\r\n");
    };
    VorlanePeer peer;
    QVERIFY(peer.start());
    addCredentials(peer, "Plain", "plain-Secret-1");
    SyncRecorder recorder;
    auto list = addBook(peer, server.url("/ab/"), recorder);
    QVERIFY(sync(peer, list, recorder));
    QVERIFY2(recorder.events.last().contains("never sent over plain http"), qPrintable(recorder.events.last()));
    // Makes the two checks after it meaningful: with no request received, nothing could be found
    // in any case.
    QVERIFY(!server.requests.isEmpty());
    QVERIFY(!server.anyRequestContains("Authorization:"));
    QVERIFY(!server.anyRequestContains("plain-Secret-1"));
}

void TestVorlaneCardDav::followsOnlyItsOwnServer() {
    RawHttpServer elsewhere;
    // What it answers hardly matters: the test asks at the end that it was never contacted.
    elsewhere.handler = [](const QByteArray &) { return answer(500, "Unexpected"); };
    RawHttpServer server;
    // The same host but another port, which already counts as another server here.
    const QByteArray foreign = elsewhere.url("/ab/x.vcf").toUtf8();
    // The space after the path belongs to the request line, so just these two paths are
    // redirected. After the redirect to /ab/ the request falls through to the listing.
    server.handler = [&](const QByteArray &request) {
        if (request.startsWith("PROPFIND /moved/ "))
            return answer(301, "Moved", "Location: /ab/\r\n");
        if (request.startsWith("PROPFIND /away/ "))
            return answer(302, "Found", "Location: " + elsewhere.url("/ab/").toUtf8() + "\r\n");
        // The listing names a card on another server.
        return answer(207, "Multi-Status", "Content-Type: application/xml\r\n",
                      "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>" + foreign +
                          "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag><d:resourcetype/></d:prop>"
                          "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
    };
    VorlanePeer peer;
    QVERIFY(peer.start());
    SyncRecorder recorder;
    // A redirect on the same server is followed; a card elsewhere is not fetched.
    auto list = addBook(peer, server.url("/moved/"), recorder);
    QVERIFY(sync(peer, list, recorder));
    // The foreign card is passed over and does not fail the synchronisation, which leaves an empty
    // list and a good end.
    QCOMPARE(recorder.events.last(), QString("ok"));
    QVERIFY(list->getFriends().empty());
    // A redirect to another port is refused.
    list->setUri(server.url("/away/").toStdString());
    QVERIFY(sync(peer, list, recorder));
    QVERIFY2(recorder.events.last().contains("redirected to another server"), qPrintable(recorder.events.last()));
    // Covers both cases: neither the card named in the listing nor the redirect made the core
    // contact the other server.
    QVERIFY(elsewhere.requests.isEmpty());
}

void TestVorlaneCardDav::digestAuthentication() {
    // Holds the certificates of the server, so it is declared before the server and outlives it.
    QTemporaryDir tls;
    RawHttpServer server(tls.path());
    QVERIFY(server.isListening());
    const QByteArray realm = "Digest books";
    const QByteArray password = "digest-Secret-7";
    // Counts requests whose Digest response was right. Challenges and stale answers do not add to
    // it.
    int accepted = 0;
    QByteArray nonce = "n0nce";
    server.handler = [&](const QByteArray &request) {
        static const QRegularExpression header(QStringLiteral("(?im)^authorization: Digest (.*)$"));
        const auto match = header.match(QString::fromLatin1(request));
        // Built anew for each request from the current nonce, so once the nonce has changed the
        // next challenge carries the new one.
        const QByteArray challenge = "WWW-Authenticate: Digest realm=\"" + realm + "\", nonce=\"" + nonce +
                                     "\", qop=\"auth\", algorithm=MD5, opaque=\"op\"\r\n";
        if (!match.hasMatch())
            return answer(401, "Unauthorized", challenge);
        QMap<QString, QString> params;
        // Reads name=value pairs, quoted or bare: uri="/ab/" fills the second group and
        // nc=00000001 the third, and the one that is not empty is stored.
        static const QRegularExpression pair(QStringLiteral("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]*))"));
        for (auto it = pair.globalMatch(match.captured(1).trimmed()); it.hasNext();) {
            const auto p = it.next();
            params[p.captured(1)] = p.captured(2).isEmpty() ? p.captured(3) : p.captured(2);
        }
        const QByteArray method = request.left(request.indexOf(' '));
        // The hash of Digest with qop=auth: user, realm and password in the first part, method and
        // uri in the second, joined with the nonce, the request counter and the client's own
        // nonce.
        const QByteArray ha1 = md5(QByteArray(RadicaleServer::kUser) + ":" + realm + ":" + password);
        const QByteArray ha2 = md5(method + ":" + params["uri"].toUtf8());
        const QByteArray expected =
            md5(ha1 + ":" + nonce + ":" + params["nc"].toUtf8() + ":" + params["cnonce"].toUtf8() + ":auth:" + ha2);
        // Checked before the response, since a hash made with the old nonce is not wrong, just out
        // of date. The challenge has a single line break, at its end, so the replacement appends
        // stale=true to the same header line.
        if (params["nonce"].toUtf8() != nonce)
            return answer(401, "Unauthorized", QByteArray(challenge).replace("\r\n", ", stale=true\r\n"));
        // The client must also hand back the opaque value of the challenge unchanged.
        if (params["response"].toUtf8() != expected || params["opaque"] != "op")
            return answer(401, "Unauthorized", challenge);
        ++accepted;
        // A REPORT asks for the content of cards and gets the one card. Other methods get the
        // listing, which names the card and its etag.
        if (method == "REPORT")
            return answer(207, "Multi-Status", "Content-Type: application/xml\r\n",
                          "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                          "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:response><d:href>/ab/gil.vcf</d:href>"
                          "<d:propstat><d:prop><d:getetag>\"g1\"</d:getetag><c:address-data>BEGIN:VCARD\r\n"
                          "VERSION:4.0\r\nFN:Gil\r\nEND:VCARD\r\n</c:address-data></d:prop>"
                          "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
        // The nonce expires after the listing: the next request hears it is stale.
        nonce = "n1";
        return answer(207, "Multi-Status", "Content-Type: application/xml\r\n",
                      "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/ab/gil.vcf"
                      "</d:href><d:propstat><d:prop><d:getetag>\"g1\"</d:getetag><d:resourcetype/></d:prop>"
                      "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
    };
    VorlanePeer peer;
    QVERIFY(peer.start());
    peer.core()->setRootCa(server.caFile().toStdString());
    addCredentials(peer, realm.toStdString(), password.toStdString());
    SyncRecorder recorder;
    auto list = addBook(peer, server.url("/ab/"), recorder);
    // The listing is first challenged, then accepted with n0nce. A REPORT still using n0nce is
    // told that it is stale, and the repeat with n1 is accepted.
    QVERIFY(sync(peer, list, recorder));
    QCOMPARE(recorder.events.last(), QString("ok"));
    // The listing, then the card after a stale nonce was answered with the new one.
    QCOMPARE(accepted, 2);
    QVERIFY(server.anyRequestContains("nonce=\"n1\""));
    QCOMPARE(names(list), QStringList({"Gil"}));
    // Digest sends a hash in place of the password, so the password must not appear in what the
    // server received even inside the TLS connection.
    QVERIFY(!server.anyRequestContains(password));
}

void TestVorlaneCardDav::endsOnTimeOut() {
    RawHttpServer server;
    // No handler is set: a silent server returns before it would call one.
    server.silent = true;
    VorlanePeer peer;
    QVERIFY(peer.start());
    // Must be set before the synchronisation starts. It is far below the 10000 ms that the test
    // itself waits, so the core's own limit is what ends the exchange.
    peer.core()->getConfig()->setInt("carddav_sync", "sync_timeout_ms", 300);
    SyncRecorder recorder;
    auto list = addBook(peer, server.url("/ab/"), recorder);
    // True means that the core reported an end. Had it kept waiting for the server, the test's
    // limit would have given false.
    QVERIFY(sync(peer, list, recorder, 10000));
    QVERIFY2(recorder.events.last().contains("did not answer"), qPrintable(recorder.events.last()));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCardDav)
#include "tst_VorlaneCardDav.moc"
