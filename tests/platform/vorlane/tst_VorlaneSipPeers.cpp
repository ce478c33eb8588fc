// What a standard SIP peer (a phone, a gateway) sends and expects, played by SIPp through the stock kamailio.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUdpSocket>

#include "support/DnsmasqServer.hpp"
#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/UdpRelay.hpp"
#include "support/VorlaneEventLog.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

using namespace real_sip;

namespace {

// The text of the SIPp scenarios' chat messages, in UTF-8.
const std::string kText = "Grüße aus Köln – 東京 ✓ 🙂";

// The texts a core received, as the bytes it handed out.
struct Texts : vorlane::CoreListener {
    std::vector<std::string> received;
    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) override {
        for (const auto &message : messages)
            received.push_back(message->getUtf8Text());
    }
};

// True once the SIPp peer passed its scenario to the end, Alice's side running meanwhile.
bool playedToTheEnd(Network &network, SippPeer &peer) {
    if (!network.alice.until([&] { return peer.hasFinished(); }) || !peer.passed()) {
        qWarning("%s", qPrintable(peer.output()));
        return false;
    }
    return true;
}

// SIPp as Carol of another domain plays the scenario to Alice through the proxy: true once it passed to its end.
bool carolPlays(Network &network, const QString &scenario) {
    SippPeer carol;
    if (!carol.start(scenario, QStringLiteral("127.0.0.1:%1").arg(network.server.port()), QStringLiteral("alice"))) {
        qWarning("%s", qPrintable(carol.error()));
        return false;
    }
    return playedToTheEnd(network, carol);
}

// SIPp as Bob of the test's domain waits with the scenario; then Alice's side starts, routing Bob's address to it.
bool startWithBob(Network &network, SippPeer &bob, const QString &scenario) {
    if (!bob.start(scenario, QString(), QStringLiteral("bob"))) {
        qWarning("%s", qPrintable(bob.error()));
        return false;
    }
    return network.start({{QStringLiteral("bob"), bob.port()}});
}

// Alice's one-to-one room with that user of the test's domain.
std::shared_ptr<vorlane::ChatRoom> roomWith(Network &network, const std::string &user) {
    auto params = network.alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(network.account);
    return network.alice.core()->createChatRoom(params,
                                                {vorlane::Address::parse("sip:" + user + "@" + real_sip::kDomain)});
}

} // namespace

class TestVorlaneSipPeers : public QObject {
    Q_OBJECT
private slots:
    void receivesPlainText_data();
    void receivesPlainText();
    void refusalNamesWhatIsTaken();
    void takesAPhonesComposingNotices();
    void sendsPlainTextToAPeerRefusingItsOwn_data();
    void sendsPlainTextToAPeerRefusingItsOwn();
    void refusesAnInviteItCannotTake_data();
    void refusesAnInviteItCannotTake();
    void acknowledgesAReliableEarlyAnswer();
    void ringsReliablyWhenTheCallerRequiresIt();
    void answersADigestChallengeInItsOwnAlgorithm_data();
    void answersADigestChallengeInItsOwnAlgorithm();
    void answersTheStrongestChallengeOffered();
    void aSecondAnswerEndsWithoutTheCallsAudio();
    void aSlowNameServerLeavesTheCallsAudio();
    void registersAndCallsOverIpv6_data();
    void registersAndCallsOverIpv6();
    void sendsALargeRequestOverAConnection_data();
    void sendsALargeRequestOverAConnection();
};

void TestVorlaneSipPeers::receivesPlainText_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("text"); // as stored, in UTF-8
    QTest::newRow("text/plain") << QStringLiteral("messagetext") << QByteArray::fromStdString(kText);
    QTest::newRow("message/cpim") << QStringLiteral("messagecpim") << QByteArray::fromStdString(kText);
    // Read by its charset, stored in UTF-8.
    QTest::newRow("text/plain in ISO-8859-1") << QStringLiteral("messagelatin1")
                                              << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                            "e aus K\xc3\xb6ln, 5 \xc2\xa3 \xc2\xb7 "
                                                            "\xc2\xbd \xc2\xb7 \xc2\xa9");
}

void TestVorlaneSipPeers::receivesPlainText() {
    QFETCH(QString, scenario);
    QFETCH(QByteArray, text);
    Network network;
    QVERIFY(network.start());
    auto texts = std::make_shared<Texts>();
    network.alice.core()->addListener(texts);
    QVERIFY(carolPlays(network, scenario));
    QVERIFY(network.alice.until([&] { return !texts->received.empty(); }));
    QCOMPARE(texts->received, std::vector<std::string>{text.toStdString()});

    // Stored as it came, byte for byte, in a room with Carol.
    const QString folder = network.alice.dir.path();
    network.alice.core()->stop();
    RealPeer restarted(0, folder);
    QVERIFY(restarted.start());
    const auto rooms = restarted.core()->getChatRooms();
    QCOMPARE(rooms.size(), 1u);
    QCOMPARE(rooms.front()->getPeerAddress()->getUsername(), std::string("carol"));
    QCOMPARE(rooms.front()->getLastMessageInHistory()->getUtf8Text(), text.toStdString());
}

void TestVorlaneSipPeers::refusalNamesWhatIsTaken() {
    Network network;
    QVERIFY(network.start());
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray message =
        QStringLiteral("MESSAGE sip:alice@tolvar.test SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bKhtml\r\n"
                       "From: <sip:carol@elsewhere.test>;tag=c\r\nTo: <sip:alice@tolvar.test>\r\n"
                       "Call-ID: html-1\r\nCSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\n"
                       "Content-Type: text/html\r\nContent-Length: 12\r\n\r\n<b>hello</b>")
            .arg(socket.localPort())
            .toUtf8();
    socket.writeDatagram(message, QHostAddress::LocalHost, network.server.port());
    const QByteArray refusal = answerTo(
        socket, "html-1", [&](const std::function<bool()> &done) { return network.alice.until(done); }, "415");
    QVERIFY2(!refusal.isEmpty(), qPrintable(network.server.output()));
    const auto accept = QRegularExpression(QStringLiteral("\r\nAccept: ([^\r]*)")).match(QString::fromUtf8(refusal));
    QVERIFY2(accept.hasMatch(), refusal.constData());
    const QStringList types = accept.captured(1).split(QStringLiteral(", "));
    for (const char *type : {"text/plain", "message/cpim", "application/vnd.vorlane.chat+json"})
        QVERIFY2(types.contains(QLatin1String(type)), refusal.constData());
}

void TestVorlaneSipPeers::takesAPhonesComposingNotices() {
    struct Composing : vorlane::CoreListener {
        int notices = 0;
        void onIsComposingReceived(const std::shared_ptr<vorlane::Core> &,
                                   const std::shared_ptr<vorlane::ChatRoom> &) override {
            ++notices;
        }
    };
    Network network;
    QVERIFY(network.start());
    auto composing = std::make_shared<Composing>();
    network.alice.core()->addListener(composing);
    QVERIFY(carolPlays(network, QStringLiteral("messagecomposing")));
    // Composing started with the active notice and ended with the idle one, not by a lapse: its refresh is 90 s.
    QVERIFY(network.alice.until([&] { return composing->notices >= 2; }));
    QCOMPARE(composing->notices, 2);
    QCOMPARE(network.alice.watch->texts, QStringList{QStringLiteral("Hello")});
}

void TestVorlaneSipPeers::sendsPlainTextToAPeerRefusingItsOwn_data() {
    QTest::addColumn<QString>("acceptLine");
    QTest::newRow("415 naming plain text") << QStringLiteral("Accept: text/plain, message/cpim");
    // A 415 that names nothing: plain text is what every peer takes.
    QTest::newRow("415 naming nothing") << QStringLiteral("Server: phone");
}

void TestVorlaneSipPeers::sendsPlainTextToAPeerRefusingItsOwn() {
    QFETCH(QString, acceptLine);
    SippPeer bob;
    bob.setCalls(2);
    bob.setVariable(QStringLiteral("accept"), acceptLine);
    Network network;
    QVERIFY(startWithBob(network, bob, QStringLiteral("messagerefuse")));
    auto room = roomWith(network, "bob");
    QVERIFY(room);
    auto first = room->createMessageFromUtf8(kText);
    first->send();
    QVERIFY2(network.alice.until([&] { return first->getState() == vorlane::ChatMessage::State::Delivered; }),
             qPrintable(bob.output()));
    // Typing and the next message: no notice the peer would refuse, the text in plain form at once.
    room->composeTextMessage();
    auto second = room->createMessageFromUtf8("second");
    second->send();
    QVERIFY2(network.alice.until([&] { return second->getState() == vorlane::ChatMessage::State::Delivered; }),
             qPrintable(bob.output()));
    QVERIFY(playedToTheEnd(network, bob));
    // One request in the client's own form; the same text followed in plain form, byte for byte.
    const QString native = QStringLiteral("Content-Type: application/vnd\\.vorlane\\.chat\\+json");
    QCOMPARE(bob.receivedTimes(native).size(), 1);
    const QString plain = bob.firstReceived(QStringLiteral("Content-Type: text/plain; charset=UTF-8"));
    QVERIFY2(plain.endsWith(QStringLiteral("\n\n") + QString::fromStdString(kText) + QStringLiteral("\n\n")) ||
                 plain.contains(QStringLiteral("\r\n\r\n") + QString::fromStdString(kText)),
             qPrintable(plain));
    QCOMPARE(bob.receivedTimes(QStringLiteral("Content-Type: text/plain")).size(), 2);
}

void TestVorlaneSipPeers::refusesAnInviteItCannotTake_data() {
    QTest::addColumn<QString>("scenario");
    // 420 with Unsupported: the one of its two it does not speak.
    QTest::newRow("requires an unknown extension") << QStringLiteral("callrequire");
    // 481.
    QTest::newRow("replaces no dialog") << QStringLiteral("callreplaces");
}

void TestVorlaneSipPeers::refusesAnInviteItCannotTake() {
    QFETCH(QString, scenario);
    Network network;
    QVERIFY(network.start());
    QVERIFY(carolPlays(network, scenario));
    // Refused before it rang: no call, nothing in the history.
    QVERIFY(!network.alice.watch->incoming);
    QVERIFY(network.account->getCallLogs().empty());
}

void TestVorlaneSipPeers::acknowledgesAReliableEarlyAnswer() {
    // A gateway's 183 with early media, sent reliably and repeated until its PRACK.
    SippPeer bob;
    Network network;
    QVERIFY(startWithBob(network, bob, QStringLiteral("answer100rel")));
    auto call = network.call("bob");
    QVERIFY(call);
    QVERIFY2(network.alice.until([&] { return call->getState() == CallState::StreamsRunning; }),
             qPrintable(bob.output()));
    // One PRACK, however often the 183 came.
    QCOMPARE(bob.receivedTimes(QStringLiteral("PRACK sip:")).size(), 1);
    QCOMPARE(call->terminate(), 0);
    QVERIFY(playedToTheEnd(network, bob));
}

void TestVorlaneSipPeers::ringsReliablyWhenTheCallerRequiresIt() {
    Network network;
    QVERIFY(network.start());
    SippPeer carol;
    QVERIFY2(carol.start(QStringLiteral("callreliable"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    auto &alice = network.alice;
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    // The 180 went reliably and its PRACK was answered before the call is taken.
    QVERIFY2(alice.until([&] { return !carol.firstReceived(QStringLiteral("CSeq: 2 PRACK")).isEmpty(); }),
             qPrintable(carol.output()));
    QVERIFY2(carol.firstReceived(QStringLiteral("SIP/2.0 180")).contains(QStringLiteral("RSeq: 1")),
             qPrintable(carol.output()));
    QCOMPARE(alice.watch->incoming->accept(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(alice.until([&] { return alice.watch->incoming->getState() == CallState::Released; }));
}

void TestVorlaneSipPeers::answersADigestChallengeInItsOwnAlgorithm_data() {
    QTest::addColumn<QString>("challenge"); // the registrar's algorithm
    QTest::addColumn<QString>("stored");    // the stored HA1's, or empty for a password
    QTest::addColumn<bool>("registers");
    QTest::newRow("SHA-256, password") << "SHA-256"
                                       << "" << true;
    QTest::newRow("SHA-256, its HA1") << "SHA-256"
                                      << "SHA-256" << true;
    QTest::newRow("SHA-256, an MD5 HA1") << "SHA-256"
                                         << "MD5" << false;
    QTest::newRow("MD5, password") << "MD5"
                                   << "" << true;
    QTest::newRow("MD5, its HA1") << "MD5"
                                  << "MD5" << true;
    QTest::newRow("MD5, a SHA-256 HA1") << "MD5"
                                        << "SHA-256" << false;
}

void TestVorlaneSipPeers::answersADigestChallengeInItsOwnAlgorithm() {
    QFETCH(QString, challenge);
    QFETCH(QString, stored);
    QFETCH(bool, registers);
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    server.setDigestAlgorithm(challenge);
    QVERIFY(startServer(server));
    RealPeer alice;
    QVERIFY(alice.start());
    auto params = alice.core()->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse(std::string("sip:alice@") + real_sip::kDomain));
    params->setServerAddress(vorlane::Address::parse(server.serverUri().toStdString()));
    params->enableRegister(true);
    auto account = alice.core()->createAccount(params);
    alice.peer->listen(account);
    const auto hash = stored == QLatin1String("SHA-256") ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    const std::string ha1 =
        QCryptographicHash::hash(QByteArrayLiteral("alice:tolvar.test:secret"), hash).toHex().toStdString();
    alice.core()->addAuthInfo(vorlane::Factory::get()->createAuthInfo(
        "alice", "", stored.isEmpty() ? "secret" : "", stored.isEmpty() ? "" : ha1,
        stored.isEmpty() ? "" : real_sip::kDomain, real_sip::kDomain, stored.toStdString()));
    QCOMPARE(alice.core()->addAccount(account), 0);
    QVERIFY2(alice.until([&] {
        return account->getState() == RegistrationState::Ok || account->getState() == RegistrationState::Failed;
    }),
             qPrintable(server.output()));
    QCOMPARE(account->getState(), registers ? RegistrationState::Ok : RegistrationState::Failed);
    if (registers)
        return;
    // Said, and not answered in another algorithm: the registrar saw no credentials.
    QCOMPARE(account->getError(), vorlane::Reason::Unauthorized);
    const QString log = alice.peer->log()->messages.join(QLatin1Char('|'));
    QVERIFY2(log.contains(QStringLiteral("cannot answer the server's digest challenge (%1)").arg(challenge)),
             qPrintable(log));
    QVERIFY2(!server.output().contains(QStringLiteral("register of")), qPrintable(server.output()));
}

void TestVorlaneSipPeers::answersTheStrongestChallengeOffered() {
    SippPeer registrar;
    QVERIFY2(registrar.startListening(QStringLiteral("registrarstrongest")), qPrintable(registrar.error()));
    RealPeer alice;
    QVERIFY(alice.start());
    const auto account = alice.addAccount("alice", QStringLiteral("sip:127.0.0.1:%1").arg(registrar.port()), "secret");
    QVERIFY2(account && alice.registered(account), qPrintable(registrar.output()));
    QVERIFY2(alice.until([&] { return registrar.hasFinished(); }), qPrintable(registrar.output()));
    QVERIFY2(registrar.passed(), qPrintable(registrar.output()));
}

namespace {

// The header lines of a request a response copies (Via, From, To, Call-ID, CSeq), with a To tag when given.
QByteArray answerOf(const QByteArray &request, const QByteArray &status, const QByteArray &toTag,
                    const QByteArray &extra = {}, const QByteArray &body = {}) {
    QByteArray out = "SIP/2.0 " + status + "\r\n";
    for (const QByteArray &line : request.split('\n')) {
        const QByteArray header = line.trimmed();
        if (header.startsWith("Via:") || header.startsWith("From:") || header.startsWith("Call-ID:") ||
            header.startsWith("CSeq:"))
            out += header + "\r\n";
        else if (header.startsWith("To:"))
            out += header + (toTag.isEmpty() || header.contains(";tag=") ? QByteArray() : ";tag=" + toTag) + "\r\n";
    }
    return out + extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The UDP sockets of this process bound to [::1]: the calls' media over IPv6 add theirs.
int loopbackIpv6Sockets() {
    QFile table(QStringLiteral("/proc/net/udp6"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> sockets;
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 9 && fields.at(1).startsWith("00000000000000000000000001000000:"))
            sockets << "socket:[" + fields.at(9) + "]";
    }
    int held = 0;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : folder.entryList(QDir::System | QDir::NoDotAndDotDot))
        if (sockets.contains(QFile::symLinkTarget(folder.filePath(fd)).section(QLatin1Char('/'), -1).toLatin1()))
            ++held;
    return held;
}

// The far side of a call made straight to it, played by the test: its signalling socket answers what the test
// says and every BYE with 200, its media socket echoes each packet and notes when it came.
struct FarEnd {
    QUdpSocket signalling, media;
    QList<QByteArray> requests;
    QHostAddress from;
    quint16 fromPort = 0;

    bool start() {
        QObject::connect(&media, &QUdpSocket::readyRead, &media, [this] { echo(); });
        return signalling.bind(QHostAddress::LocalHost, 0) && media.bind(QHostAddress::LocalHost, 0);
    }
    // A core with an account that registers nowhere, calling this side.
    std::shared_ptr<vorlane::Call> calledBy(RealPeer &peer) {
        auto params = peer.core()->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(std::string("sip:alice@") + real_sip::kDomain));
        params->enableRegister(false);
        if (peer.core()->addAccount(peer.core()->createAccount(params)) != 0)
            return nullptr;
        return peer.core()->inviteAddressWithParams(
            vorlane::Address::parse("sip:bob@127.0.0.1:" + std::to_string(signalling.localPort())), nullptr);
    }
    void echo() {
        while (media.hasPendingDatagrams()) {
            QHostAddress source;
            quint16 port = 0;
            QByteArray packet(int(media.pendingDatagramSize()), '\0');
            media.readDatagram(packet.data(), packet.size(), &source, &port);
            media.writeDatagram(packet, source, port);
        }
    }
    void pump() {
        while (signalling.hasPendingDatagrams()) {
            QByteArray datagram(int(signalling.pendingDatagramSize()), '\0');
            signalling.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
            requests << datagram;
            if (datagram.startsWith("BYE "))
                signalling.writeDatagram(answerOf(datagram, "200 OK", {}), from, fromPort);
        }
        echo();
    }
    [[nodiscard]] int count(const QByteArray &start) const {
        return int(
            std::count_if(requests.begin(), requests.end(), [&](const QByteArray &r) { return r.startsWith(start); }));
    }
    // A 200 to the INVITE with that To tag and a session description whose audio is this side's echo (or a relay in
    // front of it, on `mediaPort`).
    void answer(const QByteArray &invite, const QByteArray &tag, int version, quint16 mediaPort = 0) {
        const QByteArray sdp =
            QStringLiteral("v=0\r\no=bob %1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           "m=audio %2 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=sendrecv\r\n")
                .arg(version)
                .arg(mediaPort != 0 ? mediaPort : media.localPort())
                .toLatin1();
        const QByteArray contact = "Contact: <sip:bob@127.0.0.1:" + QByteArray::number(signalling.localPort()) +
                                   ">\r\nContent-Type: application/sdp\r\n";
        signalling.writeDatagram(answerOf(invite, "200 OK", tag, contact, sdp), from, fromPort);
    }
    // The longest time between two media packets that came after `since`.
};

} // namespace

void TestVorlaneSipPeers::aSecondAnswerEndsWithoutTheCallsAudio() {
    const FastStatistics fast;
    // Two devices of Bob answer one INVITE, as a forking proxy relays it: the first kept, the second acknowledged and
    // ended. Both name the same echo of the media.
    FarEnd bob;
    QVERIFY(bob.start());
    RealPeer alice;
    QVERIFY(alice.start());
    auto call = bob.calledBy(alice);
    QVERIFY(call);
    QVERIFY(alice.until([&] {
        bob.pump();
        return bob.count("INVITE ") > 0;
    }));
    const QByteArray invite = bob.requests.first();
    bob.answer(invite, "kept", 1);
    bob.answer(invite, "second", 2);
    // Both answers acknowledged, the second ended.
    QVERIFY2(alice.until([&] {
        bob.pump();
        return bob.count("ACK ") >= 2 && bob.count("BYE ") == 1;
    }),
             bob.requests.join("|").constData());
    const QByteArray bye = *std::find_if(bob.requests.begin(), bob.requests.end(),
                                         [](const QByteArray &r) { return r.startsWith("BYE "); });
    QVERIFY2(bye.contains(";tag=second"), bye.constData());
    // The kept answer's audio goes on: a second of it more after that BYE.
    const auto audio = [&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getReceivedPackets() : 0u;
    };
    const unsigned before = audio();
    QVERIFY2(alice.until([&] {
        bob.pump();
        return audio() >= before + 50;
    }),
             qPrintable(QStringLiteral("%1 packets, then %2").arg(before).arg(audio())));
    QCOMPARE(call->getState(), CallState::StreamsRunning);
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] {
        bob.pump();
        return bob.count("BYE ") == 2 && call->getState() == CallState::Released;
    }));
}

void TestVorlaneSipPeers::aSlowNameServerLeavesTheCallsAudio() {
    // Every answer of the name server comes 5 s late; the call's peer is an address, which needs no lookup.
    DnsmasqServer dns;
    dns.addHost(QStringLiteral("slow.test"), QStringLiteral("127.0.0.1"));
    QVERIFY2(dns.start(), qPrintable(dns.error()));
    UdpRelay late;
    QVERIFY(late.start());
    late.setFarPort(quint16(dns.nameserver().section(QLatin1Char(':'), 1).toUInt()));
    late.impair(0, 5000, 5000);
    FarEnd bob;
    QVERIFY(bob.start());
    // The call's audio reaches Bob's echo through a relay that notes when each packet came, on a thread of its own.
    UdpRelay pace;
    pace.runAtRealTime();
    QVERIFY(pace.start());
    pace.setFarPort(bob.media.localPort());
    RealPeer alice(0, QString(), QStringLiteral("dns_server=127.0.0.1:%1\n").arg(late.port()));
    QVERIFY(alice.start());
    auto call = bob.calledBy(alice);
    QVERIFY(call);
    QVERIFY(alice.until([&] {
        bob.pump();
        return bob.count("INVITE ") > 0;
    }));
    bob.answer(bob.requests.first(), "b", 1, pace.port());
    pace.noteArrivals();
    QVERIFY(alice.until([&] {
        bob.pump();
        return call->getState() == CallState::StreamsRunning && pace.arrivals().size() > 25;
    }));

    // A registration at a name: its lookups wait on the server while the call's packets keep their pace.
    auto params = alice.core()->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:carol@slow.test"));
    params->setServerAddress(vorlane::Address::parse("sip:slow.test"));
    params->enableRegister(true);
    const qint64 asked = pace.elapsedMs();
    QCOMPARE(alice.core()->addAccount(alice.core()->createAccount(params)), 0);
    QVERIFY2(alice.until(
                 [&] {
                     bob.pump();
                     return late.figures().forwarded > 0 && pace.elapsedMs() > asked + 5000;
                 },
                 15000),
             qPrintable(dns.output()));
    // The figure: the longest the call's audio paused while the lookup waited (at 50 packets a second, 20 ms).
    qint64 gap = 0;
    qint64 last = asked;
    for (const qint64 at : pace.arrivals())
        if (at >= asked) {
            gap = std::max(gap, at - last);
            last = at;
        }
    gap = std::max(gap, pace.elapsedMs() - last);
    qInfo("longest gap of the call's audio during a 5 s lookup: %lld ms", gap);
    QVERIFY2(gap <= 60, qPrintable(QString::number(gap)));
    QTRY_VERIFY2(dns.output().contains(QStringLiteral("query[NAPTR] slow.test")), qPrintable(dns.output()));
    QCOMPARE(call->getState(), CallState::StreamsRunning);
}

void TestVorlaneSipPeers::sendsALargeRequestOverAConnection_data() {
    QTest::addColumn<int>("length"); // of the text, in characters
    QTest::addColumn<bool>("proxyOnTcp");
    QTest::addColumn<QString>("via"); // of the request as it reached the peer; empty when it never did
    QTest::newRow("short, over UDP") << 100 << true << "UDP";
    QTest::newRow("1,400 characters, over TCP") << 1400 << true << "TCP";
    // The server takes no connection: the datagram after all (RFC 3261 18.1.1).
    QTest::newRow("1,400 characters, no TCP") << 1400 << false << "UDP";
}

void TestVorlaneSipPeers::sendsALargeRequestOverAConnection() {
    QFETCH(int, length);
    QFETCH(bool, proxyOnTcp);
    QFETCH(QString, via);
    SippPeer bob;
    Network network;
    if (proxyOnTcp)
        network.server.enableTcp();
    QVERIFY(startWithBob(network, bob, QStringLiteral("messageanswer")));
    auto room = roomWith(network, "bob");
    QVERIFY(room);
    auto message = room->createMessageFromUtf8(std::string(size_t(length), 'x'));
    message->send();
    QVERIFY2(network.alice.until([&] {
        return message->getState() == vorlane::ChatMessage::State::Delivered ||
               message->getState() == vorlane::ChatMessage::State::NotDelivered;
    }),
             qPrintable(bob.output()));
    QCOMPARE(message->getState(),
             via.isEmpty() ? vorlane::ChatMessage::State::NotDelivered : vorlane::ChatMessage::State::Delivered);
    if (via.isEmpty()) {
        QVERIFY(bob.firstReceived(QStringLiteral("MESSAGE sip:")).isEmpty());
        return;
    }
    QVERIFY2(network.alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    // This side's hop, below the proxy's.
    const QString received = bob.firstReceived(QStringLiteral("MESSAGE sip:"));
    const QStringList vias = received.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Via: ")));
    QVERIFY2(vias.size() == 2 && vias[1].startsWith(QStringLiteral("Via: SIP/2.0/") + via), qPrintable(received));
}

void TestVorlaneSipPeers::registersAndCallsOverIpv6_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
}

void TestVorlaneSipPeers::registersAndCallsOverIpv6() {
    QFETCH(QString, transport);
    const FastStatistics fast;
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
    server.enableIpv6();
    if (transport == QLatin1String("tcp"))
        server.enableTcp();
    QVERIFY(startServer(server));
    RealPeer alice, bob;
    QVERIFY(alice.start());
    QVERIFY(bob.start());
    const QString uri =
        server.serverUri6() + (transport == QLatin1String("tcp") ? QStringLiteral(";transport=tcp") : QString());
    auto account = alice.addAccount("alice", uri, "secret");
    QVERIFY2(account && alice.registered(account), qPrintable(server.output()));
    QVERIFY2(bob.registered(bob.addAccount("bob", uri, "hunter2")), qPrintable(server.output()));
    QVERIFY2(server.output().contains(QStringLiteral("register of sip:bob@tolvar.test over ") + transport),
             qPrintable(server.output()));
    const auto both = [&](const std::function<bool()> &done) {
        return TestWait::until(
            [&] {
                alice.peer->iterate();
                bob.peer->iterate();
                return done();
            },
            10000);
    };
    const int beforeCall = loopbackIpv6Sockets();
    auto call = alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@tolvar.test"), nullptr);
    QVERIFY(call);
    QVERIFY2(both([&] { return bob.watch->incoming != nullptr; }), qPrintable(server.output()));
    QCOMPARE(bob.watch->incoming->accept(), 0);
    QVERIFY(both([&] {
        const auto sent = call->getStats(vorlane::StreamType::Audio);
        const auto received = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return call->getState() == CallState::StreamsRunning && sent && received && sent->getReceivedPackets() > 10 &&
               received->getReceivedPackets() > 10;
    }));
    // The proxy reached Bob at his IPv6 contact, and the audio went between sockets of [::1] (IN IP6).
    QVERIFY2(server.output().contains(QRegularExpression(QStringLiteral("relayed to a local user: INVITE \\S+ to "
                                                                        "\\S*sip:bob@\\[::1\\]:\\d+"))),
             qPrintable(server.output()));
    QVERIFY2(loopbackIpv6Sockets() >= beforeCall + 2, qPrintable(QString::number(loopbackIpv6Sockets())));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(both([&] { return bob.watch->incoming->getState() == CallState::Released; }));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipPeers)
#include "tst_VorlaneSipPeers.moc"
