// The media threads' scheduling: what each ask grants, on the thread that asked only.
#include <QTest>
#include <QThread>

#include "support/TestRunner.hpp"
#include <desktop/RealtimeThread.hpp>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Observed {
    desktop::RealtimeThread::Grant grant = desktop::RealtimeThread::Grant::None;
    int policy = -1;
    int priority = -1;
    int nice = 0;
};

// Asks on a thread of its own and reads back what the kernel holds for it.
Observed askOnAThread(desktop::RealtimeThread::Ask ask) {
    Observed seen;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        seen.grant = desktop::RealtimeThread::raiseCurrent(ask);
        sched_param param{};
        pthread_getschedparam(pthread_self(), &seen.policy, &param);
        seen.policy &= ~SCHED_RESET_ON_FORK;
        seen.priority = param.sched_priority;
        seen.nice = getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    }));
    thread->start();
    thread->wait();
    return seen;
}

bool mayTakeRealtime() {
    rlimit limit{};
    return geteuid() == 0 ||
           (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= rlim_t(desktop::RealtimeThread::kPriority));
}

} // namespace

class TestRealtimeThread : public QObject {
    Q_OBJECT
private slots:
    void realtimeIsTakenWhereAllowed();
    void niceNeverTurnsRealtime();
    void theAskingThreadAloneChanges();
};

void TestRealtimeThread::realtimeIsTakenWhereAllowed() {
    const Observed seen = askOnAThread(desktop::RealtimeThread::Ask::Realtime);
    if (mayTakeRealtime()) {
        QCOMPARE(seen.grant, desktop::RealtimeThread::Grant::Realtime);
        QCOMPARE(seen.policy, SCHED_RR);
        QCOMPARE(seen.priority, desktop::RealtimeThread::kPriority);
    } else {
        // Refused, the thread falls back to a nice value or keeps what it had.
        QVERIFY(seen.grant != desktop::RealtimeThread::Grant::Realtime);
        QCOMPARE(seen.policy, SCHED_OTHER);
    }
}

void TestRealtimeThread::niceNeverTurnsRealtime() {
    const Observed seen = askOnAThread(desktop::RealtimeThread::Ask::Nice);
    QCOMPARE(seen.policy, SCHED_OTHER);
    QVERIFY(seen.grant != desktop::RealtimeThread::Grant::Realtime);
    if (seen.grant == desktop::RealtimeThread::Grant::Nice)
        QCOMPARE(seen.nice, desktop::RealtimeThread::kNice);
    else
        QCOMPARE(seen.nice, getpriority(PRIO_PROCESS, 0));
}

void TestRealtimeThread::theAskingThreadAloneChanges() {
    const int niceBefore = getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    askOnAThread(desktop::RealtimeThread::Ask::Realtime);
    askOnAThread(desktop::RealtimeThread::Ask::Nice);
    QVERIFY(!desktop::RealtimeThread::currentIsRealtime());
    QCOMPARE(getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid))), niceBefore);
}

TOLVAR_TEST_GUILESS_MAIN(TestRealtimeThread)
#include "tst_RealtimeThread.moc"
