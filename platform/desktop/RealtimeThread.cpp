#include "RealtimeThread.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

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
    kit.setTimeout(500);
    const QDBusMessage reply = kit.call(QLatin1String(method), QVariant::fromValue(quint64(currentTid())), value);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool realtimeOnItsOwn() {
    sched_param param{};
    param.sched_priority = RealtimeThread::kPriority;
    // The kernel ends a runaway real-time thread's turn through its throttling; the child of a fork starts normal.
    return pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

bool niceOnItsOwn() {
    return setpriority(PRIO_PROCESS, id_t(currentTid()), RealtimeThread::kNice) == 0;
}

} // namespace

RealtimeThread::Grant RealtimeThread::raiseCurrent(Ask ask) {
    if (currentIsRealtime())
        return Grant::Realtime;
    if (ask == Ask::Realtime && realtimeOnItsOwn())
        return Grant::Realtime;
    if (niceOnItsOwn() || askRealtimeKit("MakeThreadHighPriority", QVariant::fromValue(qint32(kNice))))
        return Grant::Nice;
    return Grant::None;
}

bool RealtimeThread::currentIsRealtime() {
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return false;
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

} // namespace desktop
