// Runs the Qt Quick tests of the composer dialogs (folder given with -input): the business singleton signs in
// against the in-process fake of the maker's servers, and the microphone is a sine source of a private PulseAudio
// daemon.
#include <QtQuickTest>
#include <memory>

#include "service/TolvarService.hpp"
#include "support/PulseAudioServer.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/quick/ComposerTestBackend.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"
#include "support/quick/QmlTestSetup.hpp"

class ComposerQuickSetup : public QObject {
    Q_OBJECT
public slots:
    // Before anything asks Qt Multimedia for its devices.
    void applicationAvailable() {
        // Made here, inside the run's private folders.
        m_pulse = std::make_unique<PulseAudioServer>();
        if (!m_pulse->start())
            qFatal("%s", qPrintable(m_pulse->error()));
        if (!ComposerTestBackend::startMicrophone(m_pulse.get()))
            qFatal("the microphone could not be set up");
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        m_base.qmlEngineAvailable(engine);
        if (!m_bench) {
            m_bench = std::make_unique<ServiceBench>();
            TolvarService::setQmlConfig(m_bench->fake().config());
            ComposerTestBackend::install(&m_bench->fake().templates(), m_pulse.get());
        }
    }
    void cleanupTestCase() {
        ComposerTestBackend::install(nullptr, nullptr);
        m_bench.reset();
    }

private:
    QmlTestSetup m_base;
    std::unique_ptr<PulseAudioServer> m_pulse;
    std::unique_ptr<ServiceBench> m_bench;
};

int main(int argc, char *argv[]) {
    ComposerQuickSetup setup;
    return IsolatedQuickTestRun::run(argc, argv, "composer", &setup);
}

#include "main.moc"
