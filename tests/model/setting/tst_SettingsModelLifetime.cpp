/*
 * Starts the core and settings models on a worker thread and checks that repeated creation yields
 * one shared instance, which lives on that thread and is gone once the thread has finished. The
 * test has to drop its own pointers before stopping the thread, since they would keep the
 * instances alive.
 */
#include <QTest>
#include <QThread>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

// The process-wide instance lives on the library thread and ends with it.
class TestSettingsModelLifetime : public QObject {
    Q_OBJECT
private slots:
    void instanceEndsWithLibraryThread();
};

void TestSettingsModelLifetime::instanceEndsWithLibraryThread() {
    TestEnvironment env;
    QThread thread;
    thread.start();
    // Serves only to direct the lambda below: a queued call runs on the thread its context object
    // belongs to.
    QObject context;
    context.moveToThread(&thread);
    auto coreModel = CoreModel::create(QString(), &thread);

    std::shared_ptr<SettingsModel> first, second;
    QThread *createdOn = nullptr;
    // The blocking call returns after the lambda has finished, so capturing locals by reference is
    // sound and the results can be read without a lock. It would deadlock if the context lived on
    // the calling thread.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            CoreModel::getInstance()->start();
            first = SettingsModel::create();
            second = SettingsModel::create();
            createdOn = first->thread();
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(first);
    QCOMPARE(second, first);
    QCOMPARE(SettingsModel::getInstance(), first);
    QCOMPARE(createdOn, &thread);

    first.reset();
    second.reset();
    coreModel.reset();
    thread.quit();
    // The wait is limited to five seconds, so a thread that does not end fails the test instead of
    // hanging it. The instances are looked up only after it has finished.
    QVERIFY(thread.wait(5000));
    QVERIFY(!SettingsModel::getInstance());
    QVERIFY(!CoreModel::getInstance());
}

TOLVAR_TEST_MAIN(TestSettingsModelLifetime)
#include "tst_SettingsModelLifetime.moc"
