#pragma once

#include <QObject>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class CallLog;
class ChatRoom;
} // namespace vorlane

// Library-thread wrapper of one call log: gives its chat room and removes it from the library.
class CallHistoryModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallHistoryModel)
public:
    explicit CallHistoryModel(const std::shared_ptr<vorlane::CallLog> &callLog);
    ~CallHistoryModel() override;

    [[nodiscard]] std::shared_ptr<vorlane::CallLog> getCallLog() const { return m_callLog; }
    // The conference chat room of the log; null without one.
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> getChatRoom() const;
    void removeCallHistory();

private:
    const std::shared_ptr<vorlane::CallLog> m_callLog;
};
