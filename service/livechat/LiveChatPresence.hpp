#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

class LiveChatChannel;

// The operator's presence on the portal: whether the page is visible and the application active (and the
// desktop unlocked), the operator's own "away", and the heartbeat that reports "available" or "away".
class LiveChatPresence {
public:
    struct Links {
        LiveChatChannel &channel;
        // The heartbeat was refused with 401 or 403.
        std::function<void(int status)> failed;
        // The portal took the presence: the site's availability may have changed.
        std::function<void()> accepted;
        std::function<void()> changed;
    };

    explicit LiveChatPresence(Links links);

    // Reports the wanted presence unless it is under way, or "away" was the last one reported.
    void heartbeat();
    // Signed in and ready: one last "away"; false when there was nothing to leave.
    [[nodiscard]] bool leave();
    void setAway(bool away);
    // False when nothing changed.
    [[nodiscard]] bool setVisible(bool visible);
    // Active only while the desktop is unlocked; a change is reported at once. False when nothing changed.
    [[nodiscard]] bool setActive(bool active);
    // Forgets what was reported (another context); the page and application state stay.
    void reset();
    // A lock drops the heartbeat under way.
    void dropHeartbeat() { m_heartbeatBusy = false; }

    [[nodiscard]] bool onScreen() const { return m_visible && m_active; }
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] bool isAway() const { return m_away; }
    // The status the portal last took, empty before the first.
    [[nodiscard]] QString presence() const { return m_presence; }

private:
    void heartbeatReply(const QString &sent, int status, const QJsonObject &reply);
    [[nodiscard]] QString wanted() const;

    Links m_links;
    QString m_presence;
    bool m_visible = false;
    bool m_active = false;
    bool m_away = false;
    bool m_heartbeatBusy = false;
};
