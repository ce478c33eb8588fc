#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class SupervisorDeletedConversations;

// The assistant's notification status on the server: the unread conversations, whether notifications are on, and
// the requests that read or change them, one at a time; those asked for meanwhile wait, merged by action and
// conversation. UI thread only.
class SupervisorNotifications : public QObject {
    Q_OBJECT
public:
    // Most read marks in one request.
    static constexpr int kMaxReadMarks = 120;
    // Sends a body to the server's "notifications" endpoint.
    using Send = std::function<void(const QJsonObject &body, JsonCompletion done)>;

    SupervisorNotifications(Send send, std::function<bool()> authorized, const SupervisorDeletedConversations &deleted,
                            QObject *parent);

    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] int unread() const { return m_unread; }
    [[nodiscard]] QVariantMap unreadConversations() const { return m_unreadConversations; }
    // The last read request the server accepted, as compact JSON: the same marks are not sent again.
    [[nodiscard]] QString acknowledgedRead() const { return m_acknowledgedRead; }
    void forgetAcknowledgedRead() { m_acknowledgedRead.clear(); }

    // Sends a request, or queues it while one is in flight.
    void request(const QJsonObject &request);
    // Turns the notifications on or off once the status is known.
    void setEnabled(bool enabled);
    // A deleted conversation leaves the unread map and the waiting requests.
    void forgetConversation(const QString &id);
    // Authorization was lost: the status is unknown again and nothing waits.
    void leave();
    // A new context: everything is forgotten.
    void reset();

signals:
    // The server's status was taken.
    void changed();

private:
    void answered(const QJsonObject &request, int status, const QJsonObject &reply);
    void drain();

    Send m_send;
    std::function<bool()> m_authorized;
    const SupervisorDeletedConversations &m_deleted;
    int m_unread = 0;
    QVariantMap m_unreadConversations;
    bool m_ready = false;
    bool m_enabled = true;
    bool m_inFlight = false;
    QList<QJsonObject> m_queue;
    QString m_revision;
    QString m_acknowledgedRead;
};
