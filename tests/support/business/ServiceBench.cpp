/*
 * Owns the core model fixture and the fake servers, and makes services that talk to them. A test
 * usually builds the bench once, calls reset() between cases and makes a service per case; the
 * caller owns that service and must drop it before the bench. The static functions take a service
 * through sign-in and loading, each waiting at most 20 seconds.
 */
#include "support/business/ServiceBench.hpp"

#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestWait.hpp"
#include "support/business/MessagingProbe.hpp"
#include <vorlane/Switchboard.hpp>

// The switchboard is a shared instance, so it is emptied before the fake registers its account
// there. The fake is started only if the core is ready.
ServiceBench::ServiceBench() {
    vorlane::Switchboard::instance().reset();
    m_core = std::make_unique<CoreModelFixture>();
    m_fake = std::make_unique<BusinessFake>();
    m_ready = m_core->isReady() && m_fake->start();
    m_fake->account().serveOnSwitchboard();
}

ServiceBench::~ServiceBench() = default;

std::unique_ptr<TolvarService> ServiceBench::makeService(const std::function<void(TolvarServiceConfig &)> &tune) {
    TolvarServiceConfig config = m_fake->config();
    // A lost socket connects again after 100 ms: the tests of a reconnection wait for it, and those that act while
    // it is lost act once they saw it lost.
    config.timing.reconnectDelay = 100;
    // Runs after the defaults above, so it can override the short reconnect delay. An empty
    // function must not be called, hence the check.
    if (tune)
        tune(config);
    auto service = std::make_unique<TolvarService>(config, nullptr);
    service->onCoreStarted();
    return service;
}

std::unique_ptr<TolvarService>
ServiceBench::makeVisibleService(const std::function<void(TolvarServiceConfig &)> &tune) {
    // The order matters: the directory can load only once signed in, and the view is shown after
    // earlier answers are handled, so requests caused by showing it start from a settled state.
    auto service = makeService(tune);
    if (!signInDemo(*service) || !waitDirectory(*service) || !MessagingProbe::settle(*service))
        return nullptr;
    service->setConversationVisible(true);
    // The requests that the sign-in and the shown conversations started (visibility walks, pushed rooms) have
    // answered.
    if (!MessagingProbe::repliesHandled(*service))
        return nullptr;
    return service;
}

// Only the fake and the core accounts are cleared. Services made earlier belong to their callers
// and are not touched.
void ServiceBench::reset() {
    m_fake->server().clearOverrides();
    m_fake->server().clearRequests();
    m_fake->account().reset();
    m_fake->chatApi().reset();
    m_fake->storage().reset();
    m_fake->liveChat().reset();
    m_fake->assistant().reset();
    m_fake->voice().reset();
    m_fake->social().reset();
    m_fake->templates().reset();
    m_fake->toolServer().reset();
    m_core->clearAccounts();
}

bool ServiceBench::signInDemo(TolvarService &service, bool remember) {
    service.signIn(QString::fromLatin1(BusinessFake::kDemoUser), QString::fromLatin1(BusinessFake::kDemoPassword),
                   remember);
    return TestWait::until([&service] { return service.property("signedIn").toBool(); }, 20000);
}

// Connected alone is not enough, since the directory arrives over the socket afterwards.
bool ServiceBench::waitDirectory(TolvarService &service) {
    return TestWait::until(
        [&service] { return service.isConnected() && !service.property("senders").toList().isEmpty(); }, 20000);
}

bool ServiceBench::waitIdle(TolvarService &service) {
    return TestWait::until([&service] { return !service.property("busy").toBool(); }, 20000);
}

HttpResponse ServiceBench::json(int status, const QByteArray &body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}

HttpResponse ServiceBench::dropped() {
    HttpResponse response;
    response.drop = true;
    return response;
}
