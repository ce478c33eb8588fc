#include <QElapsedTimer>
#include <QTest>
#include <QUdpSocket>
#include <atomic>

#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/LoggingService.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

#include <QCryptographicHash>
#include <QFile>
#include <QMap>

using vorlane::CallState;
using vorlane::RegistrationState;

namespace {

constexpr const char *kDomain = KamailioServer::kDomain;

// What a core received besides call states: tones and the incoming calls.
struct Watch : vorlane::CoreListener {
    QString dtmfs;
    std::shared_ptr<vorlane::Call> incoming;
    QStringList texts;
    void onMessagesReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::ChatRoom> &,
                            const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) override {
        for (const auto &message : messages)
            texts << QString::fromStdString(message->getUtf8Text());
    }
    void onDtmfReceived(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &,
                        int dtmf) override {
        dtmfs += QChar(dtmf);
    }
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Call> &call,
                            CallState state, const std::string &) override {
        if (state == CallState::IncomingReceived)
            incoming = call;
    }
};

// A core on the real network: its vorlanerc asks for UDP before the core reads it.
struct RealPeer {
    QTemporaryDir dir;
    std::unique_ptr<VorlanePeer> peer;
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
    std::shared_ptr<VorlaneCallEvents> calls = std::make_shared<VorlaneCallEvents>();

    // `sipLines`: more lines of the [sip] section.
    explicit RealPeer(quint16 sipPort = 0, const QString &folder = QString(), const QString &sipLines = QString()) {
        const QString path = folder.isEmpty() ? dir.path() : folder;
        if (folder.isEmpty()) {
            QFile rc(path + QStringLiteral("/vorlanerc"));
            if (rc.open(QIODevice::WriteOnly))
                rc.write(QStringLiteral("[sip]\nnetwork=udp\nbind_address=127.0.0.1\nsip_port=%1\n%2")
                             .arg(sipPort)
                             .arg(sipLines)
                             .toUtf8());
        }
        peer = std::make_unique<VorlanePeer>(path);
    }
    bool start() {
        if (!peer->start())
            return false;
        peer->core()->addListener(watch);
        peer->core()->addListener(calls);
        return true;
    }
    const std::shared_ptr<vorlane::Core> &core() const { return peer->core(); }
    bool until(const std::function<bool()> &done, int timeoutMs = 10000) {
        return peer->iterateUntil(done, timeoutMs);
    }
    // "sip:user@tolvar.test" registering at the server with a password or with its HA1 only.
    std::shared_ptr<vorlane::Account> addAccount(const std::string &user, const QString &server,
                                                 const std::string &password, bool ha1Only = false) {
        auto params = core()->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + kDomain));
        params->setServerAddress(vorlane::Address::parse(server.toStdString()));
        params->enableRegister(true);
        auto account = core()->createAccount(params);
        peer->listen(account);
        const std::string ha1 =
            QCryptographicHash::hash(QByteArray::fromStdString(user + ":" + kDomain + ":" + password),
                                     QCryptographicHash::Md5)
                .toHex()
                .toStdString();
        core()->addAuthInfo(vorlane::Factory::get()->createAuthInfo(user, "", ha1Only ? "" : password,
                                                                     ha1Only ? ha1 : "", ha1Only ? kDomain : "",
                                                                     kDomain));
        return core()->addAccount(account) == 0 ? account : nullptr;
    }
    bool registered(const std::shared_ptr<vorlane::Account> &account) {
        return until([&] { return account->getState() == RegistrationState::Ok; });
    }
};

// Whether something on this machine holds the UDP port of 127.0.0.1.
bool portInUse(quint16 port) {
    QUdpSocket probe;
    return !probe.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}

bool startServer(KamailioServer &server) {
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

// An INVITE to Alice through the proxy, sent from port `from`, with that session description.
QByteArray inviteDatagram(quint16 from, const QByteArray &callId, const QByteArray &body) {
    return QStringLiteral("INVITE sip:alice@tolvar.test SIP/2.0\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bK-%2\r\n"
                          "From: <sip:mallory@elsewhere.test>;tag=m\r\nTo: <sip:alice@tolvar.test>\r\n"
                          "Call-ID: %2\r\nCSeq: 1 INVITE\r\nMax-Forwards: 70\r\n"
                          "Contact: <sip:mallory@127.0.0.1:%1>\r\nContent-Type: application/sdp\r\n"
                          "Content-Length: %3\r\n\r\n")
               .arg(from)
               .arg(QString::fromLatin1(callId))
               .arg(body.size())
               .toUtf8() +
           body;
}

// The first answer on the socket whose Call-ID is `callId`, within ten seconds of iterating the peer.
QByteArray answerTo(QUdpSocket &socket, const QByteArray &callId, const std::function<bool(std::function<bool()>)> &until,
                    const QByteArray &status) {
    QByteArray found;
    until([&] {
        while (socket.hasPendingDatagrams()) {
            QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(datagram.data(), datagram.size());
            if (datagram.contains("Call-ID: " + callId + "\r\n") && datagram.startsWith("SIP/2.0 " + status))
                found = datagram;
        }
        return !found.isEmpty();
    });
    return found;
}

// Kamailio with Alice's account and fixed routes to the SIPp peers, and Alice's core registered there.
struct Network {
    KamailioServer server;
    RealPeer alice;
    std::shared_ptr<vorlane::Account> account;

    explicit Network(quint16 sipPort = 0, const QString &sipLines = QString())
        : alice(sipPort, QString(), sipLines) {}
    // `expires`: the binding's life asked for, when not the default.
    bool start(const QMap<QString, quint16> &peers = {}, int expires = 0) {
        server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        for (auto it = peers.begin(); it != peers.end(); ++it)
            server.addStaticUser(it.key(), it.value());
        if (!startServer(server) || !alice.start() || !(account = alice.addAccount("alice", server.serverUri(), "secret")))
            return false;
        if (expires > 0) {
            auto params = account->getParams()->clone();
            params->setExpires(expires);
            account->setParams(params);
        }
        return alice.registered(account);
    }
    std::shared_ptr<vorlane::Call> call(const std::string &user) {
        return alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:" + user + "@" + kDomain), nullptr);
    }
};

} // namespace

class TestVorlaneSipTransport : public QObject {
    Q_OBJECT
private slots:
    void registers_data();
    void registers();
    void refreshesAndUnregisters();
    void twoCoresCallAndChat();
    void encryptsWithSrtpWhenAsked();
    void callsSippPeer();
    void answersSippCall();
    void hangsUpAnIncomingCallAndRefusesItsVideo();
    void repeatsItsAnswerUntilAcknowledged();
    void registersAgainAfterAnOutage();
    void stoppingUnregisters();
    void transferredByRefer();
    void unansweredCallsReleaseMedia_data();
    void unansweredCallsReleaseMedia();
    void malformedDatagramsAreDropped();
    void unreadableOffersAreRefused_data();
    void unreadableOffersAreRefused();
    void incomingCallsAreCapped();
    void strangersCallWhenAllowed();
};

void TestVorlaneSipTransport::registers_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ha1Only");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("reason");
    QTest::newRow("password") << "secret" << false << int(RegistrationState::Ok) << int(vorlane::Reason::None);
    QTest::newRow("stored HA1") << "secret" << true << int(RegistrationState::Ok) << int(vorlane::Reason::None);
    QTest::newRow("wrong password") << "wrong" << false << int(RegistrationState::Failed)
                                    << int(vorlane::Reason::Forbidden);
}

void TestVorlaneSipTransport::registers() {
    QFETCH(QString, password);
    QFETCH(bool, ha1Only);
    QFETCH(int, state);
    QFETCH(int, reason);
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    RealPeer alice;
    QVERIFY(alice.start());
    auto account = alice.addAccount("alice", server.serverUri(), password.toStdString(), ha1Only);
    QVERIFY(account);
    QVERIFY2(alice.until([&] {
        return account->getState() == RegistrationState::Ok || account->getState() == RegistrationState::Failed;
    }),
             qPrintable(server.output()));
    QCOMPARE(int(account->getState()), state);
    QCOMPARE(int(account->getError()), reason);
    QVERIFY(alice.peer->allInsideIterate());
}

void TestVorlaneSipTransport::refreshesAndUnregisters() {
    Network network;
    QVERIFY(network.start({}, 2));
    auto &[server, alice, account] = network;

    // Registered again before the two seconds run out.
    alice.peer->clearEvents();
    QVERIFY(alice.until([&] {
        return alice.peer->events().contains(QStringLiteral("account alice: Refreshing")) &&
               account->getState() == RegistrationState::Ok;
    }));

    // Once the account is removed, the server no longer knows the device.
    alice.core()->removeAccount(account);
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Cleared; }));
    SippPeer carol;
    QVERIFY(carol.start(QStringLiteral("unreachable"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                        QStringLiteral("alice")));
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(!alice.watch->incoming);
}

void TestVorlaneSipTransport::twoCoresCallAndChat() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
    QVERIFY(startServer(server));
    RealPeer alice, bob;
    QVERIFY(alice.start() && bob.start());
    auto a = alice.addAccount("alice", server.serverUri(), "secret");
    auto b = bob.addAccount("bob", server.serverUri(), "hunter2");
    QVERIFY(alice.registered(a));
    QVERIFY(bob.registered(b));

    // Alice's core calls Bob's through the server.
    auto call = alice.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:bob@") + kDomain),
                                                      nullptr);
    QVERIFY(call);
    const auto both = [&](const std::function<bool()> &done) {
        return TestWait::until(
            [&] {
                alice.peer->iterate();
                bob.peer->iterate();
                return done();
            },
            10000);
    };
    QVERIFY(both([&] { return bob.watch->incoming != nullptr; }));
    QCOMPARE(bob.watch->incoming->accept(), 0);
    QVERIFY(both([&] {
        return call->getState() == CallState::StreamsRunning &&
               bob.watch->incoming->getState() == CallState::StreamsRunning;
    }));
    // Two cores of this engine agree on Opus: audio both ways, tones at its clock rate.
    QVERIFY(both([&] {
        const auto sent = call->getStats(vorlane::StreamType::Audio);
        const auto received = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return sent && received && sent->getReceivedPackets() > 10 && received->getReceivedPackets() > 10;
    }));
    QCOMPARE(call->sendDtmf('5'), 0);
    QVERIFY(both([&] { return bob.watch->dtmfs == QStringLiteral("5"); }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(both([&] { return bob.watch->incoming->getState() == CallState::Released; }));

    // Text chat crosses the server as MESSAGE requests.
    auto params = alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(a);
    auto room = alice.core()->createChatRoom(params, {vorlane::Address::parse(std::string("sip:bob@") + kDomain)});
    QVERIFY(room);
    room->createMessageFromUtf8("Grüße über echtes SIP")->send();
    QVERIFY(both([&] { return bob.watch->texts == QStringList{QStringLiteral("Grüße über echtes SIP")}; }));
}

void TestVorlaneSipTransport::encryptsWithSrtpWhenAsked() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
    QVERIFY(startServer(server));
    RealPeer alice, bob;
    QVERIFY(alice.start() && bob.start());
    QVERIFY(alice.registered(alice.addAccount("alice", server.serverUri(), "secret")));
    QVERIFY(bob.registered(bob.addAccount("bob", server.serverUri(), "hunter2")));
    alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    alice.core()->setMediaEncryptionMandatory(true);

    auto call = alice.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:bob@") + kDomain),
                                                      nullptr);
    QVERIFY(call);
    const auto both = [&](const std::function<bool()> &done) {
        return TestWait::until(
            [&] {
                alice.peer->iterate();
                bob.peer->iterate();
                return done();
            },
            10000);
    };
    QVERIFY(both([&] { return bob.watch->incoming != nullptr; }));
    QCOMPARE(bob.watch->incoming->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    QCOMPARE(bob.watch->incoming->accept(), 0);
    // Packets count only once they pass SRTP authentication.
    QVERIFY(both([&] {
        const auto sent = call->getStats(vorlane::StreamType::Audio);
        const auto received = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return sent && received && sent->getReceivedPackets() > 10 && received->getReceivedPackets() > 10;
    }));
    QCOMPARE(call->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    QCOMPARE(call->sendDtmf('7'), 0);
    QVERIFY(both([&] { return bob.watch->dtmfs == QStringLiteral("7"); }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(both([&] { return bob.watch->incoming->getState() == CallState::Released; }));
}

void TestVorlaneSipTransport::callsSippPeer() {
    SippPeer bob;
    QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    auto &alice = network.alice;
    auto call = network.call("bob");
    QVERIFY(call);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));
    // The echo comes back: packets both ways, with their jitter measured.
    QVERIFY(alice.until([&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getSentPackets() > 10 && stats->getReceivedPackets() > 10 &&
               stats->getDownloadBandwidth() > 0 && stats->getUploadBandwidth() > 0;
    }));
    const auto stats = call->getStats(vorlane::StreamType::Audio);
    QVERIFY(stats->getInterarrivalJitterMs() >= 0);
    QCOMPARE(stats->getLostPackets(), 0u);

    // Tones go out as telephone-events and the echo brings them back.
    QCOMPARE(call->sendDtmf('1'), 0);
    QCOMPARE(call->sendDtmf('#'), 0);
    QVERIFY(alice.until([&] { return alice.watch->dtmfs == QStringLiteral("1#"); }));

    QCOMPARE(call->pause(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::Paused; }), qPrintable(bob.output()));
    QCOMPARE(call->resume(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));

    // The call's media port is released with its end.
    const quint16 mediaPort = bob.firstOfferedMediaPort();
    QVERIFY(mediaPort != 0);
    QVERIFY(portInUse(mediaPort));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
    QVERIFY(alice.until([&] { return !portInUse(mediaPort); }));
    QVERIFY(alice.peer->allInsideIterate());
    // The call was authenticated at the proxy, and everything inside the dialog took the recorded route.
    const QString log = network.server.output();
    for (const char *method : {"ACK", "INVITE", "BYE"})
        QVERIFY2(log.contains(QStringLiteral("routed in dialog: %1 ").arg(QLatin1String(method))), qPrintable(log));
}

void TestVorlaneSipTransport::answersSippCall() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    auto alice = std::make_unique<RealPeer>();
    QVERIFY(alice->start());
    QVERIFY(alice->registered(alice->addAccount("alice", server.serverUri(), "secret")));

    SippPeer carol;
    QVERIFY2(carol.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice->until([&] { return alice->watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice->watch->incoming;
    QCOMPARE(call->accept(), 0);
    QVERIFY2(alice->until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    QVERIFY(alice->until([&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getReceivedPackets() > 0;
    }));
    // Carol hangs up.
    QVERIFY2(alice->until([&] { return call->getState() == CallState::Released; }), qPrintable(carol.output()));
    QVERIFY2(alice->until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(carol.firstOfferedMediaPort() != 0);
    QVERIFY(alice->until([&] { return !portInUse(carol.firstOfferedMediaPort()); }));
    const std::string callId = call->getCallLog()->getCallId();

    const QString folder = alice->dir.path();
    alice->core()->stop();
    RealPeer restarted(0, folder);
    QVERIFY(restarted.start());
    const auto logs = restarted.core()->getDefaultAccount()->getCallLogs();
    QCOMPARE(logs.size(), 1u);
    QCOMPARE(logs.front()->getCallId(), callId);
    QCOMPARE(logs.front()->getDir(), vorlane::CallDir::Incoming);
    QCOMPARE(logs.front()->getStatus(), vorlane::CallStatus::Success);
    QCOMPARE(QString::fromStdString(logs.front()->getRemoteAddress()->getUsername()), QStringLiteral("carol"));
}

void TestVorlaneSipTransport::hangsUpAnIncomingCallAndRefusesItsVideo() {
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    SippPeer carol;
    QVERIFY2(carol.start(QStringLiteral("callvideo"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    QCOMPARE(call->accept(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    // Carol's ACK came through the proxy: her route set came from the Record-Route of the answer.
    QVERIFY2(alice.until([&] { return network.server.output().contains(QStringLiteral("routed in dialog: ACK")); }),
             qPrintable(network.server.output()));
    QCOMPARE(call->terminate(), 0);
    // Carol checks that the answer kept her video line, refused with port 0.
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(network.server.output().contains(QStringLiteral("routed in dialog: BYE")));
}

void TestVorlaneSipTransport::repeatsItsAnswerUntilAcknowledged() {
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    SippPeer carol;
    carol.setTimeLimit(60);
    QVERIFY2(carol.start(QStringLiteral("noack"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    QCOMPARE(call->accept(), 0);
    // No ACK ever comes: after 64 × T1 the call ends with a BYE to Carol.
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }, 50000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    QCOMPARE(call->getReason(), vorlane::Reason::NoResponse);
    // The 200 came again after 0.5, 1, 2 and 4 s (T1 doubling up to T2), then every 4 s, and the BYE after 32 s.
    const auto answers = carol.receivedTimes(QStringLiteral("SIP/2.0 200 OK[\\s\\S]*CSeq: 1 INVITE"));
    const auto byes = carol.receivedTimes(QStringLiteral("\\nBYE sip:"));
    QVERIFY2(answers.size() >= 9 && byes.size() == 1, qPrintable(carol.output()));
    const QList<qint64> expected{0, 500, 1500, 3500, 7500, 11500};
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(answers[i] - answers.front() - expected[i]) < 300 + 100 * i,
                 qPrintable(QStringLiteral("repeat %1 at %2 ms").arg(i).arg(answers[i] - answers.front())));
    QVERIFY2(byes.front() - answers.front() >= 31000, qPrintable(QString::number(byes.front() - answers.front())));
}

void TestVorlaneSipTransport::registersAgainAfterAnOutage() {
    Network network;
    QVERIFY(network.start({}, 2));
    auto &[server, alice, account] = network;

    // The server goes away: the refresh fails, and so does the first retry.
    server.stop();
    alice.peer->clearEvents();
    QVERIFY(alice.until(
        [&] { return alice.peer->events().count(QStringLiteral("account alice: Failed")) >= 2; }, 40000));
    QVERIFY(server.restart());
    QElapsedTimer back;
    back.start();
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Ok; }, 30000));
    QVERIFY2(back.elapsed() < 30000, qPrintable(QString::number(back.elapsed())));
}

void TestVorlaneSipTransport::stoppingUnregisters() {
    Network network;
    QVERIFY(network.start());
    network.alice.core()->stop();
    // The server no longer knows the device as soon as the core has stopped.
    SippPeer carol;
    QVERIFY(carol.start(QStringLiteral("unreachable"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                        QStringLiteral("alice")));
    QVERIFY2(TestWait::until([&] { return carol.hasFinished(); }, 10000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipTransport::transferredByRefer() {
    SippPeer bob, carol;
    QVERIFY2(bob.start(QStringLiteral("transfer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    QVERIFY2(carol.start(QStringLiteral("answer"), QString(), QStringLiteral("carol")), qPrintable(carol.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}, {QStringLiteral("carol"), carol.port()}}));
    auto &alice = network.alice;

    // Bob answers and refers Alice to Carol: Alice calls Carol, and the call with Bob ends.
    auto call = network.call("bob");
    QVERIFY(call);
    std::shared_ptr<vorlane::Call> transferred;
    QVERIFY2(alice.until([&] {
        for (const auto &other : alice.core()->getCalls())
            if (other != call && other->getState() == CallState::StreamsRunning)
                transferred = other;
        return transferred != nullptr;
    }),
             qPrintable(bob.output()));
    QCOMPARE(QString::fromStdString(transferred->getRemoteAddress()->getUsername()), QStringLiteral("carol"));
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));

    QCOMPARE(transferred->terminate(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipTransport::unansweredCallsReleaseMedia_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("hangUpWhileRinging");
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<int>("reason");
    // Bob (SIPp) expects the ACK of his 487 or 486: from the proxy, or straight from the caller.
    QTest::newRow("cancelled") << "ring" << true << true << int(vorlane::Reason::None);
    QTest::newRow("busy") << "busy" << false << true << int(vorlane::Reason::Busy);
    QTest::newRow("cancelled, no proxy") << "ring" << true << false << int(vorlane::Reason::None);
    QTest::newRow("busy, no proxy") << "busy" << false << false << int(vorlane::Reason::Busy);
}

void TestVorlaneSipTransport::unansweredCallsReleaseMedia() {
    QFETCH(QString, scenario);
    QFETCH(bool, hangUpWhileRinging);
    QFETCH(bool, viaProxy);
    QFETCH(int, reason);
    SippPeer bob;
    QVERIFY2(bob.start(scenario, QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    std::shared_ptr<vorlane::Call> call;
    if (viaProxy) {
        QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
        call = network.call("bob");
    } else {
        // An account that registers nowhere calls Bob's address itself.
        QVERIFY(network.alice.start());
        auto params = network.alice.core()->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(std::string("sip:alice@") + kDomain));
        params->enableRegister(false);
        QCOMPARE(network.alice.core()->addAccount(network.alice.core()->createAccount(params)), 0);
        call = network.alice.core()->inviteAddressWithParams(
            vorlane::Address::parse("sip:bob@127.0.0.1:" + std::to_string(bob.port())), nullptr);
    }
    auto &alice = network.alice;
    QVERIFY(call);
    if (hangUpWhileRinging) {
        QVERIFY2(alice.until([&] { return call->getState() == CallState::OutgoingRinging; }), qPrintable(bob.output()));
        QCOMPARE(call->terminate(), 0);
    }
    QVERIFY2(alice.until([&] { return call->getState() == CallState::Released; }), qPrintable(bob.output()));
    QCOMPARE(int(call->getReason()), reason);
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
    const quint16 mediaPort = bob.firstOfferedMediaPort();
    QVERIFY(mediaPort != 0);
    QVERIFY(alice.until([&] { return !portInUse(mediaPort); }));
}

void TestVorlaneSipTransport::malformedDatagramsAreDropped() {
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    auto &server = network.server;
    alice.calls->events.clear();

    const QByteArray head = "INVITE sip:alice@127.0.0.1 SIP/2.0\r\n"
                            "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKbad\r\n"
                            "From: <sip:mallory@tolvar.test>;tag=m\r\nTo: <sip:alice@tolvar.test>\r\n"
                            "Call-ID: bad-1\r\nCSeq: 1 INVITE\r\nMax-Forwards: 70\r\n";
    const QList<QByteArray> junk{
        head + "Content-Type: application/sdp\r\nContent-Length: 400\r\n\r\nv=0\r\n",  // truncated body
        head.left(60),                                                                    // truncated head
        head + "X-Filler: " + QByteArray(65200, 'a') + "\r\nContent-Length: 0\r\n\r\n", // oversized
        QByteArray(head).replace("CSeq: 1 INVITE", "CSeq: x INVITE") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace("Call-ID: bad-1\r\n", "") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace(";branch=z9hG4bKbad", "") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace("From: <sip:mallory@tolvar.test>", "From: <\x01\xff>") + "Content-Length: 0\r\n\r\n",
        QByteArray("\x00\xff\x10garbage", 10),
        "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKnobody\r\nFrom: <sip:a@b>;tag=1\r\n"
        "To: <sip:a@b>;tag=2\r\nCall-ID: none\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n",
    };
    // Counts the transport's warnings of dropped datagrams.
    struct DropLines : vorlane::LoggingServiceListener {
        std::atomic<int> count{0};
        void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &,
                                 vorlane::LogLevel, const std::string &line) override {
            if (line.find("sip: dropped") != std::string::npos)
                ++count;
        }
    };
    auto dropLines = std::make_shared<DropLines>();
    vorlane::LoggingService::get()->addListener(dropLines);
    const auto stopCounting = qScopeGuard([&] { vorlane::LoggingService::get()->removeListener(dropLines); });
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    for (const auto &datagram : junk)
        socket.writeDatagram(datagram, QHostAddress::LocalHost, port);
    // A flood of them writes a few lines, not one each.
    constexpr int kFlood = 400;
    for (int i = 0; i < kFlood; ++i)
        socket.writeDatagram(QByteArray("\x00\xff\x10garbage", 10), QHostAddress::LocalHost, port);
    // An answered probe after them shows they were all read.
    const QByteArray probe = QStringLiteral("OPTIONS sip:alice@127.0.0.1:%1 SIP/2.0\r\n"
                                            "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bKprobe\r\n"
                                            "From: <sip:probe@tolvar.test>;tag=p\r\nTo: <sip:alice@tolvar.test>\r\n"
                                            "Call-ID: probe-1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                                            "Content-Length: 0\r\n\r\n")
                                 .arg(port)
                                 .arg(socket.localPort())
                                 .toUtf8();
    // Sent again now and then: a full receive buffer may drop it behind the flood.
    QElapsedTimer sinceProbe;
    QVERIFY(alice.until([&] {
        if (!sinceProbe.isValid() || sinceProbe.hasExpired(250)) {
            socket.writeDatagram(probe, QHostAddress::LocalHost, port);
            sinceProbe.start();
        }
        return socket.hasPendingDatagrams();
    }));
    QByteArray answer(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(answer.data(), answer.size());
    // A new request that did not come through the proxy is refused.
    QVERIFY2(answer.startsWith("SIP/2.0 403 "), answer.constData());
    QVERIFY(answer.contains("Call-ID: probe-1"));
    QVERIFY(alice.calls->events.isEmpty());
    QVERIFY(!alice.watch->incoming);
    QVERIFY(dropLines->count >= 1);
    QVERIFY2(dropLines->count < 40, qPrintable(QString::number(dropLines->count)));

    // The next real call still works.
    SippPeer carol;
    QVERIFY(carol.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                        QStringLiteral("alice")));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    QCOMPARE(alice.watch->incoming->accept(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipTransport::unreadableOffersAreRefused_data() {
    QTest::addColumn<QByteArray>("media");
    // What sent the protocol stack's SDP parser into an endless allocation, and its kin.
    QTest::newRow("other transport, byte 0xff") << QByteArray("m=audio 4000 udp \xff\r\n");
    QTest::newRow("other transport, UTF-8 format") << QByteArray("m=audio 4000 udp \xc3\xa9\r\n");
    QTest::newRow("control character") << QByteArray("m=audio 4000 RTP/AVP 0\x01\r\n");
    QTest::newRow("oversized") << QByteArray("m=audio 4000 RTP/AVP 0\r\n") + QByteArray("a=x:0123456789\r\n").repeated(1100);
}

void TestVorlaneSipTransport::unreadableOffersAreRefused() {
    QFETCH(QByteArray, media);
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + media;
    const quint16 proxy = network.server.port();
    socket.writeDatagram(inviteDatagram(socket.localPort(), "unreadable-1", body), QHostAddress::LocalHost, proxy);
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    QVERIFY(!answerTo(socket, "unreadable-1", until, "488").isEmpty());
    QVERIFY(!alice.watch->incoming);
    // A session name in UTF-8 is still read.
    const QByteArray named = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=Grüße\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                             "m=audio 4000 RTP/AVP 0\r\n";
    socket.writeDatagram(inviteDatagram(socket.localPort(), "readable-1", named), QHostAddress::LocalHost, proxy);
    QVERIFY(alice.until([&] { return alice.watch->incoming != nullptr; }));
}

void TestVorlaneSipTransport::incomingCallsAreCapped() {
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    constexpr int kCap = 10;
    for (int i = 0; i <= kCap; ++i) {
        const QByteArray callId = "flood-" + QByteArray::number(i);
        socket.writeDatagram(inviteDatagram(socket.localPort(), callId, body), QHostAddress::LocalHost,
                             network.server.port());
        // One after the other, so that the last one is the one beyond the cap.
        if (i < kCap)
            QVERIFY(alice.until([&] { return alice.core()->getCallsNb() == i + 1; }));
    }
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    QVERIFY(!answerTo(socket, "flood-" + QByteArray::number(kCap), until, "486").isEmpty());
    QCOMPARE(alice.core()->getCallsNb(), kCap);
}

void TestVorlaneSipTransport::strangersCallWhenAllowed() {
    // With "only_from_proxy" off, a call straight from another device rings although the account registered.
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port, QStringLiteral("only_from_proxy=0\n"));
    QVERIFY(network.start());
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    socket.writeDatagram(inviteDatagram(socket.localPort(), "direct-1", body), QHostAddress::LocalHost, port);
    QVERIFY(network.alice.until([&] { return network.alice.watch->incoming != nullptr; }));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipTransport)
#include "tst_VorlaneSipTransport.moc"
