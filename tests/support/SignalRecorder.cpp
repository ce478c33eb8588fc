/*
 * Records signals of one class while the object lives, by hooking Qt's private signal spy
 * callbacks. Those are plain functions, so onSignal() finds the recorder through globals that
 * constructor and destructor set and clear.
 */
#include "support/SignalRecorder.hpp"

#include <QMetaMethod>
#include <QObject>
#include <QThread>

#include <private/qmetaobject_p.h>
#include <private/qobject_p.h>

namespace {
SignalRecorder *g_recorder = nullptr;
QThread *g_thread = nullptr;
// Qt keeps a pointer to this set, so it must outlive the registration.
QSignalSpyCallbackSet g_callbacks = {nullptr, nullptr, nullptr, nullptr};
} // namespace

SignalRecorder::SignalRecorder(const char *className)
    : m_className(className) {
    // The globals hold one recorder at a time.
    Q_ASSERT(!g_recorder);
    g_recorder = this;
    g_thread = QThread::currentThread();
    g_callbacks.signal_begin_callback = &SignalRecorder::onSignal;
    qt_register_signal_spy_callbacks(&g_callbacks);
}

SignalRecorder::~SignalRecorder() {
    qt_register_signal_spy_callbacks(nullptr);
    g_recorder = nullptr;
    g_thread = nullptr;
}

QList<QByteArray> SignalRecorder::names() const {
    QList<QByteArray> result;
    for (const auto &emission : m_emissions)
        result.append(emission.name);
    return result;
}

void SignalRecorder::onSignal(QObject *caller, int signalIndex, void **argv) {
    if (!g_recorder || QThread::currentThread() != g_thread || !caller)
        return;
    // The object's own class is compared, so signals of subclass instances are left out.
    const QMetaObject *meta = caller->metaObject();
    if (g_recorder->m_className != meta->className())
        return;
    // The index counts signals only, not all methods, hence the private lookup.
    const QMetaMethod method = QMetaObjectPrivate::signal(meta, signalIndex);
    Emission emission{method.name(), QVariant()};
    // argv[0] is the slot for a return value; arguments start at 1.
    if (method.parameterCount() > 0 && argv && argv[1])
        emission.first = QVariant(method.parameterMetaType(0), argv[1]);
    g_recorder->m_emissions.append(emission);
}
