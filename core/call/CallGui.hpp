#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class CallCore;
Q_MOC_INCLUDE("core/call/CallCore.hpp")

// QML handle of a call; keeps its CallCore alive.
class CallGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallGui)
    Q_PROPERTY(CallCore *core READ getCore CONSTANT)

public:
    explicit CallGui(QSharedPointer<CallCore> core);
    ~CallGui() override;

    [[nodiscard]] CallCore *getCore() const;
    [[nodiscard]] QSharedPointer<CallCore> getSharedCore() const { return m_core; }
    // A new handle of the same call, kept by `owner`: a view keeps its call past the handle a proxy lends it,
    // which the proxy deletes when its current call changes.
    Q_INVOKABLE CallGui *newHandle(QObject *owner) const;
    // Deletes a handle its owner no longer shows, once the event loop runs (QML cannot call deleteLater).
    Q_INVOKABLE void release();

    // Opens and shows the calls window on a new handle of the call; the handle is released when no window
    // takes it.
    static void openCallsWindow(const QSharedPointer<CallCore> &call);

private:
    QSharedPointer<CallCore> m_core;
};
