#pragma once

#include <functional>
#include <memory>

#include "support/business/BusinessFake.hpp"
#include "support/model/CoreModelFixture.hpp"

class TolvarService;

// The business service against the local fake of the maker's servers, with the application's core
// model on the test's thread and the switchboard serving the demo account's SIP line.
class ServiceBench {
public:
    ServiceBench();
    ~ServiceBench();

    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] BusinessFake &fake() { return *m_fake; }
    [[nodiscard]] BusinessFakeServer &server() { return m_fake->server(); }
    [[nodiscard]] CoreModelFixture &core() { return *m_core; }

    // A service for the fake, wired to the core model; `tune` may change its configuration first.
    [[nodiscard]] std::unique_ptr<TolvarService>
    makeService(const std::function<void(TolvarServiceConfig &)> &tune = {});
    // A service signed in with the demo password, its directory loaded, every reply handled and the
    // conversation view on screen; none when any step fails.
    [[nodiscard]] std::unique_ptr<TolvarService>
    makeVisibleService(const std::function<void(TolvarServiceConfig &)> &tune = {});
    // Forgets the fake's overrides, requests, chat API statuses and stored objects, and every account of the core.
    void reset();
    // Signs in with the demo password and waits until the service is signed in.
    [[nodiscard]] static bool signInDemo(TolvarService &service, bool remember = false);
    // Waits until the messaging socket is connected and the fake's directory, senders last, is loaded.
    [[nodiscard]] static bool waitDirectory(TolvarService &service);
    // Waits until the service is no longer busy.
    [[nodiscard]] static bool waitIdle(TolvarService &service);

    [[nodiscard]] static HttpResponse json(int status, const QByteArray &body);
    // Closes the connection without an answer: the client sees no reply (status 0).
    [[nodiscard]] static HttpResponse dropped();

private:
    std::unique_ptr<CoreModelFixture> m_core;
    std::unique_ptr<BusinessFake> m_fake;
    bool m_ready = false;
};
