// The live chat as the page uses it, against the local fake of the portal: choosing reply files, what the page
// sees of received attachments, and the operator's presence, transfer, resolve, mute and notification preferences.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "desktop/DesktopLock.hpp"
#include "service/TolvarService.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

namespace {
const QString kOpen = LiveChatBench::kOpen;
const QString kSiteA = LiveChatBench::kSiteA;
// The same text answers both ends of the size rule: a file of 0 bytes and a file above kLargest.
const QString kSizeText = QStringLiteral("Choose PNG, JPEG, WebP or PDF files up to 5 MB each.");
const QString kTypeText = QStringLiteral("This website does not support that attachment type.");
const QString kLoadText = QStringLiteral("Could not load this attachment. Try again.");
// 5 * 1024 * 1024 bytes, the largest size still accepted. The "5 MB" in kSizeText means this
// number, so a file of 5242880 bytes passes and one of 5242881 does not.
constexpr qint64 kLargest = 5242880;
using NamedFiles = QList<QPair<QString, QByteArray>>;
} // namespace

// Qt Test runs the private slots in the order of their declaration. init() and cleanup() go around
// each test function, and for chooseFiles() around each data row, so a test must not count on what
// another one left behind. Q_OBJECT in a .cpp file needs the .moc include at the end.
class TestTolvarLiveChatMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chooseFiles_data();
    void chooseFiles();
    void attachmentsReachThePage();

    void away();
    void heartbeatFailures();
    void actions();
    void assignAnswered404ClosesTheConversation();
    void mute();
    void muteThatCannotBeSaved();
    void sitePreferences();

private:
    bool openWith(const QJsonArray &messages);
    [[nodiscard]] TolvarLiveChatService *liveChat() const { return m_bench->liveChat(); }
    // Asks the bench anew on each call, which is what lets the QTRY_ macros poll an expression
    // built on it. A map kept in a variable would not change while they wait.
    [[nodiscard]] QVariantMap state() const { return m_bench->state(); }
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench->portal(); }
    // Only meaningful while signed in: after a sign-out the scope is empty, and the path would
    // lose its middle folder.
    [[nodiscard]] QString mediaFolder() const {
        return liveChat()->dataFolder() + '/' + liveChat()->scope() + "/media";
    }
    [[nodiscard]] QString write(const QString &name, const QByteArray &content);

    // Built once in initTestCase() and shared by all tests; reset() before and tearDown() after
    // each one separate them.
    std::unique_ptr<LiveChatBench> m_bench;
    // Lives as long as the test object, so files of earlier rows stay in it. A row that uses a
    // name again overwrites the file.
    QTemporaryDir m_files;
};

void TestTolvarLiveChatMedia::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
    QVERIFY(m_files.isValid());
}

void TestTolvarLiveChatMedia::init() {
    m_bench->reset();
}

void TestTolvarLiveChatMedia::cleanup() {
    m_bench->tearDown();
}

// The messages are set at the portal before the sign-in, so that they are there when the
// conversation loads. False when the sign-in or the opening fails; after a failed sign-in nothing
// is opened.
bool TestTolvarLiveChatMedia::openWith(const QJsonArray &messages) {
    portal().setMessages(kOpen, messages);
    return m_bench->signIn() && m_bench->open(kOpen);
}

// Returns the full path, or an empty string when the file cannot be opened or fully written.
// WriteOnly truncates, so a second call with the same name replaces the content and returns the
// same path. The file is closed, and its buffer flushed, when the function returns.
QString TestTolvarLiveChatMedia::write(const QString &name, const QByteArray &content) {
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// --- Reply files --------------------------------------------------------------------------------------

void TestTolvarLiveChatMedia::chooseFiles_data() {
    // An empty error means that the choice is accepted. The mimes are those of the whole draft
    // afterwards, with the files chosen before included, so a refused row lists just those.
    QTest::addColumn<int>("chosenBefore");
    QTest::addColumn<NamedFiles>("files");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("mimes");
    const QByteArray image = LiveChatBench::png();
    // The content decides the type, not the ending of the name.
    QTest::newRow("a PNG named .pdf is a PNG")
        << 0 << NamedFiles{{"shot.pdf", image}} << QString() << QStringList{"image/png"};
    QTest::newRow("text named .png") << 0 << NamedFiles{{"notes.png", "just text\n"}} << kTypeText << QStringList();
    QTest::newRow("0 bytes") << 0 << NamedFiles{{"empty.png", QByteArray()}} << kSizeText << QStringList();
    // The picture is padded with zero bytes to exactly kLargest, so its start still shows a PNG
    // while the size sits on the limit.
    QTest::newRow("5 MiB passes") << 0 << NamedFiles{{"big.png", image + QByteArray(kLargest - image.size(), 0)}}
                                  << QString() << QStringList{"image/png"};
    // 5242881 bytes in all: the same padding, one zero byte longer.
    QTest::newRow("one byte more") << 0 << NamedFiles{{"huge.png", image + QByteArray(kLargest + 1 - image.size(), 0)}}
                                   << kSizeText << QStringList();
    NamedFiles eight;
    for (int i = 0; i < 8; ++i)
        eight.append({QStringLiteral("more%1.pdf").arg(i), LiveChatBench::pdf()});
    // 3 + 8 = 11 is over the limit of 10. None of the eight is taken, not even the seven that
    // would fit.
    QTest::newRow("8 onto 3") << 3 << eight << QString("Choose up to 10 attachments.")
                              << QStringList{"image/png", "image/png", "image/png"};
    // Both entries are written to the same path and so give the same URL. The first one is not
    // kept either.
    QTest::newRow("one file twice") << 0 << NamedFiles{{"twice.png", image}, {"twice.png", image}}
                                    << QString("This file is already selected.") << QStringList();
    // The PDF alone would pass, but the text file after it refuses the whole call, and the draft
    // stays at the one PNG from before.
    QTest::newRow("a refusal keeps all of the call out")
        << 1 << NamedFiles{{"fine.pdf", LiveChatBench::pdf()}, {"bad.png", "text"}} << kTypeText
        << QStringList{"image/png"};
}

void TestTolvarLiveChatMedia::chooseFiles() {
    QFETCH(int, chosenBefore);
    QFETCH(NamedFiles, files);
    QFETCH(QString, error);
    QFETCH(QStringList, mimes);
    QVERIFY(openWith({}));
    QList<QUrl> before;
    // Each file has its own name and its own argument, before0.png with 8, before1.png with 9, so
    // they do not count as one file chosen twice.
    for (int i = 0; i < chosenBefore; ++i)
        before.append(QUrl::fromLocalFile(write(QStringLiteral("before%1.png").arg(i), LiveChatBench::png(8 + i))));
    if (!before.isEmpty())
        liveChat()->chooseFiles(before);
    QList<QUrl> urls;
    for (const auto &[name, content] : files)
        urls.append(QUrl::fromLocalFile(write(name, content)));
    // All files go in one call, since the rows expect a call to be taken or refused as a whole.
    liveChat()->chooseFiles(urls);
    QCOMPARE(state().value("error").toString(), error);
    QStringList chosen;
    for (const QVariant &file : state().value("draftFiles").toList())
        chosen.append(file.toMap().value("mime").toString());
    QCOMPARE(chosen, mimes);

    // Nothing changes while a reply waits in the outbox.
    if (!error.isEmpty())
        return;
    // The failure must be queued before send(). It ends the sending but leaves the reply pending,
    // which is the condition the rest of the test needs.
    portal().answerNext("send", ServiceBench::json(500, R"({"success": false})"));
    liveChat()->send();
    QTRY_VERIFY(!state().value("sending").toBool());
    QVERIFY(state().value("pending").toBool());
    const QVariantList draft = state().value("draftFiles").toList();
    // The rows that get here have one file in the draft, so neither the limit of 10 nor the type
    // stands in the way of this PDF; the pending reply does.
    liveChat()->chooseFile(QUrl::fromLocalFile(write("late.pdf", LiveChatBench::pdf())));
    liveChat()->removeFileAt(0);
    QCOMPARE(state().value("draftFiles").toList(), draft);
}

// --- Received attachments -----------------------------------------------------------------------------

// What the page sees of the attachment part: its cache in the scope's folder, the cached files in the state's
// "media", its signals, and its error text as the page's error. The part's own rules are tested with the part.
void TestTolvarLiveChatMedia::attachmentsReachThePage() {
    portal().setFile("photo.png", LiveChatBench::png());
    // PDF bytes under a PNG name, and the message below declares image/png as well. This mismatch
    // is what makes the second attachment fail to load.
    portal().setFile("x.png", LiveChatBench::pdf());
    QVERIFY(
        openWith({LiveChatBench::withAttachments(1, {{LiveChatBench::fileLink("photo.png"), "image/png", "photo.png"},
                                                     {LiveChatBench::fileLink("x.png"), "image/png", "x.png"}})}));
    // The spies must exist before attachment() is called, or a signal could be missed.
    QSignalSpy previews(liveChat(), &TolvarLiveChatService::previewReady);
    QSignalSpy saves(liveChat(), &TolvarLiveChatService::saveReady);
    liveChat()->attachment("1", 0);
    QTRY_COMPARE(previews.size(), 1);
    const QUrl image = previews.first().at(0).toUrl();
    QCOMPARE(QFileInfo(image.toLocalFile()).path(), mediaFolder());
    // The key is the message id and the index of the attachment: "1:0" is the first attachment of
    // message 1.
    QCOMPARE(state().value("media").toMap().value("1:0").toUrl(), image);
    liveChat()->attachment("1", 0, "save");
    // No waiting here: the file is already cached, so the signal comes before attachment()
    // returns, with the same URL as the preview.
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().at(0).toUrl(), image);

    liveChat()->attachment("1", 1);
    QTRY_COMPARE(state().value("error").toString(), kLoadText);
    // The failed attachment leaves no "1:1" entry, and the one loaded before it stays.
    QCOMPARE(state().value("media").toMap().keys(), QStringList{"1:0"});

    // The conversation closed, its cache is gone.
    liveChat()->closeThread();
    QVERIFY(state().value("media").toMap().isEmpty());
    QVERIFY(!QFile::exists(image.toLocalFile()));
}

// --- Presence, actions and preferences ----------------------------------------------------------------

void TestTolvarLiveChatMedia::away() {
    QVERIFY(m_bench->signIn());
    QVERIFY(m_bench->onScreen());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QTRY_VERIFY(m_bench->settled());
    // Only after the bench has settled, or a late presence request from the sign-in would be
    // counted below.
    portal().clearCalls();
    liveChat()->setAway(true);
    // The repeated value sends nothing, hence the single request expected below.
    liveChat()->setAway(true);
    QTRY_COMPARE(state().value("presence").toString(), QString("away"));
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(portal().calls("presence").size(), 1);
    QCOMPARE(portal().calls("presence").first().body.value("status").toString(), QString("away"));
    QVERIFY(state().value("away").toBool());
    liveChat()->setAway(false);
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QCOMPARE(portal().calls("presence").size(), 2);
}

void TestTolvarLiveChatMedia::heartbeatFailures() {
    QVERIFY(m_bench->signIn());
    QVERIFY(m_bench->onScreen());
    QTRY_COMPARE(state().value("presence").toString(), QString("available"));
    QTRY_VERIFY(m_bench->settled());
    // A server error is silent; the presence stays as confirmed.
    portal().failNext("presence", 500);
    // The request fails, so "away" is never confirmed and the state still says "available".
    liveChat()->setAway(true);
    QTRY_VERIFY(m_bench->settled());
    QCOMPARE(state().value("presence").toString(), QString("available"));
    QVERIFY(state().value("error").toString().isEmpty());
    QVERIFY(state().value("ready").toBool());

    portal().failNext("presence", 403);
    // A repeated value sends nothing, so the switch goes back and forth: at least one of the two
    // calls is a change and meets the 403.
    liveChat()->setAway(false);
    liveChat()->setAway(true);
    // Unlike the 500 above, a 403 takes the live chat out of its ready state and shows an error.
    QTRY_VERIFY(!state().value("ready").toBool());
    QCOMPARE(state().value("error").toString(), QString("Live Chat access is unavailable for this account."));
}

void TestTolvarLiveChatMedia::actions() {
    // Bo with the id 12 is the only agent, which decides below which assignments are accepted.
    portal().setAvailability({{"agents", QJsonArray{QJsonObject{{"id", 12}, {"name", "Bo"}, {"status", "online"}}}}});
    QVERIFY(openWith({LiveChatBench::message(1)}));
    QTRY_COMPARE(state().value("availability").toMap().value("agents").toList().size(), 1);
    QCOMPARE(portal().calls("availability").last().item("siteId"), kSiteA);

    // An invalid QVariant stands for nobody and is sent as a JSON null, not left out of the body.
    liveChat()->assign(QVariant());
    QTRY_COMPARE(portal().calls("assign").size(), 1);
    QCOMPARE(portal().calls("assign").first().body, (QJsonObject{{"id", kOpen}, {"actorId", QJsonValue::Null}}));
    QTRY_VERIFY(!state().value("actionBusy").toBool());
    QTRY_VERIFY(m_bench->settled());

    // All three are refused before a request starts: 99 is not a listed agent, "twelve" is not a
    // number, and the status is matched with its case. So actionBusy is still false right after
    // them.
    liveChat()->assign(99);
    liveChat()->assign("twelve");
    liveChat()->setStatus("Resolved");
    QVERIFY(!state().value("actionBusy").toBool());
    // The id may come as text; the request below carries the number 12.
    liveChat()->assign("12");
    QVERIFY(state().value("actionBusy").toBool());
    // One action at a time.
    liveChat()->setStatus("resolved");
    QTRY_VERIFY(!state().value("actionBusy").toBool());
    // The null assignment and the 12. The refused ones never reached the portal, and the status
    // set meanwhile was dropped, not queued for later.
    QCOMPARE(portal().calls("assign").size(), 2);
    QCOMPARE(portal().calls("assign").last().body.value("actorId"), QJsonValue(12));
    QVERIFY(portal().calls("status").isEmpty());

    // The same call as the one dropped above, accepted now that no action is running.
    liveChat()->setStatus("resolved");
    QTRY_COMPARE(state().value("thread").toMap().value("status").toString(), QString("resolved"));
    QCOMPARE(portal().calls("status").size(), 1);
}

void TestTolvarLiveChatMedia::assignAnswered404ClosesTheConversation() {
    QVERIFY(openWith({LiveChatBench::message(1)}));
    portal().failNext("assign", 404);
    liveChat()->assign(QVariant());
    QTRY_VERIFY(liveChat()->threadId().isEmpty());
    QCOMPARE(state().value("error").toString(), QString("This website or conversation is no longer available."));
    QCOMPARE(state().value("threads").toList().size(), 1);
}

void TestTolvarLiveChatMedia::mute() {
    QVERIFY(openWith({}));
    liveChat()->setMuted(true);
    QVERIFY(state().value("muted").toBool());
    const QString file = liveChat()->dataFolder() + '/' + liveChat()->scope() + "/preferences.ini";
    // The muted conversations are kept as a list of ids. toStringList() also covers a list of one,
    // which an ini file stores as a plain string.
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("muted").toStringList(), QStringList{kOpen});

    // Signed out and in again, the conversation is still muted.
    const QString scope = liveChat()->scope();
    m_bench->service().signOut();
    // The scope is empty once signed out, which is why it was copied before. The same scope after
    // the new sign-in means the same folder, and so the same preferences.ini.
    QTRY_VERIFY(liveChat()->scope().isEmpty());
    QVERIFY(m_bench->signIn());
    QCOMPARE(liveChat()->scope(), scope);
    QVERIFY(m_bench->open(kOpen));
    QVERIFY(state().value("muted").toBool());
    liveChat()->setMuted(false);
    QVERIFY(!state().value("muted").toBool());
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("muted").toStringList(), QStringList());
}

void TestTolvarLiveChatMedia::muteThatCannotBeSaved() {
    QVERIFY(openWith({}));
    // A folder where the file must be: no write succeeds, not even as root.
    QVERIFY(QDir().mkpath(liveChat()->dataFolder() + '/' + liveChat()->scope() + "/preferences.ini"));
    liveChat()->setMuted(true);
    // The switch does not stay on when the file cannot be written, so the page never shows a mute
    // that would be lost.
    QVERIFY(!state().value("muted").toBool());
    QCOMPARE(state().value("error").toString(), QString("Could not save this setting on this computer."));
}

void TestTolvarLiveChatMedia::sitePreferences() {
    QVERIFY(m_bench->signIn());
    QTRY_VERIFY(m_bench->settled());
    // Counted once nothing is under way, so that one more load can only come from the calls below.
    const int siteLoads = portal().calls("sites").size();
    // This id is not one of the account's sites: no request goes out, and the count of 1 below
    // belongs to kSiteA.
    liveChat()->preferences("00000000-0000-0000-0000-000000000000", false, true);
    liveChat()->preferences(kSiteA, false, true);
    // An accepted change is followed by one new load of the sites.
    QTRY_COMPARE(portal().calls("sites").size(), siteLoads + 1);
    QCOMPARE(portal().calls("preferences").size(), 1);
    QCOMPARE(portal().calls("preferences").first().body,
             (QJsonObject{{"siteId", kSiteA}, {"push", false}, {"email", true}}));
    QTRY_VERIFY(m_bench->settled());
    const QVariantList rows = state().value("preferences").toList();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const QVariant &entry) { return entry.toMap().value("siteId") == kSiteA; });
    // Must come before the row is read: QVERIFY leaves the test here, and end() may not be
    // dereferenced.
    QVERIFY(row != rows.end());
    QVERIFY(!row->toMap().value("push").toBool());
}

TOLVAR_TEST_MAIN(TestTolvarLiveChatMedia)
#include "tst_TolvarLiveChatMedia.moc"
