#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

#include "support/TestRunner.hpp"

namespace {

// Records every callback with whether it came from inside iterate().
class RecordingListener : public vorlane::CoreListener {
public:
    QStringList events;
    int outsideIterate = 0;
    std::function<void()> onFirstEvent;

    void record(const std::shared_ptr<vorlane::Core> &core, const QString &event) {
        if (!vorlane::isDispatching(*core))
            ++outsideIterate;
        events << event;
        if (onFirstEvent) {
            // The hook is moved out and cleared before it runs, so it fires once even if it causes
            // another event. A moved-from std::function has an unspecified content, hence the
            // explicit nullptr.
            auto f = std::move(onFirstEvent);
            onFirstEvent = nullptr;
            f();
        }
    }
    void onGlobalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                              const std::string &) override {
        // States are recorded as their enum numbers: 1 is Startup, 2 is On and 0 is Off in the
        // expected lists below.
        record(core, QStringLiteral("global:%1").arg(int(state)));
    }
    void onConfiguringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState state,
                             const std::string &) override {
        record(core, QStringLiteral("configuring:%1").arg(int(state)));
    }
};

} // namespace

class TestVorlaneCore : public QObject {
    Q_OBJECT
private slots:
    void startDeliversStatesOnlyInsideIterate();
    void stopThenRestartFromSameFiles();
    void listenerRemovedDuringDispatchGetsNothingMore();
    void factoryHandsOutOneInstance();
    void iterationDelayFollowsWork();
};

void TestVorlaneCore::startDeliversStatesOnlyInsideIterate() {
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
    auto listener = std::make_shared<RecordingListener>();
    core->addListener(listener);
    QCOMPARE(core->start(), 0);
    // The state has already changed although no listener has heard of it yet.
    QCOMPARE(core->getGlobalState(), vorlane::GlobalState::Startup);
    QVERIFY(listener->events.isEmpty());
    core->iterate();
    QCOMPARE(listener->events, QStringList{"global:1"});
    core->iterate();
    // The second iteration finishes the start: the configuring result is reported first, then the
    // state On.
    QCOMPARE(listener->events, (QStringList{"global:1", "configuring:2", "global:2"}));
    QCOMPARE(core->getGlobalState(), vorlane::GlobalState::On);
    // With the start complete, a further iteration must repeat nothing.
    core->iterate();
    QCOMPARE(listener->events.size(), 3);
    QCOMPARE(listener->outsideIterate, 0);
}

void TestVorlaneCore::stopThenRestartFromSameFiles() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("rc").toStdString();
    auto core = vorlane::Factory::get()->createCore(path, "", nullptr);
    core->start();
    core->iterate();
    core->iterate();
    core->setZrtpSecretsFile("/tmp/zid");
    core->getConfig()->setString("app", "x", "kept");
    // The ZRTP file name and the "app" entry are not saved explicitly by this test. They must be
    // on disk by the time stop() returns, since the second core reads them from the same path.
    core->stop();
    QCOMPARE(core->getGlobalState(), vorlane::GlobalState::Off);
    auto listener = std::make_shared<RecordingListener>();
    // Added after stop() and still told of both shutdown states, because the recipients are
    // determined when the events are delivered, not when they are queued.
    core->addListener(listener);
    core->iterate();
    QCOMPARE(listener->events, (QStringList{"global:3", "global:0"}));

    auto again = vorlane::Factory::get()->createCore(path, "", nullptr);
    // The first core is still alive here, so the factory must have built a second one instead of
    // handing out the same object for the same path.
    QVERIFY(again != core);
    QCOMPARE(again->getZrtpSecretsFile(), std::string("/tmp/zid"));
    QCOMPARE(again->getConfig()->getString("app", "x", ""), std::string("kept"));
}

void TestVorlaneCore::listenerRemovedDuringDispatchGetsNothingMore() {
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
    auto first = std::make_shared<RecordingListener>();
    auto second = std::make_shared<RecordingListener>();
    auto late = std::make_shared<RecordingListener>();
    // Runs inside the first event, before the second listener has had its turn. Removing that
    // listener must take effect within the same round.
    first->onFirstEvent = [&] {
        core->removeListener(second);
        core->addListener(late);
    };
    core->addListener(first);
    core->addListener(second);
    core->start();
    core->iterate();
    QVERIFY(second->events.isEmpty());
    QVERIFY(late->events.isEmpty()); // Added during a dispatch: not told of that event.
    core->iterate();
    // The late listener joins from the next iteration on, so it has the two events of that step
    // but not "global:1".
    QCOMPARE(late->events, (QStringList{"configuring:2", "global:2"}));
}

void TestVorlaneCore::factoryHandsOutOneInstance() {
    QCOMPARE(vorlane::Factory::get(), vorlane::Factory::get());
}

// How soon iterate() has work, and the wake-up when work is queued: an application iterates an idle core rarely.
void TestVorlaneCore::iterationDelayFollowsWork() {
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath("rc").toStdString(), "", nullptr);
    // -1 means that nothing is due. 0, checked after start(), means that iterate() has work right
    // now.
    QCOMPARE(core->getIterationDelay(), -1);
    core->start();
    QCOMPARE(core->getIterationDelay(), 0); // the start's states wait
    core->iterate();
    core->iterate();
    QCOMPARE(core->getGlobalState(), vorlane::GlobalState::On);
    // Just the absence of immediate work is checked, so a running core may answer -1 or some later
    // time.
    QVERIFY(core->getIterationDelay() != 0);
    // Atomic, so that a wake-up from another thread would be counted without a data race.
    std::atomic<int> wakes = 0;
    core->setIterationWakeUp([&wakes] { ++wakes; });
    core->stop();
    QVERIFY(wakes > 0);
    QCOMPARE(core->getIterationDelay(), 0);
    core->iterate();
    // The callback refers to the local counter, which is destroyed before the core, so it has to
    // be detached before the test ends. It also lets the next start() show that a cleared callback
    // is no longer called.
    core->setIterationWakeUp({});
    const int before = wakes;
    QCOMPARE(core->start(), 0);
    QCOMPARE(wakes.load(), before);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneCore)
#include "tst_VorlaneCore.moc"
