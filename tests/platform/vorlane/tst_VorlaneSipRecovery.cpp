#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "support/ChatReceiverPaths.hpp"
#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/LoggingService.hpp>

#include <atomic>
#include <mutex>
#include <thread>

using namespace real_sip;

namespace {

// The engine's log lines while it lives; they come on the logging thread.
class LogLines {
public:
    LogLines() { vorlane::LoggingService::get()->addListener(m_listener); }
    ~LogLines() { vorlane::LoggingService::get()->removeListener(m_listener); }
    [[nodiscard]] bool contain(const std::string &text) const { return m_listener->contain(text); }

private:
    struct Listener : vorlane::LoggingServiceListener {
        void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &,
                                 vorlane::LogLevel, const std::string &line) override {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        }
        bool contain(const std::string &text) {
            std::lock_guard lock(mutex);
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string &line) { return line.find(text) != std::string::npos; });
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Listener> m_listener = std::make_shared<Listener>();
};

// Starts the SIPp scenario against Alice through the local server.
bool startForAlice(SippPeer &peer, const QString &scenario, const KamailioServer &server) {
    return peer.start(scenario, QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("alice"));
}

// A caller that gave up a second after it rang: the time from its ring to its INVITE's final answer, -1 without both.
qint64 ringToFinalAnswer(const SippPeer &carol) {
    const auto rang = carol.receivedTimes(QStringLiteral("SIP/2.0 180 "));
    const auto ended = carol.receivedTimes(QStringLiteral("SIP/2.0 4\\d\\d [\\s\\S]*CSeq: 1 INVITE"));
    if (rang.isEmpty() || ended.isEmpty()) {
        qInfo("%lld rings, %lld final answers", qint64(rang.size()), qint64(ended.size()));
        return -1;
    }
    qInfo("final answer %lld ms after the ring (the CANCEL after 1000 ms)", ended.front() - rang.front());
    return ended.front() - rang.front();
}

} // namespace

// The real transport keeping its registration and its calls sound when the other side fails or goes.
class TestVorlaneSipRecovery : public QObject {
    Q_OBJECT
private slots:
    void refreshesAndUnregisters();
    void repeatsItsAnswerUntilAcknowledged();
    void registersAgainAfterAnOutage();
    void noticesARestartedRegistrarBetweenRefreshes();
    void aRegistrarAnsweringTheChecksItselfIsNotFlooded();
    void anotherStartReplacesTheBinding();
    void aCallCancelledPastAStaleBindingEnds();
    void stoppingUnregisters();
    void stoppingJustAfterASignOutEndsItsUnregistration_data();
    void stoppingJustAfterASignOutEndsItsUnregistration();
    void registersAgainOverANewConnection_data();
    void registersAgainOverANewConnection();
    void dropsAConnectionThatStoppedAnsweringKeepAlives();
    void aFixedPortOutlivesRestartsOfTheCore();
    void aTakenPortIsToldAndListenedOnOnceFree();
    void aStartAfterAKillOnAnotherPortLeavesOneBinding_data();
    void aStartAfterAKillOnAnotherPortLeavesOneBinding();
};

void TestVorlaneSipRecovery::refreshesAndUnregisters() {
    Network network;
    QVERIFY(network.start({}, 2));
    auto &[server, alice, account, transport] = network;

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
    QVERIFY(startForAlice(carol, QStringLiteral("unreachable"), server));
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(!alice.watch->incoming);
}

void TestVorlaneSipRecovery::repeatsItsAnswerUntilAcknowledged() {
    // T1 at 50 ms instead of 500: the schedule is the protocol's, scaled, and the test ends within 4 s.
    constexpr qint64 kT1 = 50;
    Network network(0, QStringLiteral("t1_ms=%1\n").arg(kT1));
    QVERIFY(network.start());
    auto &alice = network.alice;
    SippPeer carol;
    carol.setTimeLimit(60);
    QVERIFY2(startForAlice(carol, QStringLiteral("noack"), network.server), qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    // The answer leaves no earlier than this: every time of the schedule counts from here, on the sender's side.
    const qint64 accepted = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(call->accept(), 0);
    // No ACK ever comes: after 64 × T1 the call ends with a BYE to Carol.
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }, 50000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    QCOMPARE(call->getReason(), vorlane::Reason::NoResponse);
    // The 200 comes again after T1, 2, 4 and 8 × T1 (doubling up to T2 = 8 × T1), then every T2, and the BYE after
    // 64 × T1. Carol reads each datagram some time after it left, and a loaded machine reads one late and the next
    // on time, so the gaps between readings say little. What holds however late anything runs: each repeat is
    // armed when the one before left, so repeat k leaves no earlier than the sum of the first k steps after the
    // answer, and is read later still. Enough repeats before the BYE show that no step grew past T2. A few ms of
    // slack cover the millisecond clocks on both sides.
    const auto answers = carol.receivedTimes(QStringLiteral("SIP/2.0 200 OK[\\s\\S]*CSeq: 1 INVITE"));
    const auto byes = carol.receivedTimes(QStringLiteral("\\nBYE sip:"));
    QVERIFY2(answers.size() >= 9 && byes.size() == 1, qPrintable(carol.output()));
    constexpr qint64 kSlack = kT1 / 10;
    const QList<qint64> steps{kT1, 2 * kT1, 4 * kT1, 8 * kT1, 8 * kT1, 8 * kT1, 8 * kT1, 8 * kT1};
    qint64 due = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        due += steps[i];
        QVERIFY2(answers[i + 1] - accepted >= due - kSlack,
                 qPrintable(QStringLiteral("repeat %1 read %2 ms after the answer, due no earlier than %3 ms")
                                .arg(i + 1)
                                .arg(answers[i + 1] - accepted)
                                .arg(due)));
    }
    QVERIFY2(byes.front() - accepted >= 64 * kT1 - kSlack, qPrintable(QString::number(byes.front() - accepted)));
}

void TestVorlaneSipRecovery::registersAgainAfterAnOutage() {
    // A request unanswered for half a second fails, and the retries start after a quarter second (the product's 5 s
    // and 2 s, scaled): the same schedule of failures and retries, within a few seconds. The binding lasts a second,
    // so that its refresh comes after 0.9 s.
    Network network(0, QStringLiteral("request_timeout_ms=500\nregister_retry_ms=250\n"));
    QVERIFY(network.start({}, 1));
    auto &[server, alice, account, transport] = network;

    // The server goes away: the refresh fails, and so does the first retry.
    server.stop();
    alice.peer->clearEvents();
    QVERIFY(
        alice.until([&] { return alice.peer->events().count(QStringLiteral("account alice: Failed")) >= 2; }, 40000));
    QVERIFY2(server.restart(), qPrintable(server.error()));
    QElapsedTimer back;
    back.start();
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Ok; }, 30000));
    QVERIFY2(back.elapsed() < 30000, qPrintable(QString::number(back.elapsed())));
}

void TestVorlaneSipRecovery::noticesARestartedRegistrarBetweenRefreshes() {
    // A binding for an hour, over UDP, and a keep-alive period of a quarter second (the product's 25 s, scaled).
    constexpr int kKeepAliveMs = 250;
    Network network(0, QStringLiteral("keepalive_period=%1\n").arg(kKeepAliveMs));
    QVERIFY(network.start({}, 3600));
    auto &[server, alice, account, transport] = network;
    const QString registered = QStringLiteral("register of sip:alice@tolvar.test over udp");

    // The registrar restarts with no bindings, and the connectionless flow gives no sign of it.
    QVERIFY2(server.restart(), qPrintable(server.error()));
    QElapsedTimer back;
    back.start();
    QVERIFY2(alice.until([&] { return server.output().contains(registered); }, 20000), qPrintable(server.output()));
    const qint64 backMs = back.elapsed();
    qInfo("binding back %lld ms after the restart", backMs);
    // Within the keep-alive period, give or take the check's own round trips.
    QVERIFY2(backMs < 2 * kKeepAliveMs + 3000, qPrintable(QString::number(backMs)));
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Ok; }));

    // A call to the user rings again.
    SippPeer carol;
    QVERIFY(startForAlice(carol, QStringLiteral("call"), server));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    alice.watch->incoming->terminate();
    // While the binding stands, the checks find this side and register nothing more.
    const int registrations = server.output().count(registered);
    QVERIFY(
        alice.until([&] { return server.output().count(QStringLiteral("relayed to a local user: OPTIONS")) >= 2; }));
    QCOMPARE(server.output().count(registered), registrations);
}

void TestVorlaneSipRecovery::aRegistrarAnsweringTheChecksItselfIsNotFlooded() {
    // A registrar that answers OPTIONS to its users itself: its 2xx never shows whether the binding stands, and after
    // two registrations in vain the checks go on without registering again. Checks every quarter second.
    constexpr int kKeepAliveMs = 250;
    Network network(0, QStringLiteral("keepalive_period=%1\n").arg(kKeepAliveMs));
    network.server.answerOptionsItself();
    QVERIFY(network.start({}, 3600));
    auto &[server, alice, account, transport] = network;
    QVERIFY2(
        alice.until([&] { return server.output().count(QStringLiteral("answered an OPTIONS to sip:alice@")) >= 8; },
                    20000),
        qPrintable(server.output()));
    QVERIFY2(server.output().count(QStringLiteral("register of sip:alice@tolvar.test")) <= 3,
             qPrintable(server.output()));
    QCOMPARE(account->getState(), RegistrationState::Ok);
}

void TestVorlaneSipRecovery::anotherStartReplacesTheBinding() {
    // Two starts of one installation (its instance in the configuration), each on a port of its own, as a start
    // after a crash finds the binding of the one before: the second binding replaces the first.
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    const QString installation = QStringLiteral("[misc]\nuuid=urn:uuid:5f0c3a52-1d7e-4c8e-9b1a-6a1f0e2d4c11\n");
    RealPeer before(0, QString(), installation), after(0, QString(), installation);
    QVERIFY(before.start());
    QVERIFY(after.start());
    const auto both = [&](const std::function<bool()> &done, int timeoutMs = 10000) {
        return TestWait::until(
            [&] {
                before.peer->iterate();
                after.peer->iterate();
                return done();
            },
            timeoutMs);
    };
    auto first = before.addAccount("alice", server.serverUri(), "secret");
    QVERIFY(both([&] { return first->getState() == RegistrationState::Ok; }));
    auto second = after.addAccount("alice", server.serverUri(), "secret");
    QVERIFY(both([&] { return second->getState() == RegistrationState::Ok; }));

    // A call to the user reaches the second start alone.
    SippPeer carol;
    carol.setHold(100);
    QVERIFY(startForAlice(carol, QStringLiteral("call"), server));
    QVERIFY2(both([&] { return after.watch->incoming != nullptr; }), qPrintable(carol.output()));
    QCOMPARE(after.watch->incoming->accept(), 0);
    QVERIFY2(both([&] { return carol.hasFinished(); }, 20000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(!before.watch->incoming);
}

void TestVorlaneSipRecovery::aCallCancelledPastAStaleBindingEnds() {
    // A binding an earlier start left on the same port, with a contact this start does not know: the proxy forks each
    // call to both, and this side gets the same INVITE twice.
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &[server, alice, account, transport] = network;
    SippPeer stale;
    stale.setVariable(QStringLiteral("contact"), QStringLiteral("sip:alice@127.0.0.1:%1;line=1234567").arg(port));
    QVERIFY2(startForAlice(stale, QStringLiteral("register"), server), qPrintable(stale.error()));
    QVERIFY2(alice.until([&] { return stale.hasFinished(); }), qPrintable(stale.output()));
    QVERIFY2(stale.passed(), qPrintable(stale.output() + server.output()));

    // The caller gives up a second after it rang: its final answer comes at once, not when the proxy gives up on
    // the copy nobody answered.
    SippPeer carol;
    QVERIFY2(startForAlice(carol, QStringLiteral("cancel"), server), qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }, 30000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    const qint64 answered = ringToFinalAnswer(carol);
    QVERIFY2(answered >= 0 && answered < 1000 + 2000, qPrintable(QString::number(answered)));
    QVERIFY(
        alice.until([&] { return alice.watch->incoming && alice.watch->incoming->getState() == CallState::Released; }));
}

void TestVorlaneSipRecovery::stoppingUnregisters() {
    Network network;
    QVERIFY(network.start());
    network.alice.core()->stop();
    // The server no longer knows the device as soon as the core has stopped.
    SippPeer carol;
    QVERIFY(startForAlice(carol, QStringLiteral("unreachable"), network.server));
    QVERIFY2(TestWait::until([&] { return carol.hasFinished(); }, 10000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipRecovery::stoppingJustAfterASignOutEndsItsUnregistration_data() {
    QTest::addColumn<bool>("removed");
    QTest::newRow("account removed") << true;
    QTest::newRow("registration turned off") << false;
}

void TestVorlaneSipRecovery::stoppingJustAfterASignOutEndsItsUnregistration() {
    QFETCH(bool, removed);
    // The registrar challenges the unregistration too: the binding goes only once the core answers that challenge.
    SippPeer registrar;
    QVERIFY2(registrar.startListening(QStringLiteral("registrar")), qPrintable(registrar.error()));
    RealPeer alice;
    QVERIFY(alice.start());
    const auto account = alice.addAccount("alice", QStringLiteral("sip:127.0.0.1:%1").arg(registrar.port()), "secret");
    QVERIFY2(account && alice.registered(account), qPrintable(registrar.output()));

    // The network delivers on the transport's thread.
    const auto delivered = std::make_shared<std::atomic<int>>(0);
    alice.core()->setIterationWakeUp([delivered, testThread = std::this_thread::get_id()] {
        if (std::this_thread::get_id() != testThread)
            ++*delivered;
    });
    if (removed) {
        alice.core()->removeAccount(account);
    } else {
        auto params = account->getParams()->clone();
        params->enableRegister(false);
        QCOMPARE(account->setParams(params), 0);
    }
    // The quit comes with the challenge queued, not yet taken.
    QVERIFY2(TestWait::until([&] { return *delivered > 0; }), qPrintable(registrar.output()));
    QElapsedTimer stopping;
    stopping.start();
    alice.core()->stop();
    qInfo("stopped in %lld ms", stopping.elapsed());
    QVERIFY2(TestWait::until([&] { return registrar.hasFinished(); }), qPrintable(registrar.output()));
    QVERIFY2(registrar.passed(), qPrintable(registrar.output()));
}

void TestVorlaneSipRecovery::registersAgainOverANewConnection_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("tls") << "tls";
}

void TestVorlaneSipRecovery::registersAgainOverANewConnection() {
    QFETCH(QString, transport);
    Network network;
    network.transport = transport;
    QVERIFY(network.start());
    auto &[server, alice, account, unused] = network;
    const QString registered = QStringLiteral("register of sip:alice@tolvar.test over ") + transport;
    QCOMPARE(server.output().count(registered), 1);

    // The server goes and comes back: the connection that carried the binding closed, and with it the binding.
    QVERIFY2(server.restart(), qPrintable(server.error()));
    QElapsedTimer back;
    back.start();
    QVERIFY2(alice.until([&] { return server.output().count(registered) >= 1; }, 30000), qPrintable(server.output()));
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Ok; }, 30000));
    QVERIFY2(back.elapsed() < 30000, qPrintable(QString::number(back.elapsed())));
    // Reachable again through the new connection.
    SippPeer carol;
    QVERIFY(startForAlice(carol, QStringLiteral("call"), server));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    alice.watch->incoming->terminate();
}

void TestVorlaneSipRecovery::dropsAConnectionThatStoppedAnsweringKeepAlives() {
    // Over TCP with a keep-alive period of half a second (the product's 25 s, scaled): the proxy answers the
    // keep-alives, until its host goes away without closing the connection.
    constexpr int kKeepAliveMs = 500;
    const LogLines lines;
    Network network(0, QStringLiteral("keepalive_period=%1\n").arg(kKeepAliveMs));
    network.transport = QStringLiteral("tcp");
    QVERIFY(network.start({}, 3600));
    auto &[server, alice, account, transport] = network;
    const QString registered = QStringLiteral("register of sip:alice@tolvar.test over tcp");
    QVERIFY(alice.until([&] { return lines.contain("answers keep-alives"); }));
    server.freeze();
    QElapsedTimer frozen;
    frozen.start();
    // Two periods: one for the keep-alive left unanswered, one to notice it.
    QVERIFY(alice.until([&] { return lines.contain("no answer to the keep-alive"); }, 10000));
    const qint64 noticedMs = frozen.elapsed();
    qInfo("dead connection noticed %lld ms after the proxy froze", noticedMs);
    QVERIFY2(noticedMs <= 3 * kKeepAliveMs + 1000, qPrintable(QString::number(noticedMs)));
    // Once the proxy's host is back, the binding is made again over a new connection.
    server.thaw();
    QVERIFY2(alice.until([&] { return server.output().count(registered) >= 2; }, 30000), qPrintable(server.output()));
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Ok; }, 30000));
}

namespace {

// The SIP port's listening as the core tells it.
struct Listening : vorlane::CoreListener {
    QStringList changes;
    void onNetworkListeningChanged(const std::shared_ptr<vorlane::Core> &, bool listening,
                                   const std::string &detail) override {
        changes << (listening ? QStringLiteral("listening") : QString::fromStdString(detail));
    }
};

// A vorlanerc of the real transport on a fixed port of 127.0.0.1.
bool writeFixedPortConfig(const QString &folder, quint16 port) {
    QFile rc(folder + QStringLiteral("/vorlanerc"));
    return rc.open(QIODevice::WriteOnly) &&
           rc.write(QStringLiteral("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=127.0.0.1\n"
                                   "sip_port=%1\nregister_retry_ms=500\n")
                        .arg(port)
                        .toUtf8()) > 0;
}

} // namespace

void TestVorlaneSipRecovery::aFixedPortOutlivesRestartsOfTheCore() {
    // As the application restarts its core (a fetched configuration): the old core stops, the new one is made over
    // the same files while the old object still lives. Each time it listens on the port, registers, and rings.
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    const quint16 port = KamailioServer::freeUdpPort();
    QTemporaryDir folder;
    QVERIFY(writeFixedPortConfig(folder.path(), port));
    auto current = std::make_unique<RealPeer>(0, folder.path());
    QVERIFY(current->start());
    QVERIFY(current->registered(current->addAccount("alice", server.serverUri(), "secret")));
    QUdpSocket caller;
    QVERIFY(caller.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    constexpr int kRestarts = 20;
    for (int restart = 1; restart <= kRestarts; ++restart) {
        current->core()->stop();
        auto next = std::make_unique<RealPeer>(0, folder.path());
        auto listening = std::make_shared<Listening>();
        next->core()->addListener(listening);
        QVERIFY(next->start());
        const auto accounts = next->core()->getAccountList();
        QCOMPARE(int(accounts.size()), 1);
        QVERIFY2(next->registered(accounts.front()), qPrintable(QString::number(restart)));
        QVERIFY2(listening->changes.isEmpty(), qPrintable(listening->changes.join(QLatin1Char('\n'))));
        const QByteArray callId = "restart-" + QByteArray::number(restart);
        caller.writeDatagram(inviteDatagram(caller.localPort(), callId, body), QHostAddress::LocalHost, server.port());
        QVERIFY2(next->until([&] { return next->watch->incoming != nullptr; }), callId.constData());
        QCOMPARE(next->watch->incoming->decline(vorlane::Reason::Declined), 0);
        const auto until = [&](const std::function<bool()> &done) { return next->until(done); };
        QVERIFY(!answerTo(caller, callId, until, "603").isEmpty());
        current = std::move(next);
    }
}

void TestVorlaneSipRecovery::aTakenPortIsToldAndListenedOnOnceFree() {
    // Another program holds the port at the start: the core says so, and once the port is free it listens,
    // says that too, and registers.
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    const quint16 port = KamailioServer::freeUdpPort();
    QTemporaryDir folder;
    QVERIFY(writeFixedPortConfig(folder.path(), port));
    auto holder = std::make_unique<QUdpSocket>();
    QVERIFY(holder->bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress));
    RealPeer alice(0, folder.path());
    auto listening = std::make_shared<Listening>();
    alice.core()->addListener(listening);
    QVERIFY(alice.start());
    auto account = alice.addAccount("alice", server.serverUri(), "secret");
    QVERIFY(alice.until([&] { return !listening->changes.isEmpty(); }));
    QVERIFY2(listening->changes.front().contains(QStringLiteral("127.0.0.1:%1").arg(port)),
             qPrintable(listening->changes.front()));
    QVERIFY(account->getState() != RegistrationState::Ok);
    holder.reset();
    QVERIFY(alice.until([&] { return listening->changes.size() == 2; }));
    QCOMPARE(listening->changes.back(), QStringLiteral("listening"));
    QVERIFY(alice.registered(account));
}

void TestVorlaneSipRecovery::aStartAfterAKillOnAnotherPortLeavesOneBinding_data() {
    QTest::addColumn<bool>("instanceIds");
    // The registrar replaces the binding of the installation's instance id.
    QTest::newRow("registrar matching instance ids") << true;
    // The registrar replaces only a binding of the same contact: the new start removes the one it stored.
    QTest::newRow("registrar matching contacts only") << false;
}

void TestVorlaneSipRecovery::aStartAfterAKillOnAnotherPortLeavesOneBinding() {
    // The device is killed on one port and starts again on another over the same files: the registrar keeps the new
    // binding alone, so a call rings there only and its cancelling is answered at once.
    QFETCH(bool, instanceIds);
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    if (!instanceIds)
        server.ignoreInstanceIds();
    QVERIFY(startServer(server));
    const quint16 killedPort = KamailioServer::freeUdpPort();
    QTemporaryDir folder;
    QProcess killed;
    killed.start(QStringLiteral(TOLVAR_CHAT_RECEIVER),
                 {server.serverUri(), QStringLiteral("alice"), QStringLiteral("secret"), folder.path(),
                  QString::number(killedPort)});
    QByteArray told;
    QVERIFY(TestWait::until(
        [&] {
            killed.waitForReadyRead(0);
            told += killed.readAllStandardOutput();
            return told.contains("ready") || killed.state() == QProcess::NotRunning;
        },
        30000));
    QVERIFY2(told.contains("ready"), killed.readAllStandardError().right(2000).constData());
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    // Whatever the registrar still sends to the old contact lands here.
    QUdpSocket oldContact;
    QVERIFY(oldContact.bind(QHostAddress::LocalHost, killedPort));

    QFile rc(folder.filePath(QStringLiteral("vorlanerc")));
    QVERIFY(rc.open(QIODevice::ReadOnly));
    QByteArray text = rc.readAll();
    rc.close();
    text.replace("sip_port=" + QByteArray::number(killedPort), "sip_port=0");
    QVERIFY(rc.open(QIODevice::WriteOnly | QIODevice::Truncate) && rc.write(text) == text.size());
    rc.close();
    RealPeer alice(0, folder.path());
    QVERIFY(alice.start());
    QCOMPARE(int(alice.core()->getAccountList().size()), 1);
    QVERIFY(alice.registered(alice.core()->getAccountList().front()));

    SippPeer carol;
    QVERIFY2(startForAlice(carol, QStringLiteral("cancel"), server), qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }, 40000), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    const qint64 answered = ringToFinalAnswer(carol);
    QVERIFY2(answered >= 0 && answered < 1000 + 1000, qPrintable(QString::number(answered)));
    QVERIFY2(!oldContact.hasPendingDatagrams(), "the registrar still forks to the killed start's contact");
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipRecovery)
#include "tst_VorlaneSipRecovery.moc"
