#pragma once

// Cores on the real SIP transport of 127.0.0.1 and the stock proxy they register at, for the transport's tests.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <utility>

#include "support/KamailioServer.hpp"
#include "support/NatLab.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

namespace real_sip {

// While it lives, the calls that start report their statistics every fifth of a second instead of every second, with
// bandwidths measured over that time, for a test that waits for the first figures.
struct FastStatistics {
    FastStatistics() {
        qputenv("TOLVAR_STATS_PERIOD_MS", "200");
        qputenv("TOLVAR_BANDWIDTH_WINDOW_MS", "200");
    }
    ~FastStatistics() {
        qunsetenv("TOLVAR_STATS_PERIOD_MS");
        qunsetenv("TOLVAR_BANDWIDTH_WINDOW_MS");
    }
    FastStatistics(const FastStatistics &) = delete;
    FastStatistics &operator=(const FastStatistics &) = delete;
};

using vorlane::CallState;
using vorlane::RegistrationState;

inline constexpr const char *kDomain = KamailioServer::kDomain;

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

// A core on the real network: its vorlanerc asks for UDP, and video off, before the core reads it.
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
                // Calls carry sound only unless a test turns video on: a default core sends its camera.
                rc.write(
                    QStringLiteral(
                        "[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=127.0.0.1\nsip_port=%1\n%2")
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
    bool until(const std::function<bool()> &done, int timeoutMs = 10000) { return peer->iterateUntil(done, timeoutMs); }
    // "sip:user@tolvar.test" registering at the server with a password or with its HA1 only.
    // `outboundProxy`: the address every request of the account passes first, when not empty.
    std::shared_ptr<vorlane::Account> addAccount(const std::string &user, const QString &server,
                                                 const std::string &password, bool ha1Only = false,
                                                 const QString &outboundProxy = QString()) {
        auto params = core()->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse("sip:" + user + "@" + kDomain));
        params->setServerAddress(vorlane::Address::parse(server.toStdString()));
        if (!outboundProxy.isEmpty())
            params->setRoutesAddresses({vorlane::Address::parse(outboundProxy.toStdString())});
        params->enableRegister(true);
        auto account = core()->createAccount(params);
        peer->listen(account);
        const std::string ha1 =
            QCryptographicHash::hash(QByteArray::fromStdString(user + ":" + kDomain + ":" + password),
                                     QCryptographicHash::Md5)
                .toHex()
                .toStdString();
        core()->addAuthInfo(vorlane::Factory::get()->createAuthInfo(
            user, "", ha1Only ? "" : password, ha1Only ? ha1 : "", ha1Only ? kDomain : "", kDomain));
        return core()->addAccount(account) == 0 ? account : nullptr;
    }
    bool registered(const std::shared_ptr<vorlane::Account> &account) {
        return until([&] { return account->getState() == RegistrationState::Ok; });
    }
};

// Whether something on this machine holds the UDP port of 127.0.0.1.
inline bool portInUse(quint16 port) {
    QUdpSocket probe;
    return !probe.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}

inline bool startServer(KamailioServer &server) {
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

// A lab's public network with a home behind each of `routers`, the calling thread in the first home, and the stock
// proxy placed on the public host with Alice's user (not started: more may follow). `skip`: why the lab cannot be made
// here, when it cannot.
inline bool prepareLabProxy(NatLab &lab, const QList<NatLab::Router> &routers, KamailioServer &server, QString &skip) {
    if (!lab.start()) {
        skip = lab.error();
        return false;
    }
    for (const auto &router : routers)
        if (!lab.addHome(router)) {
            skip = lab.error();
            return false;
        }
    // This thread, and the threads and servers' checks it starts, live in the home from now on.
    if (!lab.enterHome(1)) {
        qWarning("%s", qPrintable(lab.error()));
        return false;
    }
    server.setHost(NatLab::publicHost());
    server.setNetworkNamespace(lab.publicNamespace());
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    return true;
}

// An INVITE to Alice through the proxy, sent from port `from`, with that session description.
inline QByteArray inviteDatagram(quint16 from, const QByteArray &callId, const QByteArray &body) {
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

// An OPTIONS to Alice at 127.0.0.1:`to`, sent from `from` over UDP.
inline QByteArray optionsProbe(quint16 to, quint16 from) {
    return QStringLiteral("OPTIONS sip:alice@127.0.0.1:%1 SIP/2.0\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bKprobe\r\n"
                          "From: <sip:probe@tolvar.test>;tag=p\r\nTo: <sip:alice@tolvar.test>\r\n"
                          "Call-ID: probe-1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                          "Content-Length: 0\r\n\r\n")
        .arg(to)
        .arg(from)
        .toUtf8();
}

// The first answer on the socket whose Call-ID is `callId`, within ten seconds of iterating the peer.
inline QByteArray answerTo(QUdpSocket &socket, const QByteArray &callId,
                           const std::function<bool(std::function<bool()>)> &until, const QByteArray &status) {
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
    // The account's transport to the proxy: "udp", "tcp" or "tls".
    QString transport = QStringLiteral("udp");

    explicit Network(quint16 sipPort = 0, const QString &sipLines = QString())
        : alice(sipPort, QString(), sipLines) {}
    // `expires`: the binding's life asked for, when not the default.
    bool start(const QMap<QString, quint16> &peers = {}, int expires = 0) {
        server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        for (auto it = peers.begin(); it != peers.end(); ++it)
            server.addStaticUser(it.key(), it.value());
        if (transport == QLatin1String("tcp"))
            server.enableTcp();
        if (transport == QLatin1String("tls") && !server.enableTls())
            return false;
        if (!startServer(server) || !alice.start())
            return false;
        // The authority of the server's certificate is the one the client trusts.
        if (transport == QLatin1String("tls"))
            alice.core()->setRootCa(server.certificateAuthority().toStdString());
        const QString uri =
            transport == QLatin1String("tls")
                ? QStringLiteral("sip:127.0.0.1:%1;transport=tls").arg(server.tlsPort())
                : server.serverUri() +
                      (transport == QLatin1String("udp") ? QString() : QStringLiteral(";transport=") + transport);
        if (!(account = alice.addAccount("alice", uri, "secret")))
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

// Iterates both cores until `done`.
inline bool iterateBoth(RealPeer &one, RealPeer &other, const std::function<bool()> &done, int timeoutMs) {
    return TestWait::until(
        [&] {
            one.peer->iterate();
            other.peer->iterate();
            return done();
        },
        timeoutMs);
}

// Kamailio with Alice and Bob, each on a core of their own, registered there.
struct TwoPeers {
    KamailioServer server;
    RealPeer alice, bob;

    // `bobPort`: Bob's SIP port, when not one the system picks.
    explicit TwoPeers(quint16 bobPort = 0)
        : bob(bobPort) {}

    bool start() {
        server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
        if (!startServer(server) || !alice.start() || !bob.start())
            return false;
        accountOfAlice = alice.addAccount("alice", server.serverUri(), "secret");
        return alice.registered(accountOfAlice) && bob.registered(bob.addAccount("bob", server.serverUri(), "hunter2"));
    }
    // Iterates both cores until `done`.
    bool both(const std::function<bool()> &done, int timeoutMs = 10000) {
        return iterateBoth(alice, bob, done, timeoutMs);
    }
    // Alice calls Bob; once Bob's core rings, he answers: the call once both streams run, else null.
    std::shared_ptr<vorlane::Call> callAnswered() {
        auto call =
            alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@" + std::string(kDomain)), nullptr);
        if (!call || !both([&] { return bob.watch->incoming != nullptr; }) || bob.watch->incoming->accept() != 0 ||
            !both([&] {
                return call->getState() == CallState::StreamsRunning &&
                       bob.watch->incoming->getState() == CallState::StreamsRunning;
            }))
            return nullptr;
        return call;
    }

    // Both cores capture and show pictures; Alice calls Bob with pictures and Bob answers with pictures: Alice's call
    // and Bob's, or nulls when Bob's core did not ring or he could not answer.
    std::pair<std::shared_ptr<vorlane::Call>, std::shared_ptr<vorlane::Call>> videoCallAnswered() {
        for (auto *peer : {&alice, &bob}) {
            peer->core()->enableVideoCapture(true);
            peer->core()->enableVideoDisplay(true);
        }
        auto params = alice.core()->createCallParams(nullptr);
        params->enableVideo(true);
        bob.watch->incoming = nullptr;
        auto outgoing =
            alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@" + std::string(kDomain)), params);
        if (!outgoing || !both([&] { return bob.watch->incoming != nullptr; }))
            return {};
        auto incoming = bob.watch->incoming;
        auto answer = bob.core()->createCallParams(incoming);
        answer->enableVideo(true);
        if (incoming->acceptWithParams(answer) != 0)
            return {};
        return {outgoing, incoming};
    }

    std::shared_ptr<vorlane::Account> accountOfAlice;
};

// The core's audio device with that id, or null.
inline std::shared_ptr<vorlane::AudioDevice> audioDevice(const std::shared_ptr<vorlane::Core> &core,
                                                         const std::string &id) {
    for (const auto &candidate : core->getExtendedAudioDevices())
        if (candidate->getId() == id)
            return candidate;
    return nullptr;
}

// The core's input and output, once its list of devices has them: the sound server announces new devices on its own
// time.
inline bool useSoundDevices(RealPeer &peer, const std::string &input, const std::string &output) {
    const auto core = peer.core();
    if (!peer.until([&] {
            core->reloadSoundDevices();
            return audioDevice(core, input) && audioDevice(core, output);
        }))
        return false;
    core->setInputAudioDevice(audioDevice(core, input));
    core->setOutputAudioDevice(audioDevice(core, output));
    return core->getInputAudioDevice()->getId() == input && core->getOutputAudioDevice()->getId() == output;
}

} // namespace real_sip
