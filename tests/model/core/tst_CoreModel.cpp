/*
 * Drives one CoreModel living on a second thread through creation, start, restart and teardown,
 * while the test stays on its own thread. Calls that touch the core go through runOn(), which
 * posts them to the library thread and waits for the result. A ThreadRecorder listening on the
 * core counts callbacks, and the test polls its atomics to see On arrive and to check that no
 * callback came on a wrong thread or outside iterate().
 */
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "model/core/CoreModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>

namespace {

// Notes on which thread, and whether inside iterate(), each callback arrived.
class ThreadRecorder : public vorlane::CoreListener {
public:
    // Written on the library thread and read by the test thread, hence atomic. The counters are
    // not reset at the restart, so the final checks cover both starts.
    std::atomic_int callbacks{0};
    std::atomic_int wrongThread{0};
    std::atomic_int outsideIterate{0};
    std::atomic_bool on{false};
    QThread *expected = nullptr;

    void note(const std::shared_ptr<vorlane::Core> &core) {
        ++callbacks;
        if (QThread::currentThread() != expected)
            ++wrongThread;
        if (!vorlane::isDispatching(*core))
            ++outsideIterate;
    }
    void onGlobalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                              const std::string &) override {
        note(core);
        if (state == vorlane::GlobalState::On)
            on = true;
    }
    void onConfiguringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState,
                             const std::string &) override {
        note(core);
    }
};

// Returns only after f has run on the context's thread, so f may capture the caller's locals by
// reference. The context must live on another thread with a running event loop: called from the
// context's own thread, this would deadlock.
template <class F> void runOn(QObject *context, F f) {
    QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
}

} // namespace

class TestCoreModel : public QObject {
    Q_OBJECT
private slots:
    void lifecycleOnLibraryThread();
};

void TestCoreModel::lifecycleOnLibraryThread() {
    TestEnvironment env;
    QThread library;
    library.start();

    auto model = CoreModel::create(QString(), &library);
    QCOMPARE(CoreModel::create(QStringLiteral("other"), &library), model);
    QCOMPARE(model->thread(), &library);

    auto recorder = std::make_shared<ThreadRecorder>();
    recorder->expected = &library;
    runOn(model.get(), [&] {
        model->start();
        // Added in the same posted call as start(), so no timer tick of the library thread can
        // slip in between.
        model->getCore()->addListener(recorder);
    });
    QVERIFY(model->isStarted());
    QVERIFY(QFileInfo(env.dataDir() + "/config/vorlanerc").isFile());
    QTRY_VERIFY_WITH_TIMEOUT(recorder->on, 5000);

    // A restart keeps exactly one iteration timer, armed for 20 to 200 ms. The restart's "on" may come on the library
    // thread as soon as the restart returns, so the mark is cleared before it.
    recorder->on = false;
    runOn(model.get(), [&] {
        model->getCore()->stop();
        model->start();
        model->getCore()->addListener(recorder);
    });
    QTRY_VERIFY_WITH_TIMEOUT(recorder->on, 5000);
    int running = 0;
    runOn(model.get(), [&] {
        for (QTimer *timer : model->findChildren<QTimer *>())
            if (timer->isActive()) {
                ++running;
                QVERIFY(timer->interval() >= 20 && timer->interval() <= 200);
            }
    });
    QCOMPARE(running, 1);
    // Idle, the core is iterated every 200 ms.
    const auto interval = [&] {
        int value = -1;
        runOn(model.get(), [&] { value = model->findChild<QTimer *>(QStringLiteral("iterateTimer"))->interval(); });
        return value;
    };
    QTRY_COMPARE_WITH_TIMEOUT(interval(), 200, 5000);
    QCOMPARE(recorder->wrongThread.load(), 0);
    QCOMPARE(recorder->outsideIterate.load(), 0);
    QVERIFY(recorder->callbacks >= 6);

    // This reference goes while the library thread still runs its event loop; the instance is
    // looked up only after the thread has ended.
    model.reset();
    library.quit();
    QVERIFY(library.wait(5000));
    QVERIFY(!CoreModel::getInstance());
}

TOLVAR_TEST_GUILESS_MAIN(TestCoreModel)
#include "tst_CoreModel.moc"
