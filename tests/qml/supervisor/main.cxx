// Runs the Qt Quick tests of the AI supervisor (folder given with -input): the business singleton signs in
// against the in-process fake of the maker's servers as the client's owner.
#include <QtQuickTest>
#include <memory>

#include "service/TolvarService.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/quick/QmlTestSetup.hpp"

class SupervisorQuickSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine) {
        m_base.qmlEngineAvailable(engine);
        // Started once the application object exists; the singleton made later reads its configuration.
        if (!m_bench) {
            m_bench = std::make_unique<ServiceBench>();
            SupervisorBench::answerSignIn(*m_bench);
            TolvarService::setQmlConfig(m_bench->fake().config());
        }
    }
    // The fake and the core go before the application object.
    void cleanupTestCase() { m_bench.reset(); }

private:
    QmlTestSetup m_base;
    std::unique_ptr<ServiceBench> m_bench;
};

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    SupervisorQuickSetup setup;
    return quick_test_main_with_setup(argc, argv, "supervisor", nullptr, &setup);
}

#include "main.moc"
