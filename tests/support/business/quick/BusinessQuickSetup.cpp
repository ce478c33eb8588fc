#include "support/business/quick/BusinessQuickSetup.hpp"

#include "service/TolvarService.hpp"
#include "support/business/ServiceBench.hpp"

BusinessQuickSetup::BusinessQuickSetup(std::function<void(ServiceBench &bench)> prepare)
    : m_prepare(std::move(prepare)) {}

BusinessQuickSetup::~BusinessQuickSetup() = default;

void BusinessQuickSetup::qmlEngineAvailable(QQmlEngine *engine) {
    m_base.qmlEngineAvailable(engine);
    if (m_bench)
        return;
    m_bench = std::make_unique<ServiceBench>();
    if (m_prepare)
        m_prepare(*m_bench);
    TolvarService::setQmlConfig(m_bench->fake().config());
}

void BusinessQuickSetup::cleanupTestCase() {
    m_bench.reset();
}
