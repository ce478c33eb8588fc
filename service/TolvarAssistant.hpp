#pragma once

#include <QJsonObject>
#include <QObject>

#include "service/TolvarServiceFunctions.hpp"

// The local runner of an outside AI command-line tool that answers the CRM's app chat.
class TolvarAssistant : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool online READ isOnline NOTIFY changed)
public:
    explicit TolvarAssistant(QObject *parent = nullptr);

    // Installed once by the business service.
    ListenerHeartbeatFunction listenerHeartbeat;
    void setPassFunctions(PassRequestFunction request, PassEndFunction end);

    [[nodiscard]] bool isOnline() const { return m_online; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // True while the business service is signed in with its messaging socket connected.
    void setOnline(bool online);
    [[nodiscard]] QString passToken() const { return m_passToken; }
    // The status sent back for the server's "assistantWanted": version, enabled, cli, ready, answering.
    [[nodiscard]] QJsonObject wantedStatus();
    // Stops every worker run.
    void stopAll();
    // Drops the pass; with `endOnServer`, a pass that existed is ended on the server too.
    void forgetPass(bool endOnServer);

signals:
    void changed();

private:
    void requestPass();

    PassRequestFunction m_passRequest;
    PassEndFunction m_passEnd;
    bool m_online = false;
    bool m_enabled = false;
    bool m_passWaiting = false;
    QString m_passToken;
};
