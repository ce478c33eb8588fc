/*
 * Checks the static registration of one library thread, first with a Thread that registers itself
 * while it runs, then with plain QThread objects set by hand. The registration outlives a single
 * test, so each test ends by clearing it, and the first one starts by asserting that nothing is
 * registered.
 */
#include <QTest>

#include "support/TestRunner.hpp"
#include "framework/thread/Thread.hpp"

// The registry of the library thread and the thread checks that read it.
class TestThread : public QObject {
    Q_OBJECT
private slots:
    void runningThreadIsTheLibraryThreadUntilItEnds();
    void ownerRegistersAPlainThread();
    void checkReportsOnlyAnotherThread();
};

void TestThread::runningThreadIsTheLibraryThreadUntilItEnds() {
    QCOMPARE(Thread::getLibraryThread(), nullptr);
    QVERIFY(!Thread::getLibraryContext());
    Thread thread;
    thread.start();
    // start() can return before the new thread has registered itself, hence the polling.
    QTRY_COMPARE(Thread::getLibraryThread(), &thread);
    QVERIFY(Thread::getLibraryContext());
    QCOMPARE(Thread::getLibraryContext(), thread.getThreadContext());
    QVERIFY(!isLibraryThread());
    bool onLibraryThread = false;
    // The blocking call keeps the captured local alive until the lambda has run in the library
    // thread.
    QMetaObject::invokeMethod(
        Thread::getLibraryContext(), [&onLibraryThread] { onLibraryThread = isLibraryThread(); },
        Qt::BlockingQueuedConnection);
    QVERIFY(onLibraryThread);

    thread.exit(0);
    QVERIFY(thread.wait(5000));
    QCOMPARE(Thread::getLibraryThread(), nullptr);
    QVERIFY(!Thread::getLibraryContext());
}

void TestThread::ownerRegistersAPlainThread() {
    QThread library;
    QThread other;
    Thread::setLibraryThread(&library);
    // A release names the thread it gives up, so one for an unregistered thread leaves the
    // registration alone.
    Thread::releaseLibraryThread(&other);
    QCOMPARE(Thread::getLibraryThread(), &library);
    // A plain thread has no receiver for posted functions.
    QVERIFY(!Thread::getLibraryContext());
    Thread::releaseLibraryThread(&library);
    QCOMPARE(Thread::getLibraryThread(), nullptr);
}

void TestThread::checkReportsOnlyAnotherThread() {
    QVERIFY2(checkLibraryThread(QStringLiteral("caller")), "without a library thread nothing is reported");
    QThread library;
    Thread::setLibraryThread(&library);
    // The expected message has to be announced before the call, and the test fails if it never
    // arrives.
    QTest::ignoreMessage(QtCriticalMsg, "[Thread] Not processing in Vorlane thread from caller");
    QVERIFY(!checkLibraryThread(QStringLiteral("caller")));
    Thread::setLibraryThread(QThread::currentThread());
    QVERIFY(checkLibraryThread(QStringLiteral("caller")));
    QVERIFY(isLibraryThread());
    Thread::releaseLibraryThread(QThread::currentThread());
}

TOLVAR_TEST_GUILESS_MAIN(TestThread)
#include "tst_Thread.moc"
