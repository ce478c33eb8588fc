/*
 * Declares a QObject wrapper that exposes a shared entry to QML as a constant property.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class CallHistoryCore;
Q_MOC_INCLUDE("core/history/CallHistoryCore.hpp")

// QML handle of a call history entry; keeps the entry alive.
class CallHistoryGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallHistoryGui)
    Q_PROPERTY(CallHistoryCore *core READ getCore CONSTANT)

public:
    explicit CallHistoryGui(QSharedPointer<CallHistoryCore> core);
    ~CallHistoryGui() override;

    // The raw pointer is good only while a shared owner remains; callers that outlast the handle
    // take getSharedCore.
    [[nodiscard]] CallHistoryCore *getCore() const;
    [[nodiscard]] QSharedPointer<CallHistoryCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<CallHistoryCore> m_core;
};
