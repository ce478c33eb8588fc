// Choosing attachment files: private owner-only copies hashed in one pass, the selection stored before it
// counts, the refusals with their texts and no stray copy, and posters of selected videos.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
constexpr int kWait = 20000;
// Has to equal the partSize given to the server's capabilities in enterWith(), because the
// expected MD5 list is computed with it.
constexpr qint64 kPart = 8388608;
const QString kFirst = QStringLiteral("3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31");
// The three refusal texts are compared whole. Each ends a choice without adding any of its files.
const QString kSizeText = QStringLiteral("Choose readable files of up to 500 MB each. Nothing was added.");
const QString kDuplicateText = QStringLiteral("This file is already attached. Choose different files.");
const QString kTypeText =
    QStringLiteral("Choose readable images, videos, documents, MP3 or WAV files supported by this server.");

// Content that differs from part to part, so a wrong chunking shows in the digests.
QByteArray content(qint64 size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Through the raw pointer: the checked index operator costs seconds for these sizes in a debug build.
    char *data = bytes.data();
    // i * 31 repeats every 256 bytes and a part is a multiple of 256 long, so without i / kPart
    // all parts would be equal. With it, the byte at offset kPart is seed + 1 instead of seed, and
    // swapped or shifted parts change the digests.
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(seed + i * 31 + i / kPart);
    return bytes;
}
} // namespace

// Sources are made in a temporary folder for each test, and the private copies lie in folder().
// The tests compare three places: the selections in memory, the copies on disk and the record in
// the keychain store.
class TestZarnithSupervisorSelection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void copiesAndHashes_data();
    void copiesAndHashes();
    void refusals_data();
    void refusals();
    void alreadySelected();
    void fullSelectionIgnoresMore();
    void pauseWhilePreparing();
    void unwritableStoreKeepsTheSelection();
    void posterOfARemovedVideoIsDeleted();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    [[nodiscard]] ZarnithSupervisorTransfer *transfer() const {
        return qobject_cast<ZarnithSupervisorTransfer *>(supervisor()->getTransfer());
    }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench->assistant(); }
    bool enterWith(int maxFiles);
    [[nodiscard]] QString folder() const { return QDir(supervisor()->mediaFolder).filePath(supervisor()->stateKey()); }
    // Hidden and system entries are listed too, so a leftover under a dot name also counts as a
    // stray copy. A folder that does not exist gives an empty list.
    [[nodiscard]] QStringList copies() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QUrl file(const QString &name, const QByteArray &bytes);
    // Waits until the choice is prepared and, when it was accepted, saved.
    bool prepared() const;

    std::unique_ptr<SupervisorBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestZarnithSupervisorSelection::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// The service stops before the temporary folder is deleted with the sources in it.
void TestZarnithSupervisorSelection::cleanup() {
    m_bench->stop();
    m_files.reset();
}

// Starts a session whose server takes up to maxFiles files and opens kFirst. It has to come first
// in each test, since it also makes the folder that file() writes to.
bool TestZarnithSupervisorSelection::enterWith(int maxFiles) {
    m_files = std::make_unique<QTemporaryDir>();
    m_bench->start();
    // Copies that earlier tests left with their saved selections.
    QDir(supervisor()->mediaFolder).removeRecursively();
    QJsonObject capabilities{
        {"version", 1},
        {"enabled", true},
        {"mode", "transport"},
        {"maxBytes", 500000000},
        {"partSize", 8388608},
        {"types", QJsonArray{"application/pdf", "image/gif", "image/png", "video/mp4", "text/plain"}},
        {"multipleAttachments", true},
        {"maxFiles", maxFiles}};
    // Set before entering, so the session meets these limits from its start.
    assistant().setCapabilities(capabilities);
    if (!m_bench->enter())
        return false;
    supervisor()->openConversation(kFirst);
    // The transfer has to have followed the switch to kFirst and be enabled before files can be
    // chosen for that conversation.
    return TestWait::until(
        [this] { return transfer()->conversationId() == kFirst && transfer()->isEnabled() && m_bench->settled(); },
        kWait);
}

// Gives an empty URL when the file cannot be written in full. The file is closed on return, so its
// bytes are on disk before the URL is used.
QUrl TestZarnithSupervisorSelection::file(const QString &name, const QByteArray &bytes) {
    QFile out(m_files->filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(out.fileName());
}

// True for a refused choice as well as for an accepted one; the caller checks state() for
// "selected" or "error".
bool TestZarnithSupervisorSelection::prepared() const {
    return TestWait::until([this] { return !transfer()->isBusy() && transfer()->state() != "preparing"; }, kWait);
}

void TestZarnithSupervisorSelection::copiesAndHashes_data() {
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::newRow("one byte") << QList<qint64>{1};
    // Sizes around the part boundary: exactly kPart bytes must give one digest, not a second one
    // of an empty part, and one byte more must give two.
    QTest::newRow("exactly one part") << QList<qint64>{kPart};
    QTest::newRow("one byte over a part") << QList<qint64>{kPart + 1};
    // Three digests for the first file and one for each of the others. The three files also fill
    // the limit, so canAdd() must turn false.
    QTest::newRow("three files in one choice") << QList<qint64>{kPart * 2 + 5, 17, kPart};
}

void TestZarnithSupervisorSelection::copiesAndHashes() {
    QFETCH(QList<qint64>, sizes);
    QVERIFY(enterWith(3));
    QList<QUrl> urls;
    QList<QByteArray> contents;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // A seed for each file keeps the contents apart; equal contents would be refused as
        // duplicates.
        contents.append(content(sizes.at(i), char('a' + i)));
        urls.append(file(QStringLiteral("Quarterly report %1.pdf").arg(i), contents.last()));
    }
    const QString key = transfer()->key();
    QList<QUrl> copied;
    bool storedFirst = true;
    // The signal comes once for each source, in the order of the choice. The handler reads the
    // store itself and not the transfer's memory.
    connect(transfer(), &ZarnithSupervisorTransfer::selectionCopied, this, [&](const QUrl &source) {
        copied.append(source);
        // The selection is in the store before the choice counts.
        const QJsonObject saved = QJsonDocument::fromJson(ZarnithKeychain::defaultRead(key).data).object();
        // One false result sticks through later signals. All files of the choice must be stored by
        // the first signal, not just the one it reports.
        storedFirst = storedFirst && saved.value("drafts").toArray().size() == sizes.size();
    });
    transfer()->selectFiles(urls);
    // selectFiles() returns while the copying still goes on, so the state can be checked here
    // before any waiting.
    QCOMPARE(transfer()->state(), QStringLiteral("preparing"));
    QVERIFY(transfer()->isBusy());
    QVERIFY(prepared());
    QCOMPARE(transfer()->state(), QStringLiteral("selected"));
    QVERIFY(transfer()->error().isEmpty());
    QCOMPARE(copied, urls);
    QVERIFY(storedFirst);

    const QJsonObject saved = QJsonDocument::fromJson(ZarnithKeychain::defaultRead(key).data).object();
    QCOMPARE(saved.value("version").toInt(), 2);
    // Compared as a JSON value, because toBool() would also give false for a missing key.
    QCOMPARE(saved.value("sealed"), QJsonValue(false));
    const QJsonArray drafts = saved.value("drafts").toArray();
    QCOMPARE(drafts.size(), sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QJsonObject record = drafts.at(i).toObject();
        const QJsonObject described = record.value("file").toObject();
        QCOMPARE(record.value("conversationId").toString(), kFirst);
        QCOMPARE(record.value("origin").toString(), supervisor()->apiBase().host());
        QCOMPARE(described.value("name").toString(), QStringLiteral("Quarterly report %1.pdf").arg(i));
        QCOMPARE(described.value("mime").toString(), QStringLiteral("application/pdf"));
        // JSON numbers are doubles, which hold file sizes of this range exactly.
        QCOMPARE(qint64(described.value("size").toDouble()), sizes.at(i));
        QCOMPARE(described.value("sha256").toString(),
                 QString::fromLatin1(QCryptographicHash::hash(contents.at(i), QCryptographicHash::Sha256).toHex()));
        QJsonArray parts;
        // For kPart + 1 bytes the offsets are 0 and kPart, and mid() gives a single byte for the
        // second. Part digests are MD5 in base64, unlike the SHA-256 of the whole file, which is
        // in hex.
        for (qint64 offset = 0; offset < sizes.at(i); offset += kPart)
            parts.append(QString::fromLatin1(
                QCryptographicHash::hash(contents.at(i).mid(offset, kPart), QCryptographicHash::Md5).toBase64()));
        QCOMPARE(described.value("partMD5").toArray(), parts);
        // The copy is named by the record's id alone and readable by its owner only.
        const QString copy = QDir(folder()).filePath(record.value("id").toString() + ".media");
        QFile stored(copy);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Qt also reports the rights of the current user, which repeat the owner's here, so those
        // two bits are masked out. Any right for group or others makes the comparison fail.
        QCOMPARE(stored.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(stored.readAll(), contents.at(i));
        const QVariantMap row = transfer()->selections().at(i).toMap();
        QCOMPARE(row.value("url").toString(), QUrl::fromLocalFile(copy).toString());
        QCOMPARE(row.value("id").toString(), record.value("id").toString());
    }
    // One copy for each file and nothing else, so no temporary file stayed behind.
    QCOMPARE(copies().size(), sizes.size());
    QCOMPARE(transfer()->canAdd(), sizes.size() < 3);
}

// kind picks the files in refusals(). Where a good pdf precedes the bad file, the row also shows
// that one bad file refuses the whole choice.
void TestZarnithSupervisorSelection::refusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("same file twice in one choice") << "twice" << kDuplicateText;
    QTest::newRow("gif") << "gif" << kTypeText;
    QTest::newRow("not a local file") << "remote" << kTypeText;
    QTest::newRow("type not accepted") << "wav" << kTypeText;
    QTest::newRow("empty file") << "empty" << kSizeText;
    QTest::newRow("500,000,001 bytes") << "large" << kSizeText;
    QTest::newRow("missing file") << "missing" << kSizeText;
    QTest::newRow("name of 241 bytes") << "long name" << kSizeText;
    QTest::newRow("too many files") << "many" << QStringLiteral("Choose up to 3 files. Nothing was added.");
}

void TestZarnithSupervisorSelection::refusals() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QVERIFY(enterWith(3));
    const QUrl pdf = file("notes.pdf", content(100, 'n'));
    QList<QUrl> urls;
    if (kind == "twice") {
        // Another name with the same bytes, so the duplicate can only be found by content.
        urls = {pdf, QUrl::fromLocalFile(m_files->filePath("copy.pdf"))};
        QVERIFY(QFile::copy(pdf.toLocalFile(), urls.last().toLocalFile()));
    } else if (kind == "gif") {
        // image/gif is among the types the server offers in enterWith(), and is refused all the
        // same.
        urls = {pdf, file("animation.gif", content(10, 'g'))};
    } else if (kind == "remote") {
        urls = {QUrl("https://files.example/notes.pdf")};
    } else if (kind == "wav") {
        urls = {file("voice.wav", content(10, 'w'))};
    } else if (kind == "empty") {
        urls = {pdf, file("empty.pdf", {})};
    } else if (kind == "large") {
        QFile large(m_files->filePath("large.pdf"));
        // resize() sets the length without writing 500 MB of data. The size is one byte over
        // maxBytes.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(500000001));
        urls = {pdf, QUrl::fromLocalFile(large.fileName())};
    } else if (kind == "missing") {
        urls = {QUrl::fromLocalFile(m_files->filePath("gone.pdf"))};
    } else if (kind == "long name") {
        // 237 letters and the four of ".pdf" make 241 bytes.
        urls = {file(QString(237, QChar(u'n')) + ".pdf", content(10, 'l'))};
    } else {
        // The same file four times, yet the text about the number of files is expected: the count
        // is checked before duplicates.
        urls = {pdf, pdf, pdf, pdf};
    }
    transfer()->selectFiles(urls);
    QVERIFY(prepared());
    QCOMPARE(transfer()->state(), QStringLiteral("error"));
    QCOMPARE(transfer()->error(), text);
    // A refusal must leave nothing in any of the three places: memory, copies and store.
    QVERIFY(transfer()->selections().isEmpty());
    QVERIFY(copies().isEmpty());
    QVERIFY(ZarnithKeychain::defaultRead(transfer()->key()).data.isEmpty());
}

void TestZarnithSupervisorSelection::alreadySelected() {
    QVERIFY(enterWith(3));
    const QUrl pdf = file("notes.pdf", content(100, 'n'));
    transfer()->selectFiles({pdf});
    QVERIFY(prepared());
    const QStringList kept = copies();
    QCOMPARE(kept.size(), 1);
    // The same bytes under another name are the same file.
    const QUrl renamed = QUrl::fromLocalFile(m_files->filePath("renamed.pdf"));
    QVERIFY(QFile::copy(pdf.toLocalFile(), renamed.toLocalFile()));
    // The first file is new and would be fine alone. The duplicate behind it refuses both, and the
    // copy of the first must be gone again.
    transfer()->selectFiles({file("other.pdf", content(50, 'o')), renamed});
    QVERIFY(prepared());
    QCOMPARE(transfer()->error(), kDuplicateText);
    QCOMPARE(transfer()->selections().size(), 1);
    QCOMPARE(copies(), kept);
}

void TestZarnithSupervisorSelection::fullSelectionIgnoresMore() {
    QVERIFY(enterWith(2));
    // A server limit of 2 allows just one file here, while a limit of 3 allows three. One file
    // therefore fills the selection.
    QCOMPARE(transfer()->maximumFiles(), 1);
    transfer()->selectFiles({file("notes.pdf", content(100, 'n'))});
    QVERIFY(prepared());
    QVERIFY(!transfer()->canAdd());
    QSignalSpy changed(transfer(), &ZarnithSupervisorTransfer::changed);
    transfer()->selectFiles({file("other.pdf", content(50, 'o'))});
    // No wait is needed: an accepted or refused choice would have changed the state at once, and
    // this one is ignored without a signal or an error.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(transfer()->state(), QStringLiteral("selected"));
    QVERIFY(transfer()->error().isEmpty());
    QCOMPARE(copies().size(), 1);
}

void TestZarnithSupervisorSelection::pauseWhilePreparing() {
    QVERIFY(enterWith(3));
    // Three full parts give the worker enough to do that pause() usually arrives while it is still
    // copying.
    transfer()->selectFiles({file("big.pdf", content(kPart * 3, 'b')), file("small.pdf", content(9, 's'))});
    transfer()->pause();
    QCOMPARE(transfer()->state(), QStringLiteral("idle"));
    QVERIFY(!transfer()->isBusy());
    // The preparation finishes on its thread; its late result only deletes its copies.
    QThreadPool::globalInstance()->waitForDone();
    // The worker's result is posted to this thread. Delivering it here makes sure that the checks
    // below run after the late result and not before it.
    QCoreApplication::sendPostedEvents();
    QVERIFY(copies().isEmpty());
    QVERIFY(transfer()->selections().isEmpty());
    QCOMPARE(transfer()->state(), QStringLiteral("idle"));
    QVERIFY(ZarnithKeychain::defaultRead(transfer()->key()).data.isEmpty());
}

// A choice that cannot be saved is undone completely: the earlier selection stays as it was and
// the new copy is deleted.
void TestZarnithSupervisorSelection::unwritableStoreKeepsTheSelection() {
    QVERIFY(enterWith(3));
    transfer()->selectFiles({file("notes.pdf", content(100, 'n'))});
    QVERIFY(prepared());
    const QVariantList before = transfer()->selections();
    // A file in place of the store's folder makes every write fail.
    const QString store = ZarnithKeychain::storageFolder();
    QVERIFY(QDir(store).removeRecursively());
    QFile blocker(store);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    transfer()->selectFiles({file("other.pdf", content(50, 'o'))});
    QTRY_COMPARE_WITH_TIMEOUT(transfer()->error(), QStringLiteral("The file request could not be saved securely."),
                              kWait);
    QVERIFY(prepared());
    // Removes the blocking file again so that the store's folder can be created later.
    QVERIFY(QFile::remove(store));
    QCOMPARE(transfer()->selections(), before);
    QCOMPARE(copies().size(), 1);
}

void TestZarnithSupervisorSelection::posterOfARemovedVideoIsDeleted() {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is needed to make the test clip");
    QVERIFY(enterWith(3));
    const QString clip = m_files->filePath("clip.mp4");
    QProcess make;
    // 0.4 seconds at 5 frames a second: two small frames are enough for a poster.
    make.start(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=5:duration=0.4", "-c:v",
                        "libx264", "-pix_fmt", "yuv420p", clip});
    QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);

    // Kept: the poster shows once it is made.
    transfer()->selectFiles({QUrl::fromLocalFile(clip)});
    QVERIFY(prepared());
    // The poster is made after the selection counts, so it may still be missing when prepared()
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!transfer()->selectedFile().value("poster").toString().isEmpty(), kWait);
    const QString poster = QUrl(transfer()->selectedFile().value("poster").toString()).toLocalFile();
    QCOMPARE(QFile(poster).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(transfer()->selections().first().toMap().value("kind").toString(), QStringLiteral("video"));

    // Removed before its poster is delivered: the poster is deleted on delivery.
    const QString second = m_files->filePath("second.mp4");
    QVERIFY(QFile::copy(clip, second));
    QFile append(second);
    // Four extra bytes change the digest; a plain copy of the clip would be refused as already
    // attached.
    QVERIFY(append.open(QIODevice::Append) && append.write("tail") == 4);
    append.close();
    QString removedPoster;
    connect(transfer(), &ZarnithSupervisorTransfer::selectionCopied, this, [&] {
        // The poster task has started; the UI thread does not run the delivery until this returns.
        const QJsonObject record = QJsonDocument::fromJson(ZarnithKeychain::defaultRead(transfer()->key()).data)
                                       .object()
                                       .value("drafts")
                                       .toArray()
                                       .last()
                                       .toObject();
        const QString copy = transfer()->privateCopyPath(record);
        removedPoster = copy + ".png";
        // Waits up to 20 seconds for the poster file, which lies beside the copy under the same
        // name with ".png" added.
        for (int i = 0; i < 2000 && !QFile::exists(removedPoster); ++i)
            QThread::msleep(10);
        QVERIFY(QFile::exists(removedPoster));
        // Deleting the private copy stands for the removal of the video before its poster is
        // delivered.
        QVERIFY(QFile::remove(copy));
    });
    transfer()->selectFiles({QUrl::fromLocalFile(second)});
    QVERIFY(prepared());
    // Shows that the handler ran; otherwise the check on the deleted poster would test an empty
    // path.
    QVERIFY(!removedPoster.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(removedPoster), kWait);
    // The cleanup concerns the second video alone; the poster of the kept one stays.
    QVERIFY(QFile::exists(poster));
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorSelection)
#include "tst_ZarnithSupervisorSelection.moc"
