/*
 * Runs account-service requests from a core against the shared Switchboard and checks when and how
 * their outcomes arrive. A test starts a peer, stores the service address under
 * account_creator/url, attaches a listener before submitting, and then iterates the core until the
 * listener has written down an outcome as text. Comparing that text checks the request type, the
 * status and the message in one go. The Switchboard is a singleton, so init() resets it and adds
 * the service host again before a test runs.
 */
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/AccountManagerServices.hpp>
#include <vorlane/AccountManagerServicesRequest.hpp>
#include <vorlane/AccountManagerServicesRequestListener.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Dictionary.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "service.test";
constexpr const char *kHost = "accounts.service.test";

// Outcomes of requests, noting whether each arrived inside iterate().
class Outcomes : public vorlane::AccountManagerServicesRequestListener {
public:
    std::shared_ptr<vorlane::Core> core;
    QStringList events;
    // Stays true once set, so a single check at the end of a test covers the callbacks before it.
    bool outsideIterate = false;
    // Overwritten by an error and left alone by a success, so read it right after the error it
    // belongs to.
    std::shared_ptr<const vorlane::Dictionary> lastErrors;

    void note(const QString &event) {
        events << event;
        // The core must be assigned before the first callback, because it is dereferenced here.
        if (!vorlane::isDispatching(*core))
            outsideIterate = true;
    }
    void onRequestSuccessful(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request,
                             const std::string &data) override {
        note(QStringLiteral("success %1 %2").arg(int(request->getType())).arg(QString::fromStdString(data)));
    }
    void onRequestError(const std::shared_ptr<const vorlane::AccountManagerServicesRequest> &request, int status,
                        const std::string &message,
                        const std::shared_ptr<const vorlane::Dictionary> &parameterErrors) override {
        lastErrors = parameterErrors;
        note(QStringLiteral("error %1 %2 %3")
                 .arg(int(request->getType()))
                 .arg(status)
                 .arg(QString::fromStdString(message)));
    }
};

} // namespace

class TestVorlaneAccountService : public QObject {
    Q_OBJECT
private slots:
    void init();
    void outcomeComesLaterAndOnce();
    void abandonedRequestReportsNothing();
    void unknownServiceAndSmsRefusal();
};

void TestVorlaneAccountService::init() {
    // Qt Test calls init() before each test function, so what a test adds to the board has to be
    // added in its own body.
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.addAccountService(kHost, kDomain);
}

void TestVorlaneAccountService::outcomeComesLaterAndOnce() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    peer.core()->getConfig()->setString("account_creator", "url", std::string("https://") + kHost + "/api/");
    auto services = peer.core()->createAccountManagerServices();
    auto outcomes = std::make_shared<Outcomes>();
    outcomes->core = peer.core();
    auto request = services->createGetAccountCreationRequestTokenRequest();
    QCOMPARE(request->getType(), vorlane::AccountManagerServicesRequest::Type::AccountCreationRequestToken);
    request->addListener(outcomes);
    request->submit();
    // Submitting must not call the listener from inside submit(); the outcome may come only from a
    // later iterate().
    QVERIFY(outcomes->events.isEmpty());
    QVERIFY(peer.iterateUntil([&] { return !outcomes->events.isEmpty(); }));
    // Further rounds give a second outcome the chance to appear before the count is compared.
    for (int i = 0; i < 5; ++i)
        peer.iterate();
    QCOMPARE(outcomes->events.size(), 1);
    QVERIFY(outcomes->events.at(0).startsWith(QStringLiteral("success 1 https://%1/validate/").arg(kHost)));
    // The data is a validation address that ends with the token the board issued last.
    QVERIFY(outcomes->events.at(0).endsWith(
        QString::fromStdString(vorlane::Switchboard::instance().getLastAccountCreationRequestToken())));
    QVERIFY(!outcomes->outsideIterate);
}

void TestVorlaneAccountService::abandonedRequestReportsNothing() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    peer.core()->getConfig()->setString("account_creator", "url", std::string("https://") + kHost + "/api/");
    auto outcomes = std::make_shared<Outcomes>();
    outcomes->core = peer.core();
    auto request = peer.core()->createAccountManagerServices()->createGetAccountCreationRequestTokenRequest();
    request->addListener(outcomes);
    request->submit();
    // The listener leaves after submit() but before the first iterate(), so the outcome is still
    // on its way when nobody is left to hear it.
    request->removeListener(outcomes);
    for (int i = 0; i < 5; ++i)
        peer.iterate();
    QVERIFY(outcomes->events.isEmpty());
}

void TestVorlaneAccountService::unknownServiceAndSmsRefusal() {
    vorlane::Switchboard::instance().addUser(kDomain, "kim", "kim-pass");
    vorlane::Switchboard::instance().setSmsValidationEnabled(false);
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto outcomes = std::make_shared<Outcomes>();
    outcomes->core = peer.core();
    auto services = peer.core()->createAccountManagerServices();
    // No account service configured yet.
    auto request = services->createGetAccountCreationRequestTokenRequest();
    request->addListener(outcomes);
    request->submit();
    QVERIFY(peer.iterateUntil([&] { return !outcomes->events.isEmpty(); }));
    // takeFirst() also empties the list; otherwise the next iterateUntil() would be satisfied by
    // this old outcome.
    QCOMPARE(outcomes->events.takeFirst(), QStringLiteral("error 1 503 Service unavailable"));

    // The services object was created before this setting, so the address has to take effect on an
    // object that already exists.
    peer.core()->getConfig()->setString("account_creator", "url", std::string("https://") + kHost + "/api/");
    auto sms = services->createSendPhoneNumberLinkingCodeBySmsRequest(
        peer.core()->interpretUrl(std::string("sip:kim@") + kDomain, false), "+4915112345678");
    sms->addListener(outcomes);
    sms->submit();
    QVERIFY(peer.iterateUntil([&] { return !outcomes->events.isEmpty(); }));
    QCOMPARE(outcomes->events.takeFirst(), QStringLiteral("error 4 422 Phone number validation not available"));
    // This refusal concerns the service as a whole and carries no dictionary of parameter errors.
    QVERIFY(!outcomes->lastErrors);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneAccountService)
#include "tst_VorlaneAccountService.moc"
