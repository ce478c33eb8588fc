/*
 * Raises the scheduling of the calling thread, trying the strongest means first: a round-robin
 * policy if asked for, then a nice value set directly, then the same nice value through
 * RealtimeKit. A later step runs only when the earlier ones were not asked for or failed, and the
 * returned grant names the one that worked. Everything acts on the current thread, so the thread
 * to be raised must make the call itself.
 */
#include "RealtimeThread.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>

#include <atomic>
#include <cstring>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace desktop {

namespace {

qint64 currentTid() {
    return qint64(::syscall(SYS_gettid));
}

bool askRealtimeKit(const char *method, const QVariant &value) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface kit(QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("/org/freedesktop/RealtimeKit1"),
                       QStringLiteral("org.freedesktop.RealtimeKit1"), bus);
    if (!kit.isValid())
        return false;
    // The call below blocks the thread being raised, so its wait for a reply is capped at half a
    // second.
    kit.setTimeout(500);
    const QDBusMessage reply = kit.call(QLatin1String(method), QVariant::fromValue(quint64(currentTid())), value);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// 0 when granted, else the error.
int realtimeOnItsOwn(int priority) {
    sched_param param{};
    param.sched_priority = priority;
    // The kernel's real-time throttling leaves the other tasks of a core a share of it however long a runaway
    // real-time thread runs; the child of a fork starts normal.
    return pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param);
}

void tellRefusedOnce(int error) {
    static std::atomic_flag told;
    if (told.test_and_set())
        return;
    qInfo().noquote() << QStringLiteral("[RealtimeThread] Real-time scheduling refused (%1): media threads run at a "
                                        "raised nice value where allowed")
                             .arg(QString::fromLocal8Bit(std::strerror(error)));
}

bool niceOnItsOwn() {
    // On Linux a nice value belongs to a single thread, so passing a thread id here leaves the
    // rest of the process unchanged.
    return setpriority(PRIO_PROCESS, id_t(currentTid()), RealtimeThread::kNice) == 0;
}

} // namespace

RealtimeThread::Grant RealtimeThread::raiseCurrent(Ask ask, int priority) {
    // A thread already under a real-time policy keeps its present priority, even if another one is
    // passed.
    if (currentIsRealtime())
        return Grant::Realtime;
    if (ask == Ask::Realtime) {
        const int error = realtimeOnItsOwn(priority);
        if (error == 0)
            return Grant::Realtime;
        tellRefusedOnce(error);
    }
    if (niceOnItsOwn() || askRealtimeKit("MakeThreadHighPriority", QVariant::fromValue(qint32(kNice))))
        return Grant::Nice;
    return Grant::None;
}

bool RealtimeThread::currentIsRealtime() {
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return false;
    // The reset-on-fork flag can be reported along with the policy; left in, neither comparison
    // below would match.
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

} // namespace desktop
