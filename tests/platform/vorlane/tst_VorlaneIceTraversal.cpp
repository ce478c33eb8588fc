#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "support/CoturnServer.hpp"
#include "support/KamailioServer.hpp"
#include "support/NatLab.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/LoggingService.hpp>
#include <vorlane/LoggingServiceListener.hpp>
#include <vorlane/NatPolicy.hpp>

#include <memory>
#include <mutex>

using namespace real_sip;

namespace {

// Where a party sits and what its account's NAT policy holds.
struct Party {
    int home = 0; // 0: the public network
    bool ice = true;
    bool turn = false;
    bool stun = true;
};

// Alice and Bob registered at the stock proxy on the public network, each in a network of the lab, with coturn on
// the public side as their STUN and TURN server.
struct Parties {
    NatLab lab;
    KamailioServer server;
    CoturnServer coturn;
    QTemporaryDir aliceFolder, bobFolder;
    std::unique_ptr<RealPeer> alice, bob;
    std::shared_ptr<vorlane::Account> aliceAccount, bobAccount;
    QString skip;

    // `symmetric`: whether Bob's router, when he has one, gives every destination a port of its own.
    bool start(const Party &a, const Party &b, bool symmetric) {
        NatLab::Router router;
        router.symmetric = symmetric;
        QList<NatLab::Router> routers{NatLab::Router{}};
        if (b.home == 2)
            routers << router;
        // The servers are checked from Alice's home, through her router.
        if (!prepareLabProxy(lab, routers, server, skip))
            return false;
        server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
        if (!startServer(server))
            return false;
        coturn.setHost(NatLab::publicHost());
        coturn.setNetworkNamespace(lab.publicNamespace());
        if (!coturn.start()) {
            qWarning("%s", qPrintable(coturn.error()));
            return false;
        }
        // Each core's transport thread, and the ICE agents it makes, live in the network the test thread was in.
        aliceAccount = join(alice, aliceFolder, a, "alice", "secret");
        bobAccount = join(bob, bobFolder, b, "bob", "hunter2");
        return aliceAccount && bobAccount;
    }

    std::shared_ptr<vorlane::Account> join(std::unique_ptr<RealPeer> &peer, QTemporaryDir &folder, const Party &party,
                                           const std::string &user, const std::string &password) {
        if (!lab.enterHome(party.home)) {
            qWarning("%s", qPrintable(lab.error()));
            return nullptr;
        }
        QFile rc(folder.filePath(QStringLiteral("vorlanerc")));
        if (!rc.open(QIODevice::WriteOnly))
            return nullptr;
        rc.write("[video]\ncapture=0\ndisplay=0\n[sip]\nnetwork=udp\nbind_address=0.0.0.0\nsip_port=0\n");
        rc.close();
        peer = std::make_unique<RealPeer>(0, folder.path());
        if (!peer->start())
            return nullptr;
        auto account = peer->addAccount(user, server.serverUri(), password);
        if (!account || !peer->registered(account))
            return nullptr;
        auto params = account->getParams()->clone();
        auto policy = peer->core()->createNatPolicy();
        policy->setStunServer(party.stun ? coturn.address().toStdString() : std::string());
        policy->enableStun(party.stun);
        policy->enableIce(party.ice);
        policy->enableTurn(party.turn);
        if (party.turn) {
            policy->setTurnServer(coturn.address().toStdString());
            policy->setTurnUsername(CoturnServer::user().toStdString());
            policy->setTurnPassword(CoturnServer::password().toStdString());
        }
        params->setNatPolicy(policy);
        account->setParams(params);
        return account;
    }

    // Alice calls Bob and he answers: both calls, once their streams run; null when it did not come to that.
    std::pair<std::shared_ptr<vorlane::Call>, std::shared_ptr<vorlane::Call>> aliceCallsBob() {
        const auto call = alice->core()->inviteAddressWithParams(
            vorlane::Address::parse(std::string("sip:bob@") + real_sip::kDomain), nullptr);
        if (!call || !both([&] { return bob->watch->incoming != nullptr; }, 20000))
            return {};
        const auto answered = bob->watch->incoming;
        const auto running = [&] {
            return call->getState() == CallState::StreamsRunning && answered->getState() == CallState::StreamsRunning;
        };
        if (answered->accept() != 0 || !both(running, 10000))
            return {};
        return {call, answered};
    }

    // Drops whatever reaches the STUN and TURN port on the public side from now on.
    bool silenceCoturn() {
        for (const QStringList &command :
             {QStringList{"nft", "add", "table", "inet", "silence"},
              QStringList{"nft", "add", "chain", "inet", "silence", "input", "{ type filter hook input priority 0 ; }"},
              QStringList{"nft", "add", "rule", "inet", "silence", "input", "udp", "dport", "3478", "drop"}})
            if (!lab.run(0, command))
                return false;
        return true;
    }

    bool both(const std::function<bool()> &done, int timeoutMs) {
        return TestWait::until(
            [&] {
                alice->peer->iterate();
                bob->peer->iterate();
                return done();
            },
            timeoutMs);
    }
};

// The transport's lines, for a failure's message.
struct TransportLog : vorlane::LoggingServiceListener {
    std::mutex mutex;
    QStringList lines;
    void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &, vorlane::LogLevel,
                             const std::string &message) override {
        if (message.rfind("sip: ", 0) != 0 || message.find("sip: sent") == 0 || message.find("sip: received") == 0)
            return;
        std::lock_guard lock(mutex);
        lines << QString::fromStdString(message);
    }
    QString text() {
        std::lock_guard lock(mutex);
        return lines.join(QLatin1Char('\n'));
    }
    void clear() {
        std::lock_guard lock(mutex);
        lines.clear();
    }
};

// The transport's lines while it lives.
struct ListenedLog {
    std::shared_ptr<TransportLog> log = std::make_shared<TransportLog>();
    ListenedLog() { vorlane::LoggingService::get()->addListener(log); }
    ~ListenedLog() { vorlane::LoggingService::get()->removeListener(log); }
    ListenedLog(const ListenedLog &) = delete;
    ListenedLog &operator=(const ListenedLog &) = delete;
    TransportLog *operator->() const { return log.get(); }
};

std::uint64_t receivedOn(const std::shared_ptr<vorlane::Call> &call) {
    const auto stats = call ? call->getAudioStats() : nullptr;
    return stats ? stats->getReceivedPackets() : 0;
}

bool hasEnded(CallState state) {
    return state == CallState::End || state == CallState::Released || state == CallState::Error;
}

std::uint64_t videoReceivedOn(const std::shared_ptr<vorlane::Call> &call) {
    const auto stats = call ? call->getVideoStats() : nullptr;
    return stats ? stats->getReceivedPackets() : 0;
}

// The last pair each side selected for a stream ("audio", "video"), by role ("controlling", "controlled"): the types of
// its local and remote candidates.
QMap<QString, QPair<QString, QString>> selectedPairs(const QString &log, const QString &stream) {
    static const QRegularExpression selected(
        QStringLiteral("ICE pair selected for the (\\w+) \\(local (\\w+), remote (\\w+), (\\w+)\\)"));
    QMap<QString, QPair<QString, QString>> pairs;
    for (auto it = selected.globalMatch(log); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(1) == stream)
            pairs[match.captured(4)] = {match.captured(2), match.captured(3)};
    }
    return pairs;
}

} // namespace

Q_DECLARE_METATYPE(Party)

// Starts the lab, its servers and both parties, or skips the test where namespaces cannot be made.
#define START_PARTIES(parties, ...)                                                                                    \
    do {                                                                                                               \
        const bool started = (parties).start(__VA_ARGS__);                                                             \
        if (!(parties).skip.isEmpty())                                                                                 \
            QSKIP(qPrintable(QStringLiteral("no network namespaces here: ") + (parties).skip));                        \
        QVERIFY2(started, qPrintable((parties).server.output().right(2000)));                                          \
    } while (false)

// Calls between two cores in network namespaces of the test's own, across masquerading routers, with ICE.
class TestVorlaneIceTraversal : public QObject {
    Q_OBJECT
private slots:
    void audioFlowsBothWays_data();
    void audioFlowsBothWays();
    void failedChecksTellTheUser();
    void aSilentRelayHoldsUpNoCallsEnd();
    void theSipThreadAnswersWhileCandidatesGather();
};

void TestVorlaneIceTraversal::audioFlowsBothWays_data() {
    QTest::addColumn<Party>("alice");
    QTest::addColumn<Party>("bob");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("relayed");
    QTest::addColumn<bool>("bobCalls");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("encrypted"); // SRTP insisted on by Alice
    // A direct pair: Alice's checks open her router's mapping towards Bob, whose checks come back through it.
    QTest::newRow("behind a router, peer on the public side: direct pair")
        << Party{1, true, false} << Party{0, true, false} << false << 1 << false << false << false << false;
    // Bob's router gives each destination another port: no check gets through but those over the relay.
    QTest::newRow("two homes, one behind a symmetric NAT: relayed")
        << Party{1, true, true} << Party{2, true, true} << true << 5 << true << false << false << false;
    // Bob speaks no ICE and calls: Alice answers as without ICE, with her server-reflexive address.
    QTest::newRow("peer without ICE: plain call")
        << Party{1, true, false} << Party{0, false, false} << false << 1 << false << true << false << false;
    // The video stream has an agent of its own, with its own checks and pair, beside the audio's.
    QTest::newRow("video, behind a router, peer on the public side: direct pair")
        << Party{1, true, false} << Party{0, true, false} << false << 1 << false << false << true << false;
    QTest::newRow("video, two homes, one behind a symmetric NAT: relayed")
        << Party{1, true, true} << Party{2, true, true} << true << 3 << true << false << true << false;
    // Neither stream over ICE: the video goes to the address Bob gave, from Alice's server-reflexive one.
    QTest::newRow("video, peer without ICE: plain call")
        << Party{1, true, false} << Party{0, false, false} << false << 1 << false << true << true << false;
    // The keys protect both streams' packets over their pairs.
    QTest::newRow("video, encrypted, two homes, one behind a symmetric NAT: relayed")
        << Party{1, true, true} << Party{2, true, true} << true << 1 << true << false << true << true;
}

void TestVorlaneIceTraversal::audioFlowsBothWays() {
    QFETCH(Party, alice);
    QFETCH(Party, bob);
    QFETCH(bool, symmetric);
    QFETCH(int, calls);
    QFETCH(bool, relayed);
    QFETCH(bool, bobCalls);
    QFETCH(bool, video);
    QFETCH(bool, encrypted);
    const ListenedLog log;
    Parties parties;
    START_PARTIES(parties, alice, bob, symmetric);
    if (encrypted) {
        parties.alice->core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
        parties.alice->core()->setMediaEncryptionMandatory(true);
    }
    if (video)
        for (auto *peer : {parties.alice.get(), parties.bob.get()}) {
            peer->core()->enableVideoCapture(true);
            peer->core()->enableVideoDisplay(true);
        }
    int twoWay = 0;
    for (int round = 0; round < calls; ++round) {
        RealPeer &caller = bobCalls ? *parties.bob : *parties.alice;
        RealPeer &callee = bobCalls ? *parties.alice : *parties.bob;
        callee.watch->incoming.reset();
        log->clear();
        auto params = caller.core()->createCallParams(nullptr);
        params->enableVideo(video);
        auto placed = caller.core()->inviteAddressWithParams(
            vorlane::Address::parse(std::string(bobCalls ? "sip:alice@" : "sip:bob@") + real_sip::kDomain), params);
        QVERIFY(placed);
        QVERIFY2(parties.both([&] { return callee.watch->incoming != nullptr; }, 20000),
                 qPrintable(parties.server.output().right(2000)));
        const auto received = callee.watch->incoming;
        // Alice's call and Bob's, whoever placed it.
        const auto call = bobCalls ? received : placed;
        const auto answered = bobCalls ? placed : received;
        auto answer = callee.core()->createCallParams(received);
        answer->enableVideo(video);
        QCOMPARE(received->acceptWithParams(answer), 0);
        QVERIFY(parties.both(
            [&] {
                return call->getState() == CallState::StreamsRunning &&
                       answered->getState() == CallState::StreamsRunning;
            },
            10000));
        // What the homes sent to the STUN and TURN port: a relayed pair's media pass there.
        const auto toServer = [&] { return parties.lab.stunPackets(1) + (bob.home ? parties.lab.stunPackets(2) : 0); };
        const int before = toServer();
        // Both sides allocated a relay with the account's TURN credentials and offered it.
        if (relayed)
            QVERIFY2(parties.both([&] { return log->text().count(QStringLiteral("srflx, relay)")) >= 2; }, 5000),
                     qPrintable(log->text()));
        const bool flowed = parties.both([&] { return receivedOn(call) >= 25 && receivedOn(answered) >= 25; }, 10000);
        if (!flowed)
            for (const QString &line : parties.coturn.output().split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
                    line.contains(QLatin1String("denied"), Qt::CaseInsensitive))
                    qWarning("coturn: %s", qPrintable(line));
        QVERIFY2(flowed, qPrintable(QStringLiteral("call %1: Alice received %2, Bob %3\n%4")
                                        .arg(round + 1)
                                        .arg(receivedOn(call))
                                        .arg(receivedOn(answered))
                                        .arg(log->text())));
        // The relay's port carries the media, or only the odd consent check and refresh.
        const int relayedPackets = toServer() - before;
        qInfo("call %d: Alice received %llu packets, Bob %llu; %d packets from the homes to port 3478 meanwhile",
              round + 1, static_cast<unsigned long long>(receivedOn(call)),
              static_cast<unsigned long long>(receivedOn(answered)), relayedPackets);
        if (video) {
            const bool pictures =
                parties.both([&] { return videoReceivedOn(call) >= 25 && videoReceivedOn(answered) >= 25; }, 15000);
            QVERIFY2(pictures, qPrintable(QStringLiteral("call %1: Alice received %2 video packets, Bob %3\n%4")
                                              .arg(round + 1)
                                              .arg(videoReceivedOn(call))
                                              .arg(videoReceivedOn(answered))
                                              .arg(log->text())));
            qInfo("call %d: Alice received %llu video packets, Bob %llu", round + 1,
                  static_cast<unsigned long long>(videoReceivedOn(call)),
                  static_cast<unsigned long long>(videoReceivedOn(answered)));
        }
        if (relayed)
            QVERIFY(relayedPackets >= 25);
        else
            QVERIFY(relayedPackets < 10);
        // Each ICE stream's pair on both sides: over the relay at one end at least where the homes need it.
        const bool ice = alice.ice && bob.ice;
        for (const QString &stream : {QStringLiteral("audio"), QStringLiteral("video")}) {
            const auto pairs = selectedPairs(log->text(), stream);
            if (!ice || (stream == QLatin1String("video") && !video)) {
                QVERIFY2(pairs.isEmpty(), qPrintable(log->text()));
                continue;
            }
            QCOMPARE(pairs.keys(), QStringList({QStringLiteral("controlled"), QStringLiteral("controlling")}));
            for (auto it = pairs.begin(); it != pairs.end(); ++it) {
                const bool viaRelay = it->first == QLatin1String("relay") || it->second == QLatin1String("relay");
                QVERIFY2(viaRelay == relayed, qPrintable(log->text()));
                qInfo("call %d: %s pair of the %s side: local %s, remote %s", round + 1, qPrintable(stream),
                      qPrintable(it.key()), qPrintable(it->first), qPrintable(it->second));
            }
        }
        // Packets are counted once they passed the keys' authentication.
        for (const auto &side : {call, answered})
            QCOMPARE(side->getCurrentParams()->getMediaEncryption(),
                     encrypted ? vorlane::MediaEncryption::SRTP : vorlane::MediaEncryption::None);
        QVERIFY(!call->isIncomingMediaMissing());
        ++twoWay;
        QCOMPARE(call->terminate(), 0);
        QVERIFY(parties.both(
            [&] { return call->getState() == CallState::Released && answered->getState() == CallState::Released; },
            10000));
    }
    // The ended calls' agents gave their TURN allocations back (a refresh with lifetime 0 each).
    if (relayed) {
        const auto count = [&](const char *text) { return int(parties.coturn.output().count(QLatin1String(text))); };
        QVERIFY2(parties.both([&] { return count("lifetime=0") >= count("ALLOCATE processed, success"); }, 10000),
                 qPrintable(QStringLiteral("%1 allocations, %2 released")
                                .arg(count("ALLOCATE processed, success"))
                                .arg(count("lifetime=0"))));
    }
    qInfo("%d of %d calls with audio both ways", twoWay, calls);
    QCOMPARE(twoWay, calls);
}

// Two homes, one behind a symmetric NAT, and no relay: every check is dropped by a router. The call is up in its
// signalling, but no media can pass: both sides say that none of the peer's comes.
void TestVorlaneIceTraversal::failedChecksTellTheUser() {
    const ListenedLog log;
    Parties parties;
    START_PARTIES(parties, Party{1, true, false}, Party{2, true, false}, true);
    const auto [call, answered] = parties.aliceCallsBob();
    QVERIFY2(call && answered, qPrintable(log->text()));
    QVERIFY2(parties.both([&] { return call->isIncomingMediaMissing() && answered->isIncomingMediaMissing(); }, 40000),
             qPrintable(log->text()));
    QCOMPARE(log->text().count(QStringLiteral("ICE checks of the audio all failed")), 2);
    QVERIFY2(selectedPairs(log->text(), QStringLiteral("audio")).isEmpty(), qPrintable(log->text()));
    QCOMPARE(receivedOn(call) + receivedOn(answered), 0u);
    // The call stays up, the user's to end.
    QCOMPARE(call->getState(), CallState::StreamsRunning);
    QCOMPARE(call->terminate(), 0);
    QVERIFY(parties.both(
        [&] { return call->getState() == CallState::Released && answered->getState() == CallState::Released; }, 10000));
}

// The TURN server falls silent during a relayed call: the call still ends at once, its BYE going out before the
// agents give up waiting for the release of their allocations.
void TestVorlaneIceTraversal::aSilentRelayHoldsUpNoCallsEnd() {
    const ListenedLog log;
    Parties parties;
    START_PARTIES(parties, Party{1, true, true}, Party{2, true, true}, true);
    const auto [call, answered] = parties.aliceCallsBob();
    QVERIFY2(call && answered, qPrintable(log->text()));
    QVERIFY2(parties.both([&] { return receivedOn(call) >= 25 && receivedOn(answered) >= 25; }, 20000),
             qPrintable(log->text()));
    QVERIFY2(!selectedPairs(log->text(), QStringLiteral("audio")).isEmpty(), qPrintable(log->text()));
    // Nothing reaches the TURN server's port from now on.
    QVERIFY2(parties.silenceCoturn(), qPrintable(parties.lab.error()));
    // Agents of the call's earlier media (its INVITE challenged, then sent again) may be giving up already.
    const auto givenUp = [&] { return log->text().count(QStringLiteral("TURN server did not answer the release")); };
    const auto before = givenUp();
    QCOMPARE(call->terminate(), 0);
    qsizetype atBobsEnd = -1;
    QVERIFY(parties.both(
        [&] {
            if (!hasEnded(answered->getState()))
                return false;
            atBobsEnd = givenUp();
            return true;
        },
        10000));
    QVERIFY2(parties.both([&] { return givenUp() > before; }, 10000), qPrintable(log->text()));
    QVERIFY2(atBobsEnd == before, qPrintable(log->text()));
    QVERIFY(parties.both(
        [&] { return call->getState() == CallState::Released && answered->getState() == CallState::Released; }, 10000));
}

// Alice's STUN server does not answer: her call's candidates take seconds to gather, and its INVITE waits for them.
// Her transport goes on meanwhile: Bob's call to her rings (or is refused) before her gathering is over.
void TestVorlaneIceTraversal::theSipThreadAnswersWhileCandidatesGather() {
    const ListenedLog log;
    Parties parties;
    START_PARTIES(parties, Party{1, true, false}, Party{0, false, false, false}, false);
    QVERIFY2(parties.silenceCoturn(), qPrintable(parties.lab.error()));
    const auto aliceCalls = parties.alice->core()->inviteAddressWithParams(
        vorlane::Address::parse(std::string("sip:bob@") + real_sip::kDomain), nullptr);
    QVERIFY(aliceCalls);
    const auto bobCalls = parties.bob->core()->inviteAddressWithParams(
        vorlane::Address::parse(std::string("sip:alice@") + real_sip::kDomain), nullptr);
    QVERIFY(bobCalls);
    // Alice's core answered Bob's INVITE: a ring, or a refusal while she calls herself.
    const auto answeredByAlice = [&] {
        const auto state = bobCalls->getState();
        return state == CallState::OutgoingRinging || hasEnded(state);
    };
    const QString gathered = QStringLiteral("ICE candidates of the audio gathered");
    bool gatheredFirst = false;
    QVERIFY2(parties.both(
                 [&] {
                     gatheredFirst = log->text().contains(gathered);
                     return answeredByAlice() || gatheredFirst;
                 },
                 20000),
             qPrintable(log->text()));
    QVERIFY2(answeredByAlice() && !gatheredFirst, qPrintable(log->text()));
    // Her INVITE goes once the gathering is over, with the candidates it has.
    QVERIFY2(parties.both([&] { return parties.bob->watch->incoming != nullptr; }, 20000), qPrintable(log->text()));
    QVERIFY2(log->text().contains(QStringLiteral("ICE candidates of the audio gathered (host")),
             qPrintable(log->text()));
    for (const auto &call : {aliceCalls, bobCalls, parties.bob->watch->incoming})
        if (!hasEnded(call->getState()))
            call->terminate();
    QVERIFY(parties.both(
        [&] {
            return hasEnded(aliceCalls->getState()) && hasEnded(bobCalls->getState()) &&
                   hasEnded(parties.bob->watch->incoming->getState());
        },
        10000));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneIceTraversal)
#include "tst_VorlaneIceTraversal.moc"
