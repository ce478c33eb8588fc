/*
 * Gives QML a plain pointer for reading an event's properties and C++ the shared one, both from
 * the member set at construction.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class EventLogCore;
Q_MOC_INCLUDE("core/chat/EventLogCore.hpp")

// QML handle of a history event; keeps the event alive.
class EventLogGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventLogGui)
    Q_PROPERTY(EventLogCore *core READ getCore CONSTANT)

public:
    explicit EventLogGui(QSharedPointer<EventLogCore> core);
    ~EventLogGui() override;

    // Valid only as long as this handle or another shared owner lives.
    [[nodiscard]] EventLogCore *getCore() const;
    [[nodiscard]] QSharedPointer<EventLogCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<EventLogCore> m_core;
};
