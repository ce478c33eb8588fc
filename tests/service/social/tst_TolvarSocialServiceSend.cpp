// Replies of the social inbox against the local fake: the per-thread composer with its attachment
// checks, what may be sent, and sending with uploads to the signed storage, saved send commands and
// delivery tracking across answers that never come and restarts.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "service/TolvarService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SocialServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
// These texts are compared word for word with the "error" entry of the service's state, so
// rewording one in the service means changing it here as well.
const QString kTooMany = QStringLiteral("Choose up to 10 attachments.");
const QString kWrongFile = QStringLiteral("Choose JPG, PNG, or MP4 files up to 25 MB each.");
const QString kWrongTikTokFile =
    QStringLiteral("Choose JPG or PNG files up to 3 MB each. TikTok photos cannot include a caption.");
const QString kAlreadySelected = QStringLiteral("This file is already selected.");
// Read from "replyNotice", not from "error": it explains a draft that cannot be sent as it stands,
// before any attempt to send it.
const QString kTikTokCaption = QStringLiteral("Send a TikTok photo without a caption.");
const QString kUnverified = QStringLiteral("The attachment upload could not be verified.");
const QString kMismatch =
    QStringLiteral("The attachment\u2019s contents do not match its file type. Choose a JPG, PNG, or MP4.");
const QString kNotUploaded = QStringLiteral("The attachment did not finish uploading. Your draft is still available.");
const QString kNotReady = QStringLiteral("The attachment is not ready. Please try again.");
const QString kNotPrepared = QStringLiteral("Could not prepare the attachment. Please try again.");
// This text and the two delivery texts below are read from "sendNotice". A failed upload or save,
// by contrast, is reported through "error" because no post has left yet.
const QString kRefused = QStringLiteral("Message was not sent. Refresh the conversation and review your draft.");
const QString kUnconfirmed =
    QStringLiteral("Delivery is unconfirmed. Check delivery before sending again. Remaining files are kept.");
const QString kUndelivered = QStringLiteral("Message was not sent. Review the draft before trying again.");
// Compared with the raw path of an arriving request. The fake's own lists use the short name
// "inbox-send" for the same call.
const QString kSendPath = QStringLiteral("/app/ad-manager/api/social-posting/inbox-send");
constexpr int kWait = SocialServiceBench::kWait;
// A post the fake leaves unanswered fails after this; the fake answers every other request well within it.
constexpr int kRequestTimeoutMs = 1200;
// The time-out of a post the test leaves unanswered on purpose.
constexpr int kUnansweredPostMs = 300;

using Script = BusinessFakeSocial::Script;
// Takes a function that fills in a Script and hands the finished Script back, so a test states
// just the fields that differ from a plain answer.
const auto scripted = &SocialServiceBench::scripted;

// The macro has to be a string literal, since it is joined to the folder text at compile time.
QString sample(const QString &name) {
    return QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/") + name;
}

// The flags describe a thread that is connected and can be answered, so a test that refuses a
// draft does so because of the draft or the platform's limits.
QJsonObject threadRow(const QString &id, const QString &platform) {
    return {{"id", id}, {"platform", platform}, {"connectionCurrent", true}, {"canReply", true}, {"deleted", false}};
}
} // namespace

// One bench serves the whole class, but it is started and stopped around each test function, and
// around each data row too, because Qt Test runs init() and cleanup() per row. Composer tests use
// loadThread() and stay off the server; sending tests begin with openDraft() and then compare the
// requests the fake received with the state the service shows.
class TestTolvarSocialServiceSend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void samplesAreDetectedByContent();
    void chooseFiles_data();
    void chooseFiles();
    void removingFiles();
    void quotes();
    void canSend_data();
    void canSend();
    void textAndThreeFilesPostInOrder();
    void textOnlyPostsNoUpload();
    void sentPhotoShowsInTheThread();
    void refusedUploads_data();
    void refusedUploads();
    void readyAssetSkipsUpload();
    void untrustedStorageFails();
    void detailFailureKeepsDraft();
    void unwritableSettingsStopTheSend();
    void editedDraftKeepsNewText();
    void sendAnswers_data();
    void sendAnswers();
    void unfinishedSecondMessageStopsTheChain();
    void lostPostIsSentAgainAfterRestart();
    void answerLostAfterTheServerTookIt();
    void checkDeliveryWithNothingToCheck();
    void sendsOfAnotherThreadAreIgnored();
    void switchingThreadStopsUpload();
    void draftAfterAccessFailure_data();
    void draftAfterAccessFailure();

private:
    // Asked of the bench at every call, so that no test holds a pointer across stop(), start() or
    // restart().
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] BusinessFakeServer &server() { return m_bench->bench().server(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] QList<QUrl> draftFiles() const;
    // A file of that many bytes in the test folder; `from` gives its first bytes.
    QUrl makeFile(const QString &name, qint64 size, const QString &from = QString());
    // A thread open as the history would leave it, without the server.
    void loadThread(const QString &platform);
    // The fake's thread "t3" (Facebook) open, with a draft of `text` and these files.
    bool openDraft(const QString &text, const QList<QUrl> &files);
    // Sends the open draft, whose post the fake leaves unanswered: the post fails after kUnansweredPostMs (or
    // kRequestTimeoutMs when it left before the shorter time was set), what follows it gets kRequestTimeoutMs.
    [[nodiscard]] bool sendUnanswered();
    // True means that nothing is under way any more, not that a message went out. It ends refused
    // sends, delivery checks and refreshes as well, so the caller has to check the outcome
    // afterwards.
    bool waitSent() {
        return TestWait::until([this] { return m_bench->idle(); }, kWait);
    }
    // An empty object means that no send is being tracked. The tests use this to tell a settled
    // send from one that still needs a delivery check.
    [[nodiscard]] QJsonObject savedSend() const { return social()->savedCommand("send", QString()); }

    std::unique_ptr<SocialServiceBench> m_bench;
    // New for each test function and row, so names such as a.jpg can be used again without meeting
    // a file from an earlier test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The request time-out has to be shortened while the bench is built. Tests with an unanswered post
// then depend on this value for the requests that follow the post.
void TestTolvarSocialServiceSend::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>(
        [](TolvarServiceConfig &config) { config.timing.request = kRequestTimeoutMs; });
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialServiceSend::init() {
    // Done before the bench starts. Some tests end with an unresolved command on purpose, and the
    // next service would otherwise find it in the settings and block sending.
    QSettings().remove(QStringLiteral("tolvar/social"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(m_bench->start());
}

void TestTolvarSocialServiceSend::cleanup() {
    // The bench stops before the folder goes, so no upload still has a file open in it. Qt Test
    // also runs this after a failed test, which keeps one failure from spreading.
    m_bench->stop();
    m_dir.reset();
}

bool TestTolvarSocialServiceSend::sendUnanswered() {
    // The post leaves from the answer of the thread's detail, which the fake has given once it lists the request.
    const qsizetype details = fake().received("inbox-detail").size();
    // Both counts are taken before send(), and the waits below look for a rise. Requests of the
    // same kind from earlier in the test therefore cannot end a wait too soon.
    const qsizetype posts = fake().received("inbox-send").size();
    social()->send();
    TolvarServiceConfig::Timing timing = m_bench->service().config().timing;
    if (!TestWait::until([&] { return fake().received("inbox-detail").size() > details; }, kWait))
        return false;
    // Shortened once the detail request has arrived, so that 300 ms applies to the post and the
    // refresh before it keeps the longer time.
    timing.request = kUnansweredPostMs;
    m_bench->service().setChannelTimeouts(timing);
    const bool posted = TestWait::until([&] { return fake().received("inbox-send").size() > posts; }, kWait);
    // Restored whether or not the post was seen. The send list requested after the failed post
    // needs the normal time, and so does everything later in the test.
    timing.request = kRequestTimeoutMs;
    m_bench->service().setChannelTimeouts(timing);
    return posted;
}

// Reads the files from the published state, in their order there, so a comparison checks both the
// selection and its sequence. A refused or removed file simply does not appear.
QList<QUrl> TestTolvarSocialServiceSend::draftFiles() const {
    QList<QUrl> files;
    for (const QVariant &record : state().value("draftFiles").toList())
        files.append(record.toMap().value("file").toUrl());
    return files;
}

// A size of -1 keeps the sample at its own length, while 0 or more cuts or extends it. For
// example, 31457280 without a sample gives a 30 MB file of zero bytes without writing them one by
// one. If the file cannot be created the result is an empty URL.
QUrl TestTolvarSocialServiceSend::makeFile(const QString &name, qint64 size, const QString &from) {
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QUrl();
    if (!from.isEmpty()) {
        QFile source(sample(from));
        if (source.open(QIODevice::ReadOnly))
            file.write(source.readAll());
    }
    if (size >= 0)
        file.resize(size);
    return QUrl::fromLocalFile(path);
}

// The same row serves as the whole list and as the open thread. The single message gives the
// thread a history, and updateState() publishes the result so that state() can be read at once.
void TestTolvarSocialServiceSend::loadThread(const QString &platform) {
    const QJsonObject open = threadRow("x1", platform);
    SocialServiceTestHook::load(*social(), QJsonArray{open}, open,
                                QJsonArray{QJsonObject{{"id", 1}, {"senderName", "Ann"}, {"text", "Hello there"}}});
    social()->updateState();
}

// Fails unless every file was accepted in the given order without an error, so a later failure
// cannot come from the set-up.
bool TestTolvarSocialServiceSend::openDraft(const QString &text, const QList<QUrl> &files) {
    if (!m_bench->showList() || !m_bench->open("t3"))
        return false;
    social()->draft(text);
    if (!files.isEmpty())
        social()->chooseFiles(files);
    // Opening the thread makes requests of its own. Clearing them here lets the tests count from
    // zero what send() causes.
    fake().clearReceived();
    return draftFiles() == files && state().value("error").toString().isEmpty();
}

// --- Composer ----------------------------------------------------------------------------------------------

void TestTolvarSocialServiceSend::samplesAreDetectedByContent() {
    // The type is taken from the bytes alone, without the name. The upload tests copy these
    // samples under other suffixes and rely on their contents still being recognised.
    const QMimeDatabase database;
    for (const auto &[name, type] : {std::pair{"photo.jpg", "image/jpeg"}, std::pair{"picture.png", "image/png"},
                                     std::pair{"clip.mp4", "video/mp4"}}) {
        QFile file(sample(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(database.mimeTypeForData(file.readAll()).name(), QString::fromLatin1(type));
    }
}

void TestTolvarSocialServiceSend::chooseFiles_data() {
    // Files as "name:bytes"; queued ones are chosen first, one call each.
    QTest::addColumn<QString>("platform");
    // A row with an error expects the draft to stay exactly as the queued files left it. Rows that
    // pass have no queued files, which lets the test compare the draft with the chosen files
    // directly.
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("error");

    QStringList eleven;
    // Gives f0.jpg to f10.jpg. The first ten are the largest selection that passes; the first nine
    // leave room for one more, so adding two makes 11 and is refused as a whole.
    for (int i = 0; i < 11; ++i)
        eleven.append(QStringLiteral("f%1.jpg:10").arg(i));
    QStringList nine = eleven.mid(0, 9);
    QTest::newRow("11 files") << "facebook" << QStringList() << eleven << kTooMany;
    QTest::newRow("exactly 10 files") << "facebook" << QStringList() << eleven.mid(0, 10) << QString();
    QTest::newRow("2 files with 9 queued") << "facebook" << nine << QStringList{"a.jpg:10", "b.jpg:10"} << kTooMany;
    // 30 * 1024 * 1024 is 31457280, above the limit of 25 MB. The large file stands between two
    // good ones to show that a single bad file refuses the whole selection, including the file
    // before it.
    QTest::newRow("a 30 MB second file") << "facebook" << QStringList()
                                         << QStringList{"a.jpg:10", "big.mp4:31457280", "c.png:10"} << kWrongFile;
    QTest::newRow("0 bytes") << "facebook" << QStringList() << QStringList{"empty.jpg:0"} << kWrongFile;
    // 25 * 1024 * 1024 is 26214400, and the limit itself still passes. The next row is one byte
    // larger and fails.
    QTest::newRow("26,214,400 bytes") << "facebook" << QStringList() << QStringList{"max.mp4:26214400"} << QString();
    QTest::newRow("one byte more") << "facebook" << QStringList() << QStringList{"over.mp4:26214401"} << kWrongFile;
    // 3 * 1024 * 1024 is 3145728. The same file would be far below the limit of the other
    // platforms, so the pair of rows shows that the open thread's platform decides.
    QTest::newRow("3,145,728 on TikTok") << "tiktok" << QStringList() << QStringList{"max.png:3145728"} << QString();
    QTest::newRow("one byte more on TikTok")
        << "tiktok" << QStringList() << QStringList{"over.png:3145729"} << kWrongTikTokFile;
    // The suffix is compared without regard to case. These files hold ten zero bytes, so the row
    // also shows that contents are not checked at selection; that happens when the draft is sent.
    QTest::newRow("upper-case JPG and MP4")
        << "instagram" << QStringList() << QStringList{"A.JPG:10", "B.MP4:10", "c.Jpeg:10"} << QString();
    QTest::newRow("webp") << "facebook" << QStringList() << QStringList{"a.webp:10"} << kWrongFile;
    QTest::newRow("gif") << "facebook" << QStringList() << QStringList{"a.gif:10"} << kWrongFile;
    QTest::newRow("no suffix") << "facebook" << QStringList() << QStringList{"photo:10"} << kWrongFile;
    // The trailing slash asks for a folder. Its name ends in .jpg so that the suffix cannot be
    // what refuses it.
    QTest::newRow("a folder") << "facebook" << QStringList() << QStringList{"folder.jpg/"} << kWrongFile;
    // The repeat is inside one call here, and in the next row it is against a file queued earlier.
    // Both have to be found, and here not even the first copy is kept.
    QTest::newRow("one file twice") << "facebook" << QStringList() << QStringList{"a.jpg:10", "a.jpg:10"}
                                    << kAlreadySelected;
    QTest::newRow("a queued file again") << "facebook" << QStringList{"a.jpg:10"} << QStringList{"a.jpg:10"}
                                         << kAlreadySelected;
    // Ten bytes are well within the size limit, so it is the type that is refused: TikTok takes
    // pictures only.
    QTest::newRow("an .mp4 on TikTok") << "tiktok" << QStringList() << QStringList{"clip.mp4:10"} << kWrongTikTokFile;
}

void TestTolvarSocialServiceSend::chooseFiles() {
    QFETCH(QString, platform);
    QFETCH(QStringList, queued);
    QFETCH(QStringList, chosen);
    QFETCH(QString, error);
    loadThread(platform);
    // Turns a "name:bytes" text into a URL and creates what it names. An existing file is returned
    // untouched, so "a.jpg:10" given twice yields the same URL twice, as the duplicate rows need.
    const auto url = [this](const QString &spec) {
        if (spec.endsWith(QLatin1Char('/'))) {
            QDir(m_dir->path()).mkpath(spec);
            return QUrl::fromLocalFile(m_dir->filePath(spec.chopped(1)));
        }
        const QString name = spec.section(QLatin1Char(':'), 0, 0);
        const QString path = m_dir->filePath(name);
        return QFile::exists(path) ? QUrl::fromLocalFile(path) : makeFile(name, spec.section(':', 1).toLongLong());
    };
    for (const QString &spec : queued)
        social()->chooseFile(url(spec));
    // The queued files must all be in the draft first, otherwise the rows about a full or repeated
    // selection would test something else.
    QCOMPARE(draftFiles().size(), queued.size());
    // An earlier refusal is cleared by a selection that passes.
    social()->chooseFile(QUrl(QStringLiteral("https://files.elsewhere.example/a.jpg")));
    // A web address is not a local file and leaves an error behind. Without this check, the empty
    // error expected of a passing row would not prove that anything had been cleared.
    QVERIFY(!state().value("error").toString().isEmpty());

    // Taken after the refused web address, so it holds the queued files alone.
    const QVariantList before = state().value("draftFiles").toList();
    QList<QUrl> urls;
    for (const QString &spec : chosen)
        urls.append(url(spec));
    social()->chooseFiles(urls);
    QCOMPARE(state().value("error").toString(), error);
    if (!error.isEmpty()) {
        // Whole records are compared, including each assetId, so a refused selection may not give
        // the queued files new ids either.
        QCOMPARE(state().value("draftFiles").toList(), before);
        return;
    }
    QCOMPARE(draftFiles(), urls);
    const QVariantMap first = state().value("draftFiles").toList().first().toMap();
    // The single "fileName" entry repeats the name of the first file in the list.
    QCOMPARE(state().value("fileName").toString(), first.value("fileName").toString());
    QCOMPARE(first.value("fileName").toString(), chosen.first().section(QLatin1Char(':'), 0, 0));
    QSet<QString> assets;
    for (const QVariant &record : state().value("draftFiles").toList())
        assets.insert(record.toMap().value("assetId").toString());
    // A set drops repeats, so equal sizes mean that each file has an id of its own.
    QCOMPARE(assets.size(), urls.size());
    // QUuid writes lower-case text, here without braces. Reading the id and writing it again gives
    // the same text only if it already had that form.
    for (const QString &asset : std::as_const(assets))
        QVERIFY2(QUuid::fromString(asset).toString(QUuid::WithoutBraces) == asset, qPrintable(asset));
}

void TestTolvarSocialServiceSend::removingFiles() {
    loadThread("facebook");
    const QList<QUrl> urls{makeFile("a.jpg", 10), makeFile("b.png", 10), makeFile("c.mp4", 10)};
    social()->chooseFiles(urls);
    // Created after the selection, so the signals of choosing the files are not counted.
    QSignalSpy changes(social(), &TolvarSocialService::changed);
    // Three files have the positions 0 to 2, so -1 and 3 lie just outside on either side. Both are
    // ignored without a changed signal.
    social()->removeFileAt(-1);
    social()->removeFileAt(3);
    QCOMPARE(changes.size(), 0);
    // Without a position the first file goes: a, b, c becomes b, c. Position 1 then means c,
    // because positions follow the shortened list.
    social()->removeFile();
    QCOMPARE(draftFiles(), urls.mid(1));
    QCOMPARE(state().value("file").toUrl(), urls.at(1));
    QCOMPARE(state().value("fileName").toString(), QStringLiteral("b.png"));
    social()->removeFileAt(1);
    QCOMPARE(draftFiles(), urls.mid(1, 1));
    social()->removeFile();
    QVERIFY(draftFiles().isEmpty());
    // With no files left "file" is missing altogether, whereas "fileName" is an empty text.
    QVERIFY(!state().value("file").isValid());
    QCOMPARE(state().value("fileName").toString(), QString());

    // Another thread has a draft of its own; the first one's is there again on return.
    social()->draft("first");
    // a.jpg was removed above and can be chosen again, since the check for repeats looks at the
    // current draft.
    social()->chooseFile(urls.first());
    SocialServiceTestHook::openThread(*social(), threadRow("x2", "facebook"));
    social()->updateState();
    QVERIFY(!state().value("draft").isValid());
    QVERIFY(draftFiles().isEmpty());
    SocialServiceTestHook::openThread(*social(), threadRow("x1", "facebook"));
    social()->updateState();
    QCOMPARE(state().value("draft").toString(), QStringLiteral("first"));
    QCOMPARE(draftFiles(), urls.mid(0, 1));
}

void TestTolvarSocialServiceSend::quotes() {
    const QString astral = QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units in a QString, so the text has units 0 to 498 as "a" and the
    // emoji at 499 and 500. A plain cut after 500 units would keep half of it.
    const QString cut = QString(499, QLatin1Char('a')) + astral + QStringLiteral("tail");
    const QJsonObject open = threadRow("x1", "facebook");
    SocialServiceTestHook::load(
        *social(), QJsonArray{open}, open,
        QJsonArray{QJsonObject{{"id", 1}, {"senderName", "Ann"}, {"text", "hi\nthere"}},
                   QJsonObject{{"id", 2}, {"senderName", "Bo"}, {"text", ""}},
                   QJsonObject{{"id", 3}, {"senderName", "Cy"}, {"text", QString(600, 'x')}},
                   QJsonObject{{"id", 4}, {"senderName", "Di"}, {"text", cut}},
                   QJsonObject{{"id", 5}, {"senderName", "Ed"}, {"text", "x"}, {"unavailable", true}}});
    // A message without text is quoted as "Attachment", so the quote is never just a name.
    social()->replyTo("2");
    QCOMPARE(state().value("quote").toString(), QStringLiteral("Bo: Attachment"));
    social()->replyTo("3");
    // 600 characters are cut to 500 with no mark for the cut, and the sender's name is not
    // counted.
    QCOMPARE(state().value("quote").toString(), QStringLiteral("Cy: ") + QString(500, 'x'));
    // A character outside the basic plane is never cut in half.
    social()->replyTo("4");
    QCOMPARE(state().value("quote").toString(), QStringLiteral("Di: ") + QString(499, 'a'));
    // Message 5 is unavailable and 99 does not exist. Neither can be quoted, and neither attempt
    // clears the quote that is already there.
    social()->replyTo("5");
    social()->replyTo("99");
    QCOMPARE(state().value("quote").toString(), QStringLiteral("Di: ") + QString(499, 'a'));

    // The quote block goes in front of the text; a blank text leaves the block alone.
    social()->replyTo("1");
    social()->draft("  ok ");
    // Each line of the quoted message gets its own "> ", a blank line follows, and the draft's
    // surrounding blanks are dropped, so "  ok " ends as "ok".
    QCOMPARE(SocialServiceTestHook::composedText(*social()), QStringLiteral("> Ann: hi\n> there\n\nok"));
    social()->draft("   ");
    QCOMPARE(SocialServiceTestHook::composedText(*social()), QStringLiteral("> Ann: hi\n> there\n\n"));
    // The quote alone makes the reply sendable although the draft is blank. Once it is cleared,
    // nothing is left to send.
    QCOMPARE(state().value("canSend").toBool(), true);
    social()->clearQuote();
    QVERIFY(!state().value("quote").isValid());
    QCOMPARE(state().value("canSend").toBool(), false);
}

void TestTolvarSocialServiceSend::canSend_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<QString>("notice");

    const QString astral = QStringLiteral("\U0001F600");
    // A text past the limit expects no notice. Among these rows, only the TikTok photo with a
    // caption is explained to the user.
    QTest::newRow("10,000 code points") << "facebook" << QString(10000, 'a') << false << true << QString();
    QTest::newRow("10,001 code points") << "facebook" << QString(10001, 'a') << false << false << QString();
    // 9999 letters and one emoji make 10,000 code points but 10,001 UTF-16 units. Counting with
    // QString::size() would wrongly refuse this text.
    QTest::newRow("an astral character counts once")
        << "instagram" << QString(9999, 'a') + astral << false << true << QString();
    QTest::newRow("two astral characters past the limit")
        << "instagram" << QString(9999, 'a') + astral + astral << false << false << QString();
    QTest::newRow("6,000 on TikTok") << "tiktok" << QString(6000, 'a') << false << true << QString();
    QTest::newRow("6,001 on TikTok") << "tiktok" << QString(6001, 'a') << false << false << QString();
    QTest::newRow("a TikTok photo with a caption") << "tiktok"
                                                   << "look" << true << false << kTikTokCaption;
    // Two blanks count as no caption, because the text is trimmed before the rule is applied.
    QTest::newRow("a TikTok photo alone") << "tiktok"
                                          << "  " << true << true << QString();
    QTest::newRow("a blank draft") << "facebook"
                                   << " \n\t " << false << false << QString();
    QTest::newRow("a blank draft with a photo") << "facebook"
                                                << "  " << true << true << QString();
    // 10,004 characters as typed, but 10,000 after trimming, so the text is exactly at the limit.
    QTest::newRow("surrounding blanks do not count") << "facebook"
                                                     << "  " + QString(10000, 'a') + "  " << false << true << QString();
}

void TestTolvarSocialServiceSend::canSend() {
    QFETCH(QString, platform);
    QFETCH(QString, text);
    QFETCH(bool, photo);
    QFETCH(bool, canSend);
    QFETCH(QString, notice);
    loadThread(platform);
    if (photo)
        social()->chooseFile(makeFile("a.jpg", 10));
    social()->draft(text);
    QCOMPARE(state().value("canSend").toBool(), canSend);
    // The composer stays enabled when the draft cannot be sent; otherwise a text that is too long
    // could not be shortened.
    QCOMPARE(state().value("composerEnabled").toBool(), true);
    QCOMPARE(state().value("replyNotice").toString(), notice);
    // The draft is kept exactly as typed, blanks included. Trimming applies to the check and to
    // the message, not to the stored text.
    QCOMPARE(state().value("draft").toString(), text);
}

// --- Sending -----------------------------------------------------------------------------------------------

void TestTolvarSocialServiceSend::textAndThreeFilesPostInOrder() {
    // The samples keep their real contents here, because sending compares them with the suffix
    // before it uploads.
    const QList<QUrl> files{makeFile("one.jpg", -1, "photo.jpg"), makeFile("two.png", -1, "picture.png"),
                            makeFile("three.mp4", -1, "clip.mp4")};
    QVERIFY(openDraft("  Fresh bread  ", files));
    // Read before sending: each file leaves the draft once its message is sent, and its asset id
    // would go with it.
    const QVariantList records = state().value("draftFiles").toList();
    // Cookies the network manager holds for the storage host must not go with an upload.
    SocialServiceTestHook::network(*social())->cookieJar()->insertCookie([] {
        // By its domain and path this cookie belongs to the upload's address, so a normal request
        // through this manager would carry it.
        QNetworkCookie cookie("session", "secret");
        cookie.setDomain(QStringLiteral("social-uploads.objects.example"));
        cookie.setPath(QStringLiteral("/"));
        return cookie;
    }());

    // What the settings hold as each post arrives, and the draft's files at every change.
    // Connections end with the test function.
    QObject context;
    QList<QJsonObject> savedAtArrival;
    connect(&server(), &BusinessFakeServer::requestReceived, &context,
            [this, &savedAtArrival](const BusinessFakeServer::Request &request) {
                // The settings are read at the moment the post arrives. Finding the command there
                // shows that it was saved before the post left, which is what lets a send survive
                // a restart.
                if (request.path == kSendPath)
                    savedAtArrival.append(savedSend());
            });
    QList<int> fileCounts;
    connect(social(), &TolvarSocialService::changed, &context, [this, &fileCounts] {
        const int count = int(state().value("draftFiles").toList().size());
        // The changed signal also comes for other reasons, so a count is noted only when it
        // differs from the last one.
        if (fileCounts.isEmpty() || fileCounts.last() != count)
            fileCounts.append(count);
    });
    social()->send();
    // Checked before the event loop runs again, so the flag has to be set inside send() itself.
    QVERIFY(state().value("sending").toBool());
    QVERIFY(waitSent());

    const auto posts = fake().received("inbox-send");
    QCOMPARE(posts.size(), 3);
    QCOMPARE(savedAtArrival.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject body = posts.at(i).body;
        const QString asset = records.at(i).toMap().value("assetId").toString();
        QCOMPARE(body.value("id").toString(), QStringLiteral("t3"));
        // The trimmed text goes out with the first file, and the messages that follow carry an
        // empty one. Repeating it would show the customer the same text three times.
        QCOMPARE(body.value("message").toString(), i == 0 ? QStringLiteral("Fresh bread") : QString());
        QCOMPARE(body.value("mediaId").toString(), asset);
        // The version rises with each message, so the second and third posts need a current value.
        // A chain that kept using the first one would send 1, 1, 1 instead of 1, 2, 3.
        QCOMPARE(body.value("version").toInt(), i + 1);
        // The request id, the whole body and the file are what a later delivery check needs to
        // repeat the same post and to take the right file out of the draft.
        QCOMPARE(savedAtArrival.at(i).value("requestId"), body.value("requestId"));
        QCOMPARE(savedAtArrival.at(i).value("body").toObject(), body);
        QCOMPARE(savedAtArrival.at(i).value("file").toString(), files.at(i).toString());
        QFile file(files.at(i).toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(fake().storage().object(asset), file.readAll());
    }
    // The files leave one at a time, each after its own message. Had they been cleared together, a
    // failure in the middle would lose the ones not yet sent.
    QCOMPARE(fileCounts, (QList<int>{3, 2, 1, 0}));
    const auto uploads = fake().storage().uploads();
    QCOMPARE(uploads.size(), 3);
    const QList<QByteArray> types{"image/jpeg", "image/png", "video/mp4"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(uploads.at(i).method, QByteArray("PUT"));
        QCOMPARE(uploads.at(i).contentType, types.at(i));
        // The signed link itself admits the upload, so neither the stored cookie nor the account's
        // authorization may reach the storage host.
        QCOMPARE(uploads.at(i).cookie, QByteArray());
        QCOMPARE(uploads.at(i).authorization, QByteArray());
    }
    const auto prepared = fake().received("media-prepare");
    QCOMPARE(prepared.size(), 3);
    // The id is the one the draft gave the file when it was chosen, so a repeated attempt can
    // refer to the same asset.
    QCOMPARE(prepared.first().body, (QJsonObject{{"id", records.first().toMap().value("assetId").toString()},
                                                 {"name", "one.jpg"},
                                                 {"mime", "image/jpeg"},
                                                 {"size", QFileInfo(files.first().toLocalFile()).size()}}));
    QCOMPARE(fake().received("media-complete").size(), 3);
    QCOMPARE(fake().sends("t3").size(), 3);
    QVERIFY(savedSend().isEmpty());
    QCOMPARE(state().value("unresolved").toBool(), false);
    QVERIFY(!state().value("draft").isValid());
    QCOMPARE(state().value("sendNotice").toString(), QString());
    QCOMPARE(state().value("error").toString(), QString());
    QCOMPARE(state().value("uploadProgress").toDouble(), 1.0);
    QCOMPARE(state().value("sends").toList().size(), 3);
}

// The photo that went out comes back as the thread's newest message, and its picture loads as a received one's.
void TestTolvarSocialServiceSend::sentPhotoShowsInTheThread() {
    const QUrl photo = makeFile("sent.jpg", -1, "photo.jpg");
    QVERIFY(openDraft(QString(), {photo}));
    social()->send();
    QVERIFY(waitSent());
    QVariantMap sent;
    // An idle service does not yet mean that the reloaded history has the picture, so the message
    // and its attachment are waited for separately.
    QVERIFY(TestWait::until(
        [&] {
            const QVariantList messages = state().value("messages").toList();
            sent = messages.isEmpty() ? QVariantMap() : messages.last().toMap();
            return !sent.value("attachments").toList().isEmpty();
        },
        kWait));
    const QString id = sent.value("id").toString();
    // Media is keyed by thread, message and position of the attachment; message 31 would give
    // "t3/31/0".
    const QString key = QStringLiteral("t3/%1/0").arg(id);
    // Returns before the picture is there. The result appears later under "media" as the URL of a
    // local file.
    social()->thumbnail(id, 0);
    QVERIFY(TestWait::until([&] { return state().value("media").toMap().contains(key); }, kWait));
    QFile shown(state().value("media").toMap().value(key).toUrl().toLocalFile());
    QFile original(photo.toLocalFile());
    QVERIFY(shown.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    QCOMPARE(shown.readAll(), original.readAll());
    QCOMPARE(state().value("error").toString(), QString());
}

void TestTolvarSocialServiceSend::textOnlyPostsNoUpload() {
    QVERIFY(openDraft("Hello", {}));
    // With a quote set, the test also covers that the quote goes out in front of the text and is
    // cleared together with the draft.
    social()->replyTo("22");
    social()->send();
    QVERIFY(waitSent());
    const auto posts = fake().received("inbox-send");
    QCOMPARE(posts.size(), 1);
    // The key is left out entirely for a message without a file, rather than sent empty.
    QVERIFY(!posts.first().body.contains("mediaId"));
    QVERIFY(posts.first().body.value("message").toString().endsWith(QLatin1String("\n\nHello")));
    QVERIFY(fake().received("media-prepare").isEmpty());
    QVERIFY(fake().storage().uploads().isEmpty());
    QVERIFY(!state().value("draft").isValid());
    QVERIFY(!state().value("quote").isValid());
    // Sending again needs a new draft.
    QCOMPARE(state().value("canSend").toBool(), false);
}

void TestTolvarSocialServiceSend::refusedUploads_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("from");
    // Replaces the upload instructions in the prepare answer. An undefined value leaves the fake's
    // own instructions in place, for rows where something else goes wrong.
    QTest::addColumn<QJsonValue>("upload");
    QTest::addColumn<int>("storageStatus");
    QTest::addColumn<QString>("error");
    // How many uploads the storage sees. With 0 the file was refused before any of its bytes left;
    // with 1 the storage itself turned it down.
    QTest::addColumn<int>("puts");

    // This link is acceptable as it is, so the rows that use it fail on the method or the content
    // type alone.
    const QString link = QStringLiteral("https://social-uploads.objects.example/assets/a?signature=b");
    const auto upload = [](const QString &url, const QString &method, const QString &type) {
        return QJsonValue(
            QJsonObject{{"url", url}, {"method", method}, {"headers", QJsonObject{{"Content-Type", type}}}});
    };
    const QJsonValue asIssued = QJsonValue::Undefined;
    QTest::newRow("an http link") << "a.jpg"
                                  << "photo.jpg"
                                  << upload("http://social-uploads.objects.example/assets/a", "PUT", "image/jpeg")
                                  << 200 << kUnverified << 0;
    QTest::newRow("user info") << "a.jpg"
                               << "photo.jpg"
                               << upload("https://user:pw@social-uploads.objects.example/assets/a", "PUT", "image/jpeg")
                               << 200 << kUnverified << 0;
    QTest::newRow("port 8443") << "a.jpg"
                               << "photo.jpg"
                               << upload("https://social-uploads.objects.example:8443/assets/a", "PUT", "image/jpeg")
                               << 200 << kUnverified << 0;
    QTest::newRow("method POST") << "a.jpg"
                                 << "photo.jpg" << upload(link, "POST", "image/jpeg") << 200 << kUnverified << 0;
    // The file is a real JPEG, so a header that announces a PNG contradicts what prepare was told.
    QTest::newRow("another Content-Type") << "a.jpg"
                                          << "photo.jpg" << upload(link, "PUT", "image/png") << 200 << kUnverified << 0;
    // The name passes at selection, and the difference shows when the contents are examined. The
    // instructions are the fake's own, so the mismatch is the only reason to stop.
    QTest::newRow("a PNG named .jpg") << "a.jpg"
                                      << "picture.png" << asIssued << 200 << kMismatch << 0;
    QTest::newRow("an MP4 named .png") << "a.png"
                                       << "clip.mp4" << asIssued << 200 << kMismatch << 0;
    QTest::newRow("the storage fails") << "a.png"
                                       << "picture.png" << asIssued << 500 << kNotUploaded << 1;
    // A 307 asks for the same request, body included, at another address. It counts as a failed
    // upload, so the file is not passed on to a place the checks have not seen.
    QTest::newRow("the storage redirects") << "a.png"
                                           << "picture.png" << asIssued << 307 << kNotUploaded << 1;
}

void TestTolvarSocialServiceSend::refusedUploads() {
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QJsonValue, upload);
    QFETCH(int, storageStatus);
    QFETCH(QString, error);
    QFETCH(int, puts);
    const QUrl url = makeFile(file, -1, from);
    QVERIFY(openDraft("caption", {url}));
    if (!upload.isUndefined())
        fake().script("media-prepare", scripted([&upload](Script &s) {
                          s.field = "upload";
                          s.value = upload;
                      }));
    fake().storage().answerPuts(storageStatus);
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("error").toString(), error);
    QCOMPARE(fake().storage().uploads().size(), puts);
    // A file that fails must stop the send before the message, or the customer would get the
    // caption without its picture.
    QVERIFY(fake().received("inbox-send").isEmpty());
    QVERIFY(fake().received("media-complete").isEmpty());
    // The command is not left in the settings when no post was made; if it were, the draft would
    // be locked until a delivery check.
    QVERIFY(savedSend().isEmpty());
    QCOMPARE(draftFiles(), QList<QUrl>{url});
    QCOMPARE(state().value("draft").toString(), QStringLiteral("caption"));
    QCOMPARE(state().value("canSend").toBool(), true);
}

void TestTolvarSocialServiceSend::readyAssetSkipsUpload() {
    const QUrl url = makeFile("a.jpg", -1, "photo.jpg");
    QVERIFY(openDraft(QString(), {url}));
    const QString asset = state().value("draftFiles").toList().first().toMap().value("assetId").toString();
    // The server stored and confirmed the file, but its answer did not say so.
    fake().script("media-complete", scripted([](Script &s) { s.status = 500; }));
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("error").toString(), kNotReady);
    QVERIFY(fake().received("inbox-send").isEmpty());

    fake().clearReceived();
    social()->send();
    QVERIFY(waitSent());
    // This is the upload of the first attempt. The second prepare reports the asset as ready, so
    // the service goes straight to the message without uploading or completing again.
    QCOMPARE(fake().storage().uploads().size(), 1);
    QVERIFY(fake().received("media-complete").isEmpty());
    const auto posts = fake().received("inbox-send");
    QCOMPARE(posts.size(), 1);
    // The id belongs to the draft's file and not to one attempt, which is how the server
    // recognises the asset on the second try.
    QCOMPARE(posts.first().body.value("mediaId").toString(), asset);
    QVERIFY(draftFiles().isEmpty());

    // A prepare that names another asset is refused before any upload.
    social()->chooseFile(makeFile("b.jpg", -1, "photo.jpg"));
    fake().script("media-prepare", scripted([](Script &s) {
                      // The state says "ready", which would normally skip the upload. The id has
                      // to be compared first, or the message would go out with someone else's
                      // picture.
                      s.field = "asset";
                      s.value = QJsonObject{{"id", "another"}, {"state", "ready"}};
                  }));
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("error").toString(), kNotPrepared);
    // Still the one post of the earlier, successful send.
    QCOMPARE(fake().received("inbox-send").size(), 1);
}

void TestTolvarSocialServiceSend::untrustedStorageFails() {
    QVERIFY(openDraft(QString(), {makeFile("a.jpg", -1, "photo.jpg")}));
    // The fake's authority is not trusted: the upload fails rather than ignoring the certificate.
    social()->setNetwork(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_bench->bench().fake().proxy().port()),
        QSslConfiguration::defaultConfiguration());
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("error").toString(), kNotUploaded);
    // The connection fails while it is being secured, so the storage does not even see a request.
    QVERIFY(fake().storage().uploads().isEmpty());
    QVERIFY(fake().received("inbox-send").isEmpty());
    QCOMPARE(draftFiles().size(), 1);
}

void TestTolvarSocialServiceSend::detailFailureKeepsDraft() {
    QVERIFY(openDraft("Hello", {makeFile("a.jpg", -1, "photo.jpg")}));
    fake().script("inbox-detail", scripted([](Script &s) {
                      // The answer describes thread t2 while t3 is open. It is treated like a
                      // failed refresh, so the send stops before prepare and the draft stays
                      // whole.
                      s.field = "id";
                      s.value = "t2";
                  }));
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("sendNotice").toString(),
             QStringLiteral("Could not refresh this chat. Remaining attachments are ready to retry."));
    QVERIFY(fake().received("media-prepare").isEmpty());
    QCOMPARE(state().value("draft").toString(), QStringLiteral("Hello"));
    QCOMPARE(draftFiles().size(), 1);
    QCOMPARE(state().value("canSend").toBool(), true);
}

void TestTolvarSocialServiceSend::unwritableSettingsStopTheSend() {
    QVERIFY(openDraft("Hello", {}));
    // A folder where the settings file belongs makes every write fail.
    const QString path = QSettings().fileName();
    // The file has to go first, because a folder cannot be created where a file of that name
    // exists.
    QVERIFY(!QFile::exists(path) || QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    // A failing QCOMPARE returns from the function at once. The guard still removes the folder
    // then, so that later tests can write their settings.
    const auto restore = qScopeGuard([&path] { QDir(path).removeRecursively(); });
    social()->send();
    QVERIFY(waitSent());
    // The command is saved ahead of the post, and without it an unanswered send could not be
    // followed up. When saving fails, the post is therefore not made.
    QCOMPARE(state().value("error").toString(),
             QStringLiteral("Could not save delivery tracking. Check available storage before trying again."));
    QVERIFY(fake().received("inbox-send").isEmpty());
    // Nothing of the failed write pretends to track a send.
    QVERIFY(savedSend().isEmpty());
    QCOMPARE(state().value("unresolved").toBool(), false);
    QCOMPARE(state().value("draft").toString(), QStringLiteral("Hello"));
    QCOMPARE(state().value("canSend").toBool(), true);
}

void TestTolvarSocialServiceSend::editedDraftKeepsNewText() {
    const QList<QUrl> files{makeFile("a.jpg", -1, "photo.jpg"), makeFile("b.jpg", -1, "photo.jpg")};
    QVERIFY(openDraft("first", files));
    // Connections end with the test function.
    QObject context;
    connect(&server(), &BusinessFakeServer::requestReceived, &context,
            [this](const BusinessFakeServer::Request &request) {
                // The comparison with "first" makes the edit happen once: by the second post the
                // draft already has the new text.
                if (request.path == kSendPath && state().value("draft") == QStringLiteral("first"))
                    social()->draft("edited meanwhile");
            });
    social()->send();
    QVERIFY(waitSent());
    // The text changed while the first message was under way: it stays, the sent files go.
    QCOMPARE(fake().received("inbox-send").size(), 2);
    QCOMPARE(fake().received("inbox-send").first().body.value("message").toString(), QStringLiteral("first"));
    QCOMPARE(state().value("draft").toString(), QStringLiteral("edited meanwhile"));
    QVERIFY(draftFiles().isEmpty());
}

void TestTolvarSocialServiceSend::sendAnswers_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("outcome");
    // True where the outcome is unknown. The command then stays in the settings, the thread counts
    // as unresolved, and a second send is blocked.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("notice");

    // Answers of posts the server did not carry out, so its own list settles nothing afterwards.
    const auto status = [](int code) {
        return scripted([code](Script &s) {
            s.unprocessed = true;
            s.status = code;
            s.failure = true;
        });
    };
    // The server carries out this post normally, so the outcome column decides what it answers.
    const Script plain;
    // After 429, 408 or 503 the service does not assume that the message was dropped. Treating
    // them as a refusal would invite a second copy, so they are handled like a missing answer.
    QTest::newRow("429 keeps the command") << status(429) << "sent" << true << kUnconfirmed;
    QTest::newRow("408 keeps the command") << status(408) << "sent" << true << kUnconfirmed;
    QTest::newRow("503 keeps the command") << status(503) << "sent" << true << kUnconfirmed;
    QTest::newRow("no answer keeps the command") << scripted([](Script &s) {
        s.unprocessed = true;
        s.silent = true;
    }) << "sent" << true << kUnconfirmed;
    QTest::newRow("a state that is not final keeps the command") << plain << "queued" << true << kUnconfirmed;
    // The answer says "sent" but names a different request, so it proves nothing about this one.
    QTest::newRow("another request id is no answer") << scripted([](Script &s) {
        s.unprocessed = true;
        s.field = "requestId";
        s.value = "00000000-0000-4000-8000-000000000000";
    }) << "sent" << true << kUnconfirmed;
    // 400 and 422 are clear refusals of the request itself. Nothing is left to track, and the
    // draft can be corrected and sent at once.
    QTest::newRow("400 drops the command") << status(400) << "sent" << false << kRefused;
    QTest::newRow("422 drops the command") << status(422) << "sent" << false << kRefused;
    QTest::newRow("failed drops the command") << plain << "failed" << false << kUndelivered;
}

void TestTolvarSocialServiceSend::sendAnswers() {
    QFETCH(Script, script);
    QFETCH(QString, outcome);
    QFETCH(bool, kept);
    QFETCH(QString, notice);
    QVERIFY(openDraft("Hello", {}));
    // Ten zero bytes are enough, as this file is chosen but not sent.
    const QUrl photo = makeFile("a.jpg", 10);
    fake().setSendOutcome(outcome);
    fake().script("inbox-send", script);
    if (script.silent)
        QVERIFY(sendUnanswered());
    else
        social()->send();
    QVERIFY(waitSent());
    // The service does not repeat the post by itself, even after 429 or 503; that is left to a
    // delivery check.
    QCOMPARE(fake().received("inbox-send").size(), 1);
    QCOMPARE(state().value("sendNotice").toString(), notice);
    QCOMPARE(savedSend().isEmpty(), !kept);
    QCOMPARE(state().value("unresolved").toBool(), kept || outcome == QLatin1String("queued"));
    QCOMPARE(state().value("draft").toString(), QStringLiteral("Hello"));
    QCOMPARE(state().value("canSend").toBool(), !kept);
    // While unresolved, files can neither be added nor removed; the text stays editable.
    social()->chooseFile(photo);
    // The photo is refused while the command is kept and accepted once it has been dropped, so the
    // list is empty in exactly the kept rows.
    QCOMPARE(draftFiles().isEmpty(), kept);
    social()->draft("Hello again");
    QCOMPARE(state().value("draft").toString(), QStringLiteral("Hello again"));
    if (kept) {
        // With the outcome unknown, a further send() must not post, or the customer could receive
        // the message twice.
        social()->send();
        QCOMPARE(fake().received("inbox-send").size(), 1);
    }
}

void TestTolvarSocialServiceSend::unfinishedSecondMessageStopsTheChain() {
    const QList<QUrl> files{makeFile("a.jpg", -1, "photo.jpg"), makeFile("b.png", -1, "picture.png"),
                            makeFile("c.jpg", -1, "photo.jpg")};
    QVERIFY(openDraft("text", files));
    // Connections end with the test function.
    QObject context;
    int posts = 0;
    connect(&server(), &BusinessFakeServer::requestReceived, &context,
            [this, &posts](const BusinessFakeServer::Request &request) {
                // The path is tested first, so other requests do not raise the counter. The
                // outcome changes as the second post arrives, in time for that post's own answer.
                if (request.path == kSendPath && ++posts == 2)
                    fake().setSendOutcome("queued");
            });
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(fake().received("inbox-send").size(), 2);
    QCOMPARE(state().value("sendNotice").toString(), kUnconfirmed);
    QCOMPARE(state().value("unresolved").toBool(), true);
    // The first file is gone because its message was sent. The second stays with the third until
    // the server says what became of it.
    QCOMPARE(draftFiles(), files.mid(1));
    QVERIFY(!state().value("thread").toMap().value("openSend").toMap().isEmpty());

    // The server settles the open send; its file leaves the draft and the third one is ready to go.
    fake().clearReceived();
    social()->checkDelivery();
    QVERIFY(waitSent());
    const auto reconciled = fake().received("inbox-reconcile");
    QCOMPARE(reconciled.size(), 1);
    // The open send is named by the server's own id, here that of the second message, and not by
    // the client's request id.
    QCOMPARE(reconciled.first().body, (QJsonObject{{"id", "t3"}, {"sendId", "send-2"}}));
    // A delivery check settles the open message and goes no further. The third file waits for the
    // user to send again.
    QVERIFY(fake().received("inbox-send").isEmpty());
    QCOMPARE(state().value("unresolved").toBool(), false);
    QCOMPARE(draftFiles(), files.mid(2));
    QCOMPARE(state().value("canSend").toBool(), true);
    // The outcome set by the handler above is still "queued" and would leave the third message
    // unresolved too.
    fake().setSendOutcome("sent");
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(fake().sends("t3").size(), 3);
    QVERIFY(draftFiles().isEmpty());
}

void TestTolvarSocialServiceSend::lostPostIsSentAgainAfterRestart() {
    QVERIFY(openDraft("Are you open today?", {}));
    // The fake neither records the post nor answers it, as if it had been lost on the way.
    fake().script("inbox-send", scripted([](Script &s) {
                      s.unprocessed = true;
                      s.silent = true;
                  }));
    QVERIFY(sendUnanswered());
    QVERIFY(waitSent());
    const QJsonObject saved = savedSend();
    QVERIFY(!saved.isEmpty());
    QVERIFY(fake().sends("t3").isEmpty());

    // After this the settings are the only place that still knows of the send, so the unresolved
    // state below must come from there.
    QVERIFY(m_bench->restart());
    QVERIFY(m_bench->showList());
    QVERIFY(m_bench->open("t3"));
    QCOMPARE(state().value("unresolved").toBool(), true);
    QCOMPARE(state().value("canSend").toBool(), false);

    fake().clearReceived();
    social()->checkDelivery();
    QVERIFY(waitSent());
    // The server has no record of this message, so there is nothing to reconcile. The saved post
    // is sent again instead.
    QVERIFY(fake().received("inbox-reconcile").isEmpty());
    const auto posts = fake().received("inbox-send");
    QCOMPARE(posts.size(), 1);
    // The body is repeated unchanged, request id included. A new id would look like a new message
    // to the server.
    QCOMPARE(posts.first().body, saved.value("body").toObject());
    QCOMPARE(fake().sends("t3").size(), 1);
    QCOMPARE(fake().sends("t3").first().value("requestId"), saved.value("requestId"));
    QCOMPARE(state().value("unresolved").toBool(), false);
    QVERIFY(savedSend().isEmpty());

    // The same body posted once more, by a client that did not see it listed, makes no second message.
    fake().script("inbox-sends", scripted([](Script &s) {
                      // With an empty list the service cannot see that the message was sent, so it
                      // takes the restored command for a lost one and posts it again.
                      s.times = -1;
                      s.field = "items";
                      s.value = QJsonArray();
                  }));
    // Puts the settled command back, as if the program had ended before removing it.
    QVERIFY(social()->saveCommand("send", saved, QString()));
    social()->checkDelivery();
    QVERIFY(waitSent());
    QCOMPARE(fake().sends("t3").size(), 1);
    QVERIFY(savedSend().isEmpty());
}

void TestTolvarSocialServiceSend::answerLostAfterTheServerTookIt() {
    QVERIFY(openDraft("Hello", {}));
    // Unlike in the lost post, the fake does record this message and merely withholds the answer.
    fake().script("inbox-send", scripted([](Script &s) { s.silent = true; }));
    QVERIFY(sendUnanswered());
    // The send list that follows the unanswered post reports the message sent.
    QVERIFY(waitSent());
    // The removal of the saved command is waited for on its own, because it depends on the send
    // list and not on the post.
    QTRY_VERIFY_WITH_TIMEOUT(savedSend().isEmpty(), kWait);
    QCOMPARE(state().value("unresolved").toBool(), false);
    QCOMPARE(fake().sends("t3").size(), 1);
    QVERIFY(!state().value("draft").isValid());
}

void TestTolvarSocialServiceSend::checkDeliveryWithNothingToCheck() {
    QVERIFY(openDraft("Hello", {}));
    social()->checkDelivery();
    // The flag also covers a delivery check, so the composer is busy although nothing is being
    // sent.
    QVERIFY(state().value("sending").toBool());
    QVERIFY(waitSent());
    // With no saved command the check is a single look at the send list.
    QCOMPARE(fake().received("inbox-sends").size(), 1);
    QVERIFY(fake().received("inbox-reconcile").isEmpty());
    QVERIFY(fake().received("inbox-send").isEmpty());

    // A saved command the server lists as unfinished is never posted again: it is reconciled.
    fake().setSendOutcome("queued");
    // Here the server states that the message did not go out. That is a definite result, so the
    // command is dropped and the draft is released for another try.
    fake().setReconcileOutcome("confirmed_unsent");
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("unresolved").toBool(), true);
    fake().clearReceived();
    social()->checkDelivery();
    QVERIFY(waitSent());
    QCOMPARE(fake().received("inbox-reconcile").size(), 1);
    QVERIFY(fake().received("inbox-send").isEmpty());
    QCOMPARE(state().value("sendNotice").toString(), kUndelivered);
    QCOMPARE(state().value("unresolved").toBool(), false);
    QCOMPARE(state().value("draft").toString(), QStringLiteral("Hello"));
}

void TestTolvarSocialServiceSend::sendsOfAnotherThreadAreIgnored() {
    QVERIFY(openDraft("Hello", {}));
    fake().setSendOutcome("queued");
    social()->send();
    QVERIFY(waitSent());
    QCOMPARE(state().value("sends").toList().size(), 1);
    // The row carries this send's own request id and a final state; only the thread id is wrong.
    // If the service matched on the request id alone, it would take the queued message for sent.
    const QJsonObject foreign{{"id", "t2"}, {"requestId", savedSend().value("requestId")}, {"state", "sent"}};
    // The foreign thread is tried in both places where the answer can name a send: the list of
    // items and the open send.
    for (const auto &[field, value] :
         {std::pair{QStringLiteral("items"), QJsonValue(QJsonArray{foreign})},
          std::pair{QStringLiteral("open"), QJsonValue(QJsonObject{{"id", "t2"}, {"sendId", "send-1"}})}}) {
        fake().script("inbox-sends", scripted([&field, &value](Script &s) {
                          s.field = field;
                          s.value = value;
                      }));
        social()->refresh();
        QVERIFY(waitSent());
        QCOMPARE(state().value("unresolved").toBool(), true);
        QCOMPARE(state().value("sends").toList().size(), 1);
        QCOMPARE(state().value("sends").toList().first().toMap().value("id").toString(), QStringLiteral("t3"));
    }
}

void TestTolvarSocialServiceSend::switchingThreadStopsUpload() {
    QVERIFY(openDraft(QString(), {makeFile("a.jpg", -1, "photo.jpg")}));
    fake().storage().answerPuts(200, 0, true);
    social()->send();
    // The thread is changed once the storage has seen the upload, so there really is a transfer to
    // stop.
    QTRY_COMPARE_WITH_TIMEOUT(fake().storage().uploads().size(), 1, kWait);
    QVERIFY(m_bench->open("t2"));
    // Leaving the thread is the user's choice, so the stopped upload ends the sending state
    // without an error.
    QCOMPARE(state().value("sending").toBool(), false);
    QCOMPARE(state().value("error").toString(), QString());
    QVERIFY(fake().received("media-complete").isEmpty());
    QVERIFY(fake().received("inbox-send").isEmpty());
    QVERIFY(m_bench->open("t3"));
    // The file was not sent and still belongs to the draft of t3, where it waits for the next
    // visit.
    QCOMPARE(draftFiles().size(), 1);
}

void TestTolvarSocialServiceSend::draftAfterAccessFailure_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("kept");
    // 401 concerns the sign-in and says nothing about the thread, so the user's text is worth
    // keeping. 403 and 404 mean that this thread is no longer available to the account.
    QTest::newRow("401 keeps the draft") << 401 << true;
    QTest::newRow("403 drops it") << 403 << false;
    QTest::newRow("404 drops it") << 404 << false;
}

void TestTolvarSocialServiceSend::draftAfterAccessFailure() {
    QFETCH(int, status);
    QFETCH(bool, kept);
    const QUrl photo = makeFile("a.jpg", -1, "photo.jpg");
    QVERIFY(openDraft("Draft text", {photo}));
    social()->replyTo("22");
    const QString quote = state().value("quote").toString();
    QVERIFY(!quote.isEmpty());
    // A 401 comes twice: the transport refreshes the token and repeats the request once.
    fake().script("inbox-sends", scripted([status](Script &s) {
                      s.status = status;
                      s.failure = true;
                      s.times = status == 401 ? 2 : 1;
                  }));
    social()->refresh();
    // The failed answer closes the open thread in each of the three cases; they differ in what
    // happens to the draft.
    QTRY_VERIFY_WITH_TIMEOUT(social()->threadId().isEmpty(), kWait);
    QVERIFY(waitSent());
    // The scripted failures are used up by now, so this refresh succeeds and the thread can be
    // opened again to look at its draft.
    social()->refresh();
    QVERIFY(waitSent());
    QVERIFY(m_bench->open("t3"));
    QCOMPARE(state().value("draft").isValid(), kept);
    QCOMPARE(state().value("quote").isValid(), kept);
    if (kept) {
        QCOMPARE(state().value("draft").toString(), QStringLiteral("Draft text"));
        QCOMPARE(state().value("quote").toString(), quote);
        QCOMPARE(draftFiles(), QList<QUrl>{photo});
    } else {
        QVERIFY(draftFiles().isEmpty());
    }
}

// The class has Q_OBJECT and is defined in this .cpp, so the moc output has to be included at the
// end, where the class is already known.
TOLVAR_TEST_MAIN(TestTolvarSocialServiceSend)
#include "tst_TolvarSocialServiceSend.moc"
