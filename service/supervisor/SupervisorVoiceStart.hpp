#pragma once

#include <QObject>
#include <QStringList>
#include <utility>

#include "service/TolvarServiceFunctions.hpp"
#include "service/supervisor/session/SupervisorParts.hpp"

// Starting and stopping the supervisor's voice session: the checks, the device probe and the ticket, and the
// `voiceStarting` state until the session opens or fails.
class SupervisorVoiceStart : public QObject {
    Q_OBJECT
public:
    SupervisorVoiceStart(SupervisorParts &parts, const VoiceTicketFunction &ticket, const QStringList &portalHosts,
                         QObject *parent);

    [[nodiscard]] bool isStarting() const { return m_starting; }
    // Neither starting nor in a session.
    [[nodiscard]] bool isIdle() const;
    void start();
    // Ends the session or its start, and announces it.
    void stop();
    // Ends the session or its start; `changed` follows from the caller.
    void stopSession();
    // Holds the start state from outside, without announcing it; whether it changed.
    bool setStarting(bool starting) { return std::exchange(m_starting, starting) != starting; }

signals:
    void changed();

private:
    SupervisorParts &m_parts;
    const VoiceTicketFunction &m_ticket;
    const QStringList &m_portalHosts;
    bool m_starting = false;
    quint64 m_epoch = 0;
};
