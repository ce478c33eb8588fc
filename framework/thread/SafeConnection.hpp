#pragma once

#include <QEnableSharedFromThis>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSharedPointer>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/GuardedPointer.hpp"

namespace SafeConnectionReport {
// Logs, 1 s later and only if `context` still exists then, that a side outlived its destroyed link.
void reportLockedLater(QObject *context, bool modelSide, const char *coreType, const char *modelType);
} // namespace SafeConnectionReport

// Guarded link between a core object (UI thread) and its model (library thread). Either side posts
// functions to the other side's thread only while both live, and both stay alive until it has run.
template <class A, class B> class SafeConnection : public QObject, public QEnableSharedFromThis<SafeConnection<A, B>> {
public:
    using Self = SafeConnection<A, B>;

    [[nodiscard]] static QSharedPointer<Self> create(const QSharedPointer<A> &core, const QSharedPointer<B> &model) {
        return QSharedPointer<Self>(new Self(core, model), &deleteSharedLater);
    }
    [[nodiscard]] static QSharedPointer<Self> create(const QSharedPointer<A> &core, const std::shared_ptr<B> &model) {
        return QSharedPointer<Self>(new Self(core, model), &deleteSharedLater);
    }

    ~SafeConnection() override {
        QMutexLocker locker(&m_mutex);
        if (m_model.getLockCount() > 0)
            SafeConnectionReport::reportLockedLater(m_modelObject, true, guardedTypeName<A>(), guardedTypeName<B>());
        if (m_core.getLockCount() > 0)
            SafeConnectionReport::reportLockedLater(m_coreObject, false, guardedTypeName<A>(), guardedTypeName<B>());
    }

    // Locks both sides or neither.
    bool lockBoth() {
        QMutexLocker locker(&m_mutex);
        const bool coreLocked = m_core.lock();
        const bool modelLocked = m_model.lock();
        if (coreLocked && modelLocked)
            return true;
        if (coreLocked)
            m_core.unlock();
        if (modelLocked)
            m_model.unlock();
        return false;
    }

    void unlockBoth() {
        QMutexLocker locker(&m_mutex);
        m_core.unlock();
        m_model.unlock();
    }

    // Runs `function` on the model's thread; dropped when either side is gone.
    void runOnModelSide(std::function<void()> function) { post(false, std::move(function)); }
    // Runs `function` on the core's thread; dropped when either side is gone.
    void runOnCoreSide(std::function<void()> function) { post(true, std::move(function)); }

    // The handler runs on the emitting (library) thread, only while both sides are held: the core object may be
    // destroyed on its own thread at the same moment, and handlers read it. The model is the connection's context:
    // a context destroyed on another thread frees the handler at once, even while an emission is calling it. The
    // connection ends with the core (or `tearDown`) and keeps the link until then.
    template <class Signal, class Handler>
    QMetaObject::Connection connectModelSignal(Signal signal, Handler &&handler) {
        using Arguments = typename QtPrivate::FunctionPointer<Signal>::Arguments;
        constexpr int taken = QtPrivate::ComputeFunctorArgumentCount<std::decay_t<Handler>, Arguments>::Value;
        const QMetaObject::Connection connection = QObject::connect(
            m_modelObject, signal, m_modelObject,
            [self = this->sharedFromThis(),
             handler = std::forward<Handler>(handler)](const auto &...arguments) mutable {
                if (!self->lockBoth())
                    return;
                const auto all = std::forward_as_tuple(arguments...);
                [&]<std::size_t... I>(std::index_sequence<I...>) {
                    handler(std::get<I>(all)...);
                }
                (std::make_index_sequence<std::size_t(taken)>{});
                self->unlockBoth();
            },
            Qt::DirectConnection);
        m_modelConnections->add(connection);
        return connection;
    }
    // The handler runs on the emitting (UI) thread; the connection ends with the model object.
    template <class Signal, class Handler> QMetaObject::Connection connectCoreSignal(Signal signal, Handler &&handler) {
        return QObject::connect(m_coreObject, signal, m_modelObject, std::forward<Handler>(handler),
                                Qt::DirectConnection);
    }

    // Removes every connection between the two objects, in both directions, while both still live.
    bool tearDown() {
        if (!lockBoth())
            return false;
        QObject::disconnect(m_modelObject, nullptr, m_coreObject, nullptr);
        QObject::disconnect(m_coreObject, nullptr, m_modelObject, nullptr);
        m_modelConnections->disconnectAll();
        unlockBoth();
        return true;
    }

    [[nodiscard]] int getCoreLockCount() {
        QMutexLocker locker(&m_mutex);
        return m_core.getLockCount();
    }
    [[nodiscard]] int getModelLockCount() {
        QMutexLocker locker(&m_mutex);
        return m_model.getLockCount();
    }

private:
    template <class ModelPointer>
    SafeConnection(const QSharedPointer<A> &core, const ModelPointer &model)
        : m_modelConnections(std::make_shared<ModelConnections>(model))
        , m_core(core)
        , m_model(model)
        , m_coreObject(core.get())
        , m_modelObject(model.get()) {
        // Disconnecting (unlike destroying a context) waits for an emission under way before it frees a handler.
        if (m_coreObject)
            QObject::connect(m_coreObject, &QObject::destroyed,
                             [connections = m_modelConnections] { connections->disconnectAll(); });
    }

    // The connections of the model's signals, which end with the core (on the core's thread). They are removed
    // only while the model is held: Qt still reads a connection's sender once it has let go of its locks, and a
    // model destroyed meanwhile on its own thread would be read freed. A model already going removes them itself.
    struct ModelConnections {
        template <class ModelPointer>
        explicit ModelConnections(const ModelPointer &model)
            : model(model) {}
        QMutex mutex;
        GuardedPointer<B> model;
        QList<QMetaObject::Connection> list;
        void add(const QMetaObject::Connection &connection) {
            QMutexLocker locker(&mutex);
            list << connection;
        }
        void disconnectAll() {
            QList<QMetaObject::Connection> taken;
            {
                QMutexLocker locker(&mutex);
                taken.swap(list);
                if (taken.isEmpty() || !model.lock())
                    return;
            }
            for (const auto &connection : std::as_const(taken))
                QObject::disconnect(connection);
            QMutexLocker locker(&mutex);
            model.unlock();
        }
    };

    void post(bool toCore, std::function<void()> function) {
        if (!lockBoth())
            return;
        QSharedPointer<Self> self = this->sharedFromThis();
        QObject *target = nullptr;
        {
            QMutexLocker locker(&m_mutex);
            target = toCore ? static_cast<QObject *>(m_core.get()) : static_cast<QObject *>(m_model.get());
        }
        // The wrapper keeps the link; the locks keep both objects until the function has run.
        QMetaObject::invokeMethod(
            target,
            [link = this, self = std::move(self), function = std::move(function)]() {
                if (function)
                    function();
                link->unlockBoth();
            },
            Qt::AutoConnection);
    }

    std::shared_ptr<ModelConnections> m_modelConnections;
    GuardedPointer<A> m_core;
    GuardedPointer<B> m_model;
    QMutex m_mutex;
    A *m_coreObject = nullptr;
    B *m_modelObject = nullptr;
};
