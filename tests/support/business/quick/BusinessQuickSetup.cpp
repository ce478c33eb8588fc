/*
 * Starts the fake when the first QML engine appears, lets the test prepare it and hands its
 * configuration to the service singleton.
 */
#include "support/business/quick/BusinessQuickSetup.hpp"

#include "service/TolvarService.hpp"
#include "support/business/ServiceBench.hpp"

BusinessQuickSetup::BusinessQuickSetup(std::function<void(ServiceBench &bench)> prepare,
                                       std::function<void(TolvarServiceConfig &config)> tune)
    : m_prepare(std::move(prepare))
    , m_tune(std::move(tune)) {}

BusinessQuickSetup::~BusinessQuickSetup() = default;

void BusinessQuickSetup::qmlEngineAvailable(QQmlEngine *engine) {
    m_base.qmlEngineAvailable(engine);
    // The base set-up runs for each engine, but the fake is made once and shared by the later
    // ones.
    if (m_bench)
        return;
    m_bench = std::make_unique<ServiceBench>();
    if (m_prepare)
        m_prepare(*m_bench);
    TolvarServiceConfig config = m_bench->fake().config();
    if (m_tune)
        m_tune(config);
    // Comes last, so that the configuration includes what `prepare` and `tune` changed.
    TolvarService::setQmlConfig(config);
}

void BusinessQuickSetup::cleanupTestCase() {
    m_bench.reset();
}
