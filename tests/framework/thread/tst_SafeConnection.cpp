/*
 * Checks a link between two objects that live on different threads, and above all how long each of
 * them stays alive. Every test starts with a fresh library thread, one object on each side and a
 * link between them, and cleanup waits until both objects are gone. A semaphore can hold the
 * library thread, so that posted work stays pending while the test reads counts or drops
 * references. Results cross the threads in atomics or through calls that block until they are
 * done.
 */
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "framework/thread/SafeConnection.hpp"

namespace {
// A side object that reports its destruction through a flag owned by the test.
class CoreSide : public QObject {
    Q_OBJECT
public:
    explicit CoreSide(std::atomic<bool> *destroyedFlag)
        : m_destroyedFlag(destroyedFlag) {}
    ~CoreSide() override { m_destroyedFlag->store(true); }
    // Together with the value 2 on the other side this makes 3, which shows that both objects
    // could be read.
    int value = 1;
signals:
    void request();

private:
    std::atomic<bool> *m_destroyedFlag;
};

// Lives on the library thread and is destroyed there, so its flag is written by one thread and
// read by another.
class ModelSide : public QObject {
    Q_OBJECT
public:
    explicit ModelSide(std::atomic<bool> *destroyedFlag)
        : m_destroyedFlag(destroyedFlag) {}
    ~ModelSide() override { m_destroyedFlag->store(true); }
    int value = 2;
    // Called from disconnectNotify; owned by the test, so that it outlives the object.
    std::function<void()> *disconnectHook = nullptr;
signals:
    void changed();

protected:
    void disconnectNotify(const QMetaMethod &) override {
        // Without a hook, as in nearly all tests, this does nothing. Qt calls it on the thread
        // that disconnects, which need not be the object's own.
        if (auto *hook = disconnectHook)
            (*hook)();
    }

private:
    std::atomic<bool> *m_destroyedFlag;
};

using Link = SafeConnection<CoreSide, ModelSide>;
} // namespace

// A QThread plays the library thread; the core lives on the test's (UI) thread.
class TestSafeConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modelSideRunsOnLibraryThreadAndKeepsBothAlive();
    void postAfterASideIsGone_data();
    void postAfterASideIsGone();
    void coreSideRunsAtOnceOnItsOwnThreadLaterFromLibrary();
    void repeatedPostsCountUpAndBack();
    void extraUnlockWarnsAndChangesNothing();
    void destroyedWhileLockedReportsLater();
    void signalHandlersRunOnEmittingThreadUntilContextGoes();
    void tearDownRemovesConnectionsBothWays();
    void modelIsHeldWhileTheGoingCoreDisconnectsIt();

private:
    // Runs `function` on the library thread and waits for it.
    void onLibraryThread(const std::function<void()> &function) {
        // Call it from the test's thread only: a blocking call from the library thread to itself
        // would never return.
        QMetaObject::invokeMethod(m_context, function, Qt::BlockingQueuedConnection);
    }
    // Holds the library thread's event loop until release() is called.
    void blockLibraryThread() {
        // Queued, so the test goes on at once, and whatever is posted afterwards waits behind it.
        // Each call needs one release(), or the thread never ends and cleanup() hangs.
        QMetaObject::invokeMethod(
            m_context, [this] { m_gate.acquire(); }, Qt::QueuedConnection);
    }
    void release() { m_gate.release(); }
    // Drops the test's own references and waits until both objects are gone.
    void dropAll() {
        // Both objects are deleted by deleteLater(), so letting go is not the end of them. The
        // waits below also turn this thread's event loop, which the core needs to be deleted.
        m_link.reset();
        m_core.reset();
        m_model.reset();
        QTRY_VERIFY(m_coreDestroyed.load());
        QTRY_VERIFY(m_modelDestroyed.load());
    }

    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    // Starts with nothing to acquire, so the first acquire() blocks.
    QSemaphore m_gate;
    std::atomic<bool> m_coreDestroyed{false};
    std::atomic<bool> m_modelDestroyed{false};
    QSharedPointer<CoreSide> m_core;
    std::shared_ptr<ModelSide> m_model;
    QSharedPointer<Link> m_link;
};

void TestSafeConnection::init() {
    m_thread = new QThread();
    m_thread->start();
    // An empty object that serves as the address of the library thread: functions invoked on it
    // run there.
    m_context = new QObject();
    m_context->moveToThread(m_thread);
    // The same test object runs every test, so the flags still hold the result of the last one.
    m_coreDestroyed = false;
    m_modelDestroyed = false;
    // The last reference may be dropped on either thread; deleteLater() makes the object die on
    // its own.
    m_core = QSharedPointer<CoreSide>(new CoreSide(&m_coreDestroyed), &QObject::deleteLater);
    auto *model = new ModelSide(&m_modelDestroyed);
    // The move has to come from the thread the object lives on now, so it is done before anything
    // is shared.
    model->moveToThread(m_thread);
    m_model = std::shared_ptr<ModelSide>(model, [](ModelSide *object) { object->deleteLater(); });
    m_link = Link::create(m_core, m_model);
}

void TestSafeConnection::cleanup() {
    // Has to come first: the model can be deleted only while the library thread still runs its
    // event loop.
    dropAll();
    m_context->deleteLater();
    m_thread->quit();
    // A QThread must not be deleted while it is running.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void TestSafeConnection::modelSideRunsOnLibraryThreadAndKeepsBothAlive() {
    std::atomic<bool> ran{false};
    std::atomic<QThread *> ranOn{nullptr};
    std::atomic<int> seen{0};
    CoreSide *core = m_core.get();
    ModelSide *model = m_model.get();

    // Holds the function back, so the counts below are read while it is surely pending.
    blockLibraryThread();
    // The function uses plain pointers that own nothing, so it depends on the link to keep both
    // objects. It sets `ran` last: once the test sees that flag, the other two values are in
    // place.
    m_link->runOnModelSide([&, core, model] {
        ranOn = QThread::currentThread();
        seen = core->value + model->value;
        ran = true;
    });
    QCOMPARE(m_link->getCoreLockCount(), 1);
    QCOMPARE(m_link->getModelLockCount(), 1);

    // Every owner lets go while the function waits: the link keeps both objects and itself.
    m_link.reset();
    m_core.reset();
    m_model.reset();
    // Deletions asked for by deleteLater() are delivered explicitly, so a core released too early
    // would be gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!ran.load());
    QVERIFY(!m_coreDestroyed.load());
    QVERIFY(!m_modelDestroyed.load());

    release();
    QTRY_VERIFY(ran.load());
    QCOMPARE(ranOn.load(), m_thread);
    QCOMPARE(seen.load(), 3);
    // Once it has run, nothing holds them any more.
    QTRY_VERIFY(m_coreDestroyed.load());
    QTRY_VERIFY(m_modelDestroyed.load());
}

void TestSafeConnection::postAfterASideIsGone_data() {
    QTest::addColumn<bool>("modelGone");
    QTest::addColumn<bool>("towardsModel");
    QTest::newRow("model gone, post to model") << true << true;
    QTest::newRow("model gone, post to core") << true << false;
    QTest::newRow("core gone, post to model") << false << true;
    QTest::newRow("core gone, post to core") << false << false;
}

void TestSafeConnection::postAfterASideIsGone() {
    QFETCH(bool, modelGone);
    QFETCH(bool, towardsModel);
    if (modelGone) {
        m_model.reset();
        QTRY_VERIFY(m_modelDestroyed.load());
    } else {
        m_core.reset();
        QTRY_VERIFY(m_coreDestroyed.load());
    }
    std::atomic<bool> ran{false};
    if (towardsModel)
        m_link->runOnModelSide([&ran] { ran = true; });
    else
        m_link->runOnCoreSide([&ran] { ran = true; });
    // Locking works for both or not at all: the counts of zero below show that the side still
    // there is not left locked.
    QVERIFY(!m_link->lockBoth());
    // Let both event loops turn: nothing was posted.
    onLibraryThread([] {});
    QCoreApplication::processEvents();
    QVERIFY(!ran.load());
    QCOMPARE(m_link->getCoreLockCount(), 0);
    QCOMPARE(m_link->getModelLockCount(), 0);
}

void TestSafeConnection::coreSideRunsAtOnceOnItsOwnThreadLaterFromLibrary() {
    bool ranAtOnce = false;
    m_link->runOnCoreSide([&ranAtOnce] { ranAtOnce = true; });
    QVERIFY(ranAtOnce);
    // The function has already finished, so no lock is left behind.
    QCOMPARE(m_link->getCoreLockCount(), 0);

    std::atomic<bool> ran{false};
    std::atomic<QThread *> ranOn{nullptr};
    // The test's thread is blocked until this returns, so the function posted to it cannot run in
    // the meantime.
    onLibraryThread([&] {
        m_link->runOnCoreSide([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
        // Still pending: the UI thread has not turned its loop yet.
        QVERIFY(!ran.load());
    });
    QVERIFY(!ran.load());
    QTRY_VERIFY(ran.load());
    QCOMPARE(ranOn.load(), QThread::currentThread());
}

void TestSafeConnection::repeatedPostsCountUpAndBack() {
    std::atomic<int> order{0};
    int first = 0;
    int second = 0;
    blockLibraryThread();
    m_link->runOnModelSide([&] { first = ++order; });
    m_link->runOnModelSide([&] { second = ++order; });
    // Each pending post holds its own lock on both sides, so two posts make two.
    QCOMPARE(m_link->getCoreLockCount(), 2);
    QCOMPARE(m_link->getModelLockCount(), 2);
    release();
    QTRY_COMPARE(order.load(), 2);
    QCOMPARE(first, 1);
    QCOMPARE(second, 2);
    // The locks are given back only after a function has run, so the count is waited for.
    QTRY_COMPARE(m_link->getModelLockCount(), 0);
    QCOMPARE(m_link->getCoreLockCount(), 0);
}

void TestSafeConnection::extraUnlockWarnsAndChangesNothing() {
    GuardedPointer<CoreSide> side(m_core);
    // Has to be announced before the call. The test also fails if the announced message does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "[SafeConnection] too much unlocking on \"CoreSide\" pointer");
    side.unlock();
    // The count stays at 0 and does not drop to -1, so the next lock() still works.
    QCOMPARE(side.getLockCount(), 0);
    QVERIFY(side.lock());
    QCOMPARE(side.get(), m_core.get());
    side.unlock();
    // The pointer is handed out only while locked, even though the object is still alive.
    QCOMPARE(side.get(), nullptr);
}

void TestSafeConnection::destroyedWhileLockedReportsLater() {
    // These locks are not given back, so the link goes away while still locked.
    QVERIFY(m_link->lockBoth());
    QTest::ignoreMessage(
        QtCriticalMsg,
        "[SafeConnection] Destroyed 1s ago but a Model is still in memory. Core: CoreSide Model: ModelSide");
    QTest::ignoreMessage(
        QtCriticalMsg,
        "[SafeConnection] Destroyed 1s ago but a Core is still in memory. Core: CoreSide Model: ModelSide");
    const LogCapture log;
    // Watches the link without keeping it alive.
    QPointer<Link> link(m_link.get());
    m_link.reset();
    QTRY_VERIFY(link.isNull());
    // The test still holds both objects, so both reports come.
    QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("Destroyed 1s ago")), 2, 5000);
}

void TestSafeConnection::signalHandlersRunOnEmittingThreadUntilContextGoes() {
    std::atomic<int> modelCalls{0};
    std::atomic<QThread *> modelHandlerThread{nullptr};
    m_link->connectModelSignal(&ModelSide::changed, [&] {
        modelHandlerThread = QThread::currentThread();
        ++modelCalls;
    });
    int coreCalls = 0;
    m_link->connectCoreSignal(&CoreSide::request, [&coreCalls] { ++coreCalls; });

    ModelSide *model = m_model.get();
    // The call returns after the signal has been handled, so the count can be compared without
    // waiting.
    onLibraryThread([model] { emit model->changed(); });
    QCOMPARE(modelCalls.load(), 1);
    QCOMPARE(modelHandlerThread.load(), m_thread);
    emit m_core->request();
    QCOMPARE(coreCalls, 1);

    // The core is the context of model handlers: they end with it.
    m_core.reset();
    QTRY_VERIFY(m_coreDestroyed.load());
    // The model is still alive and emits again, but the count has to stay at 1.
    onLibraryThread([model] { emit model->changed(); });
    QCOMPARE(modelCalls.load(), 1);
}

void TestSafeConnection::tearDownRemovesConnectionsBothWays() {
    int calls = 0;
    m_link->connectModelSignal(&ModelSide::changed, [&calls] { ++calls; });
    m_link->connectCoreSignal(&CoreSide::request, [&calls] { ++calls; });
    // Both objects outlive the connections here, so the silence below comes from tearDown() and
    // not from a missing sender or receiver.
    QVERIFY(m_link->tearDown());
    ModelSide *model = m_model.get();
    onLibraryThread([model] { emit model->changed(); });
    emit m_core->request();
    QCOMPARE(calls, 0);
    QCOMPARE(m_link->getCoreLockCount(), 0);
    QCOMPARE(m_link->getModelLockCount(), 0);
}

void TestSafeConnection::modelIsHeldWhileTheGoingCoreDisconnectsIt() {
    // This connection is what the going core has to undo on the model; without it the hook would
    // not be reached.
    m_link->connectModelSignal(&ModelSide::changed, [] {});
    const std::weak_ptr<ModelSide> weakModel = m_model;
    bool disconnected = false;
    bool heldMeanwhile = false;
    // Qt calls the sender's disconnectNotify after it has let go of its locks. The test drops its own reference
    // there: a model nobody holds would be destroyed on the library thread while Qt still reads it.
    std::function<void()> hook = [&] {
        // Only a disconnection made on the test's thread matters here, as that is where the core
        // goes.
        if (QThread::currentThread() != thread())
            return;
        disconnected = true;
        m_model.reset();
        // The test's own reference is gone by now, so the weak pointer is still valid only if
        // someone else holds the model.
        heldMeanwhile = !weakModel.expired();
    };
    m_model->disconnectHook = &hook;

    // Drops the core's last reference held here; its deletion then leads to the disconnection and
    // so to the hook.
    m_core.reset();
    QTRY_VERIFY(m_coreDestroyed.load());
    // Shows that the hook ran at all, without which the next check would say nothing about the
    // model.
    QVERIFY(disconnected);
    QVERIFY(heldMeanwhile);
    // The hook is a local variable, so the model has to be gone before this function returns.
    QTRY_VERIFY(m_modelDestroyed.load());
}

TOLVAR_TEST_GUILESS_MAIN(TestSafeConnection)
#include "tst_SafeConnection.moc"
