/*
 * Shares ownership of one constant library event for as long as the model lives. Readers get
 * another shared pointer to the same event, null if the model was built with null.
 */
#pragma once

#include <QObject>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class EventLog;
} // namespace vorlane

// Library-thread holder of one chat-room history event.
class EventLogModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventLogModel)
public:
    explicit EventLogModel(const std::shared_ptr<const vorlane::EventLog> &eventLog);
    ~EventLogModel() override;

    [[nodiscard]] std::shared_ptr<const vorlane::EventLog> getEventLog() const { return m_eventLog; }

private:
    std::shared_ptr<const vorlane::EventLog> m_eventLog;
};
