// The SIP line on its own, against the local fake servers and without a VoIP core: what a provisioning needs
// before it reaches the library thread, which failures of a saved session's provisioning are tried again, and the
// line's active number.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "service/account/BusinessRoad.hpp"
#include "service/account/SipLine.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kApp = QStringLiteral("app.zarnith.example");
// Path of the line's provisioning below the CRM base set in init(); it selects the override and
// counts the requests.
const QString kProvisioning = QStringLiteral("/app/api/v2/provisioning");
// 32 hex digits, the length of an MD5 digest, with letters in both cases so that the accepted row
// covers both.
const QString kHa1 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
// Getting this failure means that the parts were accepted, since the core is asked for only after
// them.
const QString kNoCore = QStringLiteral("The phone line cannot be set up before the VoIP core has started.");
const QString kSignInAgain = QStringLiteral("Please sign in again to restore your Zarnith session.");
const QString kTryAgain =
    QStringLiteral("Could not reconnect to your saved account. Check your connection. Zarnith will try again shortly.");

// An answer that reports no success in its body whatever the code, so that code 200 also yields a
// failure.
HttpResponse status(int code) {
    HttpResponse response;
    response.status = code;
    response.body = R"({"success":false})";
    return response;
}
} // namespace

// Each test gets a new line over a signed-in session. Without a VoIP core no registration takes
// place; the tests watch what the line reports through failed() and changed() and what it keeps.
class TestSipLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installNeedsEveryPart_data();
    void installNeedsEveryPart();
    void savedSessionFailures_data();
    void savedSessionFailures();
    void activeNumberOfThisLineOnly_data();
    void activeNumberOfThisLineOnly();

private:
    BusinessRoad m_road;
    std::unique_ptr<SipLine> m_line;
    // Read by the line through its callback each time it asks, so a change takes effect without
    // building a new line.
    bool m_signedIn = true;
};

void TestSipLine::initTestCase() {
    QVERIFY(m_road.start());
}

// The order matters: open() creates the CRM session, signIn() fills it with the token and base
// that provisioning requests need, and only then is the line built on both.
void TestSipLine::init() {
    m_road.fake.server().clearOverrides();
    m_road.fake.server().clearRequests();
    m_signedIn = true;
    m_road.open();
    m_road.signIn({{"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}}}});
    m_line = std::make_unique<SipLine>(m_road.config, *m_road.http, *m_road.crm,
                                       SipLine::Access{[this] { return m_signedIn; }, [] { return QString("Demo"); }});
}

// The line is deleted before the HTTP and CRM objects it was built on.
void TestSipLine::cleanup() {
    m_line.reset();
    m_road.close();
}

void TestSipLine::installNeedsEveryPart_data() {
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("ha1");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("kept");
    QTest::newRow("no identity") << "" << kHa1 << "Incomplete phone provisioning."
                                 << "";
    // One digit cut off leaves 31.
    QTest::newRow("digest too short") << "sip:1001@zarnith.example" << kHa1.chopped(1)
                                      << "Incomplete phone provisioning."
                                      << "";
    // Length 32 again, but the last character is not a hex digit, so a check of the length alone
    // would accept it.
    QTest::newRow("digest not hex") << "sip:1001@zarnith.example" << kHa1.chopped(1) + "g"
                                    << "Incomplete phone provisioning."
                                    << "";
    // Everything is there: the identity is kept, then the missing core refuses.
    QTest::newRow("complete") << "sip:1001@zarnith.example" << kHa1 << kNoCore << "sip:1001@zarnith.example";
}

// install() reports its failure before it returns, hence no wait. An incomplete provisioning must
// leave the identity empty in the line and in the session.
void TestSipLine::installNeedsEveryPart() {
    QFETCH(QString, identity);
    QFETCH(QString, ha1);
    QFETCH(QString, failure);
    QFETCH(QString, kept);
    QSignalSpy failed(m_line.get(), &SipLine::failed);
    m_line->install(identity, QStringLiteral("1001"), QStringLiteral("zarnith.example"),
                    QStringLiteral("zarnith.example"), ha1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), failure);
    QCOMPARE(m_line->identity(), kept);
    QCOMPARE(m_road.crm->session().value("sip_identity").toString(), kept);
}

// The code's class does not decide: 408 and 429 are tried again although 403 and 404 ask for a new
// sign-in. The row with 200 fails through its body's "success": false and counts as passing, too.
void TestSipLine::savedSessionFailures_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("retried");
    QTest::newRow("refused") << 403 << kSignInAgain << false;
    QTest::newRow("not found") << 404 << kSignInAgain << false;
    QTest::newRow("timed out") << 408 << kTryAgain << true;
    QTest::newRow("too many") << 429 << kTryAgain << true;
    QTest::newRow("server failure") << 503 << kTryAgain << true;
    QTest::newRow("answer without success") << 200 << kTryAgain << true;
}

void TestSipLine::savedSessionFailures() {
    QFETCH(int, code);
    QFETCH(QString, failure);
    QFETCH(bool, retried);
    m_road.fake.server().setOverride(kApp, kProvisioning, status(code));
    QSignalSpy failed(m_line.get(), &SipLine::failed);
    // Goes the way of a saved session: the request leaves at once, and the failure comes later
    // through the signal.
    m_line->fetch();
    QVERIFY(TestWait::until([&] { return failed.count() == 1; }, 10000));
    QCOMPARE(failed.first().first().toString(), failure);
    QCOMPARE(m_line->isRetryScheduled(), retried);
    // stop() has to drop the scheduled retry; otherwise a stopped line would ask again later.
    m_line->stop();
    QVERIFY(!m_line->isRetryScheduled());
}

void TestSipLine::activeNumberOfThisLineOnly_data() {
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("number");
    QTest::newRow("this line, trimmed") << "sip:1001@zarnith.example"
                                        << "+1 555 0100";
    QTest::newRow("another line") << "sip:1002@zarnith.example"
                                  << "";
}

void TestSipLine::activeNumberOfThisLineOnly() {
    QFETCH(QString, identity);
    QFETCH(QString, number);
    m_line->setIdentity(identity);
    // A stale value, so that each row has to change it: to the answered number for 1001, to
    // nothing for 1002.
    m_line->setActiveNumber(QStringLiteral("old"));
    // Created after the two setters, so that only the refresh can raise the count.
    QSignalSpy changed(m_line.get(), &SipLine::changed);
    m_line->refreshNumber();
    // A second ask while the first runs is not sent.
    m_line->refreshNumber();
    QVERIFY(TestWait::until([&] { return changed.count() == 1; }, 10000));
    QCOMPARE(m_line->activeNumber(), number);
    // One request for two calls; the second finds the first still running.
    QCOMPARE(m_road.fake.server().requests(kProvisioning).size(), 1);

    m_line->stop();
    QVERIFY(m_line->activeNumber().isEmpty());
    // stop() clears the number but keeps the identity, which forget() then returns.
    QCOMPARE(m_line->forget(), identity);
    QCOMPARE(m_line->callStatus(), QStringLiteral("Offline"));
}

TOLVAR_TEST_MAIN(TestSipLine)
#include "tst_SipLine.moc"
