#pragma once

#include <QJsonObject>
#include <functional>
#include <memory>

#include "support/business/ServiceBench.hpp"

class TolvarService;
class ZarnithSupervisor;

// A business service signed in against the local fake as the client's owner, with its supervisor.
class SupervisorBench {
public:
    SupervisorBench();
    ~SupervisorBench();

    [[nodiscard]] bool isReady() const { return m_bench.isReady(); }
    [[nodiscard]] ServiceBench &bench() { return m_bench; }
    [[nodiscard]] BusinessFakeAssistant &assistant() { return m_bench.fake().assistant(); }
    [[nodiscard]] TolvarService &service() { return *m_service; }
    [[nodiscard]] ZarnithSupervisor *supervisor() const;

    // Forgets the fake's state and makes a new service; `tune` may change its configuration.
    void start(const std::function<void(TolvarServiceConfig &)> &tune = {});
    // Signs out and drops the service.
    void stop();
    // Signs in with the answer (the owner's by default) and waits until the service is signed in.
    bool signIn(const QJsonObject &answer = ownerAnswer());
    // Signs in as the owner and waits until the saved state is restored and the open conversation read.
    bool enter();
    // No request of the service is under way: every completion due has run.
    [[nodiscard]] bool settled() const;

    // The demo sign-in answer, and the same as the client's owner.
    [[nodiscard]] static QJsonObject loginAnswer();
    [[nodiscard]] static QJsonObject ownerAnswer();

private:
    ServiceBench m_bench;
    std::unique_ptr<TolvarService> m_service;
};
