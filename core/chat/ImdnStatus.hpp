#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "framework/qml/VorlaneEnums.hpp"

// The delivery receipt of one participant of an outgoing message.
class ImdnStatus {
    Q_GADGET
    Q_PROPERTY(QString address MEMBER m_address)
    Q_PROPERTY(VorlaneEnums::ChatMessageState state MEMBER m_state)
    Q_PROPERTY(QDateTime lastUpdatedTime MEMBER m_lastUpdatedTime)

public:
    ImdnStatus() = default;
    ImdnStatus(QString address, VorlaneEnums::ChatMessageState state, QDateTime lastUpdatedTime)
        : m_address(std::move(address))
        , m_state(state)
        , m_lastUpdatedTime(std::move(lastUpdatedTime)) {}

    bool operator==(const ImdnStatus &other) const {
        return m_state == other.m_state && m_address == other.m_address && m_lastUpdatedTime == other.m_lastUpdatedTime;
    }
    // The address, as the text shown for a row.
    [[nodiscard]] QString toString() const { return m_address; }
    bool operator!=(const ImdnStatus &other) const { return !(*this == other); }

    QString m_address;
    // A record made without values counts as idle.
    VorlaneEnums::ChatMessageState m_state = VorlaneEnums::ChatMessageState::StateIdle;
    QDateTime m_lastUpdatedTime;
};
Q_DECLARE_METATYPE(ImdnStatus)
