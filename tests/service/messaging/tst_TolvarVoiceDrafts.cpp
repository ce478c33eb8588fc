// Voice drafts: names handed out in the private drafts folder, and discarding that deletes drafts of that
// folder only, whatever path or link leads to a file.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "support/TestRunner.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
const QString kNotPrepared = QStringLiteral("A voice recording could not be prepared.");

// Returns false when the file cannot be opened, for instance because its folder is missing, or
// when fewer than four bytes are taken. Callers therefore make the folder first. The content is
// irrelevant, since the tests only look at whether a file exists, and the QFile closes at the end
// of the function, before the caller hands the path on.
bool writeFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
}
} // namespace

// One bench serves the whole class and is reset before each test, while the folder outside the
// drafts is new each time. The drafts folder has a fixed place, so cleanup() must empty it or
// files of one row would be found by the next.
class TestTolvarVoiceDrafts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namesInTheDraftsFolder();
    void folderCannotBeMade();
    void discard_data();
    void discard();
    void confirmedSendDiscardsTheDraftOnly_data();
    void confirmedSendDiscardsTheDraftOnly();

private:
    // "D/" and "O/" at the start of a path stand for the drafts folder and a folder outside it.
    [[nodiscard]] QString resolved(const QString &path) const;

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<QTemporaryDir> m_outside;
};

void TestTolvarVoiceDrafts::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarVoiceDrafts::init() {
    m_bench->reset();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_outside->isValid());
}

void TestTolvarVoiceDrafts::cleanup() {
    // After folderCannotBeMade() a plain file stands at this path, which removing a folder would
    // not clear, hence the two ways. If nothing is there, QFile::remove() returns false and that
    // is ignored.
    const QString folder = TolvarService::voiceDraftsFolder();
    if (QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
    else
        QFile::remove(folder);
    // A QDir made from an empty path means the current directory, so without this check an empty
    // storage folder would delete the directory the test runs in.
    if (const QString store = ZarnithKeychain::storageFolder(); !store.isEmpty())
        QDir(store).removeRecursively();
}

// Replaces the letter only and keeps the slash: "D/Voice-a.wav" becomes the drafts folder followed
// by "/Voice-a.wav". The path is not cleaned, so ".." and links reach the service as the row wrote
// them.
QString TestTolvarVoiceDrafts::resolved(const QString &path) const {
    if (path.startsWith("D/"))
        return TolvarService::voiceDraftsFolder() + path.mid(1);
    if (path.startsWith("O/"))
        return m_outside->path() + path.mid(1);
    return path;
}

void TestTolvarVoiceDrafts::namesInTheDraftsFolder() {
    auto service = m_bench->makeService();
    const QUrl first = service->voiceRecordingFile();
    const QUrl second = service->voiceRecordingFile();
    QVERIFY(first.isLocalFile());
    QVERIFY(first != second);
    // 36 is the length of a UUID without braces, 32 hexadecimal digits and 4 dashes. Only
    // lower-case digits match, and the positions of the dashes are not checked.
    static const QRegularExpression name(QStringLiteral("^Voice-[0-9a-f-]{36}\\.wav$"));
    for (const QUrl &url : {first, second}) {
        const QFileInfo info(url.toLocalFile());
        QVERIFY2(name.match(info.fileName()).hasMatch(), qPrintable(info.fileName()));
        QCOMPARE(info.absolutePath(), TolvarService::voiceDraftsFolder());
        QCOMPARE(info.dir().dirName(), QStringLiteral("voice-drafts"));
    }
    // The test never makes the folder itself; asking for a name has to leave it ready for the
    // recorder to write to.
    QVERIFY(QFileInfo(TolvarService::voiceDraftsFolder()).isDir());
    QCOMPARE(service->property("error").toString(), QString());
}

void TestTolvarVoiceDrafts::folderCannotBeMade() {
    auto service = m_bench->makeService();
    // A plain file at the folder's own path keeps the folder from being made.
    QVERIFY(writeFile(TolvarService::voiceDraftsFolder()));
    // The spy starts after the service is built, so the single change counted below comes from the
    // failed call alone.
    QSignalSpy changed(service.get(), &TolvarService::changed);
    QVERIFY(service->voiceRecordingFile().isEmpty());
    QCOMPARE(service->property("error").toString(), kNotPrepared);
    QVERIFY(!service->property("busy").toBool());
    QCOMPARE(changed.size(), 1);
}

// Each row lists what is put on disk, what is discarded and which entries must be gone afterwards.
// Entries missing from the last column must survive, so an empty list means that nothing may be
// deleted.
void TestTolvarVoiceDrafts::discard_data() {
    QTest::addColumn<QStringList>("files");
    // Symbolic links as "link=target".
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("discarded");
    QTest::addColumn<QStringList>("gone");

    QTest::newRow("a draft") << QStringList{"D/Voice-a.wav"} << QStringList() << "D/Voice-a.wav"
                             << QStringList{"D/Voice-a.wav"};
    // The file keep.wav is there so that D/sub exists on disk and ".." can be followed through it;
    // it must survive as well.
    QTest::newRow("a draft reached through ..") << QStringList{"D/sub/keep.wav", "D/Voice-a.wav"} << QStringList()
                                                << "D/sub/../Voice-a.wav" << QStringList{"D/Voice-a.wav"};
    QTest::newRow("lower-case name in the folder")
        << QStringList{"D/voice-x.wav"} << QStringList() << "D/voice-x.wav" << QStringList();
    QTest::newRow("Voice- file elsewhere")
        << QStringList{"O/Voice-a.wav"} << QStringList() << "O/Voice-a.wav" << QStringList();
    // The path ends in the parent of the drafts folder, where the row puts no file. A check of the
    // file name alone, or of the start of the path, would take it for a draft.
    QTest::newRow("path leaving the folder through ..")
        << QStringList{"D/Voice-a.wav", "O/Voice-a.wav"} << QStringList() << "D/../Voice-a.wav" << QStringList();
    QTest::newRow("remote address") << QStringList{"D/Voice-a.wav"} << QStringList()
                                    << "https://chat.zarnith.example/D/Voice-a.wav" << QStringList();
    // The other draft shows that nothing is deleted in place of the missing one, and discard()
    // also expects no error to be reported.
    QTest::newRow("missing draft") << QStringList{"D/Voice-b.wav"} << QStringList() << "D/Voice-a.wav" << QStringList();
    // The link has a draft's name and place but its target lies outside, so both the link and the
    // target stay.
    QTest::newRow("Voice- link in the folder to a file elsewhere")
        << QStringList{"O/precious.wav"} << QStringList{"D/Voice-l.wav=O/precious.wav"} << "D/Voice-l.wav"
        << QStringList();
    // Here the target is in the folder, so discarding removes the link itself and leaves the file
    // it points to.
    QTest::newRow("Voice- link in the folder to a file in it")
        << QStringList{"D/precious.wav"} << QStringList{"D/Voice-l.wav=D/precious.wav"} << "D/Voice-l.wav"
        << QStringList{"D/Voice-l.wav"};
    // Lexically "O/Voice-a.wav"; on disk the link leads into the drafts folder, where the draft is.
    QTest::newRow(".. after a link into the folder")
        << QStringList{"D/sub/keep.wav", "D/Voice-a.wav", "O/Voice-a.wav"} << QStringList{"O/link=D/sub"}
        << "O/link/../Voice-a.wav" << QStringList{"D/Voice-a.wav"};
}

void TestTolvarVoiceDrafts::discard() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);
    QFETCH(QString, discarded);
    QFETCH(QStringList, gone);
    auto service = m_bench->makeService();
    // Rows with files only under "O/" would otherwise run without a drafts folder.
    QVERIFY(QDir().mkpath(TolvarService::voiceDraftsFolder()));
    for (const QString &file : files) {
        QVERIFY(QDir().mkpath(QFileInfo(resolved(file)).absolutePath()));
        QVERIFY(writeFile(resolved(file)));
    }
    // QFile::link() takes the target first and the link second, the reverse of the row's text:
    // "O/link=D/sub" makes O/link point to D/sub. Links come after the files so that their targets
    // exist.
    for (const QString &link : links)
        QVERIFY(QFile::link(resolved(link.section('=', 1)), resolved(link.section('=', 0, 0))));

    // Only the remote row contains "://" and is passed on as it stands; the others become local
    // file addresses.
    const QUrl url = discarded.contains("://") ? QUrl(discarded) : QUrl::fromLocalFile(resolved(discarded));
    service->discardVoiceRecording(url);
    QStringList entries = files;
    for (const QString &link : links)
        entries.append(link.section('=', 0, 0));
    for (const QString &file : std::as_const(entries)) {
        // exists() follows a link and is false when its target is gone, so isSymLink() is asked
        // too; otherwise a link left dangling would count as deleted.
        const bool present = QFileInfo(resolved(file)).exists() || QFileInfo(resolved(file)).isSymLink();
        // Presence and the "gone" list must disagree: a deleted draft gives false against true, a
        // surviving file true against false. The list is searched with the row's short names, not
        // the resolved paths.
        QVERIFY2(present != gone.contains(file), qPrintable(file));
    }
    QCOMPARE(service->property("error").toString(), QString());
}

void TestTolvarVoiceDrafts::confirmedSendDiscardsTheDraftOnly_data() {
    QTest::addColumn<bool>("sms");
    QTest::newRow("team room") << false;
    QTest::newRow("SMS") << true;
}

// Sends a draft and an ordinary file together, once to a team room and once by SMS. After the
// confirmation the draft must be deleted and the photo, which belongs to the user, must remain.
void TestTolvarVoiceDrafts::confirmedSendDiscardsTheDraftOnly() {
    QFETCH(bool, sms);
    m_bench->fake().messaging().reset();
    auto service = m_bench->makeVisibleService();
    QVERIFY(service);
    QVERIFY(MessagingProbe::openLoaded(*service, sms ? QStringLiteral("15552013344") : QStringLiteral("301"), sms));
    const QUrl draft = service->voiceRecordingFile();
    // voiceRecordingFile() hands out a name and makes the folder, but the recording is written by
    // the caller, so the test writes it here.
    QVERIFY(writeFile(draft.toLocalFile()));
    const QString photo = m_outside->filePath("photo.jpg");
    QVERIFY(writeFile(photo));

    // Watched from before the send, so that a confirmation is not missed. The files are examined
    // only after it arrives, because the draft is needed until then.
    QSignalSpy sent(service.get(), &TolvarService::messageSent);
    service->sendMessage(QStringLiteral("Listen"), sms ? QStringLiteral("15550102000") : QString(),
                         QVariantList{draft, QUrl::fromLocalFile(photo)});
    QVERIFY(sent.wait(20000));
    QVERIFY(!QFileInfo::exists(draft.toLocalFile()));
    QVERIFY(QFileInfo::exists(photo));
    QVERIFY(MessagingProbe::repliesHandled(*service));
    service->signOut();
    m_bench->fake().messaging().drop();
}

TOLVAR_TEST_MAIN(TestTolvarVoiceDrafts)
#include "tst_TolvarVoiceDrafts.moc"
