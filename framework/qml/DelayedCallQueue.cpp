#include "framework/qml/DelayedCallQueue.hpp"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QtCore/private/qobject_p.h>
#include <QtQml/private/qqmlcontextdata_p.h>
#include <QtQml/private/qqmldata_p.h>
#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcDelayedCalls, "tolvar.view.delayedcalls")
} // namespace

void DelayedCallQueue::callLater(QObject *owner, const QJSValue &function) {
    if (!owner || !function.isCallable()) {
        qCWarning(lcDelayedCalls) << "A delayed call needs an owner and a function; none is queued";
        return;
    }
    const auto same = [&](const Call &call) { return call.owner == owner && call.function.strictlyEquals(function); };
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(), same), m_calls.end());
    m_calls.push_back({owner, function});
    if (!m_posted) {
        m_posted = true;
        QMetaObject::invokeMethod(this, &DelayedCallQueue::runDue, Qt::QueuedConnection);
    }
}

bool DelayedCallQueue::stands(const QObject *owner) {
    if (!owner)
        return false;
    // A deleteLater of the owner or of an object it belongs to (a row a view released, a window closing, a page a
    // loader replaced) is as good as done.
    for (const QObject *object = owner; object; object = object->parent()) {
        const QObjectPrivate *objectData = QObjectPrivate::get(object);
        if (objectData->wasDeleted || objectData->deleteLaterCalled)
            return false;
    }
    const QQmlData *data = QQmlData::get(owner);
    // A C++ object that QML reached but never made stands while it is alive.
    if (!data || (!data->context && !data->outerContext))
        return true;
    if (data->isQueuedForDeletion)
        return false;
    // A view that releases a delegate clears its context and the context objects below it.
    const QQmlContextData *context = data->context;
    return context && context->isValid() && context->contextObject();
}

void DelayedCallQueue::runDue() {
    m_posted = false;
    std::vector<Call> due;
    due.swap(m_calls);
    for (const Call &call : due) {
        if (!stands(call.owner.data()))
            continue;
        QJSValue function = call.function;
        const QJSValue result = function.call();
        if (result.isError())
            qCWarning(lcDelayedCalls).noquote()
                << QStringLiteral("%1:%2: %3")
                       .arg(result.property(QStringLiteral("fileName")).toString(),
                            result.property(QStringLiteral("lineNumber")).toString(), result.toString());
    }
}
