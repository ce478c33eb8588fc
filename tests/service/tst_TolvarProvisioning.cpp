// The provisioned SIP line: the phone provisioning document, the account in the VoIP core, the
// restore of a saved session through the CRM, and the line number.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "service/SessionFile.hpp"
#include "service/TolvarService.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
const QString kProvisioningPath = QStringLiteral("/app/api/v2/provisioning");
const QString kRefreshPath = QStringLiteral("/app/api/v2/auth/refresh");
// Written the way `asStringUriOnly()` prints an address, without display name or brackets, because
// the cases compare it as a plain string and also use it as the key for `isRegistered`.
const QString kLine = QStringLiteral("sip:1001@zarnith.example");
// The text ends in one ellipsis character, not three dots, and the recorded statuses are compared
// with it exactly.
const QString kRegistering = QStringLiteral("Registering…");

// Reads through Qt's property system, so the name is checked only at run time: an unknown one
// gives an invalid variant and therefore an empty string. A misspelled name would make a
// comparison with `QString()` pass.
QString text(const TolvarService &service, const char *name) {
    return service.property(name).toString();
}

// The document of the fake with one entry's text replaced.
QByteArray documentWith(const QString &entry, const QString &value) {
    QString xml = QString::fromUtf8(BusinessFakeServer::fixture(QStringLiteral("provisioning.zarnith.example"),
                                                                QStringLiteral("/v1/mobile/enrollment/demo"), "GET")
                                        .body);
    // The entry must exist in the fixture, since the result of the search is not checked, and only
    // its first occurrence changes. The value goes in as raw XML: `<b>1001</b>` becomes a child
    // element, while `&lt;` reaches the parser as an escaped bracket.
    const QString open = QStringLiteral("<entry name=\"%1\">").arg(entry);
    const qsizetype start = xml.indexOf(open) + open.size();
    xml.replace(start, xml.indexOf(QLatin1String("</entry>"), start) - start, value);
    return xml.toUtf8();
}

// Gives 32 lower-case hex digits. Fed with "user:realm:password", as the cases do, this is the HA1
// of SIP digest authentication.
QString md5(const QString &value) {
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Records each new value of `callStatus` after the one it had at the start.
class StatusRecorder {
public:
    // The starting status is read before the connection is made, so it never lands in `values`. A
    // recorder therefore has to be created before the action whose statuses it should see.
    explicit StatusRecorder(TolvarService &service)
        : m_last(text(service, "callStatus")) {
        // `changed` is not tied to one property, so the status is read again and compared each
        // time. With a start of "Offline", the readings "Registering…", "Registering…",
        // "Registered" leave two values. Using `m_context` as the receiver ends the connection
        // together with the recorder, which matters because the service lives on after the
        // recorder goes out of scope.
        QObject::connect(&service, &TolvarService::changed, &m_context, [this, &service] {
            const QString status = text(service, "callStatus");
            if (status != m_last)
                values.append(status);
            m_last = status;
        });
    }
    QStringList values;

private:
    QString m_last;
    // Declared last, so it is destroyed first and the connection is gone before the strings the
    // lambda uses.
    QObject m_context;
};
} // namespace

// Qt Test runs each private slot as a case and feeds it the rows of the slot with the same name
// plus `_data`. `initTestCase` runs once, while `init` and `cleanup` run around each case and each
// data row. All cases share one bench with its core and fake server, but each starts with a
// service of its own.
class TestTolvarProvisioning : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parseDocument_data();
    void parseDocument();
    void signInInstallsOneLine();
    void sameIdentityAgainKeepsOneAccount();
    void signInAgainReplacesTheLine();
    void otherAccountStaysButLosesDefault();
    void badDocumentsLeaveTheCoreAlone_data();
    void badDocumentsLeaveTheCoreAlone();
    void upperCaseHa1Accepted();
    void noSecretInLogsOrFiles();
    void signOutRemovesTheLine();
    void restoreRegistersWithTheDigestOfThePassword();
    void restoreFailures_data();
    void restoreFailures();
    void restoreAfterFailedRefreshAsksToSignInAgain();
    void restoreRetriesAfterAPassingFailure();
    void lineNumber();
    void lineNumberWhileLoadingSendsNothing();

private:
    // A signed-out service holding the demo session, as after reading a saved sign-in.
    std::unique_ptr<TolvarService> restoringService(const std::function<void(TolvarServiceConfig &)> &tune = {});
    [[nodiscard]] std::shared_ptr<vorlane::Account> lineAccount() const;

    // Declared before `m_service`, so it outlives the service, which was made by this bench.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
    // Taken once from a real sign-in and then only read; `restoringService` gives it to new
    // services.
    QJsonObject m_demoSession;
};

void TestTolvarProvisioning::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    auto service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*service));
    // Copied before the sign-out below, while the service still holds the identity and the tokens
    // that the restore cases need.
    m_demoSession = service->session();
    service->signOut();
}

void TestTolvarProvisioning::init() {
    // The bench is shared, so what the previous case left in it is reset before the new service
    // can make use of it.
    m_bench->reset();
    // A sign-in an earlier case remembered stays in the data folder, and a new service restores it as it starts:
    // its requests, which no case waits for, would reach the server during the next case.
    QFile::remove(sessionFilePath());
    m_service = m_bench->makeService();
    // Being idle here shows that the new service did not start restoring a sign-in by itself.
    QVERIFY(!m_service->property("busy").toBool());
}

void TestTolvarProvisioning::cleanup() {
    // Qt Test calls this after a failed case too, so the service is gone before the next `init`
    // resets the bench.
    m_service.reset();
}

std::unique_ptr<TolvarService>
TestTolvarProvisioning::restoringService(const std::function<void(TolvarServiceConfig &)> &tune) {
    // Only hands over the session; nothing is requested until the case calls
    // `restoreProvisioning()`, which leaves room to set overrides and spies first. When the result
    // is assigned to `m_service`, the new service already exists before the one from `init` is
    // destroyed.
    auto service = m_bench->makeService(tune);
    service->setSession(m_demoSession);
    return service;
}

// Finds the account by its URI alone, so the display name plays no part and accounts of other
// identities are passed over. The result is null while the line is not installed; cases that use
// it directly first wait for the sign-in.
std::shared_ptr<vorlane::Account> TestTolvarProvisioning::lineAccount() const {
    for (const auto &account : m_bench->core().core()->getAccountList())
        if (QString::fromStdString(account->getParams()->getIdentityAddress()->asStringUriOnly()) == kLine)
            return account;
    return nullptr;
}

void TestTolvarProvisioning::parseDocument_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value");
    QTest::newRow("entry of a section")
        << QByteArray(R"(<config><section name="a"><entry name="x">1</entry></section></config>)") << true << "a"
        << "x"
        << "1";
    QTest::newRow("later entry replaces an earlier one")
        << QByteArray(R"(<c><section name="a"><entry name="x">1</entry><entry name="x">2</entry></section></c>)")
        << true << "a"
        << "x"
        << "2";
    // An entry without a section is kept under the empty section name rather than dropped.
    QTest::newRow("entry outside any section") << QByteArray(R"(<c><entry name="x">3</entry></c>)") << true << ""
                                               << "x"
                                               << "3";
    QTest::newRow("escaped text") << QByteArray(
                                         R"(<c><section name="a"><entry name="x">&lt;b&gt;</entry></section></c>)")
                                  << true << "a"
                                  << "x"
                                  << "<b>";
    QTest::newRow("element inside an entry")
        << QByteArray(R"(<c><section name="a"><entry name="x"><b/></entry></section></c>)") << false << ""
        << ""
        << "";
    // The entry is complete when the input breaks off, yet the expected result is empty: a failed
    // parse hands back no partial sections.
    QTest::newRow("premature end") << QByteArray(R"(<c><section name="a"><entry name="x">1</entry>)") << false << ""
                                   << ""
                                   << "";
    QTest::newRow("not XML") << QByteArray("{\"sip\": 1}") << false << ""
                             << ""
                             << "";
}

void TestTolvarProvisioning::parseDocument() {
    QFETCH(QByteArray, document);
    QFETCH(bool, ok);
    QFETCH(QString, section);
    QFETCH(QString, entry);
    QFETCH(QString, value);
    bool parsed = false;
    const auto sections = TolvarService::parseProvisioning(document, &parsed);
    QCOMPARE(parsed, ok);
    // A missing section or entry reads as an empty string here, and every row with `ok` expects a
    // non-empty value, so a lost entry cannot pass unnoticed.
    if (ok)
        QCOMPARE(sections.value(section).value(entry), value);
    else
        QVERIFY(sections.isEmpty());
}

void TestTolvarProvisioning::signInInstallsOneLine() {
    // The recorder and the spy are set up before the sign-in, so the first status and the signal
    // cannot slip by.
    StatusRecorder statuses(*m_service);
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The sign-in helper can return before the registrar has answered, so the status is polled.
    // The exact list below also rules out a passing "Offline" between the two values.
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QCOMPARE(statuses.values, QStringList({kRegistering, QStringLiteral("Registered")}));
    QCOMPARE(authenticated.count(), 1);
    QCOMPARE(text(*m_service, "lineIdentity"), kLine);
    QCOMPARE(m_service->session().value("sip_identity").toString(), kLine);
    QCOMPARE(m_service->property("busy").toBool(), false);

    const auto core = m_bench->core().core();
    QCOMPARE(core->getAccountList().size(), size_t(1));
    const auto account = core->getAccountList().front();
    QCOMPARE(core->getDefaultAccount(), account);
    const auto params = account->getParams();
    QCOMPARE(params->getIdentityAddress()->asStringUriOnly(), kLine.toStdString());
    QCOMPARE(params->getIdentityAddress()->getDisplayName(), std::string("Demo Agent"));
    QCOMPARE(params->getServerAddress()->asStringUriOnly(), std::string("sip:sip.zarnith.example;transport=tls"));
    const auto routes = params->getRoutesAddresses();
    QCOMPARE(routes.size(), size_t(1));
    // The route is the server address with `lr` added, the SIP parameter for loose routing.
    QCOMPARE(routes.front()->asStringUriOnly(), std::string("sip:sip.zarnith.example;transport=tls;lr"));
    QVERIFY(params->registerEnabled());
    QCOMPARE(params->getExpires(), 3600);
    QCOMPARE(params->getPushNotificationAllowed(), false);
    const auto credentials = account->findAuthInfo();
    QVERIFY(credentials);
    QCOMPARE(credentials->getUsername(), std::string("1001"));
    // The account is expected to hold only the digest from the document; the password stays empty.
    QCOMPARE(credentials->getHa1(), BusinessFakeAccount::sipLine().ha1.toStdString());
    QCOMPARE(credentials->getPassword(), std::string());
    QCOMPARE(credentials->getAlgorithm(), std::string("MD5"));
    // The fallback is 1, so a missing setting fails just like an enabled one: the service has to
    // have written 0 for the core not to store credentials.
    QCOMPARE(core->getConfig()->getInt("sip", "store_auth_info", 1), 0);
    // Asks the registrar's side as well, so the case does not rest on the client's own idea of its
    // state.
    QVERIFY(vorlane::Switchboard::instance().isRegistered(kLine.toStdString()));
}

void TestTolvarProvisioning::sameIdentityAgainKeepsOneAccount() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    // The pointer is kept so that the check further down can tell an updated account from a new
    // one with the same identity.
    const auto first = lineAccount();
    QVERIFY(first);

    // New credentials of the same line: the registrar now knows the new HA1 only.
    const QString ha1 = md5(QStringLiteral("1001:zarnith.example:next-password"));
    vorlane::Switchboard::instance().addUserHa1("zarnith.example", "1001", ha1.toStdString(), "1001");
    StatusRecorder statuses(*m_service);
    // The identity comes in angle brackets, unlike `kLine`, and still has to match the account
    // that is already there.
    m_service->installSipAccount(QStringLiteral("<sip:1001@zarnith.example>"), QStringLiteral("1001"),
                                 QStringLiteral("zarnith.example"), QStringLiteral("zarnith.example"), ha1);
    // Waiting for `callStatus` itself would end at once, because the line is still registered from
    // before. The last recorded value shows the new registration instead; while the list is empty
    // the index is -1 and `value()` returns an empty string.
    QTRY_COMPARE(statuses.values.value(statuses.values.size() - 1), QStringLiteral("Registered"));
    // The refresh of a registered line reads "Offline" until it is registered again.
    QCOMPARE(statuses.values, QStringList({kRegistering, QStringLiteral("Offline"), QStringLiteral("Registered")}));

    const auto core = m_bench->core().core();
    QCOMPARE(core->getAccountList().size(), size_t(1));
    QCOMPARE(lineAccount(), first);
    QCOMPARE(core->getAuthInfoList().size(), size_t(1));
    QCOMPARE(first->findAuthInfo()->getHa1(), ha1.toStdString());
    // The switchboard is a single shared instance, so the digest of the fixture is put back for
    // the cases that follow.
    vorlane::Switchboard::instance().addUserHa1("zarnith.example", "1001",
                                                BusinessFakeAccount::sipLine().ha1.toStdString(), "1001");
}

void TestTolvarProvisioning::signInAgainReplacesTheLine() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    // The earlier sign-in is reset first: its line goes, the new one comes.
    m_service->signIn(QString::fromLatin1(BusinessFake::kDemoUser), QString::fromLatin1(BusinessFake::kDemoPassword),
                      false);
    // Both values are read without a wait: the service has to drop the old sign-in within the call
    // to `signIn`, not when the server answers.
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    // The spy was created after the first sign-in, so this counts the second one alone.
    QCOMPARE(authenticated.count(), 1);
    QCOMPARE(m_bench->core().core()->getAccountList().size(), size_t(1));
    QCOMPARE(m_bench->core().core()->getAuthInfoList().size(), size_t(1));
    QCOMPARE(m_bench->core().core()->getDefaultAccount(), lineAccount());
}

void TestTolvarProvisioning::otherAccountStaysButLosesDefault() {
    vorlane::Switchboard::instance().addUser("other.test", "alice", "alice-pw");
    auto alice = m_bench->core().addAccount("alice", "other.test", "alice-pw");
    QVERIFY(alice);
    const auto core = m_bench->core().core();
    // Made the default on purpose, so that the later check proves the sign-in took this role away
    // instead of finding it free.
    core->setDefaultAccount(alice);
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);

    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QCOMPARE(core->getAccountList().size(), size_t(2));
    QCOMPARE(core->getDefaultAccount(), lineAccount());
    QVERIFY(alice->findAuthInfo());

    // Another account's registration leaves the line's status alone.
    StatusRecorder statuses(*m_service);
    // The parameters of an account are changed on a clone and then set again. Waiting for
    // `Cleared` before registering again makes sure that Alice really passes through both states.
    auto params = alice->getParams()->clone();
    params->enableRegister(false);
    alice->setParams(params);
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Cleared);
    params = alice->getParams()->clone();
    params->enableRegister(true);
    alice->setParams(params);
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    // The status alone would look right even after a short detour; the empty recorder shows that
    // it never moved.
    QVERIFY(statuses.values.isEmpty());
}

void TestTolvarProvisioning::badDocumentsLeaveTheCoreAlone_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("text");
    // One message covers empty entries as well as a malformed HA1.
    const QString incomplete = QStringLiteral("Incomplete phone provisioning.");
    const QString ha1 = BusinessFakeAccount::sipLine().ha1;
    QTest::newRow("malformed XML") << QByteArray("<config><section name=\"proxy_0\">")
                                   << "Invalid phone provisioning XML.";
    QTest::newRow("element inside an entry")
        << documentWith("username", "<b>1001</b>") << "Invalid phone provisioning XML.";
    // An HA1 must have exactly 32 hex digits. The rows try one too few, one too many, and the
    // right length with a letter outside a to f.
    QTest::newRow("ha1 of 31 digits") << documentWith("ha1", ha1.left(31)) << incomplete;
    QTest::newRow("ha1 of 33 digits") << documentWith("ha1", ha1 + "0") << incomplete;
    QTest::newRow("ha1 with a g") << documentWith("ha1", ha1.left(31) + "g") << incomplete;
    QTest::newRow("no username") << documentWith("username", "") << incomplete;
    QTest::newRow("no realm") << documentWith("realm", "") << incomplete;
    QTest::newRow("no domain") << documentWith("domain", "") << incomplete;
    QTest::newRow("no identity") << documentWith("reg_identity", "") << incomplete;
    QTest::newRow("identity not a SIP address")
        << documentWith("reg_identity", "not a sip address") << "Invalid SIP identity.";
    QTest::newRow("identity with an open bracket")
        << documentWith("reg_identity", "Demo &lt;sip:1001@zarnith.example") << "Invalid SIP identity.";
}

void TestTolvarProvisioning::badDocumentsLeaveTheCoreAlone() {
    QFETCH(QByteArray, document);
    QFETCH(QString, text);
    // The override has to be in place before `signIn`, which fetches this document on its way.
    m_bench->server().setOverride(QStringLiteral("provisioning.zarnith.example"),
                                  QStringLiteral("/v1/mobile/enrollment/demo"), ServiceBench::json(200, document));
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    m_service->signIn(QString::fromLatin1(BusinessFake::kDemoUser), QString::fromLatin1(BusinessFake::kDemoPassword),
                      false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    // The fetched column is also called `text` and hides the helper, hence the `::`.
    QCOMPARE(::text(*m_service, "error"), text);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QCOMPARE(::text(*m_service, "lineIdentity"), QString());
    QCOMPARE(authenticated.count(), 0);
    // A job on the library thread would have run by the time a later one does.
    bool ran = false;
    // Queued calls to the same object run in the order they were posted, so once this one has run,
    // an earlier install job for the model would have left its account in the lists below.
    QMetaObject::invokeMethod(
        m_bench->core().model().get(), [&ran] { ran = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(ran);
    QVERIFY(m_bench->core().core()->getAccountList().empty());
    QVERIFY(m_bench->core().core()->getAuthInfoList().empty());
}

void TestTolvarProvisioning::upperCaseHa1Accepted() {
    const QString ha1 = BusinessFakeAccount::sipLine().ha1.toUpper();
    m_bench->server().setOverride(QStringLiteral("provisioning.zarnith.example"),
                                  QStringLiteral("/v1/mobile/enrollment/demo"),
                                  ServiceBench::json(200, documentWith("ha1", ha1)));
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The comparison is case-sensitive: the digest must arrive in the core as it was sent, not
    // turned into lower case.
    QCOMPARE(lineAccount()->findAuthInfo()->getHa1(), ha1.toStdString());
}

void TestTolvarProvisioning::noSecretInLogsOrFiles() {
    // Capturing starts before the sign-in so that its requests and the installation of the account
    // are covered.
    auto log = std::make_unique<LogCapture>();
    QVERIFY(ServiceBench::signInDemo(*m_service, true));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QTRY_VERIFY(!text(*m_service, "activeNumber").isEmpty());
    // Without a valid access token, the request for the line number leads to a token refresh. That
    // brings the refresh into the captured log too, and the wait for the second token shows that
    // the new pair has been taken over.
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    m_service->refreshLineNumber();
    QTRY_COMPARE(m_bench->fake().account().refreshCount(), 1);
    QTRY_COMPARE(m_service->session().value("tokens").toObject().value("access_token").toString(),
                 QStringLiteral("demo-access-token-2"));
    // Writes the core's settings to disk now, so that the search through the data folder sees
    // them.
    m_bench->core().core()->getConfig()->sync();
    const QStringList messages = log->lines();
    log.reset();

    const QStringList secrets{
        QString::fromLatin1(BusinessFake::kDemoPassword), QString::fromLatin1(BusinessFakeAccount::kAccessToken),
        QStringLiteral("demo-refresh-token"), BusinessFakeAccount::sipLine().ha1, QStringLiteral("demo-sip-password")};
    for (const QString &secret : secrets)
        for (const QString &message : std::as_const(messages))
            QVERIFY2(!message.contains(secret), qPrintable(message));
    QDirIterator files(m_bench->core().environment().dataDir(), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // Counts the files actually read. Without the check at the end, an empty or unreadable folder
    // would pass as holding no secrets.
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++read;
        const QByteArray bytes = file.readAll();
        for (const QString &secret : secrets)
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(file.fileName() + " holds " + secret));
    }
    QVERIFY(read > 0);
}

void TestTolvarProvisioning::signOutRemovesTheLine() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    m_service->signOut();
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
    QCOMPARE(text(*m_service, "lineIdentity"), QString());
    // The service forgets the line at once, but the account leaves the core later, so only this
    // check polls. The credentials are then expected to be gone already, and the last check makes
    // sure that the removal did not change the status again.
    QTRY_VERIFY(m_bench->core().core()->getAccountList().empty());
    QVERIFY(m_bench->core().core()->getAuthInfoList().empty());
    QCOMPARE(text(*m_service, "callStatus"), QStringLiteral("Offline"));
}

void TestTolvarProvisioning::restoreRegistersWithTheDigestOfThePassword() {
    m_service = restoringService();
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    m_service->restoreProvisioning();
    // Busy state and display name are there before any answer is awaited; the name comes from the
    // saved session.
    QVERIFY(m_service->property("busy").toBool());
    QCOMPARE(text(*m_service, "displayName"), QStringLiteral("Demo Agent"));
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    QCOMPARE(authenticated.count(), 1);
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    const auto requests = m_bench->server().requests(kProvisioningPath);
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer ") + BusinessFakeAccount::kAccessToken);
    // The expected HA1 is worked out from user, realm and password, whereas the document used at
    // sign-in brings a finished digest.
    QCOMPARE(lineAccount()->findAuthInfo()->getHa1(),
             md5(QStringLiteral("1001:zarnith.example:demo-sip-password")).toStdString());
    QVERIFY(!m_service->isProvisioningRetryScheduled());
}

void TestTolvarProvisioning::restoreFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("retry");
    QTest::newRow("400") << 400 << QByteArray("{}") << false;
    QTest::newRow("403") << 403 << QByteArray("{}") << false;
    QTest::newRow("404") << 404 << QByteArray("{}") << false;
    // Status 0 is this table's mark for a dropped connection; `restoreFailures` turns it into
    // `ServiceBench::dropped()`.
    QTest::newRow("no reply") << 0 << QByteArray() << true;
    QTest::newRow("408") << 408 << QByteArray("{}") << true;
    QTest::newRow("429") << 429 << QByteArray("{}") << true;
    QTest::newRow("500") << 500 << QByteArray("{}") << true;
    QTest::newRow("503") << 503 << QByteArray("{}") << true;
    // Here `success` is a string, not a JSON boolean, so the answer does not count as a success,
    // but it is handled like a passing failure.
    QTest::newRow("200 without success") << 200 << QByteArray(R"({"success":"true","data":{}})") << true;
}

void TestTolvarProvisioning::restoreFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, retry);
    m_service = restoringService();
    m_bench->server().setOverride(kApp, kProvisioningPath,
                                  status ? ServiceBench::json(status, answer) : ServiceBench::dropped());
    m_service->restoreProvisioning();
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(text(*m_service, "error"),
             retry ? QStringLiteral("Could not reconnect to your saved account. Check your connection. Zarnith will "
                                    "try again shortly.")
                   : QStringLiteral("Please sign in again to restore your Zarnith session."));
    // The message and the timer have to agree: a text that promises another try goes with a
    // scheduled retry, and the request to sign in again goes with none.
    QCOMPARE(m_service->isProvisioningRetryScheduled(), retry);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QVERIFY(m_bench->core().core()->getAccountList().empty());
}

void TestTolvarProvisioning::restoreAfterFailedRefreshAsksToSignInAgain() {
    m_service = restoringService();
    m_bench->fake().account().revokeAccessToken(QString::fromLatin1(BusinessFakeAccount::kAccessToken));
    // With the access token revoked and the refresh answered by 401, the service has no way left
    // to authenticate.
    m_bench->server().setOverride(kApp, kRefreshPath, BusinessFakeServer::fixture(kApp, kRefreshPath, "POST", 401));
    m_service->restoreProvisioning();
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(text(*m_service, "error"), QStringLiteral("Please sign in again to restore your Zarnith session."));
    QCOMPARE(m_bench->server().requests(kRefreshPath).size(), 1);
    // One request with the revoked token and one refresh are all: provisioning is not asked again
    // after the refusal, and no second refresh follows.
    QCOMPARE(m_bench->server().requests(kProvisioningPath).size(), 1);
    QVERIFY(!m_service->isProvisioningRetryScheduled());
    // The refused refresh keeps the old tokens.
    QCOMPARE(m_service->session().value("tokens"), m_demoSession.value("tokens"));
}

void TestTolvarProvisioning::restoreRetriesAfterAPassingFailure() {
    // Set so that the retry comes well within the wait of 20000 ms below.
    m_service = restoringService([](TolvarServiceConfig &config) { config.timing.provisioningRetry = 200; });
    m_bench->server().setOverride(kApp, kProvisioningPath, ServiceBench::json(503, "{}"));
    m_service->restoreProvisioning();
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QVERIFY(m_service->isProvisioningRetryScheduled());
    m_bench->server().clearOverrides();
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    // At least two, not exactly two: a retry may still meet the 503 before the override is
    // cleared, which costs one more round.
    QCOMPARE(m_bench->server().requests(kProvisioningPath).size() >= 2, true);
    QCOMPARE(text(*m_service, "error"), QString());
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QVERIFY(!m_service->isProvisioningRetryScheduled());
}

void TestTolvarProvisioning::lineNumber() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The fake's number, trimmed, as soon as the line is authenticated.
    QTRY_COMPARE(text(*m_service, "activeNumber"), QStringLiteral("+1 555 0100"));
    // The messaging side, which loads meanwhile, changes the service too.
    QVERIFY(ServiceBench::waitDirectory(*m_service));

    // The number is the same for each identity, so a case can change whose line the answer
    // describes and nothing else.
    const auto answerFor = [](const QString &identity) {
        return ServiceBench::json(
            200, QStringLiteral(R"({"success":true,"data":{"sip":{"identity":"%1","active_number":"+1 555 0199"}}})")
                     .arg(identity)
                     .toUtf8());
    };
    // Created only after the directory has loaded, so that the count further down contains changes
    // of the line number alone.
    QSignalSpy changed(m_service.get(), &TolvarService::changed);
    m_bench->server().setOverride(kApp, kProvisioningPath, ServiceBench::json(500, "{}"));
    m_service->refreshLineNumber();
    // The first request was the one made after the sign-in. The failed second one must leave the
    // number as it is.
    QTRY_COMPARE(m_bench->server().requests(kProvisioningPath).size(), 2);
    m_bench->server().setOverride(kApp, kProvisioningPath, answerFor(kLine));
    // The macro evaluates its expression on every poll, so `refreshLineNumber()` is called again
    // each time. One call would not be enough, because it is ignored while the previous request is
    // still under way. The extra parentheses keep the comma from splitting the macro's arguments.
    QTRY_COMPARE_WITH_TIMEOUT((m_service->refreshLineNumber(), text(*m_service, "activeNumber")),
                              QStringLiteral("+1 555 0199"), 10000);
    // One change for the whole stretch: neither the 500 nor a repeated answer with the same number
    // may emit the signal.
    QCOMPARE(changed.count(), 1);

    // The answer still carries a number, but for another identity. It must not be shown for this
    // line, and the old number goes as well.
    m_bench->server().setOverride(kApp, kProvisioningPath, answerFor(QStringLiteral("sip:2002@zarnith.example")));
    m_service->refreshLineNumber();
    QTRY_COMPARE(text(*m_service, "activeNumber"), QString());
}

void TestTolvarProvisioning::lineNumberWhileLoadingSendsNothing() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_VERIFY(!text(*m_service, "activeNumber").isEmpty());
    // The line's registration, which may come after the number, changes the service too.
    QTRY_COMPARE(text(*m_service, "callStatus"), QStringLiteral("Registered"));
    QVERIFY(ServiceBench::waitDirectory(*m_service));
    m_bench->server().clearRequests();
    HttpResponse slow = BusinessFakeServer::fixture(kApp, kProvisioningPath, "GET");
    // Keeps the first request open while the next two calls are made, so they meet a load in
    // progress.
    slow.delayMs = 300;
    m_bench->server().setOverride(kApp, kProvisioningPath, slow);
    QSignalSpy changed(m_service.get(), &TolvarService::changed);
    m_service->refreshLineNumber();
    m_service->refreshLineNumber();
    m_service->refreshLineNumber();
    QTRY_COMPARE(m_bench->server().requests(kProvisioningPath).size(), 1);
    // Once answered, the next call goes out again.
    QTRY_COMPARE_WITH_TIMEOUT((m_service->refreshLineNumber(), m_bench->server().requests(kProvisioningPath).size()), 2,
                              10000);
    // The delayed answers bring the number that is already shown, so none of these requests may
    // announce a change.
    QCOMPARE(changed.count(), 0);

    // Signed out, nothing is sent.
    m_service->signOut();
    m_bench->server().clearRequests();
    m_service->refreshLineNumber();
    QCOMPARE(text(*m_service, "activeNumber"), QString());
}

// The class with `Q_OBJECT` is declared in a .cpp file, so the generated moc code has to be
// included after it; without that its meta-object would be undefined at link time.
TOLVAR_TEST_MAIN(TestTolvarProvisioning)
#include "tst_TolvarProvisioning.moc"
