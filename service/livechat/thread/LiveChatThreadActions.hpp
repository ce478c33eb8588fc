#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>

class LiveChatChannel;
class LiveChatInbox;
class LiveChatThread;

// The site's availability (its agents) and what the operator does to the open conversation with it:
// transfer, unassign, open or resolve; one action at a time.
class LiveChatThreadActions {
public:
    struct Links {
        LiveChatChannel &channel;
        const LiveChatThread &thread;
        const LiveChatInbox &inbox;
        // The site whose availability the page shows: the open conversation's, else the filter's.
        std::function<QString()> siteId;
        std::function<void(int status, const QString &code, bool threadScoped)> failed;
        // The portal confirmed an action: the conversation and the list are loaded again.
        std::function<void()> done;
        std::function<void()> changed;
    };

    explicit LiveChatThreadActions(Links links);

    // The availability of the site; an answer for another conversation or list is dropped.
    void load();
    // Transfers the open conversation to an agent of the availability, or unassigns it for null or "".
    void assign(const QVariant &actor);
    // "open" or "resolved".
    void setStatus(const QString &status);
    // The availability and the action under way dropped, as when the conversation closes.
    void clear();

    [[nodiscard]] const QJsonObject &availability() const { return m_availability; }
    [[nodiscard]] bool isBusy() const { return m_busy; }

private:
    void post(const QString &operation, QJsonObject body);

    Links m_links;
    QJsonObject m_availability;
    bool m_busy = false;
};
