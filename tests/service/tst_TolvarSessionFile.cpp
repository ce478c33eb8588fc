// The remembered sign-in: the protected session file, its marker, the restore at start and the reset
// of the service at sign-out.
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "service/SessionFile.hpp"
#include "service/TolvarService.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "support/SecretScan.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include <vorlane/Core.hpp>

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kProvisioningPath = QStringLiteral("/app/api/v2/provisioning");
const QString kRefreshPath = QStringLiteral("/app/api/v2/auth/refresh");
const QString kProfilePath = QStringLiteral("/app/api/v2/me");
// The three notices are compared word for word with the service's sessionNotice property, so a
// change of wording has to be made in both places. This one follows a failed save.
const QString kNotSaved =
    QStringLiteral("Your sign-in could not be saved securely. You may need to sign in again after closing Zarnith.");
// Expected when the session file resists deletion but the marker against restoring could still be
// set.
const QString kNotRemoved =
    QStringLiteral("You are signed out. The saved sign-in could not be removed; automatic sign-in is disabled.");
// Expected when the marker itself could not be stored.
const QString kNotDisabled =
    QStringLiteral("Saved sign-in could not be disabled. Check access to your profile folder before closing Zarnith.");

// Reads through the property system by name. An unknown name yields an empty text instead of an
// error, so a misspelt property would satisfy a comparison with QString().
QString text(const TolvarService &service, const char *name) {
    return service.property(name).toString();
}

// Reads the marker that blocks the restore at start. A missing key counts as false, so a profile
// without the marker may restore a saved session.
bool restoreDisabled() {
    return QSettings().value(sessionRestoreKey(), false).toBool();
}

// lstat looks at the entry itself and does not follow a symbolic link. The mask drops the file
// type bits, and a failed call gives 0, which matches none of the expected modes, so a missing
// file fails the comparison.
mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The session with a padding member that makes its compact JSON exactly `size` bytes long.
QJsonObject paddedTo(QJsonObject session, qsizetype size) {
    // The empty member goes in first so that the measured base already includes its key, quotes
    // and comma. Only the value's length is then missing.
    session.insert(QStringLiteral("padding"), QString());
    const qsizetype base = QJsonDocument(session).toJson(QJsonDocument::Compact).size();
    // Each "p" takes one byte in JSON and needs no escaping. With a base of 900 bytes and a size
    // of 1048576, 1047676 letters are inserted. The size must not be smaller than the base.
    session.insert(QStringLiteral("padding"), QString(size - base, QLatin1Char('p')));
    return session;
}
} // namespace

// One bench, with its fake server and core, serves the whole run, while each test row gets its own
// service. What passes from one service to the next is what lies in the data folder: the session
// file and the marker in the settings.
class TestTolvarSessionFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rememberedSignInIsRestoredAfterARestart();
    void signInNotRememberedIsNotRestored();
    void sessionSize_data();
    void sessionSize();
    void sessionFileNotWritable();
    void tokenRefreshSavesTheSessionAgain();
    void savedSessionsNotRestored_data();
    void savedSessionsNotRestored();
    void filesAreOwnerOnlyAndHoldNoSecret();
    void destroyingTheServiceWaitsForQueuedJobs();
    void signOutWhileRequestsAreInFlight();
    void signOutWithAnUndeletableSessionFile();
    void signOutWhenTheMarkerCannotBeSaved();

private:
    // A service as at the next start of the application, on the same data folder.
    void restart();
    [[nodiscard]] QString dataDir() const { return m_bench->core().environment().dataDir(); }

    // Declared before the service and therefore destroyed after it, since the service is made by
    // the bench.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
    // A signed-in session kept for reference. Tests compare tokens with it or change a copy of it
    // to write session files by hand.
    QJsonObject m_demoSession;
    // Noted once at the start, because one test replaces this file with a folder and cleanup has
    // to find it again.
    QString m_settingsFile;
};

// Signs in once with a local service to obtain a genuine session. It is copied before signOut,
// which empties the service's own session.
void TestTolvarSessionFile::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    auto service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*service));
    m_demoSession = service->session();
    service->signOut();
    m_settingsFile = QSettings().fileName();
}

// The session file and the marker have to go before makeService, because a new service looks for a
// saved session as soon as it is made. Left in place, they would start a restore or block one in
// the next test.
void TestTolvarSessionFile::init() {
    m_bench->reset();
    QFile::remove(sessionFilePath());
    QSettings().remove(sessionRestoreKey());
    m_service = m_bench->makeService();
}

// The service is released first so that it no longer uses the paths. Some tests put a folder where
// a file belongs; QFile::remove in init does not delete folders, so without this step the obstacle
// would stay for the following tests.
void TestTolvarSessionFile::cleanup() {
    m_service.reset();
    if (QFileInfo(m_settingsFile).isDir())
        QDir(m_settingsFile).removeRecursively();
    if (QFileInfo(sessionFilePath()).isDir())
        QDir(sessionFilePath()).removeRecursively();
}

// Unlike init, this leaves the session file and the marker alone. The old service is destroyed
// before the new one is made, so the two do not work on the same files at once.
void TestTolvarSessionFile::restart() {
    m_service.reset();
    m_bench->reset();
    m_service = m_bench->makeService();
}

void TestTolvarSessionFile::rememberedSignInIsRestoredAfterARestart() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QVERIFY(QFileInfo::exists(sessionFilePath()));
    QCOMPARE(restoreDisabled(), false);
    QCOMPARE(text(*m_service, "sessionNotice"), QString());

    restart();
    // Already true without running the event loop: the new service has found the file and begun
    // the restore while it was being made.
    QVERIFY(m_service->property("busy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    // A restored session is not simply taken as valid; the service asks for the provisioning data
    // again before it counts as signed in.
    QCOMPARE(m_bench->server().requests(kProvisioningPath).size() >= 1, true);
    // The restore keeps the saved tokens. A token refresh on the way would have changed them, as
    // tokenRefreshSavesTheSessionAgain shows.
    QCOMPARE(m_service->session().value("tokens"), m_demoSession.value("tokens"));
    QVERIFY(m_service->isSignInRemembered());
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));

    // Signed out: the file goes and the next start restores nothing.
    m_service->signOut();
    QVERIFY(!QFileInfo::exists(sessionFilePath()));
    QCOMPARE(restoreDisabled(), true);
    restart();
    // Checked at once, as busy was above: with the marker set and the file gone, no restore has
    // begun.
    QCOMPARE(m_service->property("busy").toBool(), false);
    QVERIFY(m_service->session().isEmpty());
}

void TestTolvarSessionFile::signInNotRememberedIsNotRestored() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QVERIFY(QFileInfo::exists(sessionFilePath()));
    // The reset before the new sign-in deletes the file and sets the marker; not remembering writes nothing.
    m_service->signIn(QString::fromLatin1(BusinessFake::kDemoUser), QString::fromLatin1(BusinessFake::kDemoPassword),
                      false);
    // At this point no answer has arrived yet, so the old session is deleted when a sign-in starts
    // and not when it succeeds.
    QVERIFY(!QFileInfo::exists(sessionFilePath()));
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    // Repeated after the sign-in has finished, which is when a remembered session would have been
    // written.
    QVERIFY(!QFileInfo::exists(sessionFilePath()));
    QCOMPARE(restoreDisabled(), true);

    restart();
    QCOMPARE(m_service->property("busy").toBool(), false);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QVERIFY(m_service->session().isEmpty());
    QVERIFY(!m_service->isProvisioningRetryScheduled());
}

// The limit counts the bytes of the compact JSON and is inclusive: 1048576 are saved, 1048577 are
// not.
void TestTolvarSessionFile::sessionSize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("saved");
    QTest::newRow("exactly 1 MiB") << 1024 * 1024 << true;
    QTest::newRow("one byte more") << 1024 * 1024 + 1 << false;
}

// The demo sign-in has already saved a smaller session. When the oversized one is refused, the
// marker must be set, so that the next start does not bring back that earlier state.
void TestTolvarSessionFile::sessionSize() {
    QFETCH(int, size);
    QFETCH(bool, saved);
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    const QJsonObject padded = paddedTo(m_service->session(), size);
    // Confirms the padding, so that the row really tests the limit and not a size next to it.
    QCOMPARE(QJsonDocument(padded).toJson(QJsonDocument::Compact).size(), size);
    m_service->setSession(padded);
    m_service->saveSession();
    QCOMPARE(text(*m_service, "sessionNotice"), saved ? QString() : kNotSaved);
    QCOMPARE(restoreDisabled(), !saved);

    // The largest session comes back at the next start; after a failed save nothing does.
    restart();
    // busy right after the restart tells whether a restore has begun, which must be the case
    // exactly when the save succeeded.
    QCOMPARE(m_service->property("busy").toBool(), saved);
    if (saved) {
        QCOMPARE(m_service->session().value("padding").toString().size(), padded.value("padding").toString().size());
        QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    } else {
        QVERIFY(m_service->session().isEmpty());
    }
}

void TestTolvarSessionFile::sessionFileNotWritable() {
    // A folder in place of the file makes the write fail even for a user such as root, to whom
    // permission bits do not apply.
    QVERIFY(QDir().mkpath(sessionFilePath()));
    // The sign-in itself must succeed; only the saving fails, and that shows in the notice and the
    // marker.
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QCOMPARE(text(*m_service, "sessionNotice"), kNotSaved);
    QCOMPARE(restoreDisabled(), true);
    // The failed save must leave what it found at the path and not clear it away to make room.
    QVERIFY(QFileInfo(sessionFilePath()).isDir());
}

void TestTolvarSessionFile::tokenRefreshSavesTheSessionAgain() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    bool refreshed = false;
    // Refreshing replaces the tokens in the session and then saves the session again without being
    // asked.
    m_service->refreshAccessToken(
        [&refreshed](const ZarnithSessionRefresh::Result &result) { refreshed = result.success; });
    QTRY_VERIFY(refreshed);
    const QJsonValue tokens = m_service->session().value("tokens");
    QVERIFY(tokens != m_demoSession.value("tokens"));

    // A refresh whose save fails announces the notice by itself.
    QVERIFY(QFile::remove(sessionFilePath()));
    QVERIFY(QDir().mkpath(sessionFilePath()));
    // Created after the first refresh, so it counts only signals from the refresh whose save
    // fails.
    QSignalSpy changed(m_service.get(), &TolvarService::changed);
    refreshed = false;
    m_service->refreshAccessToken(
        [&refreshed](const ZarnithSessionRefresh::Result &result) { refreshed = result.success; });
    // The refresh counts as successful although its save fails: the new tokens are in use, only
    // the copy on disk is missing.
    QTRY_VERIFY(refreshed);
    QCOMPARE(text(*m_service, "sessionNotice"), kNotSaved);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(restoreDisabled(), true);

    // Once the file can be written again, a save clears the notice and the marker; the next start has the
    // latest tokens.
    QVERIFY(QDir(sessionFilePath()).removeRecursively());
    m_service->saveSession();
    QCOMPARE(text(*m_service, "sessionNotice"), QString());
    QCOMPARE(restoreDisabled(), false);
    // These are the tokens of the second refresh. They stayed in memory through the failed save
    // and reached the file with the explicit one.
    const QJsonValue latest = m_service->session().value("tokens");
    restart();
    // Compared before the sign-in has completed: the session is read from the file while the
    // service is made, and the network part follows.
    QCOMPARE(m_service->session().value("tokens"), latest);
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
}

// The first row is the control: it shows that a session edited and written this way is otherwise
// good. Each other row then differs from it in one value, so the refusal can be traced to that
// value.
void TestTolvarSessionFile::savedSessionsNotRestored_data() {
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QJsonValue>("accessToken");
    QTest::addColumn<bool>("restored");
    const QJsonValue token(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    QTest::newRow("the maker's host over https")
        << QStringLiteral("https://app.zarnith.example/app/api/v2/") << token << true;
    QTest::newRow("http") << QStringLiteral("http://app.zarnith.example/app/api/v2/") << token << false;
    // The familiar host name is only the left part of this one; the domain really ends in "net".
    QTest::newRow("another domain") << QStringLiteral("https://app.zarnith.example.net/app/api/v2/") << token << false;
    QTest::newRow("port 8443") << QStringLiteral("https://app.zarnith.example:8443/app/api/v2/") << token << false;
    QTest::newRow("user information") << QStringLiteral("https://demo@app.zarnith.example/app/api/v2/") << token
                                      << false;
    QTest::newRow("empty access token") << QStringLiteral("https://app.zarnith.example/app/api/v2/")
                                        << QJsonValue(QString()) << false;
    // A number must be refused as such and not turned into the text "12345".
    QTest::newRow("access token not a text")
        << QStringLiteral("https://app.zarnith.example/app/api/v2/") << QJsonValue(12345) << false;
}

// Writes a session file by hand and lets a new service find it. The rules for addresses apply to a
// saved session as well, since the address in the file decides where its token would be sent.
void TestTolvarSessionFile::savedSessionsNotRestored() {
    QFETCH(QString, apiBase);
    QFETCH(QJsonValue, accessToken);
    QFETCH(bool, restored);
    QJsonObject session = m_demoSession;
    // toObject returns a copy, so each changed inner object has to be inserted into the session
    // again; otherwise the file would hold the old values.
    QJsonObject crm = session.value("crm").toObject();
    crm.insert(QStringLiteral("api_base_url"), apiBase);
    session.insert(QStringLiteral("crm"), crm);
    QJsonObject tokens = session.value("tokens").toObject();
    tokens.insert(QStringLiteral("access_token"), accessToken);
    session.insert(QStringLiteral("tokens"), tokens);
    // Goes through the same protected format that the service reads. Plain JSON would be refused
    // for its format, and the rows would no longer test their values.
    QVERIFY(saveProtectedFile(sessionFilePath(), QJsonDocument(session).toJson(QJsonDocument::Compact)));

    restart();
    QCOMPARE(m_service->property("busy").toBool(), restored);
    QCOMPARE(m_service->session().isEmpty(), !restored);
    // A refused session is dropped silently: the user sees the normal sign-in and neither an error
    // nor a notice.
    QCOMPARE(text(*m_service, "error"), QString());
    QCOMPARE(text(*m_service, "sessionNotice"), QString());
    // For the refused rows the request list must be empty, which shows that the decision falls
    // before anything is sent.
    if (restored)
        QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    else
        QVERIFY(m_bench->server().requests().isEmpty());
}

// Creates both kinds of protected data, the session file and an item in the secure store, then
// checks their modes and searches the data folder for their plain content.
void TestTolvarSessionFile::filesAreOwnerOnlyAndHoldNoSecret() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    const QByteArray secret("a team message nobody else may read");
    QList<int> statuses;
    m_service->secureStore()->write(QStringLiteral("team-message/1"), secret,
                                    [&statuses](qint32 status) { statuses.append(status); });
    // The write reports through its callback later, so the files may be examined only after this.
    // The list must hold exactly one entry, 0, which also catches a second report.
    QTRY_COMPARE(statuses, QList<int>{0});

    const QString folder = ZarnithKeychain::storageFolder();
    QCOMPARE(folder, QDir::cleanPath(QDir(Paths::getAppLocalDirPath()).filePath("secure-chat")));
    // The folders are 0700 and the files 0600, so group and others have no access at either level.
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(QDir(folder).filePath(ZarnithKeychain::itemFileName("team-message/1"))), mode_t(0600));
    QCOMPARE(modeOf(QFileInfo(sessionFilePath()).absolutePath()), mode_t(0700));
    QCOMPARE(modeOf(sessionFilePath()), mode_t(0600));

    // The item's name is searched for along with its content, so a name may not appear in readable
    // form either.
    const QList<QByteArray> secrets{secret, "team-message/1", BusinessFakeAccount::kAccessToken, "demo-refresh-token"};
    int read = 0;
    QCOMPARE(SecretScan::findings(dataDir(), secrets, &read), QStringList());
    // A scan that opened nothing would also find nothing. The count makes sure that the empty
    // result comes from files actually read.
    QVERIFY(read > 2);
}

// Jobs already handed to the secure store must still be carried out when the service is destroyed,
// but their callbacks must not run, since their receiver may be gone by then.
void TestTolvarSessionFile::destroyingTheServiceWaitsForQueuedJobs() {
    const QString folder = ZarnithKeychain::storageFolder();
    // Eight writes of 1 MiB each give the store enough work that jobs are still waiting when the
    // service is destroyed right after.
    const int jobs = 8;
    int delivered = 0;
    for (int index = 0; index < jobs; ++index)
        m_service->secureStore()->write(QStringLiteral("queued-%1").arg(index), QByteArray(1024 * 1024, 'q'),
                                        [&delivered](qint32) { ++delivered; });
    // The destructor has to block until the queue is empty, because the files are checked directly
    // afterwards without any further wait.
    m_service.reset();
    for (int index = 0; index < jobs; ++index)
        QVERIFY(QFileInfo::exists(
            QDir(folder).filePath(ZarnithKeychain::itemFileName(QStringLiteral("queued-%1").arg(index)))));
    // Gives a callback that was posted but not yet run the chance to arrive, so that the zero
    // below means more than that the event loop had not run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0);
}

// Signs out while two requests and a line set-up are pending, then waits until their remains are
// gone and checks that none of them brought anything back.
void TestTolvarSessionFile::signOutWhileRequestsAreInFlight() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QVERIFY(QFileInfo::exists(sessionFilePath()));

    // Answers that arrive long after the sign-out, if they ever do.
    for (const QString &path : {kRefreshPath, kProfilePath}) {
        // The delay of 5000 ms keeps both answers away until after the sign-out. They report
        // success, so a reply that was still processed could have an effect that the later checks
        // notice.
        HttpResponse slow = ServiceBench::json(200, R"({"success":true,"data":{}})");
        slow.delayMs = 5000;
        m_bench->server().setOverride(kApp, path, slow);
    }
    // The sign-in may have used these paths already; from here on a count of 1 means the request
    // sent below.
    m_bench->server().clearRequests();
    int completions = 0;
    // Created after the sign-in, so any count comes from something that arrived later.
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    m_service->refreshAccessToken([&completions](const ZarnithSessionRefresh::Result &) { ++completions; });
    m_service->crmRequest(
        QUrl(QStringLiteral("https://app.zarnith.example") + kProfilePath), QJsonObject(), false,
        [&completions](int, const QByteArray &) { ++completions; }, true, 20000, QByteArray());
    // Both requests must have reached the server first. Signing out earlier would only cancel
    // requests that had not yet been sent.
    QTRY_COMPARE(m_bench->server().requests(kRefreshPath).size(), 1);
    QTRY_COMPARE(m_bench->server().requests(kProfilePath).size(), 1);
    // The line set-up is queued for the library thread when the sign-out comes.
    const auto line = BusinessFakeAccount::sipLine();
    m_service->installSipAccount(QStringLiteral("sip:1001@zarnith.example"), QStringLiteral("1001"),
                                 QStringLiteral("zarnith.example"), QStringLiteral("zarnith.example"), line.ha1);

    m_service->signOut();
    // These values are read straight after signOut returns, so the visible state, the file and the
    // marker change within the call and do not depend on the library thread.
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
    QCOMPARE(text(*m_service, "sessionNotice"), QString());
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QVERIFY(m_service->session().isEmpty());
    QVERIFY(!QFileInfo::exists(sessionFilePath()));
    QCOMPARE(restoreDisabled(), true);

    // Every reply is gone and the library thread has run what was queued before a later job.
    QTRY_VERIFY(m_service->networkAccessManager()->findChildren<QNetworkReply *>().isEmpty());
    bool ran = false;
    // Qt handles events posted to one thread in the order they were posted. Once this job has run
    // in the model's thread, the set-up queued before it has had its turn too.
    QMetaObject::invokeMethod(
        m_bench->core().model().get(), [&ran] { ran = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(ran);
    // Neither request may report back, not even with a failure: after a sign-out its callers are
    // no longer informed.
    QCOMPARE(completions, 0);
    QCOMPARE(authenticated.count(), 0);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    // The line set-up was queued before the sign-out, so this shows that it left no account and no
    // credentials in the library.
    QVERIFY(m_bench->core().core()->getAccountList().empty());
    QVERIFY(m_bench->core().core()->getAuthInfoList().empty());
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
}

void TestTolvarSessionFile::signOutWithAnUndeletableSessionFile() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QVERIFY(QFile::remove(sessionFilePath()));
    // The entry inside matters: a folder that is not empty cannot be removed by a simple delete,
    // so the removal is certain to fail.
    QVERIFY(QDir().mkpath(QDir(sessionFilePath()).filePath(QStringLiteral("inside"))));
    m_service->signOut();
    // The file could not be removed, yet the marker is set and blocks the restore, and the rest of
    // the sign-out is still carried out.
    QCOMPARE(text(*m_service, "sessionNotice"), kNotRemoved);
    QCOMPARE(restoreDisabled(), true);
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
    QVERIFY(m_service->session().isEmpty());
}

// The reverse case: the session file can be deleted, but the marker cannot be stored.
void TestTolvarSessionFile::signOutWhenTheMarkerCannotBeSaved() {
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QVERIFY(QFile::remove(m_settingsFile));
    // With a folder that is not empty at its path, QSettings can neither write the file nor
    // replace it. The cleanup function removes the folder again.
    QVERIFY(QDir().mkpath(QDir(m_settingsFile).filePath(QStringLiteral("inside"))));
    m_service->signOut();
    // This notice takes the place of the one about the file, because without a marker nothing on
    // disk records that restoring is disabled.
    QCOMPARE(text(*m_service, "sessionNotice"), kNotDisabled);
    // The reset went on: the file is gone and the service is signed out.
    QVERIFY(!QFileInfo::exists(sessionFilePath()));
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
}

TOLVAR_TEST_MAIN(TestTolvarSessionFile)
#include "tst_TolvarSessionFile.moc"
