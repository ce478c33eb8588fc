// Descriptions of attachment links and local files, their size texts and safe file names.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "service/TolvarService.hpp"
#include "service/WavInfo.hpp"
#include "support/TestRunner.hpp"

namespace {
const QString kLink = QStringLiteral("https://files.zarnith.example/f/abc");

// A PCM WAV file of `frames` frames, with an extra chunk before "fmt ".
QByteArray pcmWav(quint32 rate, quint16 channels, quint16 bits, quint32 frames) {
    const auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // One frame takes channels * bits / 8 bytes, so 16-bit stereo gives 2 * 16 / 8 = 4. The data
    // size, the byte rate and the block size in "fmt " all depend on this value.
    const quint16 align = channels * bits / 8;
    const QByteArray data(int(frames * align), '\0');
    QByteArray body = "WAVE";
    // The chunk states 3 bytes but takes up 4, because RIFF pads odd chunks to an even length
    // without counting the pad. A reader that skips just 3 bytes would look for "fmt " one byte
    // too early.
    body += "LIST" + u32(3) + "abc" + '\0';
    body += "fmt " + u32(16) + u16(1) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    body += "data" + u32(quint32(data.size())) + data;
    // The RIFF size leaves out its own 8 header bytes. For 4000 mono 16-bit frames the body is 4 +
    // 12 + 24 + 8 + 8000 = 8048 bytes, in a file of 8056.
    return "RIFF" + u32(quint32(body.size())) + body;
}
} // namespace

// Qt Test pairs a slot with its rows by name, so links() is fed by links_data(); rename both
// together. The column names and types of a _data slot must match the QFETCH lines of its partner.
// The tests call static functions of TolvarService and the free function wavInfo(), so no service
// is created and no state passes between tests.
class TestTolvarAttachmentDescriptions : public QObject {
    Q_OBJECT
private slots:
    void remoteLinks_data();
    void remoteLinks();
    void sizeTexts_data();
    void sizeTexts();
    void links_data();
    void links();
    void localFiles();
    void wavFiles_data();
    void wavFiles();
    void safeNames_data();
    void safeNames();
    void openableTypes_data();
    void openableTypes();
};

void TestTolvarAttachmentDescriptions::remoteLinks_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("sizeText");
    // 2048 bytes read as "3 KB" because a kilobyte counts as 1000 bytes and fractions round up:
    // 2.048 becomes 3.
    QTest::newRow("described pdf") << "?sig=1&ffName=Report&ffExt=pdf&ffType=application%2Fpdf&ffSize=2048"
                                   << "Report.pdf" << "file" << "application/pdf" << qint64(2048) << "3 KB";
    // The name already ends in the extension, apart from case, so no second ".jpg" is added. The
    // type has to follow from the extension, as the link has no ffType.
    QTest::newRow("extension in other case") << "?ffName=photo.JPG&ffExt=jpg" << "photo.JPG" << "image"
                                             << "image/jpeg" << qint64(0) << "";
    QTest::newRow("no size number") << "?ffName=a&ffExt=mp3&ffSize=big" << "a.mp3" << "audio" << "audio/mpeg"
                                    << qint64(0) << "";
}

void TestTolvarAttachmentDescriptions::remoteLinks() {
    QFETCH(QString, query);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, mimeType);
    QFETCH(qint64, size);
    QFETCH(QString, sizeText);
    const QString link = kLink + query;
    const QVariantMap map = TolvarService::describeAttachment(QUrl(link), false);
    QCOMPARE(map.value("name").toString(), name);
    QCOMPARE(map.value("kind").toString(), kind);
    QCOMPARE(map.value("mimeType").toString(), mimeType);
    QCOMPARE(map.value("size").toLongLong(), size);
    QCOMPARE(map.value("sizeText").toString(), sizeText);
    QCOMPARE(map.value("local").toBool(), false);
    QCOMPARE(map.value("originalUrl").toString(), link);
    // The cleaned url ends just before the ff parameters, and cut - 1 also drops the "?" or "&" in
    // front of them. The pdf row keeps "?sig=1", while the other two lose their whole query. New
    // rows must put ffName first among the ff parameters and behind everything else.
    const qsizetype cut = link.indexOf(QLatin1String("ffName="));
    QCOMPARE(map.value("url").toString(), link.left(cut - 1));
}

void TestTolvarAttachmentDescriptions::sizeTexts_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-5) << "";
    QTest::newRow("one byte") << qint64(1) << "1 KB";
    // The unit goes by the byte count and not by the rounded text, so this stays at 1000 KB
    // although one byte more gives 1.0 MB.
    QTest::newRow("just below a megabyte") << qint64(999999) << "1000 KB";
    QTest::newRow("one megabyte") << qint64(1000000) << "1.0 MB";
    QTest::newRow("large") << qint64(52428800) << "52.4 MB";
}

void TestTolvarAttachmentDescriptions::sizeTexts() {
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(TolvarService::attachmentSizeText(size), text);
}

void TestTolvarAttachmentDescriptions::links_data() {
    QTest::addColumn<QVariant>("files");
    QTest::addColumn<QStringList>("names");
    const QString pdf = kLink + "?ffName=a&ffExt=pdf";
    const QString png = kLink + "?ffName=b&ffExt=png";
    // Parts are trimmed and blank ones dropped, so the double comma yields no nameless attachment.
    QTest::newRow("comma list with a blank part") << QVariant(pdf + ",, " + png + " ") << QStringList{"a.pdf", "b.png"};
    QTest::newRow("JSON array text") << QVariant("[\"" + pdf + "\"]") << QStringList{"a.pdf"};
    // Text that opens with a bracket but fails to parse as JSON yields nothing, even though it
    // contains a usable link.
    QTest::newRow("bracket without JSON") << QVariant("[" + pdf) << QStringList{};
    QTest::newRow("list") << QVariant(QVariantList{pdf, png}) << QStringList{"a.pdf", "b.png"};
    // Plain http, a user name in the address and a file link are each dropped without stopping the
    // rest of the list.
    QTest::newRow("unusable left out")
        << QVariant(QVariantList{"http://files.zarnith.example/x?ffName=h&ffExt=pdf",
                                 "https://user@files.zarnith.example/x?ffName=u&ffExt=pdf", "file:///tmp/local.pdf",
                                 png})
        << QStringList{"b.png"};
    QTest::newRow("no name, extension only") << QVariant(QVariantList{"https://files.zarnith.example/?ffExt=pdf"})
                                             << QStringList{".pdf"};
    QTest::newRow("nothing to name") << QVariant(QVariantList{"https://files.zarnith.example/"})
                                     << QStringList{"Attachment"};
}

void TestTolvarAttachmentDescriptions::links() {
    QFETCH(QVariant, files);
    QFETCH(QStringList, names);
    const QVariantList links = TolvarService::describeAttachmentLinks(files);
    QStringList seen;
    for (const QVariant &link : links)
        seen.append(link.toMap().value("name").toString());
    QCOMPARE(seen, names);
}

void TestTolvarAttachmentDescriptions::localFiles() {
    QTemporaryDir dir;
    QFile file(dir.filePath("notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello");
    // Closing writes out QFile's buffer; without it the size read below could still be 0 instead
    // of 5.
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());
    // The second argument decides whether local files are described: the same URL gives an empty
    // map here and a full one on the next call.
    QVERIFY(TolvarService::describeAttachment(url, false).isEmpty());
    const QVariantMap map = TolvarService::describeAttachment(url, true);
    QCOMPARE(map.value("name").toString(), QStringLiteral("notes.txt"));
    QCOMPARE(map.value("local").toBool(), true);
    QCOMPARE(map.value("size").toLongLong(), 5);
    QCOMPARE(map.value("sizeText").toString(), QStringLiteral("1 KB"));
    QCOMPARE(map.value("url").toString(), url.toString(QUrl::FullyEncoded));
    QVERIFY(!map.contains("formatText"));
}

void TestTolvarAttachmentDescriptions::wavFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("formatText");
    QTest::addColumn<qint64>("durationMs");
    QTest::newRow("mono 16-bit") << pcmWav(8000, 1, 16, 4000) << "WAV · 8 kHz · 16-bit · mono" << qint64(500);
    QTest::newRow("stereo 44.1 kHz") << pcmWav(44100, 2, 16, 44100) << "WAV · 44.1 kHz · 16-bit · stereo"
                                     << qint64(1000);
    QTest::newRow("not RIFF") << QByteArray("hello, not a wave file") << "" << qint64(-1);
    // The first 40 bytes hold the RIFF header with "WAVE" (12), the LIST chunk (12) and 16 of the
    // 24 bytes of "fmt ", so the cut falls inside that chunk.
    QTest::newRow("cut before data") << pcmWav(8000, 1, 16, 10).left(40) << "" << qint64(-1);
}

void TestTolvarAttachmentDescriptions::wavFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, formatText);
    QFETCH(qint64, durationMs);
    QTemporaryDir dir;
    QFile file(dir.filePath("VOICE.WAV"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QVariantMap map = TolvarService::describeAttachment(QUrl::fromLocalFile(file.fileName()), true);
    QCOMPARE(map.value("name").toString(), QStringLiteral("VOICE.WAV"));
    QCOMPARE(map.value("formatText").toString(), formatText);
    // -1 stands for a missing key, since toLongLong() on a missing value gives 0, which could pass
    // for a real length.
    QCOMPARE(map.contains("durationMs") ? map.value("durationMs").toLongLong() : -1, durationMs);
    QCOMPARE(map.isEmpty(), false);
    QCOMPARE(wavInfo(file.fileName()).isEmpty(), formatText.isEmpty());
}

void TestTolvarAttachmentDescriptions::safeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // The two leading dots go, and U+202E, ":" and "?" each become "_". Left in place, the mark
    // would show the text after it in reverse order and could disguise the extension.
    QTest::newRow("dots, override mark, reserved characters")
        << QStringLiteral("..\u202Eevil:name?.txt") << QStringLiteral("_evil_name_.txt");
    QTest::newRow("separators and controls") << QStringLiteral("a/b\\c\t<d>|\"e*") << QStringLiteral("a_b_c__d___e_");
    QTest::newRow("isolate mark") << QStringLiteral("x\u2067y.pdf") << QStringLiteral("x_y.pdf");
    QTest::newRow("dots only") << QStringLiteral("...") << QStringLiteral("Attachment");
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Attachment");
    QTest::newRow("leading dots after blanks") << QStringLiteral("  .hidden ") << QStringLiteral("hidden");
    QTest::newRow("long with extension") << QString(196, 'n') + ".pdf" << QString(160, 'n') + ".pdf";
    // A name that is too long keeps its first 160 characters, followed by a dot and up to 16
    // characters of the extension. Here 202 characters become 160 + 1 + 16 = 177, which is below
    // the 180 that the last row lets through uncut.
    QTest::newRow("long extension cut") << "a." + QString(200, 'e') << "a." + QString(158, 'e') + "." + QString(16, 'e');
    QTest::newRow("long without extension") << QString(200, 'n') << QString(160, 'n');
    QTest::newRow("exactly the limit") << QString(180, 'n') << QString(180, 'n');
}

void TestTolvarAttachmentDescriptions::safeNames() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(TolvarService::safeAttachmentName(name), safe);
}

void TestTolvarAttachmentDescriptions::openableTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("openable");
    QTest::newRow("pdf") << "Report.pdf" << true;
    QTest::newRow("upper-case jpg") << "photo.JPG" << true;
    QTest::newRow("last extension counts") << "log.txt.zip" << false;
    QTest::newRow("zip") << "archive.zip" << false;
    QTest::newRow("no extension") << "README" << false;
    QTest::newRow("executable") << "setup.exe" << false;
}

void TestTolvarAttachmentDescriptions::openableTypes() {
    QFETCH(QString, name);
    QFETCH(bool, openable);
    QCOMPARE(TolvarService::canOpenDirectly(name), openable);
}

// The Q_OBJECT class is declared in this .cpp, so the .moc include below has to stay after it.
TOLVAR_TEST_GUILESS_MAIN(TestTolvarAttachmentDescriptions)
#include "tst_TolvarAttachmentDescriptions.moc"
