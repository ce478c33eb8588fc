/*
 * Drives a vorlane core named Alice through registrations, calls, chat, a conference and a
 * transfer against Kamailio, SIPp, dnsmasq and an SRTP echo peer on the loopback address. Peers
 * that wait for calls start first, because their ports go into the server's user table; the server
 * follows, then Alice's core. Progress is then awaited with predicates given to until() or both(),
 * and the result is read from the call or account, from the peer's scenario verdict and from the
 * proxy's log. Slots ending in _data supply the rows for the slot of the same name, and most vary
 * the transport.
 */
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUdpSocket>

#include "support/DnsmasqServer.hpp"
#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/SrtpEchoPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlaneEventLog.hpp"
#include "support/VorlanePeer.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/PayloadType.hpp>

using namespace real_sip;

namespace {

// Alice calls SIPp with SRTP mandatory; SIPp signals for a media peer of the test's own, naming the peer's port and
// key in its answer. Once the call runs, the peer decrypts with the key Alice offered, as SIPp received it.
struct SrtpCall {
    // The order of the members matters twice. They are destroyed in reverse, so the call goes
    // before the network and the media peer goes last; and the tests unpack the struct by
    // position, so a member added or moved here changes those bindings too.
    SrtpEchoPeer media;
    SippPeer bob;
    Network network;
    std::shared_ptr<vorlane::Call> call;
    // Holds what fail() was last given, for the caller's QVERIFY2 to print; it stays empty while
    // start() succeeds.
    QString error;

    // Reports through a bool and error instead of using QVERIFY, which returns without a value and
    // so fits only void functions. The order is fixed by what each step needs: Bob advertises the
    // media peer's port, the network maps Bob's port, and Alice's key can be read only from an
    // INVITE Bob has received.
    bool start(const QString &scenario) {
        if (!media.start())
            return fail(QStringLiteral("the media peer found no port"));
        // Port and key are handed over before Bob starts, so that his scenario has them when it
        // writes its answer.
        bob.advertiseAudioPort(media.port());
        bob.setVariable(QStringLiteral("srtp_key"), QString::fromLatin1(media.keyBase64()));
        if (!bob.start(scenario, QString(), QStringLiteral("bob")))
            return fail(bob.error());
        if (!network.start({{QStringLiteral("bob"), bob.port()}}))
            return fail(network.server.output());
        auto &alice = network.alice;
        // Set before the call is placed, since the offer in the INVITE is what has to carry the
        // key.
        alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
        alice.core()->setMediaEncryptionMandatory(true);
        call = network.call("bob");
        // A null call stops the condition before the wait, so the lambda never dereferences it.
        if (!call || !alice.until([&] { return call->getState() == CallState::StreamsRunning; }))
            return fail(bob.output());
        // Captures the base64 key of the first line offering this suite, whatever its tag number.
        // The character class ends at a "|" or a line end, so "inline:abc=|2^31" yields "abc=" and
        // leaves the lifetime out.
        const auto offer =
            QRegularExpression(QStringLiteral("a=crypto:\\d+ AES_CM_128_HMAC_SHA1_80 inline:([A-Za-z0-9+/=]+)"))
                .match(bob.firstReceived(QStringLiteral("INVITE sip:bob")));
        // The key reaches the media peer only now, with the call already running, so audio that
        // arrived earlier could not be decrypted and the tests have to allow for it.
        if (!offer.hasMatch() || !media.setSenderKey(offer.captured(1).toLatin1()))
            return fail(bob.output());
        return true;
    }
    // Keeps the reason and returns false, so that a failing step of start() can leave in one
    // statement.
    bool fail(const QString &why) {
        error = why;
        return false;
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared, a
// slot with a _data companion once for each of its rows. Each test builds its own servers and
// peers as locals, so none depends on what an earlier one left behind.
class TestVorlaneSipTransport : public QObject {
    Q_OBJECT
private slots:
    void registers_data();
    void registers();
    void twoCoresCallAndChat();
    void encryptsWithSrtpWhenAsked();
    void srtpPeerDecryptsWhatIsSent();
    void keepsSrtpWhenThePeerDropsIt();
    void tlsRefusesAServerOfAnotherAuthority();
    void callsSippPeer_data();
    void callsSippPeer();
    void passesTheOutboundProxy();
    void findsTheServerBySrvRecords_data();
    void findsTheServerBySrvRecords();
    void findsTheTransportByNaptrRecords_data();
    void findsTheTransportByNaptrRecords();
    void answersListWhatItTakes();
    void answersSippCall_data();
    void answersSippCall();
    void hangsUpAnIncomingCallAndRefusesItsVideo_data();
    void hangsUpAnIncomingCallAndRefusesItsVideo();
    void transferredByRefer();
    void mergesHeldRunningAndAnsweredCalls();
    void unansweredCallsReleaseMedia_data();
    void unansweredCallsReleaseMedia();
};

// State and reason travel as int and are cast again for the comparison, so the table needs nothing
// from Qt Test for the enum types. The password is what Alice presents; the server knows her by
// "secret" in each row.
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
    // Waits for either outcome, not for the expected one. A row that ends the wrong way then fails
    // at once on the comparison below, with the actual state shown, instead of running into the
    // time-out.
    QVERIFY2(alice.until([&] {
        return account->getState() == RegistrationState::Ok || account->getState() == RegistrationState::Failed;
    }),
             qPrintable(server.output()));
    QCOMPARE(int(account->getState()), state);
    // The reason is checked on success too: a registered account must report None, not an error
    // left from the first, unauthenticated attempt.
    QCOMPARE(int(account->getError()), reason);
    QVERIFY(alice.peer->allInsideIterate());
}

void TestVorlaneSipTransport::twoCoresCallAndChat() {
    // Has to be a named object that stands before the peers: it is then in place while their cores
    // are created and goes only after them. An unnamed temporary would be gone at the semicolon.
    const FastStatistics fast;
    TwoPeers peers;
    QVERIFY(peers.start());
    auto &alice = peers.alice;
    auto &bob = peers.bob;

    // Alice's core calls Bob's through the server.
    auto call = peers.callAnswered();
    QVERIFY(call);
    // Two cores of this engine agree on Opus: audio both ways, tones at its clock rate.
    QVERIFY(peers.both([&] {
        const auto sent = call->getStats(vorlane::StreamType::Audio);
        const auto received = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return sent && received && sent->getReceivedPackets() > 10 && received->getReceivedPackets() > 10;
    }));
    QCOMPARE(call->sendDtmf('5'), 0);
    QVERIFY(peers.both([&] { return bob.watch->dtmfs == QStringLiteral("5"); }));
    QCOMPARE(call->terminate(), 0);
    // Bob's state is awaited, not Alice's: his call can end only if her BYE crossed the server.
    QVERIFY(peers.both([&] { return bob.watch->incoming->getState() == CallState::Released; }));

    // Text chat crosses the server as MESSAGE requests.
    auto params = alice.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peers.accountOfAlice);
    // The room's address uses the domain and not Bob's port, so the message has to be routed by
    // the server.
    auto room = alice.core()->createChatRoom(params, {vorlane::Address::parse(std::string("sip:bob@") + kDomain)});
    QVERIFY(room);
    // The umlauts and the sharp s take two bytes each in UTF-8, so a step that took the body for
    // Latin-1, or counted characters for bytes in its length, would alter the text Bob sees.
    room->createMessageFromUtf8("Grüße über echtes SIP")->send();
    // The whole list is compared, so the text must arrive unaltered and be the only one Bob has at
    // that moment.
    QVERIFY(peers.both([&] { return bob.watch->texts == QStringList{QStringLiteral("Grüße über echtes SIP")}; }));
}

void TestVorlaneSipTransport::encryptsWithSrtpWhenAsked() {
    const FastStatistics fast;
    // Reports every 400 ms or so instead of 5 s: both ends know the round trip within a second instead of up to 8.5 s.
    qputenv("TOLVAR_RTCP_INTERVAL_MS", "400");
    // A failing QVERIFY returns from the middle of the test; the guard unsets the variable on that
    // path as well, so later tests keep the usual interval. Declared before the peers, it runs
    // after they are destroyed.
    const auto restore = qScopeGuard([] { qunsetenv("TOLVAR_RTCP_INTERVAL_MS"); });
    TwoPeers peers;
    QVERIFY(peers.start());
    auto &alice = peers.alice;
    auto &bob = peers.bob;
    // Only Alice's core is told to encrypt. When Bob's call reports SRTP below, he can have it
    // only from her offer, which shows that the two ends negotiated it.
    alice.core()->setMediaEncryption(vorlane::MediaEncryption::SRTP);
    alice.core()->setMediaEncryptionMandatory(true);

    auto call = peers.callAnswered();
    QVERIFY(call);
    QCOMPARE(bob.watch->incoming->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    // Packets count only once they pass SRTP authentication.
    QVERIFY(peers.both([&] {
        const auto sent = call->getStats(vorlane::StreamType::Audio);
        const auto received = bob.watch->incoming->getStats(vorlane::StreamType::Audio);
        return sent && received && sent->getReceivedPackets() > 10 && received->getReceivedPackets() > 10;
    }));
    QCOMPARE(call->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    // RTCP reports, protected as well, give both sides the round trip and the loss the other side saw.
    const auto roundTrip = [](const std::shared_ptr<vorlane::Call> &c) {
        const auto stats = c->getStats(vorlane::StreamType::Audio);
        return stats ? stats->getRoundTripDelayMs() : -1.f;
    };
    QVERIFY(peers.both([&] { return roundTrip(call) >= 0 && roundTrip(bob.watch->incoming) >= 0; }, 20000));
    // On loopback the true value is tiny. With reports some 400 ms apart, a round trip that still
    // contained the time the far end held a report before answering could exceed 100 ms, so the
    // limit catches a calculation that forgot to subtract it.
    QVERIFY2(roundTrip(call) < 100.f, qPrintable(QString::number(roundTrip(call))));
    // An exact comparison of floats is fine here, as no loss at all is expected and zero is
    // represented exactly.
    QCOMPARE(call->getStats(vorlane::StreamType::Audio)->getSenderLossRate(), 0.f);
    QCOMPARE(call->sendDtmf('7'), 0);
    QVERIFY(peers.both([&] { return bob.watch->dtmfs == QStringLiteral("7"); }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(peers.both([&] { return bob.watch->incoming->getState() == CallState::Released; }));
}

// Checks encryption from outside the engine: the decrypting end is the test's own media peer, so
// two cores sharing the same mistake could not hide it from this test.
void TestVorlaneSipTransport::srtpPeerDecryptsWhatIsSent() {
    const FastStatistics fast;
    SrtpCall srtp;
    QVERIFY2(srtp.start(QStringLiteral("answersrtp")), qPrintable(srtp.error));
    // Binds references to the members by position, in the order the struct declares them, and all
    // of them must be named. The lambdas below capture these names by reference, which standard
    // C++ allows from C++20 on.
    auto &[media, bob, network, call, error] = srtp;
    auto &alice = network.alice;
    // The peer decrypts Alice's audio, and Alice what it sends back under its own key; no payload travels plain.
    QVERIFY(alice.until([&] {
        // Both directions are needed: the media peer's counter covers what Alice sends, her
        // statistics what she accepts from it.
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return media.decrypted > 50 && stats && stats->getReceivedPackets() > 50;
    }));
    // The counter is read with load() because QCOMPARE wants two operands of the same type.
    QCOMPARE(media.plainOnWire.load(), 0);
    // The allowance is a fixed number of packets. With 51 decrypted, the fewest the wait above
    // lets through, at most 111 may have been received.
    QVERIFY(media.decrypted >= media.received - 60); // those before the key was known stay undecrypted
    QCOMPARE(call->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    QCOMPARE(call->terminate(), 0);
    // The peer's verdict is read only once it has finished, since its scenario still has to see
    // the BYE.
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
}

void TestVorlaneSipTransport::keepsSrtpWhenThePeerDropsIt() {
    const FastStatistics fast;
    // The peer answers Alice's re-INVITE with plain RTP, then offers plain RTP in a re-INVITE and an UPDATE of its
    // own, all at the same port: a packet Alice sent plain would reach the media peer and fail its authentication.
    SrtpCall srtp;
    QVERIFY2(srtp.start(QStringLiteral("answersrtpkeepsplainout")), qPrintable(srtp.error));
    auto &[media, bob, network, call, error] = srtp;
    auto &alice = network.alice;
    // Encrypted audio must be flowing before the renegotiation starts, or the counts taken
    // afterwards could not show that it continued.
    QVERIFY(alice.until([&] { return media.decrypted > 20; }));

    // Offers the current parameters again: nothing is meant to change, and the sole purpose is to
    // send the re-INVITE that the peer answers with plain RTP.
    QCOMPARE(call->update(call->getCurrentParams()), 0);
    // SIPp's UPDATE comes after its re-INVITE was refused: once that is answered, all three were.
    QVERIFY2(alice.until([&] { return !bob.firstReceived(QStringLiteral("SIP/2.0 405")).isEmpty(); }),
             qPrintable(bob.output()));
    // The gap between received and decrypted packets must stay constant from here on. With 40
    // received and 32 decrypted it is 8; when 83 are decrypted, 91 may have come in. One packet
    // sent plain or under another key makes it 9 and fails the comparison.
    const int undecrypted = media.received - media.decrypted;
    const int decrypted = media.decrypted;
    // Waits for more than 50 further decrypted packets, so that the comparison after it covers
    // real traffic and not a stream that fell silent.
    QVERIFY(alice.until([&] { return media.decrypted > decrypted + 50; }));
    QCOMPARE(media.received - media.decrypted, undecrypted);
    QCOMPARE(media.plainOnWire.load(), 0);
    // Refusing plain RTP must not cost the call: it still runs, and still with SRTP.
    QCOMPARE(call->getState(), CallState::StreamsRunning);
    QCOMPARE(call->getCurrentParams()->getMediaEncryption(), vorlane::MediaEncryption::SRTP);
    // What the peer sends back under its key still plays.
    const auto stats = call->getStats(vorlane::StreamType::Audio);
    QVERIFY(stats);
    // A starting point for the count, because the packets received before the renegotiation would
    // otherwise satisfy the wait below. The statistics are fetched anew on each pass, so the wait
    // does not depend on an object obtained earlier being kept up to date.
    const auto played = stats->getReceivedPackets();
    QVERIFY(
        alice.until([&] { return call->getStats(vorlane::StreamType::Audio)->getReceivedPackets() > played + 50; }));
    QCOMPARE(call->terminate(), 0);
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
}

void TestVorlaneSipTransport::tlsRefusesAServerOfAnotherAuthority() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    // TLS is enabled before the server starts, as in the other tests that use it.
    QVERIFY(server.enableTls());
    QVERIFY(startServer(server));
    RealPeer alice;
    QVERIFY(alice.start());
    // Alice trusts an authority that did not sign the server's certificate. This is set before the
    // account is added, because adding it is what starts the registration and with it the
    // handshake.
    alice.core()->setRootCa(server.otherCertificateAuthority().toStdString());
    // Runs from just before the account is added until its failure is seen, so it includes the
    // connection as well as the handshake.
    QElapsedTimer refused;
    refused.start();
    auto account =
        alice.addAccount("alice", QStringLiteral("sip:127.0.0.1:%1;transport=tls").arg(server.tlsPort()), "secret");
    QVERIFY(account);
    QVERIFY(alice.until([&] { return account->getState() == RegistrationState::Failed; }));
    // At once, with the handshake's own reason, not after the request's time-out.
    QVERIFY2(refused.elapsed() < 5000, qPrintable(QString::number(refused.elapsed())));
    QCOMPARE(account->getError(), vorlane::Reason::IOError);
    // Reads the last message logged, so the refusal has to be the newest entry. A change that logs
    // something after it breaks this check even if the refusal itself still works.
    QVERIFY2(alice.peer->log()->messages.constLast().startsWith(QStringLiteral("TLS to 127.0.0.1:")),
             qPrintable(alice.peer->log()->messages.join(QLatin1Char('|'))));
    // Nothing reached the server in clear, over TCP or UDP, instead.
    QVERIFY2(!server.output().contains(QStringLiteral("register of ")), qPrintable(server.output()));
    // Trusting the right authority, the account registers.
    alice.core()->setRootCa(server.certificateAuthority().toStdString());
    // The same account is used again on the running core: the new authority has to take effect
    // without a restart, and a failed registration must not prevent another try.
    account->refreshRegister();
    QVERIFY(alice.registered(account));
    QVERIFY2(server.output().contains(QStringLiteral("register of sip:alice@tolvar.test over tls")),
             qPrintable(server.output()));
}

void TestVorlaneSipTransport::passesTheOutboundProxy() {
    SippPeer bob;
    QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    // Bob never registers; the server is given his port directly, which is why he is started
    // before it.
    server.addStaticUser(QStringLiteral("bob"), bob.port());
    QVERIFY(startServer(server));
    RealPeer alice;
    QVERIFY(alice.start());
    // The registrar is the domain, which no lookup finds: only the outbound proxy reaches it.
    auto account = alice.addAccount("alice", QStringLiteral("sip:tolvar.test"), "secret", false, server.serverUri());
    QVERIFY(account);
    QVERIFY2(alice.registered(account), qPrintable(server.output()));
    QVERIFY2(server.output().contains(QStringLiteral("register of sip:alice@tolvar.test over udp")),
             qPrintable(server.output()));
    // Names only the domain, as the registrar does, so the call too depends on the outbound proxy
    // to get anywhere.
    auto call = alice.core()->inviteAddressWithParams(vorlane::Address::parse("sip:bob@tolvar.test"), nullptr);
    QVERIFY(call);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));
    // Both carried the proxy as their preloaded route.
    for (const char *method : {"REGISTER", "INVITE"})
        QVERIFY2(
            server.output().contains(QStringLiteral("preloaded route of %1: <%2;lr>").arg(method, server.serverUri())),
            qPrintable(server.output()));
    call->terminate();
    QVERIFY2(alice.until([&] { return call->getState() == CallState::Released; }), qPrintable(server.output()));
    // The call ends as its BYE leaves; the proxy routes it a moment later.
    QVERIFY2(alice.until([&] { return server.output().contains(QStringLiteral("routed in dialog: BYE")); }),
             qPrintable(server.output()));
}

// The strings are more than row names: they are pasted into the SRV name and into the text
// searched for in the server's log, so they must be spelled in lower case as both write them.
void TestVorlaneSipTransport::findsTheServerBySrvRecords_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("tls") << QStringLiteral("tls");
}

void TestVorlaneSipTransport::findsTheServerBySrvRecords() {
    QFETCH(QString, transport);
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    if (transport == QLatin1String("tcp"))
        server.enableTcp();
    // Reads as "if the row is tls, enabling it must succeed". For udp and tcp the first half is
    // already true, and enableTls() is not called.
    QVERIFY(transport != QLatin1String("tls") || server.enableTls());
    QVERIFY(startServer(server));
    // The domain's SIP service lives on the server's port under another name; a worse record points nowhere.
    DnsmasqServer dns;
    // Yields _sip._udp.tolvar.test for udp, _sip._tcp.tolvar.test for tcp and
    // _sips._tcp.tolvar.test for tls, where the secure service changes the first label and the
    // transport stays TCP.
    const QString service = transport == QLatin1String("tls") ? QStringLiteral("_sips._tcp.tolvar.test")
                                                              : QStringLiteral("_sip._%1.tolvar.test").arg(transport);
    // TLS has a port of its own; udp and tcp rows use the same one.
    const quint16 port = transport == QLatin1String("tls") ? server.tlsPort() : server.port();
    // In SRV records the lower priority is tried first, so 10 goes before 20. A client that
    // ignored it could pick the second record and send to port 9, where this server does not
    // listen. Both names resolve to the same address, which leaves the port as the difference.
    dns.addService(service, QStringLiteral("edge.tolvar.test"), port, 10);
    dns.addService(service, QStringLiteral("backup.tolvar.test"), 9, 20);
    dns.addHost(QStringLiteral("edge.tolvar.test"), QStringLiteral("127.0.0.1"));
    dns.addHost(QStringLiteral("backup.tolvar.test"), QStringLiteral("127.0.0.1"));
    QVERIFY2(dns.start(), qPrintable(dns.error()));

    // The name server's address is known only once dnsmasq runs, so Alice is created after it. The
    // setting points her core at these records instead of the system's resolver, which knows
    // nothing of the domain.
    RealPeer alice(0, QString(), QStringLiteral("dns_server=%1\n").arg(dns.nameserver()));
    QVERIFY(alice.start());
    if (transport == QLatin1String("tls"))
        alice.core()->setRootCa(server.certificateAuthority().toStdString());
    // No port is given in any row, because a port in the URI makes a SIP client skip the SRV
    // lookup. For udp the transport is left out as well, so that row also covers the default.
    const QString registrar = transport == QLatin1String("udp")
                                  ? QStringLiteral("sip:tolvar.test")
                                  : QStringLiteral("sip:tolvar.test;transport=") + transport;
    auto account = alice.addAccount("alice", registrar, "secret");
    QVERIFY(account);
    QVERIFY2(alice.registered(account), qPrintable(alice.peer->log()->messages.join(QLatin1Char('|')) + dns.output()));
    // The server's log shows the transport the REGISTER really used, which the account's state
    // alone would not tell.
    QVERIFY2(server.output().contains(QStringLiteral("register of sip:alice@tolvar.test over ") + transport),
             qPrintable(server.output()));
    // Retried, unlike the check before it, because dnsmasq writes its log in a process of its own
    // and the line may be read only after the registration is complete.
    QTRY_VERIFY2(dns.output().contains(QStringLiteral("query[SRV] ") + service), qPrintable(dns.output()));
}

void TestVorlaneSipTransport::findsTheTransportByNaptrRecords_data() {
    QTest::addColumn<QStringList>("offers"); // "service order preference", each
    QTest::addColumn<QString>("transport");
    // UDP is not offered here although an SRV record for it exists, so falling back to that record
    // would show as the wrong transport.
    QTest::newRow("only TLS") << QStringList{QStringLiteral("SIPS+D2T 10 10")} << QStringLiteral("tls");
    // Order and preference are equal, so the records leave the choice to the client. UDP is listed
    // first to show that the position in the list does not decide.
    QTest::newRow("TLS before UDP where they tie")
        << QStringList{QStringLiteral("SIP+D2U 10 10"), QStringLiteral("SIPS+D2T 10 10")} << QStringLiteral("tls");
    // The lower order wins before preference is looked at: TCP has order 10 against 20, and its
    // worse preference, 50 against 10, does not matter.
    QTest::newRow("TCP first by its order")
        << QStringList{QStringLiteral("SIPS+D2T 20 10"), QStringLiteral("SIP+D2T 10 50")} << QStringLiteral("tcp");
    // With both orders at 10 the lower preference decides, so UDP with 10 goes before TCP with 20.
    QTest::newRow("UDP first by its preference")
        << QStringList{QStringLiteral("SIP+D2T 10 20"), QStringLiteral("SIP+D2U 10 10")} << QStringLiteral("udp");
}

void TestVorlaneSipTransport::findsTheTransportByNaptrRecords() {
    QFETCH(QStringList, offers);
    QFETCH(QString, transport);
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(server.enableTls());
    QVERIFY(startServer(server));
    // The account names only the domain. Its NAPTR records lead to the SRV names of the transports offered; a SRV
    // record for UDP, which the account would take without them, stands beside.
    DnsmasqServer dns;
    // Maps each NAPTR service to the SRV name its record points to. A service missing here would
    // give an empty target, so a new one in the rows needs an entry as well.
    const QMap<QString, QString> names{{QStringLiteral("SIPS+D2T"), QStringLiteral("_sips._tcp.tolvar.test")},
                                       {QStringLiteral("SIP+D2T"), QStringLiteral("_sip._tcp.tolvar.test")},
                                       {QStringLiteral("SIP+D2U"), QStringLiteral("_sip._udp.tolvar.test")}};
    for (const QString &offer : offers) {
        // Each offer must have exactly the three fields used below. "SIP+D2T 10 50" becomes a
        // record of order 10 and preference 50 for SIP+D2T, leading to _sip._tcp.tolvar.test.
        const QStringList fields = offer.split(QLatin1Char(' '));
        dns.addNaptr(QStringLiteral("tolvar.test"), fields[1].toInt(), fields[2].toInt(), fields[0],
                     names.value(fields[0]));
    }
    // The SRV records are the same in each row, whatever it offers, so the NAPTR records alone
    // make the difference between the expected transports.
    dns.addService(QStringLiteral("_sips._tcp.tolvar.test"), QStringLiteral("edge.tolvar.test"), server.tlsPort());
    dns.addService(QStringLiteral("_sip._tcp.tolvar.test"), QStringLiteral("edge.tolvar.test"), server.port());
    dns.addService(QStringLiteral("_sip._udp.tolvar.test"), QStringLiteral("edge.tolvar.test"), server.port());
    dns.addHost(QStringLiteral("edge.tolvar.test"), QStringLiteral("127.0.0.1"));
    QVERIFY2(dns.start(), qPrintable(dns.error()));

    RealPeer alice(0, QString(), QStringLiteral("dns_server=%1\n").arg(dns.nameserver()));
    QVERIFY(alice.start());
    // Set for each row, since the client chooses the transport itself and may arrive at TLS.
    alice.core()->setRootCa(server.certificateAuthority().toStdString());
    // Neither port nor transport is named: either would settle the choice before the NAPTR records
    // were asked for.
    auto account = alice.addAccount("alice", QStringLiteral("sip:tolvar.test"), "secret");
    QVERIFY(account);
    QVERIFY2(alice.registered(account), qPrintable(alice.peer->log()->messages.join(QLatin1Char('|')) + dns.output()));
    QVERIFY2(server.output().contains(QStringLiteral("register of sip:alice@tolvar.test over ") + transport),
             qPrintable(server.output()));
    QTRY_VERIFY2(dns.output().contains(QStringLiteral("query[NAPTR] tolvar.test")), qPrintable(dns.output()));
}

void TestVorlaneSipTransport::answersListWhatItTakes() {
    SippPeer bob;
    QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
    KamailioServer &server = network.server;
    auto &alice = network.alice;
    // Wraps Alice's wait in a callable, so that answerTo() can keep her core running while it
    // watches the socket.
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    // A method the client does not take, through the proxy from another domain: refused with the list it takes.
    QUdpSocket socket;
    // Port 0 lets the system pick a free one. Binding comes before the request is built, because
    // the Via header has to name the port the response returns to.
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    // Written by hand because the request has to be one that the engine under test does not take.
    // The Call-ID is the one answerTo() is given below to recognise the response, so the two must
    // stay the same.
    const QByteArray publish =
        QStringLiteral("PUBLISH sip:alice@tolvar.test SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bKpublish\r\n"
                       "From: <sip:carol@elsewhere.test>;tag=c\r\nTo: <sip:alice@tolvar.test>\r\n"
                       "Call-ID: publish-1\r\nCSeq: 1 PUBLISH\r\nMax-Forwards: 70\r\n"
                       "Event: presence\r\nContent-Length: 0\r\n\r\n")
            .arg(socket.localPort())
            .toUtf8();
    socket.writeDatagram(publish, QHostAddress::LocalHost, network.server.port());
    // 405 is SIP's "Method Not Allowed", the response that has to carry an Allow header.
    const QByteArray refusal = answerTo(socket, "publish-1", until, "405");
    QVERIFY2(!refusal.isEmpty(), qPrintable(network.server.output()));
    // Starting at the line break ties the match to a header of that name, and the capture stops
    // before the next carriage return. From "Allow: INVITE, ACK" it takes "INVITE, ACK", which the
    // rest of the test uses as the reference.
    const auto allow = QRegularExpression(QStringLiteral("\r\nAllow: ([^\r]*)")).match(QString::fromLatin1(refusal));
    QVERIFY2(allow.hasMatch(), refusal.constData());
    for (const char *method : {"INVITE", "ACK", "CANCEL", "BYE", "OPTIONS", "MESSAGE", "NOTIFY", "REFER", "INFO"})
        QVERIFY2(allow.captured(1).split(QStringLiteral(", ")).contains(QLatin1String(method)), refusal.constData());
    QVERIFY(!allow.captured(1).contains(QLatin1String("PUBLISH")));

    // An INVITE this side sends, and its 2xx to one it receives, carry the same list.
    auto call = network.call("bob");
    QVERIFY(call);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));
    // The captured list is searched for as one string, so the INVITE must name the same methods in
    // the same order, not just the same set.
    QVERIFY2(
        bob.firstReceived(QStringLiteral("INVITE sip:bob")).contains(QStringLiteral("\nAllow: ") + allow.captured(1)),
        qPrintable(bob.output()));
    call->terminate();
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));

    SippPeer carol;
    // Only the answer is looked at: Carol hangs up soon after.
    carol.setHold(100);
    // Given an address to call, Carol is the caller here, unlike Bob, whose empty target leaves
    // him waiting for a call.
    QVERIFY2(
        carol.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("alice")),
        qPrintable(carol.error()));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    QCOMPARE(alice.watch->incoming->accept(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    // A 200 answers her BYE as well. The pattern spans lines up to "CSeq: 1 INVITE" so that the
    // answer to the call is the one examined.
    QVERIFY2(carol.firstReceived(QStringLiteral("SIP/2.0 200 OK[\\s\\S]*CSeq: 1 INVITE"))
                 .contains(QStringLiteral("\nAllow: ") + allow.captured(1)),
             qPrintable(carol.output()));
}

// Also called by the _data slots of the two tests for incoming calls, so a row added here runs in
// all three.
void TestVorlaneSipTransport::callsSippPeer_data() {
    QTest::addColumn<QString>("transport");
    QTest::newRow("udp") << QStringLiteral("udp");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("tls") << QStringLiteral("tls");
}

void TestVorlaneSipTransport::callsSippPeer() {
    QFETCH(QString, transport);
    // The first statistics a fifth of a second into the call instead of a second.
    const FastStatistics fast;
    SippPeer bob;
    QVERIFY2(bob.start(QStringLiteral("answer"), QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    // Must be set before start(), which brings up the server and Alice's account.
    network.transport = transport;
    QVERIFY2(network.start({{QStringLiteral("bob"), bob.port()}}), qPrintable(network.server.output()));
    auto &alice = network.alice;
    auto call = network.call("bob");
    QVERIFY(call);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));
    // The echo comes back: packets both ways, with their jitter measured.
    QVERIFY(alice.until([&] {
        // Bandwidth is part of the condition because it is measured over time and may still be
        // zero when the packet counts are already high enough.
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getSentPackets() > 10 && stats->getReceivedPackets() > 10 &&
               stats->getDownloadBandwidth() > 0 && stats->getUploadBandwidth() > 0;
    }));
    const auto stats = call->getStats(vorlane::StreamType::Audio);
    QVERIFY(stats->getInterarrivalJitterMs() >= 0);
    // No packet may be lost on loopback; the unsigned literal matches the type of the count.
    QCOMPARE(stats->getLostPackets(), 0u);
    // The call names the codec the peer answered with (PCMU only), not the first one this side offers.
    const auto codec = call->getCurrentParams()->getUsedAudioPayloadType();
    QVERIFY(codec);
    QCOMPARE(QString::fromStdString(codec->getMimeType()), QStringLiteral("PCMU"));
    // The clock rate is compared with that of PCMU, 8000 Hz, so a codec merely labelled PCMU does
    // not pass.
    QCOMPARE(codec->getClockRate(), 8000);

    // Tones go out as telephone-events and the echo brings them back.
    QCOMPARE(call->sendDtmf('1'), 0);
    QCOMPARE(call->sendDtmf('#'), 0);
    // The order of the tones is checked along with their arrival: "#1" would not satisfy the wait.
    QVERIFY(alice.until([&] { return alice.watch->dtmfs == QStringLiteral("1#"); }));

    // The peer's address from another port is not the peer: a forged telephone-event ("9", ended) goes unheard,
    // while the next real one, sent after it, is heard.
    QUdpSocket forger;
    QVERIFY(forger.bind(QHostAddress::LocalHost, 0));
    for (int copy = 0; copy < 3; ++copy) {
        // The length is passed because the literal contains zero bytes, at which the constructor
        // would otherwise stop. The loop then overwrites the fourth byte, so the three copies
        // differ from each other.
        QByteArray packet("\x80\x65\x10\x00\x00\x10\x00\x00\x0b\xad\xf0\x0d\x09\x8a\x03\x20", 16);
        packet[3] = char(copy);
        // Sent to the port Alice offered for her media, so the packets do reach her socket and
        // only their source port sets them apart from the peer's.
        forger.writeDatagram(packet, QHostAddress::LocalHost, bob.firstOfferedMediaPort());
    }
    QCOMPARE(call->sendDtmf('2'), 0);
    // Waits for at least three tones, not for the expected text. Had the foreign event been heard,
    // the string would be "1#9" and the comparison would fail at once, showing it.
    QVERIFY(alice.until([&] { return alice.watch->dtmfs.size() >= 3; }));
    QCOMPARE(alice.watch->dtmfs, QStringLiteral("1#2"));

    // Holding and resuming each send an INVITE inside the dialog. The check of the proxy's log at
    // the end looks for one, and the INVITE that opened the call does not count as such.
    QCOMPARE(call->pause(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::Paused; }), qPrintable(bob.output()));
    QCOMPARE(call->resume(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(bob.output()));

    // The call's media port is released with its end.
    const quint16 mediaPort = bob.firstOfferedMediaPort();
    // Zero is not a port a call can use, so it would mean that none was read from the offer and
    // the checks below would prove nothing.
    QVERIFY(mediaPort != 0);
    // Confirms that the port is seen as taken during the call; without this, finding it free
    // afterwards would say little.
    QVERIFY(portInUse(mediaPort));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
    // Waited for, since the socket may be closed a little after the call reports its release.
    QVERIFY(alice.until([&] { return !portInUse(mediaPort); }));
    // Checked last, so that it covers the whole call, from registration to hang-up.
    QVERIFY(alice.peer->allInsideIterate());
    // The call was authenticated at the proxy, and everything inside the dialog took the recorded route.
    const QString log = network.server.output();
    for (const char *method : {"ACK", "INVITE", "BYE"})
        QVERIFY2(log.contains(QStringLiteral("routed in dialog: %1 ").arg(QLatin1String(method))), qPrintable(log));
    // This side's requests reached the proxy over the account's transport.
    QVERIFY2(log.contains(QRegularExpression(QStringLiteral("routed in dialog: BYE \\S+ over %1").arg(transport))),
             qPrintable(log));
}

void TestVorlaneSipTransport::answersSippCall_data() {
    callsSippPeer_data();
}

void TestVorlaneSipTransport::answersSippCall() {
    QFETCH(QString, transport);
    const FastStatistics fast;
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    if (transport == QLatin1String("tcp"))
        server.enableTcp();
    if (transport == QLatin1String("tls"))
        QVERIFY(server.enableTls());
    QVERIFY(startServer(server));
    // The port is picked here and not left to the core, because the registered contact is compared
    // with it later.
    const quint16 listening = KamailioServer::freeUdpPort();
    auto alice = std::make_unique<RealPeer>(listening);
    QVERIFY(alice->start());
    QString uri = server.serverUri();
    if (transport == QLatin1String("tcp"))
        uri += QStringLiteral(";transport=tcp");
    if (transport == QLatin1String("tls")) {
        alice->core()->setRootCa(server.certificateAuthority().toStdString());
        uri = QStringLiteral("sip:127.0.0.1:%1;transport=tls").arg(server.tlsPort());
    }
    // The registration has to be complete before Carol calls, as the server would otherwise have
    // no contact to relay her INVITE to.
    QVERIFY(alice->registered(alice->addAccount("alice", uri, "secret")));

    SippPeer carol;
    // Carol calls the server's plain port in each row; the row's transport applies to the leg
    // between the server and Alice, so the tcp and tls rows also take the call from one transport
    // to another.
    QVERIFY2(carol.start(QStringLiteral("calluntiltone"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    QVERIFY2(alice->until([&] { return alice->watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice->watch->incoming;
    QCOMPARE(call->accept(), 0);
    QVERIFY2(alice->until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    // Audio must have arrived before the tone is sent: Carol hangs up on it, and the media path
    // would otherwise never have been shown to work.
    QVERIFY(alice->until([&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getReceivedPackets() > 0;
    }));
    // Carol hangs up once she gets a tone, which she takes in the dialog.
    QCOMPARE(call->sendDtmf('1'), 0);
    QVERIFY2(alice->until([&] { return call->getState() == CallState::Released; }), qPrintable(carol.output()));
    QVERIFY2(alice->until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    // The proxy reached the account at its registered contact, over its transport.
    QVERIFY2(server.output().contains(QRegularExpression(
                 QStringLiteral("relayed to a local user: INVITE \\S+ to .*") +
                 (transport == QLatin1String("udp") ? QStringLiteral("line=") : "transport=" + transport))),
             qPrintable(server.output()));
    // Over a connection, the contact is the connection's own port, where the proxy finds it without aliases; over
    // UDP, the listening port.
    const auto relayed =
        QRegularExpression(
            QStringLiteral("relayed to a local user: INVITE \\S+ to \\S*sip:alice@127\\.0\\.0\\.1:(\\d+)"))
            .match(server.output());
    QVERIFY2(relayed.hasMatch(), qPrintable(server.output()));
    // Compares two truths, so it checks both directions. For udp the ports must match, and both
    // sides are true; for tcp and tls the contact must show another port than the listening one,
    // and both sides are false.
    QCOMPARE(relayed.captured(1).toUInt() == listening, transport == QLatin1String("udp"));
    QVERIFY(carol.firstOfferedMediaPort() != 0);
    // Here too the media port has to be free again, this time after the far end hung up.
    QVERIFY(alice->until([&] { return !portInUse(carol.firstOfferedMediaPort()); }));
    // Copied out before the core stops, to be compared with what is read back from disk.
    const std::string callId = call->getCallLog()->getCallId();

    const QString folder = alice->dir.path();
    // The first core is stopped before another opens the same folder, so the two never work on it
    // together. The peer object itself stays until the end of the test, and its dir with it.
    alice->core()->stop();
    RealPeer restarted(0, folder);
    QVERIFY(restarted.start());
    // No account is added to the restarted peer: both the default account and its call log have to
    // come back from the folder.
    const auto logs = restarted.core()->getDefaultAccount()->getCallLogs();
    // Exactly one entry, so a call stored twice, once on arrival and once at its end, would fail
    // here.
    QCOMPARE(logs.size(), 1u);
    QCOMPARE(logs.front()->getCallId(), callId);
    QCOMPARE(logs.front()->getDir(), vorlane::CallDir::Incoming);
    QCOMPARE(logs.front()->getStatus(), vorlane::CallStatus::Success);
    QCOMPARE(QString::fromStdString(logs.front()->getRemoteAddress()->getUsername()), QStringLiteral("carol"));
}

void TestVorlaneSipTransport::hangsUpAnIncomingCallAndRefusesItsVideo_data() {
    callsSippPeer_data();
}

void TestVorlaneSipTransport::hangsUpAnIncomingCallAndRefusesItsVideo() {
    QFETCH(QString, transport);
    Network network;
    network.transport = transport;
    QVERIFY(network.start());
    auto &alice = network.alice;
    SippPeer carol;
    QVERIFY2(carol.start(QStringLiteral("callvideo"), QStringLiteral("127.0.0.1:%1").arg(network.server.port()),
                         QStringLiteral("alice")),
             qPrintable(carol.error()));
    // Alice has video off: Carol's VP8 stream is refused and the call carries audio only.
    alice.core()->enableVideoCapture(false);
    alice.core()->enableVideoDisplay(false);
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    const auto call = alice.watch->incoming;
    QCOMPARE(call->accept(), 0);
    QVERIFY2(alice.until([&] { return call->getState() == CallState::StreamsRunning; }), qPrintable(carol.output()));
    QVERIFY(!call->getCurrentParams()->getReceivedVideoDefinition());
    // Carol's ACK came through the proxy: her route set came from the Record-Route of the answer.
    QVERIFY2(alice.until([&] { return network.server.output().contains(QStringLiteral("routed in dialog: ACK")); }),
             qPrintable(network.server.output()));
    QCOMPARE(call->terminate(), 0);
    // Carol checks that the answer kept her video line, refused with port 0.
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
    QVERIFY(network.server.output().contains(QStringLiteral("routed in dialog: BYE")));
}

// Alice calls an echoing SIPp peer, then one that plays a recording, which holds the first call; Bob's call, answered,
// holds the second. A conference hosted here then takes all three, each call's re-INVITE crossing the proxy.
void TestVorlaneSipTransport::mergesHeldRunningAndAnsweredCalls() {
    // Statistics are read for each call below, to show audio after the merge and to describe a
    // failure.
    const FastStatistics fast;
    SippPeer echo, welcome;
    QVERIFY2(echo.start(QStringLiteral("answeropus"), QString(), QStringLiteral("echo")), qPrintable(echo.error()));
    QVERIFY2(welcome.serve(QStringLiteral("answer"), QStringLiteral("welcome"), true), qPrintable(welcome.error()));
    Network network;
    // Unlike the two SIPp peers, Bob is a full core that registers with a password, so the server
    // has to know him before it starts.
    network.server.addUser(QStringLiteral("bob"), QStringLiteral("hunter2"));
    QVERIFY(network.start({{QStringLiteral("echo"), echo.port()}, {QStringLiteral("welcome"), welcome.port()}}));
    auto &alice = network.alice;
    RealPeer bob;
    QVERIFY(bob.start());
    QVERIFY(bob.registered(bob.addAccount("bob", network.server.serverUri(), "hunter2")));
    // Alice and Bob are two cores in one test, and both must keep running while either waits for
    // the other.
    const auto both = [&](const std::function<bool()> &done) { return iterateBoth(alice, bob, done, 15000); };
    // Describes Alice's calls for a failure message: first each one's user, state and conference
    // membership, then its audio counts, such as "echo received 12 sent 15". Calls that have no
    // audio statistics yet are missing from the second half.
    const auto states = [&] {
        QStringList described;
        for (const auto &call : alice.core()->getCalls())
            described << QStringLiteral("%1 %2%3")
                             .arg(QString::fromStdString(call->getRemoteAddress()->getUsername()))
                             .arg(int(call->getState()))
                             .arg(call->getConference() ? QStringLiteral(" (in the conference)") : QString());
        for (const auto &call : alice.core()->getCalls())
            if (const auto stats = call->getStats(vorlane::StreamType::Audio))
                described << QStringLiteral("%1 received %2 sent %3")
                                 .arg(QString::fromStdString(call->getRemoteAddress()->getUsername()))
                                 .arg(stats->getReceivedPackets())
                                 .arg(stats->getSentPackets());
        return described.join(QStringLiteral(", "));
    };

    auto echoCall = network.call("echo");
    QVERIFY(echoCall);
    QVERIFY2(both([&] { return echoCall->getState() == CallState::StreamsRunning; }), qPrintable(states()));
    auto welcomeCall = network.call("welcome");
    QVERIFY(welcomeCall);
    // Nothing here pauses the first call explicitly; placing the second has to do it. Both states
    // are required in the same pass, so the two calls may not be left running side by side.
    QVERIFY2(both([&] {
                 return echoCall->getState() == CallState::Paused &&
                        welcomeCall->getState() == CallState::StreamsRunning;
             }),
             qPrintable(states()));
    auto bobsCall =
        bob.core()->inviteAddressWithParams(vorlane::Address::parse(std::string("sip:alice@") + kDomain), nullptr);
    QVERIFY(bobsCall);
    QVERIFY(both([&] { return alice.watch->incoming != nullptr; }));
    const auto answered = alice.watch->incoming;
    QCOMPARE(answered->accept(), 0);
    // Accepting Bob's call has to hold the running one just as placing a call did. Alice now has
    // two held calls and one running, the mix the conference is meant to take over.
    QVERIFY2(both([&] {
                 return answered->getState() == CallState::StreamsRunning &&
                        welcomeCall->getState() == CallState::Paused;
             }),
             qPrintable(states()));

    auto params = alice.core()->createConferenceParams(nullptr);
    params->setSubject("Merged");
    params->enableChat(true);
    params->enableVideo(true);
    params->setAccount(network.account);
    auto conference = alice.core()->createConferenceWithParams(params);
    QVERIFY(conference);
    // Takes all of Alice's calls at that moment, which are the three set up above.
    QCOMPARE(conference->addParticipants(alice.core()->getCalls()), 0);
    // Keeps the three calls by name, so that one which ended would fail the checks below. Going
    // through getCalls() again would simply pass over it.
    const std::list<std::shared_ptr<vorlane::Call>> calls{echoCall, welcomeCall, answered};
    // Membership alone is not enough: the two held calls must also leave Paused and run again.
    QVERIFY2(both([&] {
                 for (const auto &call : calls)
                     if (call->getConference() != conference || call->getState() != CallState::StreamsRunning)
                         return false;
                 return true;
             }),
             qPrintable(states()));
    // The application turns video on, to receive, for the calls now in a conference.
    for (const auto &call : calls) {
        // Works on a clone, so the call's own parameters stay as they are until update() is given
        // the new ones.
        auto video = call->getParams()->clone();
        video->enableVideo(true);
        video->setVideoDirection(vorlane::MediaDirection::RecvOnly);
        // The updates are started one after another without waiting, so the three renegotiations
        // may overlap.
        QCOMPARE(call->update(video), 0);
    }
    QVERIFY2(both([&] {
                 for (const auto &call : calls)
                     if (call->getState() != CallState::StreamsRunning)
                         return false;
                 return true;
             }),
             qPrintable(states() + echo.output().right(4000)));
    // Every peer hears the conference again: its media run both ways.
    QVERIFY2(both([&] {
                 for (const auto &call : {echoCall, welcomeCall})
                     if (const auto stats = call->getStats(vorlane::StreamType::Audio);
                         !stats || stats->getReceivedPackets() < 10)
                         return false;
                 return true;
             }),
             qPrintable(states()));
    // The roster of the conference goes only to a member that takes it: SIPp was sent none.
    QVERIFY2(echo.firstReceived(QStringLiteral("^\\s*INFO sip:|\\nINFO sip:")).isEmpty(),
             qPrintable(echo.firstReceived(QStringLiteral("INFO sip:"))));
    // Bob's core takes it: his side lists the host and both other members.
    QVERIFY(both([&] {
        const auto seen = bobsCall->getConference();
        // The three expected are the host, echo and welcome. The conference is null on Bob's side
        // until his core has learnt of it, hence the check before its use.
        return seen && seen->getParticipantList().size() >= 3;
    }));
    QCOMPARE(conference->terminate(), 0);
    // Ending the conference has to end its calls too; none of them is terminated on its own here.
    QVERIFY2(both([&] { return alice.core()->getCalls().empty(); }), qPrintable(states()));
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
    // The second call is created by Alice's core when it receives the REFER, so the test holds no
    // pointer to it. The predicate below finds it as a running call other than the first and keeps
    // it for the checks after the wait.
    std::shared_ptr<vorlane::Call> transferred;
    QVERIFY2(alice.until([&] {
        for (const auto &other : alice.core()->getCalls())
            if (other != call && other->getState() == CallState::StreamsRunning)
                transferred = other;
        return transferred != nullptr;
    }),
             qPrintable(bob.output()));
    // Confirms where the transfer led; any other running call would have satisfied the wait.
    QCOMPARE(QString::fromStdString(transferred->getRemoteAddress()->getUsername()), QStringLiteral("carol"));
    QVERIFY(alice.until([&] { return call->getState() == CallState::Released; }));
    // Bob's scenario is checked as well as Alice's calls, since he has to see his side of the
    // transfer through to its end.
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));

    QCOMPARE(transferred->terminate(), 0);
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

// A hang-up by the caller leaves the reason at None, while Bob's own refusal must come through as
// Busy. The rows without a proxy have the caller deal with Bob's final response directly.
void TestVorlaneSipTransport::unansweredCallsReleaseMedia_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("hangUpWhileRinging");
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("transport");
    // Bob (SIPp) expects the ACK of his 487 or 486: from the proxy, or straight from the caller.
    QTest::newRow("cancelled") << "ring" << true << true << int(vorlane::Reason::None) << "udp";
    QTest::newRow("busy") << "busy" << false << true << int(vorlane::Reason::Busy) << "udp";
    QTest::newRow("cancelled, no proxy") << "ring" << true << false << int(vorlane::Reason::None) << "udp";
    QTest::newRow("busy, no proxy") << "busy" << false << false << int(vorlane::Reason::Busy) << "udp";
    QTest::newRow("cancelled over tcp") << "ring" << true << true << int(vorlane::Reason::None) << "tcp";
    QTest::newRow("cancelled over tls") << "ring" << true << true << int(vorlane::Reason::None) << "tls";
}

void TestVorlaneSipTransport::unansweredCallsReleaseMedia() {
    QFETCH(QString, scenario);
    QFETCH(bool, hangUpWhileRinging);
    QFETCH(bool, viaProxy);
    QFETCH(int, reason);
    QFETCH(QString, transport);
    SippPeer bob;
    QVERIFY2(bob.start(scenario, QString(), QStringLiteral("bob")), qPrintable(bob.error()));
    Network network;
    network.transport = transport;
    // Declared outside the branches, since both ways of placing the call lead to the same checks.
    std::shared_ptr<vorlane::Call> call;
    if (viaProxy) {
        QVERIFY(network.start({{QStringLiteral("bob"), bob.port()}}));
        call = network.call("bob");
    } else {
        // An account that registers nowhere calls Bob's address itself.
        QVERIFY(network.alice.start());
        auto params = network.alice.core()->createAccountParams();
        params->setIdentityAddress(vorlane::Address::parse(std::string("sip:alice@") + kDomain));
        // Without registration the account still supplies the caller's identity, and no server is
        // needed; the proxy is not started in these rows.
        params->enableRegister(false);
        QCOMPARE(network.alice.core()->addAccount(network.alice.core()->createAccount(params)), 0);
        // Bob's address and port are spelled out in the URI, so no lookup and no proxy is
        // involved.
        call = network.alice.core()->inviteAddressWithParams(
            vorlane::Address::parse("sip:bob@127.0.0.1:" + std::to_string(bob.port())), nullptr);
    }
    auto &alice = network.alice;
    QVERIFY(call);
    if (hangUpWhileRinging) {
        // SIP allows a CANCEL only after a provisional response, so the test waits for ringing
        // before hanging up. An earlier hang-up would exercise a different path.
        QVERIFY2(alice.until([&] { return call->getState() == CallState::OutgoingRinging; }), qPrintable(bob.output()));
        QCOMPARE(call->terminate(), 0);
    }
    QVERIFY2(alice.until([&] { return call->getState() == CallState::Released; }), qPrintable(bob.output()));
    QCOMPARE(int(call->getReason()), reason);
    // Bob finishes only after his scenario has run through, the ACK included, so this check can
    // fail although Alice's call already ended as expected.
    QVERIFY2(alice.until([&] { return bob.hasFinished(); }), qPrintable(bob.output()));
    QVERIFY2(bob.passed(), qPrintable(bob.output()));
    // Read from the offer in the INVITE Bob received: even a call that is never answered has named
    // a media port, and that port must be given back.
    const quint16 mediaPort = bob.firstOfferedMediaPort();
    QVERIFY(mediaPort != 0);
    QVERIFY(alice.until([&] { return !portInUse(mediaPort); }));
}

// Supplies main(). The moc output is included below because a class with Q_OBJECT that is defined
// in a source file needs its meta-object code compiled into that same file.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipTransport)
#include "tst_VorlaneSipTransport.moc"
