// The account's sign-in on its own, against the local fake servers: the sign-in answers it refuses, the road of an
// accepted one to the phone provisioning, the e-mail code's address and wait, and the saved session's restore.
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "service/SessionFile.hpp"
#include "service/account/AccountSession.hpp"
#include "service/account/BusinessRoad.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
// One text covers all the refusals tested here, so it does not tell which check turned an answer
// away.
const QString kInvalid = QStringLiteral("Invalid provisioning response.");

// Starting point for the refusal rows, each of which overwrites one top-level key. The remaining
// keys have to stay acceptable, or a row could pass because of a fault it does not mean to test.
QJsonObject acceptedAnswer() {
    return {{"success", true},
            {"enrollment_url", "https://provisioning.zarnith.example/v1/mobile/enrollment/demo"},
            {"tokens", QJsonObject{{"access_token", "t"}}},
            {"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}}}};
}
} // namespace

// Each test gets a new account session on the one fake that runs for the whole test case. No phone
// line takes part: the session's three callbacks only count or collect, so a test reads from
// m_resets, m_documents and m_fetches how far a sign-in or a restore came.
class TestAccountSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedAnswers_data();
    void refusedAnswers();
    void passwordSignInReachesTheProvisioning();
    void loginCodeKeepsItsAddressAndWait();
    void savedSessionRestoresOnlyWhenAllowed();

private:
    // Declared before the account, which is built on its HTTP and CRM objects, so that members
    // destroyed in reverse order end the account first.
    BusinessRoad m_road;
    std::unique_ptr<AccountSession> m_account;
    int m_resets = 0;
    int m_fetches = 0;
    // Provisioning documents handed over by the session; one entry marks the end of a successful
    // sign-in.
    QList<QByteArray> m_documents;
};

// A failure here makes Qt Test skip the test functions, so none of them runs without the fake.
void TestAccountSession::initTestCase() {
    QVERIFY(m_road.start());
}

// The fake outlives the single test, so its overrides and recorded requests are cleared by hand.
// The road has to be opened before the account is built, because open() creates the HTTP and CRM
// objects the account takes.
void TestAccountSession::init() {
    m_road.fake.server().clearOverrides();
    m_road.fake.server().clearRequests();
    m_resets = 0;
    m_fetches = 0;
    m_documents.clear();
    m_road.open();
    // Access is filled by position: reset, document, fetch. The first and the third callback both
    // take no arguments, so only their place tells them apart.
    m_account = std::make_unique<AccountSession>(
        m_road.config, *m_road.http, *m_road.crm,
        AccountSession::Access{[this] { ++m_resets; },
                               [this](const QByteArray &document) { m_documents.append(document); },
                               [this] { ++m_fetches; }});
}

// The account goes first, since close() deletes the CRM and HTTP objects it was built on.
void TestAccountSession::cleanup() {
    m_account.reset();
    m_road.close();
}

// Each row names a top-level key of acceptedAnswer() and the value that replaces it whole, nested
// object included.
void TestAccountSession::refusedAnswers_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    // Domain and path are right and only the subdomain differs, so a check of the domain alone
    // would let this row through.
    QTest::newRow("enrollment on another host")
        << "enrollment_url" << QJsonValue("https://app.zarnith.example/v1/mobile/enrollment/demo");
    QTest::newRow("enrollment off the domain")
        << "enrollment_url" << QJsonValue("https://provisioning.evil.example/v1/mobile/enrollment/demo");
    QTest::newRow("no access token") << "tokens" << QJsonValue(QJsonObject{{"access_token", ""}});
    // The key is present but holds a JSON number; QJsonValue::toString() gives an empty string for
    // 7, not "7".
    QTest::newRow("a number as token") << "tokens" << QJsonValue(QJsonObject{{"access_token", 7}});
    QTest::newRow("CRM off the domain") << "crm"
                                        << QJsonValue(QJsonObject{{"api_base_url", "https://crm.evil.example/api/"}});
    // Host and path equal the accepted ones; the scheme alone has to cause the refusal.
    QTest::newRow("CRM over plain http") << "crm"
                                         << QJsonValue(QJsonObject{
                                                {"api_base_url", "http://app.zarnith.example/app/api/v2/"}});
}

// Hands the changed answer straight to completeLogin(), without a sign-in request. The results are
// read without waiting, so the refusal has to be complete when the call returns.
void TestAccountSession::refusedAnswers() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject answer = acceptedAnswer();
    answer.insert(key, value);
    // Set as during a running sign-in, so that the check below sees the refusal end it.
    m_account->setBusy(true);
    m_account->completeLogin(QJsonDocument(answer).toJson());
    QCOMPARE(m_account->error(), kInvalid);
    QVERIFY(!m_account->isBusy());
    // A refused answer leaves nothing behind: no part of it enters the session, and no
    // provisioning request goes out to the address it named.
    QVERIFY(m_road.crm->session().isEmpty());
    QVERIFY(m_road.fake.server().requests().isEmpty());
}

void TestAccountSession::passwordSignInReachesTheProvisioning() {
    QSignalSpy changed(m_account.get(), &AccountSession::changed);
    // The blanks around the address must not keep the sign-in from succeeding.
    m_account->signIn(QStringLiteral("  demo@zarnith.example "), QStringLiteral("demo-password"), true);
    // Read before the event loop runs again: the reset, the busy state and the remember choice are
    // all settled inside signIn() itself.
    QCOMPARE(m_resets, 1);
    QVERIFY(m_account->isBusy());
    QVERIFY(m_account->isRemembered());
    QVERIFY(changed.count() >= 1);
    // The document comes last, after the sign-in answer and the provisioning request, so its
    // arrival means the session and the display name are filled.
    QVERIFY(TestWait::until([&] { return m_documents.size() == 1; }, 10000));
    QVERIFY(m_documents.first().contains("<config"));
    QCOMPARE(m_account->displayName(), QStringLiteral("Demo Agent"));
    // The session keeps everything of the answer but the enrollment address.
    QVERIFY(!m_road.crm->session().contains("enrollment_url"));
    QCOMPARE(m_road.crm->accessToken(), QStringLiteral("demo-access-token"));

    // Wrong credentials: the reset runs again and the password text is shown.
    m_account->setBusy(false);
    m_account->signIn(QStringLiteral("demo@zarnith.example"), QStringLiteral("wrong"), false);
    QCOMPARE(m_resets, 2);
    QVERIFY(TestWait::until([&] { return !m_account->isBusy(); }, 10000));
    QCOMPARE(m_account->error(), AccountSession::passwordSignInError(401));
    // Still the one document of the first sign-in; the refused one delivered none.
    QCOMPARE(m_documents.size(), 1);
}

void TestAccountSession::loginCodeKeepsItsAddressAndWait() {
    // Without a requested address the verification fails at once and, as the count of 0 shows,
    // before the reset.
    m_account->verifyLoginCode(QStringLiteral("246810"), false);
    QCOMPARE(m_account->error(), QStringLiteral("Request a login code first."));
    QCOMPARE(m_resets, 0);

    QSignalSpy requested(m_account.get(), &AccountSession::loginCodeRequested);
    m_account->requestLoginCode(QStringLiteral(" Demo@Zarnith.example"));
    QVERIFY(TestWait::until([&] { return requested.count() == 1; }, 10000));
    QCOMPARE(m_account->loginCodeEmail(), QStringLiteral("demo@zarnith.example"));
    QVERIFY(m_account->countdown().seconds() > 0);
    // While the wait runs, another code is not asked for.
    m_account->requestLoginCode(QStringLiteral("demo@zarnith.example"));
    // A request that had started would have made the session busy by the time the call returned.
    QVERIFY(!m_account->isBusy());

    // The reset before the verification keeps the address and the wait.
    m_account->verifyLoginCode(QStringLiteral("246810"), false);
    QCOMPARE(m_resets, 1);
    QCOMPARE(m_account->loginCodeEmail(), QStringLiteral("demo@zarnith.example"));
    QVERIFY(m_account->countdown().isRunning());
    // An accepted code ends like a password sign-in, with one provisioning document.
    QVERIFY(TestWait::until([&] { return m_documents.size() == 1; }, 10000));

    m_account->forgetLoginCode();
    QVERIFY(m_account->loginCodeEmail().isEmpty());
    QVERIFY(!m_account->countdown().isRunning());
}

void TestAccountSession::savedSessionRestoresOnlyWhenAllowed() {
    // Gives the session content without a sign-in, so that the missing file below is due to the
    // remember choice and not to an empty session.
    m_road.crm->setSession(acceptedAnswer());
    // Not remembered: nothing is written and nothing restores.
    m_account->saveSession();
    // This holds only while no earlier test leaves a file at the same path.
    QVERIFY(!QFile::exists(sessionFilePath()));

    m_account->signIn(QStringLiteral("demo@zarnith.example"), QStringLiteral("demo-password"), true);
    // Saving has to wait for the whole sign-in, or the file would lack what the restore is checked
    // for.
    QVERIFY(TestWait::until([&] { return m_documents.size() == 1; }, 10000));
    m_account->setBusy(false);
    m_account->saveSession();
    QVERIFY(QFile::exists(sessionFilePath()));
    QVERIFY(m_account->sessionNotice().isEmpty());

    // A new start restores it and provisions the line through the CRM.
    AccountSession restarted(m_road.config, *m_road.http, *m_road.crm,
                             AccountSession::Access{[] {}, [](const QByteArray &) {}, [this] { ++m_fetches; }});
    // Both account objects share this CRM session. It is emptied so that what the restore brings
    // back can come only from the file.
    m_road.crm->setSession(QJsonObject());
    restarted.restoreSession();
    // All account objects of this test raise the same counter, so 1 also shows that the password
    // sign-in did not use the fetch callback.
    QCOMPARE(m_fetches, 1);
    QVERIFY(restarted.isBusy());
    QVERIFY(restarted.isRemembered());
    QCOMPARE(restarted.displayName(), QStringLiteral("Demo Agent"));
    // The device keeps its id over a restart; a new one would make it look like another device.
    QCOMPARE(restarted.deviceId(), m_account->deviceId());

    // After a sign-out's first step it is no longer restored, and its last step removes the file.
    m_account->beginSignOut();
    QVERIFY(!m_account->isRemembered());
    m_account->deleteSessionFile();
    QVERIFY(!QFile::exists(sessionFilePath()));
    AccountSession again(m_road.config, *m_road.http, *m_road.crm,
                         AccountSession::Access{[] {}, [](const QByteArray &) {}, [this] { ++m_fetches; }});
    m_road.crm->setSession(QJsonObject());
    again.restoreSession();
    // Unchanged from the first restore: without a file, restoreSession() starts no fetch.
    QCOMPARE(m_fetches, 1);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and the
// generated code needs its full definition.
TOLVAR_TEST_MAIN(TestAccountSession)
#include "tst_AccountSession.moc"
