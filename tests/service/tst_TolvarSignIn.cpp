// Sign-in with password or e-mail code against the local fake of the maker's servers.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include <vorlane/Core.hpp>

namespace {
// The fake selects an answer by host and path, so an override must name both; the recorded
// requests are filtered by path alone.
const QString kProvisioning = QStringLiteral("provisioning.zarnith.example");
const QString kLogin = QStringLiteral("/v1/mobile/login");
const QString kCodeRequest = QStringLiteral("/v1/mobile/login-code/request");
const QString kCodeVerify = QStringLiteral("/v1/mobile/login-code/verify");
const QString kEnrollment = QStringLiteral("/v1/mobile/enrollment/demo");
// Tests compare this directly with the address the service sends and stores, so it has to be in
// trimmed, lower-case form already.
const QString kDemo = QString::fromLatin1(BusinessFake::kDemoUser);
const QString kPassword = QString::fromLatin1(BusinessFake::kDemoPassword);

// Reads through Qt's property lookup by name. An unknown name yields an invalid variant and hence
// an empty string, which a comparison with QString() would accept, so renaming the property must
// be matched here.
QString error(const TolvarService &service) {
    return service.property("error").toString();
}

// A body that is not JSON, or whose top level is not an object, comes back as an empty object, so
// the field comparisons in the tests then fail on empty strings.
QJsonObject bodyOf(const BusinessFakeServer::Request &request) {
    return QJsonDocument::fromJson(request.body).object();
}

// The fake's sign-in answer with one member changed.
QByteArray loginAnswer(const QString &member, const QString &key, const QJsonValue &value) {
    // Starting from the fixture keeps the other members as they are, so a refusal in
    // signInAnswerChecked can be traced to the one changed value.
    const HttpResponse fixture = BusinessFakeServer::fixture(kProvisioning, kLogin, "POST");
    QJsonObject answer = QJsonDocument::fromJson(fixture.body).object();
    // Callers pass {} as the key to replace a top-level member. With a key, the value goes one
    // level down: ("tokens", "access_token", "") empties tokens.access_token and leaves the rest
    // of tokens alone.
    if (key.isEmpty()) {
        answer.insert(member, value);
    } else {
        // toObject() returns a copy, so the changed object has to be inserted again under the same
        // member. A member that is absent or not an object starts out empty.
        QJsonObject inner = answer.value(member).toObject();
        inner.insert(key, value);
        answer.insert(member, inner);
    }
    return QJsonDocument(answer).toJson();
}
} // namespace

// Drives a TolvarService through its public calls and judges it by its properties, its signals and
// the requests the fake server recorded. A test usually overrides the answer for one path, starts
// an operation, waits until the service is idle and then compares. The bench lives for the whole
// run, while init() builds a new service for each test function and each data row, so no countdown
// or session carries over. Slots ending in _data supply the rows for the slot of the same name.
class TestTolvarSignIn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedInputSendsNothing_data();
    void refusedInputSendsNothing();
    void passwordSignInBody();
    void passwordStatuses_data();
    void passwordStatuses();
    void codeRequestNormalisesTheAddress();
    void codeWaits_data();
    void codeWaits();
    void codeErrors_data();
    void codeErrors();
    void tooManyStartsTheCountdownOnCodePathsOnly();
    void codeVerifiesAfterAWrongCode();
    void codeFlowIgnoredWhileSignedIn();
    void signInAnswerChecked_data();
    void signInAnswerChecked();
    void failedDownloadLeavesSignedOut();

private:
    // Asks the fake for a code so that a code can be verified.
    bool requestCode();

    // Declared before m_service so that it is destroyed after it: the service is made by the bench
    // and must not outlive it.
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

// Runs once, before the other slots. If the check here fails, Qt Test does not run the test
// functions.
void TestTolvarSignIn::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
}

// Runs before each data row as well as each plain test. The bench is reset first, so the new
// service starts against the reset state.
void TestTolvarSignIn::init() {
    m_bench->reset();
    m_service = m_bench->makeService();
}

// Runs after a failed test too, so the old service is gone before the next init() resets the
// bench.
void TestTolvarSignIn::cleanup() {
    m_service.reset();
}

// Needs a service with no countdown running, because a request made during the countdown is
// ignored and the signal would not come. Callers therefore use a newly made service.
bool TestTolvarSignIn::requestCode() {
    QSignalSpy requested(m_service.get(), &TolvarService::loginCodeRequested);
    m_service->requestLoginCode(kDemo);
    // wait() reports only signals that arrive while it runs. The count also accepts one emitted
    // inside requestLoginCode() itself, though only after the wait has timed out.
    return requested.wait(20000) || requested.count() == 1;
}

// The operation column picks the service call, and second is used by signIn alone. "verify"
// obtains a code first; "verifyFirst" makes the same call without one, to reach the message about
// the missing request.
void TestTolvarSignIn::refusedInputSendsNothing_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text");
    const QString credentials = QStringLiteral("Enter your Tolvar email and password.");
    const QString address = QStringLiteral("Enter a valid email address.");
    const QString sixDigits = QStringLiteral("Enter the six-digit code from your email.");
    // The username is judged after trimming, so three blanks count as empty. The password is not
    // trimmed: an empty one is refused in the next row, but passwordSignInBody sends one made of
    // blanks.
    QTest::newRow("blank username") << "signIn"
                                    << "   "
                                    << "secret" << credentials;
    QTest::newRow("empty password") << "signIn" << kDemo << "" << credentials;
    QTest::newRow("address without at sign") << "request"
                                             << "demo.zarnith.example"
                                             << "" << address;
    QTest::newRow("no dot after the at sign") << "request"
                                              << "demo@zarnith"
                                              << "" << address;
    QTest::newRow("blank inside the address") << "request"
                                              << "de mo@zarnith.example"
                                              << "" << address;
    QTest::newRow("code before any request") << "verifyFirst"
                                             << "123456"
                                             << ""
                                             << "Request a login code first.";
    // The code is taken as typed, unlike the username and the address: the six right digits after
    // a blank are still refused.
    QTest::newRow("code with a leading blank") << "verify"
                                               << " 123456"
                                               << "" << sixDigits;
    QTest::newRow("code of five digits") << "verify"
                                         << "12345"
                                         << "" << sixDigits;
    QTest::newRow("code of seven digits") << "verify"
                                          << "1234567"
                                          << "" << sixDigits;
    QTest::newRow("code with a letter") << "verify"
                                        << "12345a"
                                        << "" << sixDigits;
}

void TestTolvarSignIn::refusedInputSendsNothing() {
    QFETCH(QString, operation);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, text);
    // This has to come before clearRequests() and the spy below, or the request for the code and
    // its signals would be counted as part of the refused call.
    if (operation == QLatin1String("verify"))
        QVERIFY(requestCode());
    m_bench->server().clearRequests();
    QSignalSpy changed(m_service.get(), &TolvarService::changed);
    if (operation == QLatin1String("signIn"))
        m_service->signIn(first, second, false);
    else if (operation == QLatin1String("request"))
        m_service->requestLoginCode(first);
    else
        m_service->verifyLoginCode(first, false);
    // Checked without waiting, because the refusal happens inside the call. The single changed
    // signal carries the new error; busy does not stay set.
    QCOMPARE(error(*m_service), text);
    QCOMPARE(m_service->property("busy").toBool(), false);
    QCOMPARE(changed.count(), 1);
    // Nothing went out: a later request is the first one the fake sees.
    m_service->signIn(QStringLiteral("probe@zarnith.example"), QStringLiteral("probe"), false);
    // A request is recorded only once it reaches the fake, so an empty list right after the
    // refusal would prove nothing. Waiting for the probe gives an earlier request time to show up
    // as an extra entry.
    QTRY_COMPARE(m_bench->server().requests().size(), 1);
    QCOMPARE(m_bench->server().requests().first().path, kLogin);
}

void TestTolvarSignIn::passwordSignInBody() {
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    // The username is trimmed; a password of blanks is sent as typed.
    m_service->signIn(QStringLiteral("  someone@zarnith.example "), QStringLiteral("  "), false);
    // busy is already set when signIn() returns, while the answer is still outstanding.
    QVERIFY(m_service->property("busy").toBool());
    QVERIFY(ServiceBench::waitIdle(*m_service));
    const auto requests = m_bench->server().requests(kLogin);
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = bodyOf(requests.first());
    QCOMPARE(body.value("username").toString(), QStringLiteral("someone@zarnith.example"));
    QCOMPARE(body.value("password").toString(), QStringLiteral("  "));
    QCOMPARE(body.value("device_id").toString(), m_service->deviceId());
    QCOMPARE(body.value("platform").toString(), QStringLiteral("unknown"));
    // A header that was not sent compares equal to an empty array. The credentials travel in the
    // body, without an Authorization header.
    QCOMPARE(requests.first().header("Authorization"), QByteArray());
    // The fake does not know this user, so the sign-in ends in the message for wrong credentials
    // and authenticated is not emitted.
    QCOMPARE(error(*m_service), QStringLiteral("Incorrect Tolvar email or password."));
    QCOMPARE(authenticated.count(), 0);
}

// The answers carry an empty JSON object, so the text depends on the status alone. 401 and 403
// share one message, and a dropped connection reads the same as a 500.
void TestTolvarSignIn::passwordStatuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("401") << 401 << "Incorrect Tolvar email or password.";
    QTest::newRow("403") << 403 << "Incorrect Tolvar email or password.";
    QTest::newRow("409") << 409 << "This account has no active phone extension.";
    QTest::newRow("429") << 429 << "Too many attempts. Please wait before trying again.";
    QTest::newRow("500") << 500 << "Tolvar sign-in is unavailable. Please try again.";
    QTest::newRow("no reply") << 0 << "Tolvar sign-in is unavailable. Please try again.";
}

void TestTolvarSignIn::passwordStatuses() {
    QFETCH(int, status);
    QFETCH(QString, text);
    // A status of 0 stands for a connection dropped without an answer. The override must be in
    // place before signIn() sends its request.
    m_bench->server().setOverride(kProvisioning, kLogin,
                                  status ? ServiceBench::json(status, "{}") : ServiceBench::dropped());
    m_service->signIn(kDemo, kPassword, false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), text);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    // A 429 of the password sign-in starts no countdown.
    QCOMPARE(m_service->getLoginCodeResendSeconds(), 0);
    QVERIFY(!m_service->isLoginCodeCountdownRunning());
}

void TestTolvarSignIn::codeRequestNormalisesTheAddress() {
    QSignalSpy requested(m_service.get(), &TolvarService::loginCodeRequested);
    m_service->requestLoginCode(QStringLiteral("  Demo@Zarnith.EXAMPLE "));
    // The signal is awaited instead of idleness because the stored address and the recorded
    // request are read right after it.
    QVERIFY(requested.wait(20000));
    const auto requests = m_bench->server().requests(kCodeRequest);
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = bodyOf(requests.first());
    QCOMPARE(body.value("email").toString(), kDemo);
    QCOMPARE(body.value("device_id").toString(), m_service->deviceId());
    // The count guards against extra members: the code request carries the address and the device
    // id, but not the platform that the verification sends.
    QCOMPARE(body.size(), 2);
    QCOMPARE(m_service->property("loginCodeEmail").toString(), kDemo);
    QCOMPARE(error(*m_service), QString());

    // A new code waits for the countdown.
    m_service->requestLoginCode(kDemo);
    // An accepted call would set busy before returning, so false here shows that the repeated
    // request was dropped at once. The recorded count stays at 1.
    QCOMPARE(m_service->property("busy").toBool(), false);
    QCOMPARE(m_bench->server().requests(kCodeRequest).size(), 1);
}

// Rows for how the wait is read from a successful HTTP answer. An absent or null resend_after
// means 60 s, while a present value must be a whole number from 0 to 86400; otherwise the whole
// answer is refused.
void TestTolvarSignIn::codeWaits_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("seconds"); // -1: the answer is unusable
    QTest::newRow("resend_after absent waits 60 s") << QByteArray(R"({"success":true})") << 60;
    QTest::newRow("resend_after null waits 60 s") << QByteArray(R"({"success":true,"resend_after":null})") << 60;
    // Zero is a valid wait and not the same as an absent value: it gives 0 s and no running
    // countdown, where absence gives 60 s.
    QTest::newRow("resend_after 0 stops the countdown") << QByteArray(R"({"success":true,"resend_after":0})") << 0;
    QTest::newRow("resend_after 90") << QByteArray(R"({"success":true,"resend_after":90})") << 90;
    QTest::newRow("resend_after 86400") << QByteArray(R"({"success":true,"resend_after":86400})") << 86400;
    // One second above the largest accepted wait, 86400 s or one day. The value is refused, not
    // cut down to the limit.
    QTest::newRow("resend_after 86401") << QByteArray(R"({"success":true,"resend_after":86401})") << -1;
    QTest::newRow("resend_after 1.5") << QByteArray(R"({"success":true,"resend_after":1.5})") << -1;
    QTest::newRow("resend_after -1") << QByteArray(R"({"success":true,"resend_after":-1})") << -1;
    QTest::newRow("resend_after as text") << QByteArray(R"({"success":true,"resend_after":"30"})") << -1;
    QTest::newRow("success missing") << QByteArray(R"({"resend_after":30})") << -1;
    // success has to be the JSON value true; the text "true" does not count.
    QTest::newRow("success as text") << QByteArray(R"({"success":"true"})") << -1;
    QTest::newRow("not an object") << QByteArray("[true]") << -1;
}

void TestTolvarSignIn::codeWaits() {
    QFETCH(QByteArray, answer);
    QFETCH(int, seconds);
    m_bench->server().setOverride(kProvisioning, kCodeRequest, ServiceBench::json(200, answer));
    QSignalSpy requested(m_service.get(), &TolvarService::loginCodeRequested);
    QSignalSpy countdown(m_service.get(), &TolvarService::loginCodeCountdownChanged);
    m_service->requestLoginCode(kDemo);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    // An unusable answer changes nothing but the error: no address is stored, no code is announced
    // and the countdown does not move, although the status was 200.
    if (seconds < 0) {
        QCOMPARE(error(*m_service), QStringLiteral("Tolvar returned an unexpected response. Please try again."));
        QCOMPARE(m_service->property("loginCodeEmail").toString(), QString());
        QCOMPARE(requested.count(), 0);
        QCOMPARE(countdown.count(), 0);
        return;
    }
    QCOMPARE(requested.count(), 1);
    QCOMPARE(error(*m_service), QString());
    QCOMPARE(m_service->property("loginCodeEmail").toString(), kDemo);
    // The signal is expected for a wait of 0 as well, so listeners learn of the reset even when no
    // countdown starts.
    QVERIFY(countdown.count() >= 1);
    // The countdown may have ticked once on a slow machine.
    QVERIFY(m_service->getLoginCodeResendSeconds() <= seconds);
    // With seconds at 90, both 90 and 89 pass. A wait of 0 must leave the countdown stopped, which
    // the next check covers.
    QVERIFY(m_service->getLoginCodeResendSeconds() >= seconds - 1);
    QCOMPARE(m_service->isLoginCodeCountdownRunning(), seconds > 0);
}

// One table serves two requests, so the texts must suit both asking for a code and verifying it.
// For 400 and 409 the error member selects the text; in the other rows the status or the lack of
// an answer decides.
void TestTolvarSignIn::codeErrors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");
    const QString again = QStringLiteral("Tolvar could not complete code sign-in. Please try again.");
    const QString invalidCode = QStringLiteral("That code is invalid or expired. Request a new code and try again.");
    QTest::newRow("no reply") << 0 << QByteArray() << "We couldn't reach Tolvar. Check your connection and try again.";
    QTest::newRow("400 invalid_email") << 400 << QByteArray(R"({"error":"invalid_email"})")
                                       << "Enter a valid email address.";
    QTest::newRow("400 invalid_code") << 400 << QByteArray(R"({"error":"invalid_code"})") << invalidCode;
    QTest::newRow("400 other") << 400 << QByteArray(R"({"error":"bad"})") << again;
    // error is an object here, so the invalid_code inside it is not used and the general text
    // appears.
    QTest::newRow("400 error not a string") << 400 << QByteArray(R"({"error":{"code":"invalid_code"}})") << again;
    // For 401 the error member does not matter: an unfamiliar value still gives the message about
    // an invalid code.
    QTest::newRow("401") << 401 << QByteArray(R"({"error":"whatever"})") << invalidCode;
    QTest::newRow("404") << 404 << QByteArray("{}")
                         << "Email code sign-in is temporarily unavailable. Use your password or try again later.";
    QTest::newRow("409 account_not_provisionable") << 409 << QByteArray(R"({"error":"account_not_provisionable"})")
                                                   << "This account has no active phone extension.";
    QTest::newRow("409 other") << 409 << QByteArray(R"({"error":"other"})") << again;
    QTest::newRow("429") << 429 << QByteArray("{}") << "Too many sign-in attempts. Please wait before trying again.";
    QTest::newRow("502") << 502 << QByteArray("{}") << "Tolvar sign-in is temporarily unavailable. Please try again.";
    // The body is not JSON, yet the status is enough to choose the message; it must not turn into
    // the error about an unexpected response.
    QTest::newRow("503") << 503 << QByteArray("<html>")
                         << "Tolvar sign-in is temporarily unavailable. Please try again.";
    // Unlike 502 and 503, a plain 500 falls through to the general text. The password sign-in
    // words its 500 differently, as passwordStatuses shows.
    QTest::newRow("500") << 500 << QByteArray("{}") << again;
}

void TestTolvarSignIn::codeErrors() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    const HttpResponse response = status ? ServiceBench::json(status, answer) : ServiceBench::dropped();
    // The code request and the verification share the table.
    m_bench->server().setOverride(kProvisioning, kCodeRequest, response);
    m_service->requestLoginCode(kDemo);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), text);

    // The override on the code request would make requestCode() fail, so it is removed before the
    // second half.
    m_bench->server().clearOverrides();
    // A new service is needed because the 429 row leaves a countdown running on the old one, and
    // that would make it ignore the next code request.
    m_service = m_bench->makeService();
    QVERIFY(requestCode());
    // Set only after the code has been obtained, so that the failure hits the verification.
    m_bench->server().setOverride(kProvisioning, kCodeVerify, response);
    m_service->verifyLoginCode(QStringLiteral("123456"), false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), text);
    QCOMPARE(m_service->property("signedIn").toBool(), false);
}

void TestTolvarSignIn::tooManyStartsTheCountdownOnCodePathsOnly() {
    m_bench->server().setOverride(kProvisioning, kCodeRequest, ServiceBench::json(429, "{}"));
    m_service->requestLoginCode(kDemo);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    // The countdown starts at 60 s without a resend_after in the answer; 59 allows for one tick
    // before the check.
    QVERIFY(m_service->getLoginCodeResendSeconds() >= 59);
    QVERIFY(m_service->isLoginCodeCountdownRunning());
    // The refused request sent no code, so there is no address to verify against.
    QCOMPARE(m_service->property("loginCodeEmail").toString(), QString());

    // The verification's 429 restarts it at 60 s even after a shorter wait.
    m_bench->server().setOverride(kProvisioning, kCodeRequest,
                                  ServiceBench::json(200, R"({"success":true,"resend_after":5})"));
    // The first service is still counting down and would ignore another request, so the second
    // half starts with a new one.
    m_service = m_bench->makeService();
    QVERIFY(requestCode());
    QVERIFY(m_service->getLoginCodeResendSeconds() <= 5);
    m_bench->server().setOverride(kProvisioning, kCodeVerify, ServiceBench::json(429, "{}"));
    m_service->verifyLoginCode(QStringLiteral("123456"), false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    // The wait was at most 5 s before the verification, so a value of 59 or more can only come
    // from a restart.
    QVERIFY(m_service->getLoginCodeResendSeconds() >= 59);
    // Unlike the refused request above, a refused verification keeps the address from the earlier
    // request.
    QCOMPARE(m_service->property("loginCodeEmail").toString(), kDemo);
}

void TestTolvarSignIn::codeVerifiesAfterAWrongCode() {
    QVERIFY(requestCode());
    // Taken before the verification as the reference value, so the later check can tell a
    // countdown that goes on from one that was cleared.
    const int seconds = m_service->getLoginCodeResendSeconds();
    // Six zeros pass the local check of the format, so this code reaches the fake and is refused
    // there, which the count of two verifications below confirms.
    m_service->verifyLoginCode(QStringLiteral("000000"), false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), QStringLiteral("That code is invalid or expired. Request a new code and try again."));
    // The address and the countdown survive the reset that precedes the verification.
    QCOMPARE(m_service->property("loginCodeEmail").toString(), kDemo);
    // Allows one tick since the value was noted: from 60, a reading of 59 still passes.
    QVERIFY(m_service->getLoginCodeResendSeconds() >= seconds - 1);
    QVERIFY(m_service->isLoginCodeCountdownRunning());

    // Created after the wrong attempt, so the single signal counted below belongs to the right
    // code.
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    m_service->verifyLoginCode(QString::fromLatin1(BusinessFakeAccount::kCode), false);
    // No new code is requested in between: after a wrong code, the same request can still be
    // verified with the right one.
    QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
    QCOMPARE(authenticated.count(), 1);
    const auto verifications = m_bench->server().requests(kCodeVerify);
    // One entry for the wrong code and one for the right one; the last is the successful attempt
    // examined below.
    QCOMPARE(verifications.size(), 2);
    const QJsonObject body = bodyOf(verifications.last());
    QCOMPARE(body.value("email").toString(), kDemo);
    QCOMPARE(body.value("code").toString(), QString::fromLatin1(BusinessFakeAccount::kCode));
    QCOMPARE(body.value("platform").toString(), QStringLiteral("unknown"));
    QCOMPARE(body.value("device_id").toString(), m_service->deviceId());
}

void TestTolvarSignIn::codeFlowIgnoredWhileSignedIn() {
    QVERIFY(ServiceBench::signInDemo(*m_service));
    // The sign-in has left requests of its own; they are cleared here, and the spy is created
    // afterwards, so that the three calls below are judged alone.
    m_bench->server().clearRequests();
    QSignalSpy changed(m_service.get(), &TolvarService::changed);
    m_service->requestLoginCode(kDemo);
    m_service->verifyLoginCode(QStringLiteral("123456"), false);
    m_service->clearLoginCode();
    // Being ignored differs from being refused: bad input emits changed once with an error,
    // whereas these calls emit nothing and do not set busy.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_service->property("busy").toBool(), false);
    QVERIFY(m_bench->server().requests(kCodeRequest).isEmpty());
    QVERIFY(m_bench->server().requests(kCodeVerify).isEmpty());
}

// The answer has status 200 in each row, so acceptance depends on its content. The first row is
// the control: without it, a fixture that was itself refused would make the other rows pass for
// the wrong reason.
void TestTolvarSignIn::signInAnswerChecked_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    const QString enrollment = QStringLiteral("enrollment_url");
    QTest::newRow("the fake's answer") << loginAnswer("success", {}, true) << true;
    // The domain matches but the host differs from the provisioning host, and that is enough to
    // refuse the enrollment address.
    QTest::newRow("enrollment on another subdomain")
        << loginAnswer(enrollment, {}, "https://app.zarnith.example/v1/mobile/enrollment/demo") << false;
    QTest::newRow("enrollment on port 8443")
        << loginAnswer(enrollment, {}, "https://provisioning.zarnith.example:8443/v1/mobile/enrollment/demo") << false;
    QTest::newRow("enrollment over http")
        << loginAnswer(enrollment, {}, "http://provisioning.zarnith.example/v1/mobile/enrollment/demo") << false;
    // Host, scheme and path are as expected; only the "me@" part before the host makes the address
    // unacceptable.
    QTest::newRow("enrollment with user information")
        << loginAnswer(enrollment, {}, "https://me@provisioning.zarnith.example/v1/mobile/enrollment/demo") << false;
    // A default QJsonValue is null, so the answer still has an enrollment_url member, with null as
    // its value.
    QTest::newRow("enrollment missing") << loginAnswer(enrollment, {}, QJsonValue()) << false;
    QTest::newRow("crm over http") << loginAnswer("crm", "api_base_url", "http://app.zarnith.example/app/api/v2/")
                                   << false;
    // The host merely contains zarnith.example; it ends in example.org. A check that looked for
    // the domain anywhere in the host would let it through.
    QTest::newRow("crm on another domain")
        << loginAnswer("crm", "api_base_url", "https://app.zarnith.example.org/app/api/v2/") << false;
    QTest::newRow("empty access token") << loginAnswer("tokens", "access_token", "") << false;
    // A number is refused instead of being converted to the text "42".
    QTest::newRow("access token not a string") << loginAnswer("tokens", "access_token", 42) << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << false;
}

void TestTolvarSignIn::signInAnswerChecked() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    m_bench->server().setOverride(kProvisioning, kLogin, ServiceBench::json(200, answer));
    m_service->signIn(kDemo, kPassword, false);
    if (accepted) {
        QTRY_VERIFY_WITH_TIMEOUT(m_service->property("signedIn").toBool(), 20000);
        // The enrollment address serves the download only and must not remain in the session once
        // sign-in has finished.
        QVERIFY(!m_service->session().contains("enrollment_url"));
        QCOMPARE(m_service->property("displayName").toString(), QStringLiteral("Demo Agent"));
        return;
    }
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), QStringLiteral("Invalid provisioning response."));
    // A refused answer leaves no part of itself in the session, even where its other members were
    // valid.
    QVERIFY(m_service->session().isEmpty());
    // The answer is checked before the enrollment address is used, so a refusal must come without
    // a download.
    QVERIFY(m_bench->server().requests(kEnrollment).isEmpty());
}

// Covers the second step of signing in: the login answer is accepted, then fetching the enrollment
// fails.
void TestTolvarSignIn::failedDownloadLeavesSignedOut() {
    m_bench->server().setOverride(kProvisioning, kEnrollment, ServiceBench::json(500, "{}"));
    QSignalSpy authenticated(m_service.get(), &TolvarService::authenticated);
    m_service->signIn(kDemo, kPassword, false);
    QVERIFY(ServiceBench::waitIdle(*m_service));
    QCOMPARE(error(*m_service), QStringLiteral("Could not download phone provisioning."));
    QCOMPARE(m_service->property("signedIn").toBool(), false);
    QCOMPARE(authenticated.count(), 0);
    // The session is filled although signedIn is false, so a session with content does not show
    // that sign-in finished. This differs from a refused answer, which leaves it empty.
    QVERIFY(!m_service->session().isEmpty());
    // Exactly one download was tried; the failure is reported without a second attempt.
    QCOMPARE(m_bench->server().requests(kEnrollment).size(), 1);
    // No phone account may be left in the core when its provisioning could not be fetched.
    QVERIFY(m_bench->core().core()->getAccountList().empty());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here, after the definition.
TOLVAR_TEST_MAIN(TestTolvarSignIn)
#include "tst_TolvarSignIn.moc"
