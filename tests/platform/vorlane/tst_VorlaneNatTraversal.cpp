#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/KamailioServer.hpp"
#include "support/NatLab.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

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

    // `transport`: "udp", "tcp" or "tls".
    bool start(const QString &transport, const NatLab::Router &router = {}) {
        if (!lab.start() || !lab.addHome(router)) {
            skip = lab.error();
            return false;
        }
        // This thread and the transport's, which it starts, live in the home from now on.
        if (!lab.enterHome(1)) {
            qWarning("%s", qPrintable(lab.error()));
            return false;
        }
        server.setHost(NatLab::publicHost());
        server.setNetworkNamespace(lab.publicNamespace());
        server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
        if (transport != QLatin1String("udp"))
            server.enableTcp();
        if (transport == QLatin1String("tls") && !server.enableTls())
            return false;
        if (!startServer(server))
            return false;
        QFile rc(folder.filePath(QStringLiteral("vorlanerc")));
        if (!rc.open(QIODevice::WriteOnly))
            return false;
        rc.write("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=0.0.0.0\nsip_port=0\n");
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

} // namespace

// Calls to and from a home behind a NAT router, in network namespaces of the test's own, with the stock proxy on the
// public side (no NAT handling of its own).
class TestVorlaneNatTraversal : public QObject {
    Q_OBJECT
private slots:
    void incomingCallsRingBehindTheRouter_data();
    void incomingCallsRingBehindTheRouter();
    void callsAtAnyMomentRingThroughAForgetfulRouter();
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

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneNatTraversal)
#include "tst_VorlaneNatTraversal.moc"
