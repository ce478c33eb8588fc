#include <QTest>

#include "network/media/SessionDescription.hpp"
#include "support/TestRunner.hpp"

#include <string>

using namespace vorlane;

namespace {

std::string offer(const std::string &session, const std::string &audio) {
    return "v=0\r\no=- 1 1 IN IP4 203.0.113.5\r\ns=-\r\nc=IN IP4 203.0.113.5\r\nt=0 0\r\n" + session +
           "m=audio 4000 RTP/AVP 0\r\n" + audio + "a=rtpmap:0 PCMU/8000\r\n";
}

} // namespace

// The ICE lines of session descriptions (RFC 8839) as this side reads and writes them.
class TestVorlaneIceDescription : public QObject {
    Q_OBJECT
private slots:
    void readsThePeersIce_data();
    void readsThePeersIce();
    void writesTheAudiosCandidates();
};

void TestVorlaneIceDescription::readsThePeersIce_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ufrag");
    QTest::addColumn<int>("candidates");
    QTest::addColumn<int>("rtcpPort");
    const std::string candidate = "a=candidate:1 1 UDP 2130706431 192.168.1.2 4000 typ host\r\n";
    QTest::newRow("none: a plain peer") << QString::fromStdString(offer("", "")) << QString() << 0 << 0;
    QTest::newRow("at the audio's m-line")
        << QString::fromStdString(offer("", "a=ice-ufrag:abcd\r\na=ice-pwd:0123456789abcdefghijkl\r\n" + candidate))
        << QStringLiteral("abcd") << 1 << 0;
    QTest::newRow("credentials at the session, candidates at the stream")
        << QString::fromStdString(offer("a=ice-ufrag:sess\r\na=ice-pwd:0123456789abcdefghijkl\r\n",
                                        candidate + "a=rtcp:4001 IN IP4 203.0.113.5\r\n" +
                                            "a=candidate:1 2 UDP 2130706430 192.168.1.2 4001 typ host\r\n"))
        << QStringLiteral("sess") << 2 << 4001;
    // Without a password or without candidates there is no ICE to run: the peer is taken as a plain one.
    QTest::newRow("no password") << QString::fromStdString(offer("", "a=ice-ufrag:abcd\r\n" + candidate)) << QString()
                                 << 0 << 0;
    QTest::newRow("no candidates") << QString::fromStdString(
                                          offer("", "a=ice-ufrag:abcd\r\na=ice-pwd:0123456789abcdefghijkl\r\n"))
                                   << QString() << 0 << 0;
}

void TestVorlaneIceDescription::readsThePeersIce() {
    QFETCH(QString, text);
    QFETCH(QString, ufrag);
    QFETCH(int, candidates);
    QFETCH(int, rtcpPort);
    std::string error;
    const auto remote = sdp::read(text.toStdString(), &error);
    QVERIFY2(remote, error.c_str());
    QCOMPARE(QString::fromStdString(remote->iceUfrag), ufrag);
    QCOMPARE(int(remote->iceCandidates.size()), candidates);
    QCOMPARE(remote->iceUfrag.empty(), remote->icePassword.empty());
    for (const auto &line : remote->iceCandidates)
        QVERIFY(line.rfind("candidate:", 0) == 0);
    QCOMPARE(remote->rtcpPort, rtcpPort);
}

void TestVorlaneIceDescription::writesTheAudiosCandidates() {
    // The audio's c= line and ports are its default candidates; the session's address stays the plain one.
    sdp::LocalAudio local;
    local.address = "192.168.1.2";
    local.port = 40000;
    local.formats = sdp::supportedFormats();
    local.ice = sdp::LocalAudio::Ice{"ufrg",
                                     "0123456789abcdefghijkl",
                                     {"candidate:1 1 UDP 2130706431 192.168.1.2 40000 typ host",
                                      "candidate:2 1 UDP 1694498815 203.0.113.10 40000 typ srflx raddr 192.168.1.2 "
                                      "rport 40000"},
                                     "203.0.113.10",
                                     40001};
    const std::string text = sdp::write(local);
    QVERIFY(sdp::readable(text));
    std::string error;
    const auto back = sdp::read(text, &error);
    QVERIFY2(back, error.c_str());
    QCOMPARE(back->address, std::string("203.0.113.10"));
    QCOMPARE(back->port, 40000);
    QCOMPARE(back->rtcpPort, 40001);
    QCOMPARE(back->iceUfrag, std::string("ufrg"));
    QCOMPARE(back->icePassword, std::string("0123456789abcdefghijkl"));
    QCOMPARE(back->iceCandidates, local.ice->candidates);
    QVERIFY(text.find("c=IN IP4 192.168.1.2\r\n") != std::string::npos);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneIceDescription)
#include "tst_VorlaneIceDescription.moc"
