#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/CoturnServer.hpp"
#include "support/KamailioServer.hpp"
#include "support/NatLab.hpp"
#include "support/RtpProbePeer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/CallStats.hpp>
#include <vorlane/NatPolicy.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <memory>

using namespace real_sip;

namespace {

// Alice's core in a home behind a router, registered at the stock proxy on the public side.
struct BehindRouter {
    NatLab lab;
    KamailioServer server;
    QTemporaryDir folder;
    std::unique_ptr<RealPeer> alice;
    std::shared_ptr<vorlane::Account> account;
    QString skip; // why the lab could not be made here

    // `transport`: "udp", "tcp" or "tls"; `peers`: users the proxy sends to fixed ports of the public host.
    // `sipLines`: more lines of the core's [sip] section.
    bool start(const QString &transport, const NatLab::Router &router = {}, const QMap<QString, quint16> &peers = {},
               const QByteArray &sipLines = {}) {
        // This thread and the transport's, which it starts, live in the home from now on.
        if (!prepareLabProxy(lab, {router}, server, skip))
            return false;
        for (auto it = peers.begin(); it != peers.end(); ++it)
            server.addStaticUser(it.key(), it.value());
        if (transport != QLatin1String("udp"))
            server.enableTcp();
        if (transport == QLatin1String("tls") && !server.enableTls())
            return false;
        if (!startServer(server))
            return false;
        QFile rc(folder.filePath(QStringLiteral("vorlanerc")));
        if (!rc.open(QIODevice::WriteOnly))
            return false;
        rc.write("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=0.0.0.0\nsip_port=0\n" + sipLines);
        rc.close();
        alice = std::make_unique<RealPeer>(0, folder.path());
        if (!alice->start())
            return false;
        if (transport == QLatin1String("tls"))
            alice->core()->setRootCa(server.certificateAuthority().toStdString());
        const QString uri =
            transport == QLatin1String("tls")
                ? QStringLiteral("sip:%1:%2;transport=tls").arg(NatLab::publicHost()).arg(server.tlsPort())
            : transport == QLatin1String("tcp") ? server.serverUri() + QStringLiteral(";transport=tcp")
                                                : server.serverUri();
        account = alice->addAccount("alice", uri, "secret");
        return account && alice->registered(account);
    }

    // A caller on the public side calls Alice through the proxy; true once her core rang, she answered and the caller
    // saw the call through to its end.
    bool callRings(QString &why) {
        SippPeer caller;
        caller.setHost(NatLab::publicHost());
        caller.setNetworkNamespace(lab.publicNamespace());
        caller.setHold(300);
        caller.setTimeLimit(40);
        alice->watch->incoming.reset();
        if (!caller.start(QStringLiteral("call"), QStringLiteral("%1:%2").arg(NatLab::publicHost()).arg(server.port()),
                          QStringLiteral("alice"))) {
            why = caller.error();
            return false;
        }
        const bool rang =
            alice->until([&] { return alice->watch->incoming != nullptr || caller.hasFinished(); }, 40000);
        if (!rang || !alice->watch->incoming) {
            why = QStringLiteral("no ring: ") + caller.output().right(1500);
            return false;
        }
        alice->watch->incoming->accept();
        if (!alice->until([&] { return caller.hasFinished(); }, 40000) || !caller.passed()) {
            why = QStringLiteral("the caller did not get through: ") + caller.output().right(1500);
            return false;
        }
        return true;
    }
};

// Where a session description's audio goes: "address port", empty when it names none.
QPair<QString, quint16> audioTarget(const QString &message) {
    static const QRegularExpression connection(QStringLiteral("c=IN IP4 ([0-9.]+)"));
    static const QRegularExpression audio(QStringLiteral("m=audio (\\d+)"));
    const auto c = connection.match(message);
    const auto m = audio.match(message);
    return {c.hasMatch() ? c.captured(1) : QString(), m.hasMatch() ? quint16(m.captured(1).toUInt()) : quint16(0)};
}

} // namespace

// Calls to and from a home behind a NAT router, in network namespaces of the test's own, with the stock proxy on the
// public side (no NAT handling of its own).
class TestVorlaneNatTraversal : public QObject {
    Q_OBJECT
private slots:
    void incomingCallsRingBehindTheRouter_data();
    void incomingCallsRingBehindTheRouter();
    void callsAtAnyMomentRingThroughAForgetfulRouter();
    void audioBothWaysWithAStunServer_data();
    void audioBothWaysWithAStunServer();
    void aSilentStunServerLeavesTheLocalAddress();
    void answersWithTheStunServersView();
    void aNewMappingIsRegisteredAgain();
};

void TestVorlaneNatTraversal::incomingCallsRingBehindTheRouter_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("tls") << QStringLiteral("tls");
}

void TestVorlaneNatTraversal::incomingCallsRingBehindTheRouter() {
    QFETCH(QString, transport);
    BehindRouter home;
    const bool started = home.start(transport);
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    // The registrar holds the router's address: the calls it relays find their way back through the mapping.
    int rang = 0;
    QString why;
    for (int call = 0; call < 6; ++call)
        if (home.callRings(why))
            ++rang;
        else
            qWarning("call %d: %s", call + 1, qPrintable(why));
    qInfo("%d of 6 incoming calls over %s rang and were answered", rang, qPrintable(transport));
    QCOMPARE(rang, 6);
}

void TestVorlaneNatTraversal::callsAtAnyMomentRingThroughAForgetfulRouter() {
    // A router that forgets an idle UDP mapping after 20 s: the keep-alives keep it, whenever a call comes.
    BehindRouter home;
    NatLab::Router router;
    router.udpTimeoutSeconds = 20;
    const bool started = home.start(QStringLiteral("udp"), router);
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    QList<qint64> moments;
    for (int i = 0; i < 10; ++i)
        moments << QRandomGenerator::global()->bounded(180000);
    std::sort(moments.begin(), moments.end());
    QElapsedTimer clock;
    clock.start();
    int rang = 0;
    QString why;
    for (const qint64 moment : moments) {
        // The core goes on iterating (and keeping its registration) until the call's moment.
        home.alice->until([&] { return clock.elapsed() >= moment; },
                          int(std::max<qint64>(0, moment - clock.elapsed())) + 1000);
        if (home.callRings(why))
            ++rang;
        else
            qWarning("call at %lld ms: %s", moment, qPrintable(why));
    }
    qInfo("%d of 10 calls at random moments over 3 minutes rang", rang);
    QCOMPARE(rang, 10);
}

void TestVorlaneNatTraversal::audioBothWaysWithAStunServer_data() {
    QTest::addColumn<bool>("stun");
    QTest::newRow("without a STUN server: one way, and the call says so") << false;
    QTest::newRow("with a STUN server: both ways") << true;
}

void TestVorlaneNatTraversal::audioBothWaysWithAStunServer() {
    // Bob on the public side answers with a media peer that sends where Alice's description says, as a peer that
    // does not latch does; no relay is in the way.
    QFETCH(bool, stun);
    const quint16 bobPort = KamailioServer::freeUdpPort();
    BehindRouter home;
    const bool started = home.start(QStringLiteral("udp"), {}, {{QStringLiteral("bob"), bobPort}});
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    CoturnServer coturn;
    coturn.setHost(NatLab::publicHost());
    coturn.setNetworkNamespace(home.lab.publicNamespace());
    QVERIFY2(coturn.start(), qPrintable(coturn.error()));
    const int probes = home.lab.stunPackets(1);
    if (stun) {
        auto params = home.account->getParams()->clone();
        auto policy = home.alice->core()->createNatPolicy();
        policy->setStunServer(coturn.address().toStdString());
        policy->enableStun(true);
        params->setNatPolicy(policy);
        home.account->setParams(params);
    }
    RtpProbePeer media;
    QVERIFY(media.start(home.lab.publicNamespace(), NatLab::publicHost()));
    int twoWay = 0;
    for (int round = 0; round < (stun ? 5 : 1); ++round) {
        SippPeer bob;
        bob.setHost(NatLab::publicHost());
        bob.setNetworkNamespace(home.lab.publicNamespace());
        bob.usePort(bobPort);
        bob.advertiseAudioPort(media.port());
        bob.setTimeLimit(30);
        QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
        media.sendTo(QString(), 0);
        media.reset();
        auto call = home.alice->core()->inviteAddressWithParams(
            vorlane::Address::parse("sip:bob@" + std::string(real_sip::kDomain)), nullptr);
        QVERIFY(call);
        QVERIFY2(home.alice->until([&] { return !bob.firstReceived(QStringLiteral("INVITE sip:")).isEmpty(); }, 10000),
                 qPrintable(bob.output().right(2000)));
        const auto target = audioTarget(bob.firstReceived(QStringLiteral("INVITE sip:")));
        QCOMPARE(target.first, stun ? NatLab::routerAddress(1) : NatLab::homeHost());
        QVERIFY(home.alice->until([&] { return call->getState() == CallState::StreamsRunning; }, 10000));
        // The peer sends once the call is confirmed (its ACK came), to where the description says. One that sent
        // before Alice's first packet went out would meet a router that took those packets for a flow of its own.
        QVERIFY(home.alice->until([&] { return !bob.firstReceived(QStringLiteral("ACK sip:")).isEmpty(); }, 10000));
        media.sendTo(target.first, target.second);
        QElapsedTimer running;
        running.start();
        const auto received = [&]() -> std::uint64_t {
            return call->getAudioStats() ? call->getAudioStats()->getReceivedPackets() : 0;
        };
        if (stun) {
            QVERIFY2(home.alice->until([&] { return media.received() >= 25 && received() >= 25; }, 5000),
                     qPrintable(QStringLiteral("peer received %1, Alice %2").arg(media.received()).arg(received())));
            qInfo("call %d: Alice received %llu packets, the peer %d", round + 1,
                  static_cast<unsigned long long>(received()), media.received());
            ++twoWay;
            QVERIFY(!call->isIncomingMediaMissing());
        } else {
            // Alice's audio reaches the peer, the peer's never reaches her: the call says so within 5 s.
            QVERIFY(home.alice->until([&] { return call->isIncomingMediaMissing(); }, 6000));
            qInfo("one-way media told after %lld ms of running; peer received %d, Alice %llu", running.elapsed(),
                  media.received(), static_cast<unsigned long long>(received()));
            QVERIFY(running.elapsed() <= 5000);
            QVERIFY(media.received() > 0);
            QCOMPARE(received(), std::uint64_t(0));
            QVERIFY(call->getCurrentQuality() < 2.f);
        }
        call->terminate();
        QVERIFY(home.alice->until([&] { return call->getState() == CallState::Released && bob.hasFinished(); }, 10000));
    }
    if (stun) {
        qInfo("%d of 5 calls with audio both ways; %d packets to the STUN server", twoWay,
              home.lab.stunPackets(1) - probes);
        QCOMPARE(twoWay, 5);
        QVERIFY(home.lab.stunPackets(1) > probes);
    }
}

void TestVorlaneNatTraversal::aSilentStunServerLeavesTheLocalAddress() {
    // No server answers at the STUN address: the call goes all the same, a second later, with the local address.
    const quint16 bobPort = KamailioServer::freeUdpPort();
    BehindRouter home;
    const bool started = home.start(QStringLiteral("udp"), {}, {{QStringLiteral("bob"), bobPort}});
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    auto params = home.account->getParams()->clone();
    auto policy = home.alice->core()->createNatPolicy();
    policy->setStunServer(NatLab::publicHost().toStdString() + ":3479");
    policy->enableStun(true);
    params->setNatPolicy(policy);
    home.account->setParams(params);
    SippPeer bob;
    bob.setHost(NatLab::publicHost());
    bob.setNetworkNamespace(home.lab.publicNamespace());
    bob.usePort(bobPort);
    QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    QElapsedTimer clock;
    clock.start();
    auto call = home.alice->core()->inviteAddressWithParams(
        vorlane::Address::parse("sip:bob@" + std::string(real_sip::kDomain)), nullptr);
    QVERIFY(call);
    QVERIFY(home.alice->until([&] { return call->getState() == CallState::StreamsRunning; }, 10000));
    qInfo("the call ran after %lld ms", clock.elapsed());
    QCOMPARE(audioTarget(bob.firstReceived(QStringLiteral("INVITE sip:"))).first, NatLab::homeHost());
    QVERIFY(clock.elapsed() < 5000);
    call->terminate();
    QVERIFY(home.alice->until([&] { return call->getState() == CallState::Released; }, 10000));
}

void TestVorlaneNatTraversal::answersWithTheStunServersView() {
    // A call from the public side, answered behind the router: the answer offers the router's address too.
    BehindRouter home;
    const bool started = home.start(QStringLiteral("udp"));
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    CoturnServer coturn;
    coturn.setHost(NatLab::publicHost());
    coturn.setNetworkNamespace(home.lab.publicNamespace());
    QVERIFY2(coturn.start(), qPrintable(coturn.error()));
    auto params = home.account->getParams()->clone();
    auto policy = home.alice->core()->createNatPolicy();
    policy->setStunServer(coturn.address().toStdString());
    policy->enableStun(true);
    params->setNatPolicy(policy);
    home.account->setParams(params);
    SippPeer caller;
    caller.setHost(NatLab::publicHost());
    caller.setNetworkNamespace(home.lab.publicNamespace());
    caller.setHold(300);
    QVERIFY2(caller.start(QStringLiteral("call"),
                          QStringLiteral("%1:%2").arg(NatLab::publicHost()).arg(home.server.port()),
                          QStringLiteral("alice")),
             qPrintable(caller.error()));
    QVERIFY(home.alice->until([&] { return home.alice->watch->incoming != nullptr; }, 20000));
    QCOMPARE(home.alice->watch->incoming->accept(), 0);
    QVERIFY(home.alice->until([&] { return caller.hasFinished(); }, 20000));
    QVERIFY2(caller.passed(), qPrintable(caller.output().right(1500)));
    const auto answered = audioTarget(caller.firstReceived(QStringLiteral("SIP/2.0 200")));
    QCOMPARE(answered.first, NatLab::routerAddress(1));
    QVERIFY(answered.second != 0);
}

void TestVorlaneNatTraversal::aNewMappingIsRegisteredAgain() {
    // A router that maps each flow to a port of its own forgets every mapping at once (as after a restart): the next
    // flow to the registrar has another port, which the registrar's answers tell, and the binding follows it.
    BehindRouter home;
    NatLab::Router router;
    router.symmetric = true;
    const bool started = home.start(QStringLiteral("udp"), router, {}, "keepalive_period=2000\n");
    if (!home.skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + home.skip));
    QVERIFY(started);
    QString why;
    QVERIFY2(home.callRings(why), qPrintable(why));
    home.alice->peer->clearEvents();
    QVERIFY2(home.lab.run(1, {QStringLiteral("conntrack"), QStringLiteral("-F")}), qPrintable(home.lab.error()));
    QVERIFY(home.alice->until(
        [&] {
            const QStringList events = home.alice->peer->events();
            const auto refreshing = events.indexOf(QStringLiteral("account alice: Refreshing"));
            return refreshing >= 0 && events.indexOf(QStringLiteral("account alice: Ok"), refreshing) > refreshing;
        },
        20000));
    QVERIFY2(home.callRings(why), qPrintable(why));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneNatTraversal)
#include "tst_VorlaneNatTraversal.moc"
