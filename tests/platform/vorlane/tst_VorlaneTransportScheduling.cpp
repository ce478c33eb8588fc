// The scheduling of the thread that paces, encodes and cancels the echo of calls' sound.
#include <QDir>
#include <QFile>
#include <QTest>

#include "support/TestRunner.hpp"

#include "network/transport/SipTransportNetwork.hpp"
#include <desktop/RealtimeThread.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The ids of this process's threads of that name.
QList<pid_t> threadsNamed(const QByteArray &name) {
    QList<pid_t> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            found << pid_t(tid.toInt());
    }
    return found;
}

} // namespace

class TestVorlaneTransportScheduling : public QObject {
    Q_OBJECT
private slots:
    void mediaThreadRunsAtRealTimeWhereAllowed();
};

// Where the process may take real time, the transport's thread holds it at the network priority, below the device
// threads; elsewhere it keeps the normal policy.
void TestVorlaneTransportScheduling::mediaThreadRunsAtRealTimeWhereAllowed() {
    QVERIFY(threadsNamed("sip-transport").isEmpty());
    vorlane::SipTransportNetwork::Settings settings;
    settings.bindAddress = "127.0.0.1";
    vorlane::SipTransportNetwork network(settings);
    QVERIFY(network.isOpen());
    const QList<pid_t> threads = threadsNamed("sip-transport");
    QCOMPARE(threads.size(), 1);
    sched_param param{};
    const int policy = sched_getscheduler(threads.front()) & ~SCHED_RESET_ON_FORK;
    QCOMPARE(sched_getparam(threads.front(), &param), 0);
    rlimit limit{};
    const bool allowed = geteuid() == 0 || (getrlimit(RLIMIT_RTPRIO, &limit) == 0 &&
                                            limit.rlim_cur >= rlim_t(desktop::RealtimeThread::kNetworkPriority));
    if (allowed) {
        QCOMPARE(policy, SCHED_RR);
        QCOMPARE(param.sched_priority, desktop::RealtimeThread::kNetworkPriority);
        QVERIFY(param.sched_priority < desktop::RealtimeThread::kPriority);
    } else {
        QCOMPARE(policy, SCHED_OTHER);
    }
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneTransportScheduling)
#include "tst_VorlaneTransportScheduling.moc"
