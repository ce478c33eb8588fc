/*
 * Drives a SIP client over real loopback sockets with broken, unwanted or out-of-place traffic and
 * checks both what it answers and what it leaves untouched. The tests build a Network, write raw
 * datagrams or stream bytes from sockets of their own, and poll through alice until an answer,
 * call or state appears. Traffic sent to the client's own port bypasses the proxy, while traffic
 * sent to the server's port reaches the client through it, and the expected status depends on that
 * path. A negative check such as "nothing rang" comes after a wait for an answer, because before
 * it the check would pass on traffic not yet read.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <vector>

#include <vorlane/LoggingService.hpp>

#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

using namespace real_sip;

namespace {

// Counts the transport's log lines that start with one of the given texts, while it lives.
class DropLines {
public:
    // The texts move into a listener that is complete before it is registered, so a log line
    // arriving straight after registration finds them in place.
    explicit DropLines(std::vector<std::string> starts)
        : m_listener(std::make_shared<Listener>(std::move(starts))) {
        vorlane::LoggingService::get()->addListener(m_listener);
    }
    // Takes out the same listener that was added, so lines written after this scope are not
    // counted and a later test starts from zero.
    ~DropLines() { vorlane::LoggingService::get()->removeListener(m_listener); }
    [[nodiscard]] int count() const { return m_listener->count; }

private:
    struct Listener : vorlane::LoggingServiceListener {
        explicit Listener(std::vector<std::string> starts)
            : starts(std::move(starts)) {}
        // A text counts wherever it stands in the line, so a prefix before "sip: dropped" does no
        // harm. A line holding several of the texts still counts once, since the search stops at
        // the first match.
        void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &,
                                 vorlane::LogLevel, const std::string &line) override {
            if (std::any_of(starts.begin(), starts.end(),
                            [&](const std::string &start) { return line.find(start) != std::string::npos; }))
                ++count;
        }
        // Constant after construction, so logging threads can read it without a lock.
        const std::vector<std::string> starts;
        // Atomic because the transport logs from a thread of its own while the test thread reads
        // the count.
        std::atomic<int> count{0};
    };
    std::shared_ptr<Listener> m_listener;
};

} // namespace

// The real transport against what a stranger on the network sends.
class TestVorlaneSipHostile : public QObject {
    Q_OBJECT
private slots:
    void malformedDatagramsAreDropped();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names have to change together.
    void unreadableOffersAreRefused_data();
    void unreadableOffersAreRefused();
    void incomingCallsAreCapped();
    void strangersCallWhenAllowed();
    void floodFromAStrangerLeavesTheProxyServed();
    void connectionsCarryWholeMessagesOnly();
    void requestsInsideNoDialogAreRefused_data();
    void requestsInsideNoDialogAreRefused();
    void aMergedRequestIsRefused();
    void aConnectionFromTheProxysAddressIsNotTheProxy();
    void unusableOffersInACallAreRefused_data();
    void unusableOffersInACallAreRefused();
};

void TestVorlaneSipHostile::malformedDatagramsAreDropped() {
    // Picked before the client starts, so that the test knows where to send when it wants to go
    // past the proxy.
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    auto &server = network.server;
    // Starting the network may leave events behind; emptying the list here makes the later
    // emptiness check speak for the junk alone.
    alice.calls->events.clear();

    // Ends without the blank line that closes a SIP head, so the entries below can add or spoil
    // one header and then close it themselves.
    const QByteArray head = "INVITE sip:alice@127.0.0.1 SIP/2.0\r\n"
                            "Via: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKbad\r\n"
                            "From: <sip:mallory@tolvar.test>;tag=m\r\nTo: <sip:alice@tolvar.test>\r\n"
                            "Call-ID: bad-1\r\nCSeq: 1 INVITE\r\nMax-Forwards: 70\r\n";
    // The truncated body announces 400 bytes and brings 5. The oversized entry comes to 65435
    // bytes, just under the 65507 that a UDP datagram can carry over IPv4, so it can still be
    // sent. The garbage is given its length of 10 because it starts with a zero byte, where a
    // plain C string would end. The last entry is a response to a request nobody sent.
    const QList<QByteArray> junk{
        head + "Content-Type: application/sdp\r\nContent-Length: 400\r\n\r\nv=0\r\n",   // truncated body
        head.left(60),                                                                  // truncated head
        head + "X-Filler: " + QByteArray(65200, 'a') + "\r\nContent-Length: 0\r\n\r\n", // oversized
        QByteArray(head).replace("CSeq: 1 INVITE", "CSeq: x INVITE") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace("Call-ID: bad-1\r\n", "") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace(";branch=z9hG4bKbad", "") + "Content-Length: 0\r\n\r\n",
        QByteArray(head).replace("From: <sip:mallory@tolvar.test>", "From: <\x01\xff>") + "Content-Length: 0\r\n\r\n",
        QByteArray("\x00\xff\x10garbage", 10),
        "SIP/2.0 200 OK\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKnobody\r\nFrom: <sip:a@b>;tag=1\r\n"
        "To: <sip:a@b>;tag=2\r\nCall-ID: none\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n",
    };
    // Has to exist before the first datagram goes out, or early drop lines would be missed.
    const DropLines dropLines({"sip: dropped"});
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    for (const auto &datagram : junk)
        socket.writeDatagram(datagram, QHostAddress::LocalHost, port);
    // A flood of them writes a few lines, not one each.
    constexpr int kFlood = 400;
    for (int i = 0; i < kFlood; ++i)
        socket.writeDatagram(QByteArray("\x00\xff\x10garbage", 10), QHostAddress::LocalHost, port);
    // An answered probe after them shows they were all read.
    const QByteArray probe = optionsProbe(port, socket.localPort());
    // Sent again now and then: a full receive buffer may drop it behind the flood.
    QElapsedTimer sinceProbe;
    // The condition also does the sending: on its first run the timer is not valid yet, so the
    // probe goes out at once, and later runs repeat it after 250 ms without an answer.
    QVERIFY(alice.until([&] {
        if (!sinceProbe.isValid() || sinceProbe.hasExpired(250)) {
            socket.writeDatagram(probe, QHostAddress::LocalHost, port);
            sinceProbe.start();
        }
        return socket.hasPendingDatagrams();
    }));
    // Sized from the waiting datagram, because readDatagram discards whatever does not fit. This
    // first datagram has to be the probe's answer; a reply to the junk arriving here would be read
    // instead and fail the checks below.
    QByteArray answer(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(answer.data(), answer.size());
    // A new request that did not come through the proxy is refused.
    QVERIFY2(answer.startsWith("SIP/2.0 403 "), answer.constData());
    QVERIFY(answer.contains("Call-ID: probe-1"));
    QVERIFY(alice.calls->events.isEmpty());
    QVERIFY(!alice.watch->incoming);
    // Nine junk datagrams and 400 flood datagrams have to leave between 1 and 39 lines: the lower
    // bound shows that drops are logged at all, the upper one that they are not logged singly.
    QVERIFY(dropLines.count() >= 1);
    QVERIFY2(dropLines.count() < 40, qPrintable(QString::number(dropLines.count())));

    // The next real call still works.
    SippPeer carol;
    carol.setHold(100);
    // Carol calls through the proxy, unlike the junk, so this call is not refused as coming from
    // elsewhere.
    QVERIFY(carol.start(QStringLiteral("call"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                        QStringLiteral("alice")));
    QVERIFY2(alice.until([&] { return alice.watch->incoming != nullptr; }), qPrintable(carol.output()));
    QCOMPARE(alice.watch->incoming->accept(), 0);
    // The verdict is read only after the peer has finished, since a running scenario has no result
    // yet.
    QVERIFY2(alice.until([&] { return carol.hasFinished(); }), qPrintable(carol.output()));
    QVERIFY2(carol.passed(), qPrintable(carol.output()));
}

void TestVorlaneSipHostile::unreadableOffersAreRefused_data() {
    // The test appends the column to a sound session head, so what differs between rows is the
    // media part.
    QTest::addColumn<QByteArray>("media");
    // What sent the protocol stack's SDP parser into an endless allocation, and its kin.
    QTest::newRow("other transport, byte 0xff") << QByteArray("m=audio 4000 udp \xff\r\n");
    QTest::newRow("other transport, UTF-8 format") << QByteArray("m=audio 4000 udp \xc3\xa9\r\n");
    QTest::newRow("other transport, parenthesis") << QByteArray("m=audio 4000 RPP/AVP 0 )\r\n");
    QTest::newRow("other transport, colon") << QByteArray("m=image 4000 udptl t38:x\r\n");
    // The media line hides behind a carriage return without a line feed; splitting on CRLF alone
    // shows one harmless attribute line.
    QTest::newRow("media line after a lone carriage return") << QByteArray("a=x\rm=audio 4000 Vo;=\r\n");
    // Two tabs stand before the m, so a check that looks at the first character of a line does not
    // see a media line here.
    QTest::newRow("media line led by tabs") << QByteArray("a=x\r\n\t\tm=audio 4000 RTPoAVP )\r\n");
    QTest::newRow("tabs after the transport") << QByteArray("m=audio 4000 udp\t\t\r\n");
    QTest::newRow("transport outside the grammar")
        << QByteArray("m=audio 4000 RT@/SAVP 111\r\na=rtpmap:111 opus/48000/2\r\n");
    QTest::newRow("port with a second slash") << QByteArray("m=audio 40/0/ 1R0//\r\n");
    QTest::newRow("empty transport part") << QByteArray("m=audio 4000 RTP//AVP 0\r\n");
    QTest::newRow("control character") << QByteArray("m=audio 4000 RTP/AVP 0\x01\r\n");
    // The media line itself is well formed; the size is what counts. The attribute is 16 bytes
    // long, and 1100 of them make 17600 bytes.
    QTest::newRow("oversized") << QByteArray("m=audio 4000 RTP/AVP 0\r\n") +
                                      QByteArray("a=x:0123456789\r\n").repeated(1100);
}

void TestVorlaneSipHostile::unreadableOffersAreRefused() {
    QFETCH(QByteArray, media);
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + media;
    // Going through the proxy matters: sent straight to the client, the offer would meet the 403
    // for strangers and its content would not be put to the test.
    const quint16 proxy = network.server.port();
    socket.writeDatagram(inviteDatagram(socket.localPort(), "unreadable-1", body), QHostAddress::LocalHost, proxy);
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    // Waiting for the 488 first proves that the offer was handled, which gives the check for no
    // incoming call its meaning.
    QVERIFY(!answerTo(socket, "unreadable-1", until, "488").isEmpty());
    QVERIFY(!alice.watch->incoming);
    // A session name in UTF-8 is still read.
    const QByteArray named = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=Grüße\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                             "m=audio 4000 RTP/AVP 0\r\n";
    // The counterpart to the refusals: bytes above 0x7f are fine in a session name, so a filter
    // that refused them everywhere would fail here. The new Call-ID makes it a call of its own.
    socket.writeDatagram(inviteDatagram(socket.localPort(), "readable-1", named), QHostAddress::LocalHost, proxy);
    QVERIFY(alice.until([&] { return alice.watch->incoming != nullptr; }));
}

void TestVorlaneSipHostile::incomingCallsAreCapped() {
    Network network;
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    // Has to equal the client's own limit. With a lower limit the wait inside the loop fails, with
    // a higher one the 486 does not come.
    constexpr int kCap = 10;
    // Runs 11 times, from flood-0 to flood-10. The first ten wait until the client holds i + 1
    // calls; the last one does not wait, as it must not become a call.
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
    // Shows that the refused call was not added and that the ten earlier ones were not dropped to
    // make room.
    QCOMPARE(alice.core()->getCallsNb(), kCap);
}

void TestVorlaneSipHostile::strangersCallWhenAllowed() {
    // With "only_from_proxy" off, a call straight from another device rings although the account registered.
    const quint16 port = KamailioServer::freeUdpPort();
    // The second argument switches the proxy check off for this network. With the setting left
    // out, a request sent straight to the client is answered 403, as the probe in the first test
    // shows.
    Network network(port, QStringLiteral("only_from_proxy=0\n"));
    QVERIFY(network.start());
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    socket.writeDatagram(inviteDatagram(socket.localPort(), "direct-1", body), QHostAddress::LocalHost, port);
    QVERIFY(network.alice.until([&] { return network.alice.watch->incoming != nullptr; }));
}

void TestVorlaneSipHostile::floodFromAStrangerLeavesTheProxyServed() {
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    // Watches refusals as well as drops, since a well-formed INVITE from a stranger is refused
    // rather than dropped as unreadable.
    const DropLines dropLines({"sip: dropped", "sip: refused"});

    // 10 000 INVITEs straight to the client, as fast as this side can write them.
    QUdpSocket attacker;
    QVERIFY(attacker.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    // Resident memory in kB, for the record.
    const auto resident = [] {
        // Exists on Linux; elsewhere opening fails and the figure is 0. That is harmless, because
        // the numbers are printed and not checked.
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0LL;
        // From a line like "VmRSS:   51200 kB" the first six characters go, then the blanks, and
        // the part before the next space gives 51200.
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        return 0LL;
    };
    const long long residentBefore = resident();
    // Read twice: after the writing for the flood's own time, and at the end for the whole span in
    // which log lines could appear.
    QElapsedTimer flooding;
    flooding.start();
    constexpr int kFlood = 10000;
    // The Call-IDs differ, so these are 10000 separate requests and not repeats of one. Some may
    // be lost in a full receive buffer, which is why no check counts the answers.
    for (int i = 0; i < kFlood; ++i)
        attacker.writeDatagram(inviteDatagram(attacker.localPort(), "flood-" + QByteArray::number(i), body),
                               QHostAddress::LocalHost, port);
    const qint64 floodMs = flooding.elapsed();

    // Through the proxy the client is still there: OPTIONS is answered, and a call rings.
    QUdpSocket friendly;
    // A second socket keeps the answers to the flood away from the ones looked for here.
    QVERIFY(friendly.bind(QHostAddress::LocalHost, 0));
    const QByteArray options = QStringLiteral("OPTIONS sip:alice@tolvar.test SIP/2.0\r\n"
                                              "Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bKping\r\n"
                                              "From: <sip:ping@elsewhere.test>;tag=p\r\nTo: <sip:alice@tolvar.test>\r\n"
                                              "Call-ID: ping-1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                                              "Content-Length: 0\r\n\r\n")
                                   .arg(friendly.localPort())
                                   .toUtf8();
    friendly.writeDatagram(options, QHostAddress::LocalHost, network.server.port());
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    const QByteArray pong = answerTo(friendly, "ping-1", until, "200");
    QVERIFY2(pong.contains("\r\nAllow: ") && pong.contains("INVITE"), pong.constData());
    friendly.writeDatagram(inviteDatagram(friendly.localPort(), "after-flood", body), QHostAddress::LocalHost,
                           network.server.port());
    QVERIFY(alice.until([&] { return alice.watch->incoming != nullptr; }));
    // The one call is the friendly one; none of the flood's INVITEs turned into a call.
    QCOMPARE(alice.core()->getCallsNb(), 1);
    qInfo("flood of %d written in %lld ms; resident memory %lld kB before, %lld kB after the call rang", kFlood,
          floodMs, residentBefore, resident());
    // The flood wrote a few lines a second, not one a datagram.
    const double seconds = std::max<double>(1.0, double(flooding.elapsed()) / 1000.0);
    // The allowance grows with the time taken: 2.5 seconds permit 30 lines. Below one second the
    // floor of 1.0 applies, so a fast run still has 12.
    QVERIFY2(dropLines.count() <= 12 * seconds, qPrintable(QStringLiteral("%1 lines in %2 s (flood written in %3 ms)")
                                                               .arg(dropLines.count())
                                                               .arg(seconds)
                                                               .arg(floodMs)));
}

void TestVorlaneSipHostile::connectionsCarryWholeMessagesOnly() {
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    // From another loopback address than the proxy's: a stranger.
    QTcpSocket client;
    QVERIFY(client.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    client.connectToHost(QHostAddress::LocalHost, port);
    // The transport lives on a thread of its own: this thread waits on the socket.
    QVERIFY(client.waitForConnected(10000));
    const QByteArray probe = QStringLiteral("OPTIONS sip:alice@127.0.0.1:%1 SIP/2.0\r\n"
                                            "Via: SIP/2.0/TCP 127.0.0.2:%2;branch=z9hG4bKtcp\r\n"
                                            "From: <sip:probe@tolvar.test>;tag=p\r\nTo: <sip:alice@tolvar.test>\r\n"
                                            "Call-ID: tcp-1\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                                            "Content-Length: 0\r\n\r\n")
                                 .arg(port)
                                 .arg(client.localPort())
                                 .toUtf8();
    // A keep-alive is answered; a message in two pieces is read as one and answered on the same connection
    // (403: not from the proxy).
    client.write("\r\n\r\n" + probe.left(40));
    // The reply may already be buffered, and waitForReadyRead waits for new data, so the buffer is
    // looked at first.
    QVERIFY(client.bytesAvailable() >= 2 || client.waitForReadyRead(10000));
    // Takes just the two bytes of the keep-alive's answer, so that what follows begins with the
    // status line.
    QCOMPARE(client.read(2), QByteArray("\r\n"));
    // The cut after 40 bytes falls inside the request line, which is 41 characters long with a
    // five-digit port, so neither piece can be read alone.
    client.write(probe.mid(40));
    QByteArray answer = client.readAll();
    while (!answer.contains("\r\n\r\n") && client.waitForReadyRead(10000))
        answer += client.readAll();
    QVERIFY2(answer.startsWith("SIP/2.0 403 ") && answer.contains("Call-ID: tcp-1"), answer.constData());
    // A head that never ends closes the connection instead of filling memory.
    client.write(QByteArray(70 * 1024, 'x'));
    // These 70 KiB contain no blank line, so no head is ever complete. The state is checked first
    // because waitForDisconnected returns false on a socket that is already closed.
    QVERIFY(client.state() == QAbstractSocket::UnconnectedState || client.waitForDisconnected(10000));
    QVERIFY(!alice.watch->incoming);
}

void TestVorlaneSipHostile::requestsInsideNoDialogAreRefused_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QByteArray>("status");
    // A message is taken from the proxy only, whatever its To tag says.
    QTest::newRow("message from a stranger") << "MESSAGE"
                                             << "127.0.0.2" << QByteArray("403");
    // A To tag claims an existing dialog. The client has none, so the answer is 481, "does not
    // exist", and not the 403 that a MESSAGE gets for its origin.
    QTest::newRow("bye from a stranger") << "BYE"
                                         << "127.0.0.2" << QByteArray("481");
    // Shares the proxy's address but not its port.
    QTest::newRow("info from another port of the proxy's address") << "INFO"
                                                                   << "127.0.0.1" << QByteArray("481");
    QTest::newRow("notify from a stranger") << "NOTIFY"
                                            << "127.0.0.2" << QByteArray("481");
}

void TestVorlaneSipHostile::requestsInsideNoDialogAreRefused() {
    QFETCH(QString, method);
    QFETCH(QString, from);
    QFETCH(QByteArray, status);
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress(from), 0));
    // A made-up To tag, as if inside a dialog.
    const QByteArray request =
        QStringLiteral("%1 sip:alice@127.0.0.1:%2 SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP %3:%4;branch=z9hG4bKmadeup\r\n"
                       "From: <sip:boss@tolvar.test>;tag=b1\r\nTo: <sip:alice@tolvar.test>;tag=x1\r\n"
                       "Call-ID: madeup-1\r\nCSeq: 2 %1\r\nMax-Forwards: 70\r\n"
                       "Event: refer\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nHello")
            .arg(method)
            .arg(port)
            .arg(from)
            .arg(socket.localPort())
            .toUtf8();
    // The Event header and the 5-byte body go with all the methods, so the rows differ in method
    // and source alone. The method stands in the request line and in CSeq, which have to agree.
    socket.writeDatagram(request, QHostAddress::LocalHost, port);
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    QVERIFY(!answerTo(socket, "madeup-1", until, status).isEmpty());
    // Nothing reached the engines: no message, no chat room.
    QVERIFY(alice.watch->texts.isEmpty());
    QVERIFY(alice.core()->getChatRooms().empty());
}

void TestVorlaneSipHostile::aMergedRequestIsRefused() {
    // The same INVITE on two branches, as a proxy forking to two bindings of this device sends it: the second copy
    // is answered 482 at once, and one call rings.
    const quint16 port = KamailioServer::freeUdpPort();
    // The copies go straight to the client, so the proxy check has to be off; otherwise a 403
    // would come before the merge is noticed.
    Network network(port, QStringLiteral("only_from_proxy=0\n"));
    QVERIFY(network.start());
    auto &alice = network.alice;
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    const QByteArray first = inviteDatagram(socket.localPort(), "merged-1", body);
    QByteArray second = first;
    // The branch names the transaction. With another branch but the same Call-ID, From tag and
    // CSeq, the copy is a merged request; with the same branch it would be a plain retransmission.
    second.replace("branch=z9hG4bK-merged-1", "branch=z9hG4bK-merged-1-fork");
    // Guards against a replacement that found nothing, which would send the first copy twice and
    // test something else.
    QVERIFY(second != first);
    socket.writeDatagram(first, QHostAddress::LocalHost, port);
    // The first copy must be known as a call before the second goes out, so that it is clear which
    // one gets refused.
    QVERIFY(alice.until([&] { return alice.watch->incoming != nullptr; }));
    QElapsedTimer answered;
    answered.start();
    socket.writeDatagram(second, QHostAddress::LocalHost, port);
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    const QByteArray refusal = answerTo(socket, "merged-1", until, "482");
    QVERIFY(!refusal.isEmpty());
    // Both copies share a Call-ID, so the branch is what ties the 482 to the second one.
    QVERIFY(refusal.contains("branch=z9hG4bK-merged-1-fork"));
    QVERIFY2(answered.elapsed() < 2000, qPrintable(QString::number(answered.elapsed())));
    QCOMPARE(alice.core()->getCallsNb(), 1);
    // A repeat of the first copy is still the first call.
    socket.writeDatagram(first, QHostAddress::LocalHost, port);
    QVERIFY(alice.until([&] { return true; }));
    QCOMPARE(alice.core()->getCallsNb(), 1);
}

void TestVorlaneSipHostile::aConnectionFromTheProxysAddressIsNotTheProxy() {
    // The account registered over UDP; a connection from the proxy's address, on a port of its own, is a stranger.
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(10000));
    const QByteArray body = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                            "m=audio 4000 RTP/AVP 0\r\n";
    QByteArray invite = inviteDatagram(client.localPort(), "tcp-invite-1", body);
    // The Via header has to name the transport in use, and the helper writes it for UDP.
    invite.replace("SIP/2.0/UDP", "SIP/2.0/TCP");
    client.write(invite);
    QByteArray answer;
    // Ends once a whole head has arrived or after ten seconds without data, in which case the
    // check below fails and prints what came.
    while (!answer.contains("\r\n\r\n") && client.waitForReadyRead(10000))
        answer += client.readAll();
    QVERIFY2(answer.contains("SIP/2.0 403 ") && answer.contains("Call-ID: tcp-invite-1"), answer.constData());
    QVERIFY(alice.until([&] { return true; }));
    QVERIFY(!alice.watch->incoming);
}

void TestVorlaneSipHostile::unusableOffersInACallAreRefused_data() {
    QTest::addColumn<QByteArray>("body");
    // The origin line carries version 2, one above the call's first offer, which marks the session
    // as changed. The three pieces join into a usable offer; the rows leave one out or put a
    // spoiled one in its place.
    const QByteArray head = "v=0\r\no=m 1 2 IN IP4 127.0.0.1\r\ns=-\r\n";
    const QByteArray at = "c=IN IP4 127.0.0.1\r\nt=0 0\r\n";
    const QByteArray audio = "m=audio 4002 RTP/AVP 0\r\n";
    QTest::newRow("no media line") << head + at;
    // No address at session level and none under the media line, so there is nowhere to send
    // sound.
    QTest::newRow("no connection line") << head + "t=0 0\r\n" + audio;
    QTest::newRow("port beyond 65535") << head + at + "m=audio 99999 RTP/AVP 0\r\n";
    QTest::newRow("address beyond IPv4") << head + "c=IN IP4 999.1.1.1\r\nt=0 0\r\n" + audio;
    QTest::newRow("IPv4 address with three parts") << head + "c=IN IP4 10.1.1\r\nt=0 0\r\n" + audio;
    QTest::newRow("IPv4 address as IPv6") << head + "c=IN IP6 127.0.0.1\r\nt=0 0\r\n" + audio;
    // Payload type 120 has no fixed meaning and depends on its rtpmap line, which names a codec
    // the client does not know.
    QTest::newRow("only unknown codecs") << head + at + "m=audio 4002 RTP/AVP 120\r\na=rtpmap:120 Frob/8000\r\n";
    QTest::newRow("no codec at all") << head + at + "m=audio 4002 RTP/AVP\r\n";
    // Well formed throughout; it is refused for offering no audio to a call that runs on it.
    QTest::newRow("video only") << head + at + "m=video 4004 RTP/AVP 97\r\na=rtpmap:97 VP8/90000\r\n";
    QTest::newRow("no origin line") << "v=0\r\ns=-\r\n" + at + audio;
    QTest::newRow("audio over another profile") << head + at + "m=audio 4002 TCP/MSRP *\r\n";
}

void TestVorlaneSipHostile::unusableOffersInACallAreRefused() {
    // A re-INVITE whose offer cannot be used is answered 488 and leaves the call as it was (RFC 3261 14.2).
    QFETCH(QByteArray, body);
    const quint16 port = KamailioServer::freeUdpPort();
    Network network(port);
    QVERIFY(network.start());
    auto &alice = network.alice;
    // One socket speaks SIP, the other stands in for the caller's audio port, so arriving packets
    // show where the client sends its sound.
    QUdpSocket socket, media;
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    QVERIFY(media.bind(QHostAddress::LocalHost, 0));
    const QByteArray offer = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                             "m=audio " +
                             QByteArray::number(media.localPort()) + " RTP/AVP 0\r\n";
    socket.writeDatagram(inviteDatagram(socket.localPort(), "offers-1", offer), QHostAddress::LocalHost,
                         network.server.port());
    QVERIFY(alice.until([&] { return alice.watch->incoming != nullptr; }));
    const auto call = alice.watch->incoming;
    QCOMPARE(call->accept(), 0);
    const auto until = [&](const std::function<bool()> &done) { return alice.until(done); };
    const QByteArray ok = answerTo(socket, "offers-1", until, "200");
    QVERIFY(!ok.isEmpty());
    // Picks the tag the client put on its To header, up to the next semicolon or line end.
    // Requests without that tag would not belong to this call.
    const auto toTag = QRegularExpression(QStringLiteral("\r\nTo: [^\r]*;tag=([^;\r]+)"))
                           .match(QString::fromLatin1(ok))
                           .captured(1)
                           .toLatin1();
    QVERIFY(!toTag.isEmpty());
    // Builds a request inside the call: Call-ID and both tags have to match those of the first
    // INVITE. The body is appended after the placeholders are filled, so nothing in it is taken
    // for one, and its length is counted in bytes.
    const auto inDialog = [&](const QByteArray &method, int cseq, const QByteArray &branch, const QByteArray &sdp) {
        return QStringLiteral("%1 sip:alice@127.0.0.1:%2 SIP/2.0\r\n"
                              "Via: SIP/2.0/UDP 127.0.0.1:%3;branch=z9hG4bK-%4\r\n"
                              "From: <sip:mallory@elsewhere.test>;tag=m\r\nTo: <sip:alice@tolvar.test>;tag=%5\r\n"
                              "Call-ID: offers-1\r\nCSeq: %6 %1\r\nMax-Forwards: 70\r\n"
                              "Contact: <sip:mallory@127.0.0.1:%3>\r\n%7Content-Length: %8\r\n\r\n")
                   .arg(QString::fromLatin1(method))
                   .arg(port)
                   .arg(socket.localPort())
                   .arg(QString::fromLatin1(branch), QString::fromLatin1(toTag))
                   .arg(cseq)
                   .arg(sdp.isEmpty() ? QString() : QStringLiteral("Content-Type: application/sdp\r\n"))
                   .arg(sdp.size())
                   .toUtf8() +
               sdp;
    };
    // The ACK for a 200 is a transaction of its own and so has its own branch, while its CSeq
    // number repeats that of the INVITE.
    socket.writeDatagram(inDialog("ACK", 1, "ack-1", {}), QHostAddress::LocalHost, port);
    QVERIFY(alice.until([&] { return call->getState() == CallState::StreamsRunning; }));
    // The call's sound reaches the address of the first offer.
    QVERIFY(alice.until([&] { return media.hasPendingDatagrams(); }));
    // Taken once the streams run and sound has arrived, so that events from setting up the call
    // are not blamed on the re-INVITE.
    const int eventsBefore = alice.calls->events.size();

    socket.writeDatagram(inDialog("INVITE", 2, "reinvite-2", body), QHostAddress::LocalHost, port);
    const QByteArray refusal = answerTo(socket, "offers-1", until, "488");
    QVERIFY2(!refusal.isEmpty(), body.constData());
    // Both INVITEs share the Call-ID, so the sequence number shows which one was refused.
    QVERIFY(refusal.contains("CSeq: 2 INVITE"));
    // Unlike the ACK for a 200, the one for a refusal belongs to the INVITE's transaction and
    // repeats its branch.
    socket.writeDatagram(inDialog("ACK", 2, "reinvite-2", {}), QHostAddress::LocalHost, port);

    // The call goes on as it was: no new state, its sound still sent to the same place.
    while (media.hasPendingDatagrams())
        media.receiveDatagram();
    // The packets received so far were drained just above, so what arrives now was still on its
    // way or sent after the refusal.
    QVERIFY(alice.until([&] { return media.hasPendingDatagrams(); }));
    QCOMPARE(call->getState(), CallState::StreamsRunning);
    QCOMPARE(alice.calls->events.size(), eventsBefore);
    QCOMPARE(alice.core()->getCallsNb(), 1);
}

// The class with Q_OBJECT lives in this source file and not in a header, so the moc output has to
// be included below it.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneSipHostile)
#include "tst_VorlaneSipHostile.moc"
