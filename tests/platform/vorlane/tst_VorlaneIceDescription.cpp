/*
 * Checks that ICE credentials, candidates and RTCP ports survive between session description text
 * and the structures that sdp::read and sdp::write work on. The reading tests assemble
 * descriptions from text fragments, one per data row, and compare the parsed fields with the row's
 * expectations. The writing tests go the other way: they fill in a local description, write it,
 * and parse the result again to compare it with what went in. Audio and video are checked
 * separately, because each stream can have its own address, credentials and candidates.
 */
#include <QTest>

#include "network/media/SessionDescription.hpp"
#include "support/TestRunner.hpp"

#include <string>

using namespace vorlane;

namespace {

// The position of each fragment decides its scope: session lands before the first m= line and so
// applies to the whole description, while audio lands inside the audio section. Nothing is added
// between the pieces, so a non-empty fragment must end its own lines with \r\n. The text ends
// within the audio section, so a caller can append a further m= section.
std::string offer(const std::string &session, const std::string &audio) {
    return "v=0\r\no=- 1 1 IN IP4 203.0.113.5\r\ns=-\r\nc=IN IP4 203.0.113.5\r\nt=0 0\r\n" + session +
           "m=audio 4000 RTP/AVP 0\r\n" + audio + "a=rtpmap:0 PCMU/8000\r\n";
}

// This side's audio at 192.168.1.2:40000, over ICE with those lines.
sdp::LocalAudio localAudio(sdp::LocalAudio::Ice ice) {
    sdp::LocalAudio local;
    local.address = "192.168.1.2";
    local.port = 40000;
    local.formats = sdp::supportedFormats();
    local.ice = std::move(ice);
    return local;
}

} // namespace

// The ICE lines of session descriptions (RFC 8839) as this side reads and writes them.
class TestVorlaneIceDescription : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row of its _data companion, so the column names and types
    // there must match the QFETCH calls in the slot.
    void readsThePeersIce_data();
    void readsThePeersIce();
    void writesTheAudiosCandidates();
    void readsTheVideosIce_data();
    void readsTheVideosIce();
    void writesTheVideosCandidates();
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
    // The stream takes over the session's credentials, giving "sess". The a=rtcp line stands
    // between the two candidates to show that it does not cut the collection short: both
    // components count, hence 2.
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
    // QVERIFY2 leaves the function on failure, so the dereferences below are reached only with a
    // parsed description.
    QVERIFY2(remote, error.c_str());
    // An expected QString() compares equal to the empty string made from an empty ufrag, so rows
    // without ICE need no case of their own.
    QCOMPARE(QString::fromStdString(remote->iceUfrag), ufrag);
    QCOMPARE(int(remote->iceCandidates.size()), candidates);
    // Username fragment and password are either both set or both empty. The "no password" row thus
    // also expects its lone ufrag "abcd" to be dropped.
    QCOMPARE(remote->iceUfrag.empty(), remote->icePassword.empty());
    // Candidates are kept without their "a=" prefix. Searching backwards from position 0 can match
    // only at the start, which makes this a starts-with test.
    for (const auto &line : remote->iceCandidates)
        QVERIFY(line.rfind("candidate:", 0) == 0);
    // 0 stands for a description without an a=rtcp line.
    QCOMPARE(remote->rtcpPort, rtcpPort);
}

void TestVorlaneIceDescription::writesTheAudiosCandidates() {
    // The audio's c= line and ports are its default candidates; the session's address stays the plain one.
    const auto local = localAudio({"ufrg",
                                   "0123456789abcdefghijkl",
                                   {"candidate:1 1 UDP 2130706431 192.168.1.2 40000 typ host",
                                    "candidate:2 1 UDP 1694498815 203.0.113.10 40000 typ srflx raddr 192.168.1.2 "
                                    "rport 40000"},
                                   "203.0.113.10",
                                   40001});
    const std::string text = sdp::write(local);
    QVERIFY(sdp::readable(text));
    std::string error;
    const auto back = sdp::read(text, &error);
    QVERIFY2(back, error.c_str());
    // The address comes from the ICE data and not from local.address, which is 192.168.1.2.
    QCOMPARE(back->address, std::string("203.0.113.10"));
    QCOMPARE(back->port, 40000);
    QCOMPARE(back->rtcpPort, 40001);
    QCOMPARE(back->iceUfrag, std::string("ufrg"));
    QCOMPARE(back->icePassword, std::string("0123456789abcdefghijkl"));
    // Compares whole lines and their order, so a candidate that is reordered or reformatted on the
    // way fails here.
    QCOMPARE(back->iceCandidates, local.ice->candidates);
    // The parsed address is the audio's own, so the session's c= line has to be looked for in the
    // text itself.
    QVERIFY(text.find("c=IN IP4 192.168.1.2\r\n") != std::string::npos);
}

void TestVorlaneIceDescription::readsTheVideosIce_data() {
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audioUfrag");
    QTest::addColumn<QString>("videoUfrag");
    QTest::addColumn<int>("videoCandidates");
    QTest::addColumn<int>("videoRtcpPort");
    const QString audioIce = QStringLiteral("a=ice-ufrag:aud1\r\na=ice-pwd:0123456789abcdefghijkl\r\n"
                                            "a=candidate:1 1 UDP 2130706431 192.168.1.2 4000 typ host\r\n");
    const QString videoCandidates = QStringLiteral("a=candidate:1 1 UDP 2130706431 192.168.1.2 5000 typ host\r\n"
                                                   "a=candidate:1 2 UDP 2130706430 192.168.1.2 5001 typ host\r\n");
    // Each stream an agent of its own: the video's credentials are its m-line's, not the audio's.
    QTest::newRow("credentials at each m-line")
        << QString()
        << QStringLiteral("a=rtcp:5001 IN IP4 198.51.100.7\r\na=ice-ufrag:vid1\r\n"
                          "a=ice-pwd:abcdefghijkl0123456789\r\n") +
               videoCandidates
        << QStringLiteral("aud1") << QStringLiteral("vid1") << 2 << 5001;
    // The RTCP port stays 0 although the second candidate names 5001: it is taken from an a=rtcp
    // line, not worked out from the candidates.
    QTest::newRow("credentials at the session, candidates at each stream")
        << QStringLiteral("a=ice-ufrag:sess\r\na=ice-pwd:0123456789abcdefghijkl\r\n") << videoCandidates
        << QStringLiteral("sess") << QStringLiteral("sess") << 2 << 0;
    // ICE for the audio alone: the video goes to its address as it stands.
    QTest::newRow("no ICE on the video") << QString() << QString() << QStringLiteral("aud1") << QString() << 0 << 0;
    // The audio's candidates are not the video's.
    QTest::newRow("credentials without candidates")
        << QString() << QStringLiteral("a=ice-ufrag:vid1\r\na=ice-pwd:abcdefghijkl0123456789\r\n")
        << QStringLiteral("aud1") << QString() << 0 << 0;
}

void TestVorlaneIceDescription::readsTheVideosIce() {
    QFETCH(QString, session);
    QFETCH(QString, video);
    QFETCH(QString, audioUfrag);
    QFETCH(QString, videoUfrag);
    QFETCH(int, videoCandidates);
    QFETCH(int, videoRtcpPort);
    // With credentials at the session, the audio section adds only its candidate; otherwise it
    // brings the "aud1" credentials too. Either way the audio has ICE with exactly one candidate.
    const bool sessionIce = !session.isEmpty();
    const std::string text =
        offer(session.toStdString(), sessionIce ? "a=candidate:1 1 UDP 2130706431 192.168.1.2 4000 typ host\r\n"
                                                : "a=ice-ufrag:aud1\r\na=ice-pwd:0123456789abcdefghijkl\r\n"
                                                  "a=candidate:1 1 UDP 2130706431 192.168.1.2 4000 typ host\r\n") +
        "m=video 5000 RTP/AVP 97\r\nc=IN IP4 198.51.100.7\r\n" + video.toStdString() + "a=rtpmap:97 VP8/90000\r\n";
    std::string error;
    const auto remote = sdp::read(text, &error);
    QVERIFY2(remote, error.c_str());
    QCOMPARE(QString::fromStdString(remote->iceUfrag), audioUfrag);
    // Stays 1 even in the rows whose video section lists two candidates, so a candidate leaking
    // from one stream into the other shows up here.
    QCOMPARE(int(remote->iceCandidates.size()), 1);
    QVERIFY(remote->videoStream);
    QCOMPARE(remote->videoStream->address, std::string("198.51.100.7"));
    QCOMPARE(QString::fromStdString(remote->videoStream->iceUfrag), videoUfrag);
    // In the row with credentials but no candidates, the password must go along with the ufrag.
    QCOMPARE(remote->videoStream->iceUfrag.empty(), remote->videoStream->icePassword.empty());
    QCOMPARE(int(remote->videoStream->iceCandidates.size()), videoCandidates);
    QCOMPARE(remote->videoStream->rtcpPort, videoRtcpPort);
}

void TestVorlaneIceDescription::writesTheVideosCandidates() {
    // Each stream's m-line carries its own default candidate, c= line and credentials.
    auto local = localAudio({"audi",
                             "0123456789abcdefghijkl",
                             {"candidate:1 1 UDP 2130706431 192.168.1.2 40000 typ host"},
                             "192.168.1.2",
                             40001});
    local.video = sdp::LocalAudio::Video{42000, sdp::offeredVideoFormats({"VP8"}), MediaDirection::SendRecv, 0, 0};
    local.video->ice = sdp::LocalAudio::Ice{"vide",
                                            "abcdefghijkl0123456789",
                                            {"candidate:1 1 UDP 2130706431 192.168.1.2 42000 typ host",
                                             "candidate:3 1 UDP 16777215 203.0.113.9 50002 typ relay raddr "
                                             "203.0.113.10 rport 42000"},
                                            "203.0.113.9",
                                            50003};
    // Replaces the 42000 given above, so that the m-line names the relay candidate's port, 50002,
    // while the host candidate keeps 42000. It must be set before writing; address and RTCP port
    // come from the ICE data instead.
    local.video->port = 50002;
    const std::string text = sdp::write(local);
    QVERIFY(sdp::readable(text));
    std::string error;
    const auto back = sdp::read(text, &error);
    QVERIFY2(back, error.c_str());
    QCOMPARE(back->iceUfrag, std::string("audi"));
    QCOMPARE(back->address, std::string("192.168.1.2"));
    QVERIFY(back->videoStream);
    // Refers into back, which has to outlive it.
    const auto &video = *back->videoStream;
    QCOMPARE(video.address, std::string("203.0.113.9"));
    QCOMPARE(video.port, 50002);
    QCOMPARE(video.rtcpPort, 50003);
    QCOMPARE(video.iceUfrag, std::string("vide"));
    QCOMPARE(video.icePassword, std::string("abcdefghijkl0123456789"));
    QCOMPARE(video.iceCandidates, local.video->ice->candidates);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneIceDescription)
#include "tst_VorlaneIceDescription.moc"
