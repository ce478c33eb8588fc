// Media facts of attachments: MIME types and kinds by name, size texts, WAV headers, safe links and
// links to the public-media host.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "service/WavInfo.hpp"
#include "service/ZarnithMediaFacts.hpp"
#include "support/TestRunner.hpp"

namespace {
// Writes the value in little-endian order whatever the host uses, as WAV files need.
QByteArray u16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Builds one RIFF chunk from a four-character id, the body size and the body. The size field
// leaves out the pad byte: "abc" gives a size of 3 but 12 bytes in all. Passing pad as false makes
// a malformed chunk on purpose.
QByteArray chunk(const char *id, const QByteArray &body, bool pad = true) {
    QByteArray out = QByteArray(id) + u32(quint32(body.size())) + body;
    if (pad && body.size() % 2)
        out += '\0';
    return out;
}
// Derives the block size and byte rate from the other values, so that each row differs only in
// what it tests. Stereo at 24 bits and 48 kHz gives 2 * 24 / 8 = 6 bytes a frame and 288000 bytes
// a second.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int size = 16) {
    const quint16 align = quint16(channels * bits / 8);
    QByteArray body = u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    // A size above 16 extends the chunk with zero bytes, as in the rows with 18 and 40.
    body.append(QByteArray(size - 16, '\0'));
    return chunk("fmt ", body);
}
// The RIFF size counts the four bytes of "WAVE" and the chunks, but not the eight bytes before
// them. A sizeDelta other than 0 makes the field disagree with the real length.
QByteArray riff(const QByteArray &chunks, int sizeDelta = 0) {
    return "RIFF" + u32(quint32(4 + chunks.size() + sizeDelta)) + "WAVE" + chunks;
}
QByteArray data(int bytes) {
    return chunk("data", QByteArray(bytes, '\0'));
}
} // namespace

// Every test here is table-driven: a _data function fills the rows, and the slot of the same name
// runs once per row against one free function. Refusal has no error channel in these functions; it
// shows as an empty string, map or URL, which the tables expect as "" or, for a missing duration,
// -1.
class TestZarnithMediaFacts : public QObject {
    Q_OBJECT
private slots:
    void mimeTypes_data();
    void mimeTypes();
    void kinds_data();
    void kinds();
    void sizes_data();
    void sizes();
    void wavFacts_data();
    void wavFacts();
    void links_data();
    void links();
    void publicMedia_data();
    void publicMedia();
};

void TestZarnithMediaFacts::mimeTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mime");
    QTest::newRow("upper-case suffix") << "clip.MOV" << "video/quicktime";
    // Only the text after the last dot decides, so ".tar" plays no part.
    QTest::newRow("last suffix counts") << "archive.tar.mp3" << "audio/mpeg";
    QTest::newRow("gif is no upload type") << "a.gif" << "";
    QTest::newRow("no dot") << "README" << "";
    // The dot belongs to the folder "u.v". A search over the whole path would take "v/notes" as
    // the suffix.
    QTest::newRow("dot in folder only") << "/home/u.v/notes" << "";
    QTest::newRow("path") << "/tmp/x/photo.JPEG" << "image/jpeg";
    QTest::newRow("heif") << "shot.heif" << "image/heif";
    QTest::newRow("csv") << "table.csv" << "text/csv";
    QTest::newRow("wav") << "voice.wav" << "audio/wav";
    QTest::newRow("trailing dot") << "name." << "";
}

void TestZarnithMediaFacts::mimeTypes() {
    QFETCH(QString, name);
    QFETCH(QString, mime);
    QCOMPARE(mimeForName(name), mime);
}

void TestZarnithMediaFacts::kinds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("kind");
    // The query has to be cut off before the suffix is read, or "1.png" would turn this video into
    // an image.
    QTest::newRow("link with query") << "https://cdn.example/a/b.webm?x=1.png" << "" << "video";
    // The suffix is found only after percent-decoding, as %2E stands for the dot.
    QTest::newRow("encoded suffix") << "https://cdn.example/photo%2Egif" << "" << "image";
    QTest::newRow("words name a photo") << "report.pdf" << "photo of the site" << "image";
    QTest::newRow("no words") << "report.pdf" << "" << "file";
    // "Videos" doesn't match the word "video", because the s follows without a word boundary.
    QTest::newRow("Videos needs a word boundary") << "report.pdf" << "Videos" << "file";
    // This link has no suffix to go by, so the words decide, and their case doesn't matter.
    QTest::newRow("Clip in any case") << "https://x.example/get?id=4" << "Watch this CLIP" << "video";
    // When the words name both kinds, video wins, whichever comes first in the text.
    QTest::newRow("video wins over image") << "x" << "picture and movie" << "video";
    QTest::newRow("suffix wins over words") << "song.OGG" << "video" << "audio";
    QTest::newRow("m4v") << "a.m4v" << "" << "video";
}

void TestZarnithMediaFacts::kinds() {
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(QString, kind);
    QCOMPARE(fileKind(text, words), kind);
}

void TestZarnithMediaFacts::sizes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-5) << "";
    QTest::newRow("zero") << qint64(0) << "";
    // Kilobytes are rounded up, so a single byte shows as 1 KB and 1001 bytes as 2 KB. Zero and
    // negative sizes give no text.
    QTest::newRow("one byte") << qint64(1) << "1 KB";
    QTest::newRow("1000") << qint64(1000) << "1 KB";
    QTest::newRow("1001") << qint64(1001) << "2 KB";
    // The unit is chosen by the byte count and not by the rounded number: 999999 is below a
    // million, so it stays in KB and rounds up to 1000.
    QTest::newRow("999999") << qint64(999999) << "1000 KB";
    QTest::newRow("1000000") << qint64(1000000) << "1.0 MB";
    QTest::newRow("2500000") << qint64(2500000) << "2.5 MB";
    QTest::newRow("500 MB") << qint64(500000000) << "500.0 MB";
}

void TestZarnithMediaFacts::sizes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatSize(bytes), text);
}

void TestZarnithMediaFacts::wavFacts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("formatText");
    QTest::addColumn<qint64>("durationMs");
    // The base format for most rows: 2 bytes a frame and 88200 bytes a second, so 88200 data bytes
    // last exactly 1000 ms.
    const QByteArray mono = fmt(1, 1, 44100, 16);
    QTest::newRow("one second mono") << riff(mono + data(88200)) << "WAV · 44.1 kHz · 16-bit · mono" << qint64(1000);
    // 17638 bytes are one frame short of 200 ms, the shortest length accepted; 17640 bytes in the
    // next row reach it.
    QTest::newRow("under 200 ms") << riff(mono + data(17638)) << "" << qint64(-1);
    QTest::newRow("exactly 200 ms") << riff(mono + data(17640)) << "WAV · 44.1 kHz · 16-bit · mono" << qint64(200);
    QTest::newRow("odd chunk with pad byte") << riff(mono + chunk("LIST", "abc") + data(88200))
                                             << "WAV · 44.1 kHz · 16-bit · mono" << qint64(1000);
    // A reader that skips the pad byte after an odd chunk takes the "d" of "data" for it and finds
    // no data chunk.
    QTest::newRow("odd chunk without pad byte") << riff(mono + chunk("LIST", "abc", false) + data(88200)) << ""
                                                << qint64(-1);
    QTest::newRow("float tag") << riff(fmt(3, 1, 44100, 32) + data(176400)) << "" << qint64(-1);
    // The extensible tag is refused even though the samples are plain 16-bit stereo.
    QTest::newRow("extensible tag") << riff(fmt(0xFFFE, 2, 48000, 16, 40) + data(192000)) << "" << qint64(-1);
    // The RIFF size is 2 more than the bytes that follow, and this mismatch alone refuses the
    // file.
    QTest::newRow("wrong RIFF size") << riff(mono + data(88200), 2) << "" << qint64(-1);
    QTest::newRow("data before fmt") << riff(data(88200) + mono) << "" << qint64(-1);
    QTest::newRow("second fmt") << riff(mono + mono + data(88200)) << "" << qint64(-1);
    // A fmt chunk longer than 16 bytes is accepted. 288000 * 3 bytes at 288000 bytes a second give
    // 3000 ms.
    QTest::newRow("stereo 48 kHz 24-bit, long fmt") << riff(fmt(1, 2, 48000, 24, 18) + data(288000 * 3))
                                                    << "WAV · 48 kHz · 24-bit · stereo" << qint64(3000);
    // The rate keeps as many decimals as it needs: 11.025 kHz here, but 48 kHz without any in the
    // row above.
    QTest::newRow("11.025 kHz 8-bit") << riff(fmt(1, 1, 11025, 8) + data(11025))
                                      << "WAV · 11.025 kHz · 8-bit · mono" << qint64(1000);
    QTest::newRow("rate below 8000") << riff(fmt(1, 1, 7999, 16) + data(8000)) << "" << qint64(-1);
    // 48000 bytes at 6 bytes a frame and 8000 Hz last a full second, so only the channel count can
    // be the reason for the refusal.
    QTest::newRow("three channels") << riff(fmt(1, 3, 8000, 16) + data(48000)) << "" << qint64(-1);
    // 88201 bytes don't divide into frames of 2 bytes. The helper pads the chunk, so the RIFF size
    // itself is right.
    QTest::newRow("partial frame") << riff(mono + data(88201)) << "" << qint64(-1);
    // The chunk claims 88200 bytes but only 100 follow. It is put together by hand because chunk()
    // writes the true size.
    QTest::newRow("data past the end") << riff(mono + "data" + u32(88200) + QByteArray(100, '\0')) << ""
                                       << qint64(-1);
    QTest::newRow("fmt only") << riff(mono) << "" << qint64(-1);
    QTest::newRow("not RIFF") << QByteArray("RIFX0000WAVE") << "" << qint64(-1);
    // With two data chunks the last one sets the duration: 176400 / 88200 gives 2000 ms, not the
    // 3000 ms of both together.
    QTest::newRow("later data counts") << riff(mono + data(88200) + data(176400)) << "WAV · 44.1 kHz · 16-bit · mono"
                                       << qint64(2000);
}

void TestZarnithMediaFacts::wavFacts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, formatText);
    QFETCH(qint64, durationMs);
    QTemporaryDir dir;
    QFile file(dir.filePath("sound.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before wavInfo() opens the file by name.
    file.close();
    const QVariantMap facts = wavInfo(file.fileName());
    QCOMPARE(facts.value("formatText").toString(), formatText);
    // An empty map stands for a refused file and is turned into the -1 of the table, so it can't
    // be mistaken for a duration of 0.
    QCOMPARE(facts.isEmpty() ? -1 : facts.value("durationMs").toLongLong(), durationMs);
    if (!facts.isEmpty()) {
        QCOMPARE(facts.size(), 5);
        QVERIFY(facts.value("channels").toInt() >= 1);
    }
    // A file that can't be opened gives the same empty map as a refused one.
    QVERIFY(wavInfo(dir.filePath("missing.wav")).isEmpty());
}

void TestZarnithMediaFacts::links_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://crm.example/a?b=c#d" << true;
    QTest::newRow("http") << "http://crm.example/a" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("space") << "https://crm.example/a b" << false;
    QTest::newRow("tab") << "https://crm.example/a\tb" << false;
    QTest::newRow("delete character") << QStringLiteral("https://crm.example/a\u007F") << false;
    QTest::newRow("user information") << "https://user:pw@crm.example/" << false;
    QTest::newRow("user only") << "https://user@crm.example/" << false;
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("12000 characters") << "https://crm.example/" + QString(12000 - 20, 'a') << true;
    QTest::newRow("12001 characters") << "https://crm.example/" + QString(12001 - 20, 'a') << false;
    // "%zz" is no valid percent-encoding; a tolerant parser would repair it instead of refusing
    // it.
    QTest::newRow("strict parse fails") << "https://crm.example/%zz" << false;
}

void TestZarnithMediaFacts::links() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const QUrl url = safeLinkUrl(text);
    // safeLinkUrl() reports a refusal as an empty URL.
    QCOMPARE(!url.isEmpty(), accepted);
    if (accepted)
        QCOMPARE(url.scheme(), QStringLiteral("https"));
}

void TestZarnithMediaFacts::publicMedia_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("canonical");
    // 32 lower-case hex digits, the shortest id accepted. The row with 31 digits falls just short
    // of it.
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString full = "https://media.zarnith.example/editor/studio/public-media/" + hex;
    QTest::newRow("short link") << "https://media.zarnith.example/s/" + hex << full;
    QTest::newRow("full link") << full << full;
    // %73 is an encoded "s", so the path is compared after decoding, and the result is the same
    // full link.
    QTest::newRow("encoded path") << "https://media.zarnith.example/%73/" + hex << full;
    QTest::newRow("query dropped") << "https://media.zarnith.example/s/" + hex + "?x=1" << full;
    // Four times 32 gives 128 digits, the longest id accepted; one digit more is refused in the
    // next row.
    QTest::newRow("128 digits") << "https://media.zarnith.example/s/" + hex.repeated(4)
                                << "https://media.zarnith.example/editor/studio/public-media/" + hex.repeated(4);
    QTest::newRow("129 digits") << "https://media.zarnith.example/s/" + hex.repeated(4) + "a"
                                << "";
    QTest::newRow("31 digits") << "https://media.zarnith.example/s/" + hex.left(31) << "";
    QTest::newRow("upper case") << "https://media.zarnith.example/s/" + hex.toUpper() << "";
    QTest::newRow("trailing slash") << "https://media.zarnith.example/s/" + hex + "/"
                                    << "";
    // Even the default HTTPS port is refused when the link spells it out.
    QTest::newRow("explicit port") << "https://media.zarnith.example:443/s/" + hex << "";
    QTest::newRow("other host") << "https://cdn.zarnith.example/s/" + hex << "";
    QTest::newRow("sub-host") << "https://x.media.zarnith.example/s/" + hex << "";
}

void TestZarnithMediaFacts::publicMedia() {
    QFETCH(QString, link);
    QFETCH(QString, canonical);
    const QUrl url = publicMediaUrl(QUrl(link), QStringLiteral("media.zarnith.example"));
    // A refused link gives an empty URL, whose text equals the empty canonical column, so one
    // comparison covers both outcomes.
    QCOMPARE(url.toString(QUrl::FullyEncoded), canonical);
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithMediaFacts)
#include "tst_ZarnithMediaFacts.moc"
