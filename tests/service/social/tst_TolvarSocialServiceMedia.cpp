// Attachments of received social messages against the local fake: links asked of the server, files
// fetched from its storage host within size and type limits into the trimmed cache, thumbnails, the
// viewer, saving and copying.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "service/social/TolvarSocialService.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SocialServiceBench.hpp"
#include "support/seams/SocialServiceTestHook.hpp"

namespace {
// The tests compare these texts word for word with the "error" entry of the state, so each one
// shows which step refused. A link that is turned down gives kUnavailable, while a download that
// fails or is not accepted gives kNotLoaded. A new wording in the service has to be repeated here.
const QString kUnavailable = QStringLiteral("This attachment is unavailable. Refresh the conversation and try again.");
const QString kNotLoaded = QStringLiteral("Could not load this photo or video. Try again.");
const QString kImageGone = QStringLiteral("This image is no longer available. Open it again.");
const QString kNotCopied = QStringLiteral("Could not copy this image.");
const QString kAttachmentGone = QStringLiteral("This attachment is no longer available. Open it again.");
const QString kNoLocation = QStringLiteral("Choose a local file location for this attachment.");
const QString kNotOpened = QStringLiteral("Could not save the attachment. Check the selected folder.");
constexpr int kWait = SocialServiceBench::kWait;
constexpr qint64 kMiB = 1048576;
// This is 25 * kMiB. The limit is inclusive: fetchResults_data() has a file of exactly this size
// accepted and one of 26214401 bytes refused.
constexpr qint64 kLimit = 26214400;

using Download = BusinessFakeSocialStorage::Download;
using Script = BusinessFakeSocial::Script;
// A pointer to the static helper, so tests can write scripted(...) without the class name. The
// callable passed to it fills in the fields of a Script, and the result goes to fake().script().
const auto scripted = &SocialServiceBench::scripted;

// The least a thread needs here. load() hands the same row over twice, once in the list and once
// as the open thread, so both agree.
QJsonObject threadRow(const QString &id) {
    return {{"id", id}, {"platform", "facebook"}, {"connectionCurrent", true}, {"canReply", true}, {"deleted", false}};
}

// The index belongs to the attachment and need not match its place in the array. The service looks
// attachments up by this value, which actionsThatDoNothing() relies on.
QJsonObject entry(int index, const QString &type, const QString &name) {
    return {{"index", index}, {"type", type}, {"name", name}};
}

// Only the id and the attachments differ between messages. The id is also the middle part of the
// storage and media keys, as in "x1/m1/0".
QJsonObject message(const QString &id, const QJsonArray &attachments) {
    return {{"id", id}, {"senderName", "Ann"}, {"text", "Look"}, {"attachments", attachments}};
}

// A sample with zeros appended up to `size` bytes: its type still shows in its first bytes.
Download padded(const QString &sample, qint64 size) {
    Download download = Download::sample(sample);
    // Appends just the missing bytes, so the body ends up exactly `size` long. For a size below
    // the sample's own length the count would be negative, QByteArray would give an empty array,
    // and the sample would stay whole.
    download.body.append(QByteArray(size - download.body.size(), '\0'));
    return download;
}

// A reply whose body is left as Download creates it. The "empty" row uses it with status 200, the
// error rows with 404, and `location` matters for the redirect row.
Download answer(int status, const QByteArray &type, const QByteArray &location = QByteArray()) {
    Download download;
    download.status = status;
    download.contentType = type;
    download.location = location;
    return download;
}

// Sets or clears the immutable flag, which stops even root from creating a file in the folder.
bool setImmutable(const QString &folder, bool on) {
    // The flag calls need a descriptor of the folder itself, and reading access is enough for
    // them. O_DIRECTORY makes the call fail if the path is not a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    // FS_IOC_SETFLAGS replaces the whole set of flags, so the current ones are read first and a
    // single bit is changed in them. If the reading fails, `ok` is false and the && keeps the
    // second ioctl from writing flags that were never read.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    // False when either ioctl failed, for example on a file system without such flags. The caller
    // then skips its test, because the folder would not be locked.
    return ok;
}
} // namespace

// Lets a Download travel inside a QVariant, which is how QTest carries a row's value from
// addColumn to QFETCH. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace and before its first use.
Q_DECLARE_METATYPE(BusinessFakeSocialStorage::Download)

class TestTolvarSocialServiceMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFetchesOnceAndReusesTheFile();
    void actionsThatDoNothing();
    void thumbnails();
    void thumbnailsRunThreeAtATime();
    void thumbnailOfAnEarlierThreadIsDropped();
    void fetchResults_data();
    void fetchResults();
    void unsafeLinks_data();
    void unsafeLinks();
    void trimKeepsFilesInUse();
    void requestSave_data();
    void requestSave();
    void saveFile();
    void saveIntoUnwritableFolder();
    void copyImage();
    void hiddenMessageFilesStayPrivate();
    void closingTheThreadReleasesFiles();
    void switchingThreadsClearsBusy();

private:
    // Asked of the bench at each call, so this class keeps no pointer of its own across the stop()
    // and start() between tests.
    [[nodiscard]] TolvarSocialService *social() const { return m_bench->social(); }
    [[nodiscard]] BusinessFakeSocial &fake() { return m_bench->fake(); }
    [[nodiscard]] BusinessFakeSocialStorage &storage() { return fake().storage(); }
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    // Maps "thread/message/index" to the local file of a thumbnail, for example "x1/m1/0". An
    // entry appears when the photo has arrived and goes away when its file is trimmed or the
    // thread closes.
    [[nodiscard]] QVariantMap media() const { return state().value("media").toMap(); }
    [[nodiscard]] QString error() const { return state().value("error").toString(); }
    [[nodiscard]] QStringList cachedFiles() const;
    // Thread x1 open with these messages; t3 of the fake listed beside it.
    void load(const QJsonArray &messages);
    // Opens the attachment and waits for its file; empty when none came.
    QUrl open(const QString &messageId, int index = 0);

    // Built once in initTestCase() and shared by all tests; init() and cleanup() start and stop it
    // around each of them.
    std::unique_ptr<SocialServiceBench> m_bench;
};

// If a check fails here, QTest runs none of the test functions, so they may rely on m_bench being
// set.
void TestTolvarSocialServiceMedia::initTestCase() {
    m_bench = std::make_unique<SocialServiceBench>();
    QVERIFY(m_bench->isReady());
}

void TestTolvarSocialServiceMedia::init() {
    // Settings outlive a test, so the group is removed before the service starts; afterwards the
    // service could already have read what an earlier test left there.
    QSettings().remove(QStringLiteral("tolvar/social"));
    QVERIFY(m_bench->start());
    // The tests compare counts such as storage().downloads() with fixed numbers, so the storage
    // has to begin afresh each time.
    storage().reset();
}

void TestTolvarSocialServiceMedia::cleanup() {
    // QTest calls this after a failed test too, so the next init() meets a stopped bench.
    m_bench->stop();
}

QStringList TestTolvarSocialServiceMedia::cachedFiles() const {
    // Files lie directly in a folder named after the scope, not in one for each thread. A folder
    // that does not exist yet gives an empty list, so a check for "no files" also holds before the
    // first download.
    const QDir folder(social()->dataFolder() + '/' + social()->scope());
    return folder.entryList(QDir::Files);
}

void TestTolvarSocialServiceMedia::load(const QJsonArray &messages) {
    // The hook puts the thread and its messages straight into the service, so no list or history
    // has to be asked of the fake first. Counts of "inbox-attachment" requests therefore start
    // with the test's own calls.
    const QJsonObject open = threadRow("x1");
    SocialServiceTestHook::load(*social(), QJsonArray{open, threadRow("t3")}, open, messages);
    // Comes after the hook, so that the state the tests read is built from the messages just
    // loaded.
    social()->updateState();
}

QUrl TestTolvarSocialServiceMedia::open(const QString &messageId, int index) {
    // The spy has to exist before the call: a cached file is reported before attachment() returns,
    // and a spy made later would miss that signal.
    QSignalSpy ready(social(), &TolvarSocialService::previewReady);
    social()->attachment(messageId, index);
    // Waits for the busy flag to drop and not for the signal, so a failed fetch ends the wait at
    // once instead of using up kWait. No signal by then means no file, and the caller gets an
    // empty URL to check.
    if (!TestWait::until([this] { return !state().value("attachmentBusy").toBool(); }, kWait) || ready.isEmpty())
        return QUrl();
    return ready.first().at(0).toUrl();
}

// --- Actions and thumbnails ------------------------------------------------------------------------------

void TestTolvarSocialServiceMedia::openFetchesOnceAndReusesTheFile() {
    load({message("m1", {entry(0, "photo", "holiday.jpg")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    QSignalSpy ready(social(), &TolvarSocialService::previewReady);

    // No event loop runs between this call and the next check, so the service must set its busy
    // flag inside the call and not when the first answer arrives.
    social()->attachment("m1", 0);
    QVERIFY(state().value("attachmentBusy").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, kWait);
    QVERIFY(!state().value("attachmentBusy").toBool());
    const QUrl file = ready.first().at(0).toUrl();
    // The signal carries the file, its type and its name, in this order. The name is the one from
    // the message, not the name the file has in the cache.
    QCOMPARE(ready.first().at(1).toString(), QString("image/jpeg"));
    QCOMPARE(ready.first().at(2).toString(), QString("holiday.jpg"));
    QCOMPARE(state().value("preview").toUrl(), file);
    QCOMPARE(QFileInfo(file.toLocalFile()).path(), social()->dataFolder() + '/' + social()->scope());
    // The suffix is more than decoration: when the file is served from the cache later in this
    // test, its type is derived from it.
    QVERIFY(QFileInfo(file.toLocalFile()).fileName().endsWith(".jpg"));
    // Owner-only, like everything in the application's data folder.
    QCOMPARE(QFile::permissions(file.toLocalFile()) & 0x0077, QFileDevice::Permissions());

    const QList<BusinessFakeSocial::Received> asked = fake().received("inbox-attachment");
    QCOMPARE(asked.size(), 1);
    // The whole list is compared, so order counts and an additional parameter would fail as well.
    // The index travels as text.
    QCOMPARE(asked.first().query, (QList<QPair<QString, QString>>{{"id", "x1"}, {"messageId", "m1"}, {"index", "0"}}));
    // The download carries neither the session's cookie nor its token.
    const BusinessFakeSocialStorage::Upload get = storage().uploads().constLast();
    // The storage records the requests it receives as Upload entries, GET requests included, so
    // the last entry is this download.
    QCOMPARE(get.method, QByteArray("GET"));
    QVERIFY(get.cookie.isEmpty() && get.authorization.isEmpty());

    // From the cache, before the call returns, with the type of its suffix.
    social()->attachment("m1", 0, "open");
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.last().at(0).toUrl(), file);
    QCOMPARE(ready.last().at(1).toString(), QString("image/jpeg"));
    QCOMPARE(fake().received("inbox-attachment").size(), 1);

    // A cached file that vanished is fetched again.
    QVERIFY(QFile::remove(file.toLocalFile()));
    social()->attachment("m1", 0);
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 3, kWait);
    // One request for the first fetch and one for the file that vanished; the cached call in
    // between added none.
    QCOMPARE(fake().received("inbox-attachment").size(), 2);
    // The new download gets another file name, so a URL kept from before does not lead to it.
    QVERIFY(ready.last().at(0).toUrl() != file);
}

void TestTolvarSocialServiceMedia::actionsThatDoNothing() {
    // The message m1 starts at index 1 on purpose. A lookup by position would find "a.jpg" for
    // index 0 and start a fetch; a lookup by the "index" value finds nothing.
    load({message("m1", {entry(1, "photo", "a.jpg"), entry(2, "photo", "b.jpg")}),
          message("m2", {entry(0, "photo", "c.jpg")})});
    storage().serve("x1/m2/0", Download::sample("photo.jpg"));
    QSignalSpy ready(social(), &TolvarSocialService::previewReady);
    QSignalSpy save(social(), &TolvarSocialService::saveReady);

    // No attachment with index 0; an unknown message.
    social()->attachment("m1", 0);
    social()->attachment("m9", 0);
    QVERIFY(!state().value("attachmentBusy").toBool());
    QVERIFY(fake().received("inbox-attachment").isEmpty());

    // An action in other letter case fetches the file and does nothing with it.
    social()->attachment("m2", 0, "Save");
    // Being busy shows that the file is fetched before the action is acted on. "Save" differs from
    // "save", so no action follows. Later tests use the same effect with "fetch", which fills the
    // cache without opening the viewer.
    QVERIFY(state().value("attachmentBusy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!state().value("attachmentBusy").toBool(), kWait);
    QCOMPARE(cachedFiles().size(), 1);
    // Neither the viewer nor the save dialog was asked for, and an unknown action is not reported
    // as an error either.
    QVERIFY(ready.isEmpty() && save.isEmpty());
    QVERIFY(error().isEmpty());
}

void TestTolvarSocialServiceMedia::thumbnails() {
    // Both "photo" and a full type such as "image/png" count as pictures for thumbnails; the
    // "video" entry does not.
    load({message("m1", {entry(0, "photo", "a.jpg"), entry(1, "video", "b.mp4")}),
          message("m2", {entry(0, "image/png", "c.png")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    storage().serve("x1/m1/1", Download::sample("clip.mp4"));

    // A video is never fetched for a thumbnail.
    social()->thumbnail("m1", 1);
    QVERIFY(fake().received("inbox-attachment").isEmpty());

    social()->thumbnail("m1", 0);
    // The second call comes while the first fetch is still running, the one further down when the
    // photo is already there. Neither may ask the server again.
    social()->thumbnail("m1", 0);
    QTRY_VERIFY_WITH_TIMEOUT(media().contains("x1/m1/0"), kWait);
    // This count covers the video as well: a link request for it would have made it two.
    QCOMPARE(fake().received("inbox-attachment").size(), 1);
    QVERIFY(QFileInfo::exists(media().value("x1/m1/0").toUrl().toLocalFile()));
    social()->thumbnail("m1", 0);
    QCOMPARE(fake().received("inbox-attachment").size(), 1);

    // Not even a failed fetch is repeated in the same visit.
    storage().serve("x1/m2/0", answer(404, "image/png"));
    // The server hands out a link as usual and the storage answers 404, so the failure happens in
    // the download. That is why the error is kNotLoaded and the link request still counts.
    social()->thumbnail("m2", 0);
    QTRY_COMPARE_WITH_TIMEOUT(error(), kNotLoaded, kWait);
    social()->thumbnail("m2", 0);
    // One request for m1 and one for m2. The second call for m2 added none, because its key stays
    // marked after the failure.
    QCOMPARE(fake().received("inbox-attachment").size(), 2);
    QVERIFY(!media().contains("x1/m2/0"));
}

void TestTolvarSocialServiceMedia::thumbnailsRunThreeAtATime() {
    QJsonArray messages;
    for (const QString id : {"m1", "m2", "m3", "m4"}) {
        messages.append(message(id, {entry(0, "image", "a.jpg")}));
        storage().serve(QStringLiteral("x1/%1/0").arg(id), Download::sample("photo.jpg"));
    }
    load(messages);
    // Holding exactly three answers keeps three fetches running for as long as the test wants. A
    // fourth request would not be held but answered, and it would show in the count of received
    // requests.
    fake().script("inbox-attachment", scripted([](Script &script) {
                      script.times = 3;
                      script.held = true;
                  }));
    // All four calls are made in one go. Three take the free places and the call for m4 finds
    // none.
    for (const QString id : {"m1", "m2", "m3", "m4"})
        social()->thumbnail(id, 0);
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 3, kWait);
    QCOMPARE(fake().received("inbox-attachment").size(), 3);
    // Returns how many held answers were let go, which confirms that three requests were waiting.
    QCOMPARE(fake().releaseHeld(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(media().size(), 3, kWait);
    // Still three although the places are free again: the call for m4 was turned down and not
    // queued. The page has to call thumbnail() again to get that photo.
    QCOMPARE(fake().received("inbox-attachment").size(), 3);
    QVERIFY(!media().contains("x1/m4/0"));

    // The fourth key was not marked: once the others finished it starts.
    social()->thumbnail("m4", 0);
    QTRY_VERIFY_WITH_TIMEOUT(media().contains("x1/m4/0"), kWait);
}

void TestTolvarSocialServiceMedia::thumbnailOfAnEarlierThreadIsDropped() {
    load({message("m1", {entry(0, "photo", "a.jpg")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    // The held link request keeps the fetch open until the thread has changed.
    fake().script("inbox-attachment", scripted([](Script &script) { script.held = true; }));
    social()->thumbnail("m1", 0);
    // The request must have reached the fake before the thread changes; otherwise the test would
    // not show what happens to a fetch already under way.
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, kWait);
    QCOMPARE(fake().received("inbox-attachment").size(), 1);
    social()->openThread("t3");
    QCOMPARE(fake().releaseHeld(), 1);
    // The fetch ends and keeps its file, but the photo never reaches the other thread's page.
    QTRY_COMPARE_WITH_TIMEOUT(storage().downloads(), 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(cachedFiles().size(), 1, kWait);
    // Media would also be empty while the result is still on its way, so the check waits until
    // nothing is running any more.
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QVERIFY(media().isEmpty());
}

// --- Fetching --------------------------------------------------------------------------------------------

void TestTolvarSocialServiceMedia::fetchResults_data() {
    QTest::addColumn<Download>("download");
    // An empty type marks a row whose fetch has to fail. In the other rows it is the type
    // previewReady must report, in lower case and without parameters.
    QTest::addColumn<QString>("mime");

    // Everything from the semicolon on is dropped before the type is compared, so "image/png;
    // charset=binary" counts as "image/png".
    Download withParameter = Download::sample("picture.png");
    withParameter.contentType = "image/png; charset=binary";
    QTest::newRow("type with a parameter") << withParameter << "image/png";
    Download upperCase = Download::sample("photo.jpg");
    upperCase.contentType = "IMAGE/JPEG";
    QTest::newRow("type in upper case") << upperCase << "image/jpeg";
    QTest::newRow("a video") << Download::sample("clip.mp4") << "video/mp4";
    QTest::newRow("the largest file") << padded("clip.mp4", kLimit) << "video/mp4";

    Download tooLong = Download::sample("photo.jpg");
    // Only the announced length is raised, to 26214401; the body stays the small sample.
    tooLong.announcedLength = kLimit + 1;
    QTest::newRow("Content-Length one byte too many") << tooLong << QString();
    // Without a length in the header the size is known only from the bytes that arrive, so they
    // have to be counted during the download. The last byte is the one too many.
    Download endless = padded("photo.jpg", kLimit + 1);
    endless.unknownLength = true;
    QTest::newRow("no length, one byte too many") << endless << QString();
    Download gif = Download::sample("photo.jpg");
    gif.contentType = "image/gif";
    QTest::newRow("image/gif") << gif << QString();
    // The body is a good JPEG, yet it is refused: the content alone does not make up for a type
    // that is not accepted.
    Download octets = Download::sample("photo.jpg");
    octets.contentType = "application/octet-stream";
    QTest::newRow("application/octet-stream") << octets << QString();
    // Here both the label and the content are of an accepted kind, but they disagree. This row and
    // the next one cover both directions.
    Download mislabelled = Download::sample("picture.png");
    mislabelled.contentType = "image/jpeg";
    QTest::newRow("a PNG labelled JPEG") << mislabelled << QString();
    Download jpegAsPng = Download::sample("photo.jpg");
    jpegAsPng.contentType = "image/png";
    QTest::newRow("a JPEG labelled PNG") << jpegAsPng << QString();
    QTest::newRow("empty") << answer(200, "image/jpeg") << QString();
    QTest::newRow("not found") << answer(404, "text/plain") << QString();
    // Its target would serve a good photo: the redirect is not followed.
    QTest::newRow("a redirect") << answer(302, "text/plain", "@good") << QString();
}

void TestTolvarSocialServiceMedia::fetchResults() {
    QFETCH(Download, download);
    QFETCH(QString, mime);
    load({message("m1", {entry(0, "photo", "a")})});
    // A second, good file that no message refers to. It is the target of the redirect row and
    // unused in the others.
    storage().serve("x1/good/0", Download::sample("photo.jpg"));
    // QTest runs the data function before init(), which resets the storage, so a row cannot hold a
    // real link yet. The marker "@good" is replaced here, once the file is being served.
    if (download.location == "@good")
        download.location = storage().downloadLink("x1/good/0").toEncoded();
    storage().serve("x1/m1/0", download);
    QSignalSpy ready(social(), &TolvarSocialService::previewReady);

    social()->attachment("m1", 0);
    QTRY_VERIFY_WITH_TIMEOUT(!state().value("attachmentBusy").toBool(), kWait);
    // Holds for failing rows too: a failed download is not tried again. In the redirect row,
    // fetching the target would have made it two.
    QCOMPARE(storage().downloads(), 1);
    // A failed fetch leaves no file behind, not even the part that had arrived before the limit
    // was passed.
    if (mime.isEmpty()) {
        QCOMPARE(error(), kNotLoaded);
        QVERIFY(ready.isEmpty());
        QVERIFY(cachedFiles().isEmpty());
        return;
    }
    QVERIFY(error().isEmpty());
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().at(1).toString(), mime);
    QFile file(ready.first().at(0).toUrl().toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole content is compared, which for the largest file means all 26214400 bytes with the
    // appended zeros.
    QCOMPARE(file.readAll(), download.body);
}

void TestTolvarSocialServiceMedia::unsafeLinks_data() {
    QTest::addColumn<QString>("url");
    // The test replaces %1 with the storage's own host, so the host gives no reason to refuse the
    // link. What remains is the scheme, the port or the user info, and the last row has no link at
    // all.
    QTest::newRow("http") << "http://%1/received/x";
    QTest::newRow("port 8443") << "https://%1:8443/received/x";
    QTest::newRow("user info") << "https://user:secret@%1/received/x";
    QTest::newRow("no link") << QString();
}

void TestTolvarSocialServiceMedia::unsafeLinks() {
    QFETCH(QString, url);
    load({message("m1", {entry(0, "photo", "a")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    // Taken from a real link of the fake, so the scripted links differ from it in other parts than
    // the host.
    const QString host = storage().downloadLink("x1/m1/0").host();
    fake().script("inbox-attachment", scripted([&](Script &script) {
                      script.field = "url";
                      // An undefined value stands for a reply without the "url" field, which is a
                      // different case from a field with empty text.
                      script.value = url.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(url.arg(host));
                  }));
    social()->attachment("m1", 0);
    QTRY_VERIFY_WITH_TIMEOUT(!state().value("attachmentBusy").toBool(), kWait);
    QCOMPARE(error(), kUnavailable);
    // The link is judged before anything is sent to the storage. This also explains the message:
    // kUnavailable and not kNotLoaded.
    QCOMPARE(storage().downloads(), 0);
    QVERIFY(cachedFiles().isEmpty());
}

void TestTolvarSocialServiceMedia::trimKeepsFilesInUse() {
    // Oldest first: a draft's file, the previewed file, two files to go and two recent ones, 100 MiB in
    // all (every fetch trims, so no more is ever kept); then 15 MiB more.
    const QList<QPair<QString, qint64>> sizes{{"a", 20 * kMiB}, {"b", 20 * kMiB}, {"c", 10 * kMiB}, {"d", 10 * kMiB},
                                              {"e", 20 * kMiB}, {"g", 20 * kMiB}, {"f", 15 * kMiB}};
    QJsonArray messages;
    for (const auto &[id, size] : sizes) {
        messages.append(message(id, {entry(0, "photo", id)}));
        storage().serve("x1/" + id + "/0", padded("photo.jpg", size));
    }
    load(messages);
    QHash<QString, QUrl> files;
    // The order of these fetches sets the age of the files: b is the oldest, then a, c, d, e and
    // g.
    for (const QString id : {"b", "a"}) {
        files.insert(id, open(id));
        QVERIFY(!files.value(id).isEmpty());
    }
    // Makes b the file of the draft. As the oldest file it would be the first to go if the trim
    // looked at age alone.
    social()->chooseFile(files.value("b"));
    QCOMPARE(state().value("file").toUrl(), files.value("b"));
    // This one is fetched as a thumbnail, so that its entry in media() can be seen to disappear
    // together with the file.
    social()->thumbnail("c", 0);
    QTRY_VERIFY_WITH_TIMEOUT(media().contains("x1/c/0"), kWait);
    files.insert("c", media().value("x1/c/0").toUrl());
    for (const QString id : {"d", "e", "g"}) {
        // "fetch" is not a known action: the file lands in the cache and the viewer is left alone.
        social()->attachment(id, 0, "fetch");
        QTRY_VERIFY_WITH_TIMEOUT(!state().value("attachmentBusy").toBool(), kWait);
    }
    // "a" opened last is the one in the viewer.
    QVERIFY(files.value("a") == open("a"));
    // The sizes add up to 20 + 20 + 10 + 10 + 20 + 20 = 100 MiB. Exactly 100 MiB is still allowed,
    // so all six files are there.
    QCOMPARE(cachedFiles().size(), 6);

    // This brings the cache to 115 MiB. Removing c leaves 105, still too much, and removing d
    // leaves 95. The older a and b are passed over because the viewer and the draft use them.
    social()->attachment("f", 0, "fetch");
    QTRY_VERIFY_WITH_TIMEOUT(!state().value("attachmentBusy").toBool(), kWait);
    qint64 total = 0;
    for (const QString &name : cachedFiles())
        total += QFileInfo(social()->dataFolder() + '/' + social()->scope() + '/' + name).size();
    QVERIFY(total <= 100 * kMiB);
    // Seven files were fetched and two removed, so the trim stops as soon as the total fits.
    QCOMPARE(cachedFiles().size(), 5);
    QVERIFY(QFileInfo::exists(files.value("a").toLocalFile()));
    QVERIFY(QFileInfo::exists(files.value("b").toLocalFile()));
    QVERIFY(!QFileInfo::exists(files.value("c").toLocalFile()));

    // The trimmed photo's thumbnail is gone from the page and comes back at its next call.
    QVERIFY(!media().contains("x1/c/0"));
    // In thumbnails() a key stays marked for the whole visit. The trim has to lift that mark along
    // with the entry, or this call would do nothing and the photo would stay away.
    social()->thumbnail("c", 0);
    QTRY_VERIFY_WITH_TIMEOUT(media().contains("x1/c/0"), kWait);
    QVERIFY(QFileInfo::exists(media().value("x1/c/0").toUrl().toLocalFile()));
}

// --- Saving and copying ----------------------------------------------------------------------------------

void TestTolvarSocialServiceMedia::requestSave_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggestion");
    // "Attachment" is treated like a missing name. The suggestion then comes from the kind of
    // file: "video" or "image" with the suffix of its type.
    QTest::newRow("Attachment, a video") << "clip.mp4"
                                         << "Attachment"
                                         << "video.mp4";
    QTest::newRow("Attachment, a picture") << "picture.png"
                                           << "Attachment"
                                           << "image.png";
    QTest::newRow("empty, a video") << "clip.mp4"
                                    << ""
                                    << "video.mp4";
    // A name of nothing but blanks counts as empty.
    QTest::newRow("blanks, a picture") << "picture.png"
                                       << "   "
                                       << "image.png";
    // Everything up to the last slash is dropped, which leaves "b:c?.jpg". Then ':' and '?' each
    // become an underscore: "b_c_.jpg".
    QTest::newRow("folders and reserved characters") << "photo.jpg"
                                                     << "a/b:c?.jpg"
                                                     << "b_c_.jpg";
    // The tab and the character \x01 each become one underscore. The escape ends before the z,
    // which is no hex digit. The result has no suffix, so ".jpg" is added.
    QTest::newRow("control characters") << "photo.jpg"
                                        << "x\ty\x01z"
                                        << "x_y_z.jpg";
    QTest::newRow("no suffix") << "photo.jpg"
                               << "holiday"
                               << "holiday.jpg";
    // A suffix that is already there is kept, even if it does not match the type of the file.
    QTest::newRow("another suffix") << "photo.jpg"
                                    << "report.pdf"
                                    << "report.pdf";
    // Nothing is left after the last slash, so this falls back to the default name like an empty
    // one.
    QTest::newRow("only a folder") << "picture.png"
                                   << "../"
                                   << "image.png";
}

void TestTolvarSocialServiceMedia::requestSave() {
    QFETCH(QString, sample);
    QFETCH(QString, name);
    QFETCH(QString, suggestion);
    // The same name goes into the message and into requestSave(), so the direct call and the
    // attachment's save action must come to the same suggestion.
    load({message("m1", {entry(0, "photo", name)})});
    storage().serve("x1/m1/0", Download::sample(sample));
    const QUrl file = open("m1");
    QVERIFY(!file.isEmpty());
    QSignalSpy save(social(), &TolvarSocialService::saveReady);

    social()->requestSave(file, name);
    QCOMPARE(save.size(), 1);
    QCOMPARE(save.first().at(0).toUrl(), file);
    const QString folder = social()->dataFolder() + "/Saved images";
    QCOMPARE(save.first().at(1).toUrl(), QUrl::fromLocalFile(folder + '/' + suggestion));
    // The folder suggested to the user exists by the time the signal has been sent.
    QVERIFY(QFileInfo(folder).isDir());

    // The save action of the attachment asks the same.
    social()->attachment("m1", 0, "save");
    // The file is already cached, so the action runs inside the call and no waiting is needed.
    QCOMPARE(save.size(), 2);
    QCOMPARE(save.last().at(1).toUrl(), QUrl::fromLocalFile(folder + '/' + suggestion));
}

void TestTolvarSocialServiceMedia::saveFile() {
    load({message("m1", {entry(0, "photo", "a")})});
    storage().serve("x1/m1/0", padded("photo.jpg", 200000));
    const QUrl file = open("m1");
    QVERIFY(!file.isEmpty());
    QTemporaryDir target;
    const QString destination = target.filePath("copy.jpg");

    social()->saveFile(file, QUrl::fromLocalFile(destination));
    // The copy is finished when saveFile() returns, so the error and the file can be checked at
    // once.
    QVERIFY(error().isEmpty());
    QFile copy(destination);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), padded("photo.jpg", 200000).body);
    copy.close();

    // Onto itself: nothing, and nothing reported.
    social()->saveFile(file, file);
    QVERIFY(error().isEmpty());
    // Opening the target for writing first would have emptied the source. The size of 200000 bytes
    // shows that the file was left alone.
    QCOMPARE(QFileInfo(file.toLocalFile()).size(), 200000);

    // An empty source makes an empty file.
    QVERIFY(QFile::resize(file.toLocalFile(), 0));
    // The destination still holds the earlier copy, so a size of 0 afterwards shows that the old
    // content was replaced and an empty source is not taken for an error.
    social()->saveFile(file, QUrl::fromLocalFile(destination));
    QVERIFY(error().isEmpty());
    QCOMPARE(QFileInfo(destination).size(), 0);

    // Files outside the cache and places that are no local files.
    QFile outside(target.filePath("outside.jpg"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The destination is a valid one here, so the refusal is due to the source alone.
    social()->saveFile(QUrl::fromLocalFile(outside.fileName()), QUrl::fromLocalFile(target.filePath("x.jpg")));
    QCOMPARE(error(), kNoLocation);
    // Both refusals use the same text. Without clearing it, the next check would pass on the
    // message left over from this one.
    social()->clearError();
    // The reverse case: a good source from the cache and a destination that is no local file.
    social()->saveFile(file, QUrl("https://example.com/x.jpg"));
    QCOMPARE(error(), kNoLocation);
    QVERIFY(!QFileInfo::exists(target.filePath("x.jpg")));
}

void TestTolvarSocialServiceMedia::saveIntoUnwritableFolder() {
    load({message("m1", {entry(0, "photo", "a")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    const QUrl file = open("m1");
    QVERIFY(!file.isEmpty());
    QTemporaryDir target;
    const QString folder = target.filePath("locked");
    QVERIFY(QDir().mkpath(folder));
    QFile existing(folder + "/copy.jpg");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // Written before the folder is locked, because afterwards no file could be created in it. The
    // content shows at the end whether the failed save touched the file.
    existing.write("keep me");
    existing.close();
    // Takes away the right to create files in the folder but keeps the right to enter it. The file
    // inside stays writable, so the save fails because it needs a new file in the folder and not
    // because of the file itself.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permission bits do not stop root, so a test run as root needs the immutable flag as well.
    const bool immutable = ::geteuid() == 0;
    if (immutable && !setImmutable(folder, true))
        QSKIP("This file system cannot lock a folder against root");
    // Runs on every way out from here on, including a failed check, which returns early. It is
    // declared after `target` and so runs before that folder is deleted. The immutable flag goes
    // first, since permissions of an immutable folder cannot be changed.
    const auto unlock = qScopeGuard([&] {
        if (immutable)
            setImmutable(folder, false);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    social()->saveFile(file, QUrl::fromLocalFile(existing.fileName()));
    QCOMPARE(error(), kNotOpened);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void TestTolvarSocialServiceMedia::copyImage() {
    load({message("m1", {entry(0, "photo", "a")}), message("m2", {entry(0, "video", "b")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    storage().serve("x1/m2/0", Download::sample("clip.mp4"));
    const QUrl photo = open("m1");
    const QUrl video = open("m2");
    QVERIFY(!photo.isEmpty() && !video.isEmpty());

    // Emptied first, so that the image found afterwards can only come from the copy action.
    QGuiApplication::clipboard()->clear();
    social()->attachment("m1", 0, "copy");
    QVERIFY(error().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QImage(photo.toLocalFile()).size());

    // The video belongs to a loaded message and lies in the cache, so access to it is granted; it
    // fails because it cannot be read as an image.
    social()->copyImage(video);
    QCOMPARE(error(), kNotCopied);
    // The opposite case: a perfectly readable photo that is not in the cache. It is refused with
    // another text, which shows that the place of the file is checked and not just its content.
    social()->copyImage(QUrl::fromLocalFile(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/photo.jpg")));
    QCOMPARE(error(), kImageGone);
}

void TestTolvarSocialServiceMedia::hiddenMessageFilesStayPrivate() {
    load({message("m1", {entry(0, "photo", "a")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    const QUrl file = open("m1");
    QVERIFY(!file.isEmpty());
    // The message is hidden after its file was cached. The file still has its URL, so each action
    // has to check whether the message may still be used.
    social()->storeHiddenMessages("x1", {"m1"});
    QSignalSpy save(social(), &TolvarSocialService::saveReady);
    QTemporaryDir target;

    social()->copyImage(file);
    // The three actions refuse with three different texts, so each check proves its own call
    // without clearing the error in between.
    QCOMPARE(error(), kImageGone);
    social()->requestSave(file, "a.jpg");
    QCOMPARE(error(), kAttachmentGone);
    social()->saveFile(file, QUrl::fromLocalFile(target.filePath("a.jpg")));
    QCOMPARE(error(), kNoLocation);
    QVERIFY(save.isEmpty());
    QVERIFY(!QFileInfo::exists(target.filePath("a.jpg")));
}

// --- The open thread -------------------------------------------------------------------------------------

void TestTolvarSocialServiceMedia::closingTheThreadReleasesFiles() {
    load({message("m1", {entry(0, "photo", "a")}), message("m2", {entry(0, "photo", "b")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    storage().serve("x1/m2/0", Download::sample("picture.png"));
    // One file is held by the viewer and the other by a thumbnail, so closing the thread has to
    // release both kinds.
    QVERIFY(!open("m1").isEmpty());
    social()->thumbnail("m2", 0);
    QTRY_VERIFY_WITH_TIMEOUT(media().contains("x1/m2/0"), kWait);
    QCOMPARE(cachedFiles().size(), 2);

    // Opening another thread keeps the files; closing the thread deletes them.
    social()->openThread("t3");
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    QCOMPARE(cachedFiles().size(), 2);
    // The thread open at this point is t3, yet the files fetched for x1 are deleted too. All of it
    // happens inside the call.
    social()->reportFailure(404);
    QVERIFY(cachedFiles().isEmpty());
    QVERIFY(media().isEmpty());
    QVERIFY(!state().contains("preview"));
}

void TestTolvarSocialServiceMedia::switchingThreadsClearsBusy() {
    load({message("m1", {entry(0, "photo", "a")})});
    storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    fake().script("inbox-attachment", scripted([](Script &script) { script.held = true; }));
    QSignalSpy ready(social(), &TolvarSocialService::previewReady);

    social()->attachment("m1", 0);
    QVERIFY(state().value("attachmentBusy").toBool());
    // The link request is still without an answer. The switch itself must clear the flag, or the
    // new thread would stay blocked by a fetch it did not start.
    social()->openThread("t3");
    QVERIFY(!state().value("attachmentBusy").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(fake().heldCount(), 1, kWait);
    QCOMPARE(fake().releaseHeld(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(storage().downloads(), 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_bench->idle(), kWait);
    // The left fetch runs to its end and its file is kept for later use, as with thumbnails. Only
    // the report to the page is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(cachedFiles().size(), 1, kWait);
    QVERIFY(!state().value("attachmentBusy").toBool());
    QVERIFY(ready.isEmpty());

    // Likewise when the thread closes mid-download.
    SocialServiceTestHook::load(*social(), QJsonArray{threadRow("x1")}, threadRow("x1"),
                                {message("m2", {entry(0, "photo", "b")})});
    storage().serve("x1/m2/0", Download::sample("photo.jpg"));
    fake().script("inbox-attachment", scripted([](Script &script) { script.held = true; }));
    // Its link request stays held to the end of the test, so the flag can only be cleared by the
    // closing of the thread and not by an answer.
    social()->attachment("m2", 0);
    QVERIFY(state().value("attachmentBusy").toBool());
    social()->reportFailure(404);
    QVERIFY(!state().value("attachmentBusy").toBool());
}

// The class with Q_OBJECT is defined in this .cpp, so the meta-object code that moc generates for
// it has to be included here, after the definition.
TOLVAR_TEST_MAIN(TestTolvarSocialServiceMedia)
#include "tst_TolvarSocialServiceMedia.moc"
