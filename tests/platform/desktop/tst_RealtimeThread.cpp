// The media threads' scheduling: what each ask grants, on the thread that asked only.
#include <QTest>
#include <QThread>

#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include <desktop/RealtimeThread.hpp>

#include <linux/capability.h>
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

// Takes CAP_SYS_NICE out of the calling thread's effective capabilities (the system call changes that thread only),
// so that RLIMIT_RTPRIO bounds it as it bounds a user's thread.
bool dropNiceCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Asks on a thread of its own and reads back what the kernel holds for it; `unprivileged`: without CAP_SYS_NICE.
Observed askOnAThread(desktop::RealtimeThread::Ask ask, int priority = desktop::RealtimeThread::kPriority,
                      bool unprivileged = false) {
    Observed seen;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        if (unprivileged && !dropNiceCapability())
            return;
        seen.grant = desktop::RealtimeThread::raiseCurrent(ask, priority);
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

bool mayTakeRealtime(int priority = desktop::RealtimeThread::kPriority) {
    rlimit limit{};
    return geteuid() == 0 || (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= rlim_t(priority));
}

} // namespace

class TestRealtimeThread : public QObject {
    Q_OBJECT
private slots:
    // First: the refusal it checks is then the process's first.
    void refusedRealtimeFallsBackAndIsLoggedOnce();
    void realtimeIsTakenWhereAllowed_data();
    void realtimeIsTakenWhereAllowed();
    void niceNeverTurnsRealtime();
    void theAskingThreadAloneChanges();
};

// A user without an RLIMIT_RTPRIO: the thread keeps the normal policy, at a nice value where one is granted, and the
// refusal is logged once however many threads ask.
void TestRealtimeThread::refusedRealtimeFallsBackAndIsLoggedOnce() {
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_RTPRIO, &saved) == 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    QVERIFY(setrlimit(RLIMIT_RTPRIO, &none) == 0);
    LogCapture log;
    Observed seen[2];
    for (auto &one : seen)
        one = askOnAThread(desktop::RealtimeThread::Ask::Realtime, desktop::RealtimeThread::kNetworkPriority, true);
    QVERIFY(setrlimit(RLIMIT_RTPRIO, &saved) == 0);
    for (const auto &one : seen) {
        QVERIFY(one.grant != desktop::RealtimeThread::Grant::Realtime);
        QCOMPARE(one.policy, SCHED_OTHER);
        if (one.grant == desktop::RealtimeThread::Grant::Nice)
            QCOMPARE(one.nice, desktop::RealtimeThread::kNice);
    }
    QCOMPARE(log.count(QStringLiteral("Real-time scheduling refused")), 1);
}

void TestRealtimeThread::realtimeIsTakenWhereAllowed_data() {
    QTest::addColumn<int>("priority");
    QTest::newRow("device") << desktop::RealtimeThread::kPriority;
    QTest::newRow("network") << desktop::RealtimeThread::kNetworkPriority;
}

void TestRealtimeThread::realtimeIsTakenWhereAllowed() {
    QFETCH(int, priority);
    const Observed seen = askOnAThread(desktop::RealtimeThread::Ask::Realtime, priority);
    if (mayTakeRealtime(priority)) {
        QCOMPARE(seen.grant, desktop::RealtimeThread::Grant::Realtime);
        QCOMPARE(seen.policy, SCHED_RR);
        QCOMPARE(seen.priority, priority);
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
