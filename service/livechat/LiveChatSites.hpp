#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <functional>

class LiveChatChannel;

// The operator's websites with their capabilities and notification preferences, and the conversations
// muted on this device (preferences.ini of the scope's folder).
class LiveChatSites {
public:
    struct Links {
        LiveChatChannel &channel;
        std::function<void(int status)> failed;
        // A new list of sites arrived, with the ids it holds.
        std::function<void(const QSet<QString> &ids)> loaded;
        std::function<void(const QString &text)> showError;
        std::function<void()> changed;
    };

    explicit LiveChatSites(Links links);

    // Loads may overlap; only the answer of the latest counts, so an older answer arriving last is dropped.
    void load();
    // Seconds since the last list arrived.
    [[nodiscard]] qint64 age() const;
    // The site with this id, {} when none.
    [[nodiscard]] QJsonObject site(const QString &id) const;
    [[nodiscard]] bool known(const QString &id) const;
    // Whether a new message of the site raises a notification (true unless its preference says otherwise).
    [[nodiscard]] bool pushes(const QString &siteId) const;
    [[nodiscard]] const QJsonArray &sites() const { return m_sites; }
    [[nodiscard]] const QJsonArray &preferences() const { return m_preferences; }
    // Stores the site's notification preferences on the portal and reloads the sites.
    void setPreferences(const QString &site, bool push, bool email);

    [[nodiscard]] bool muted(const QString &id) const { return m_muted.contains(id); }
    // The set changes only once it is on disk, so a mute never silently lasts for this run alone.
    void setMuted(const QString &id, bool muted);
    // The muted conversations of the scope's folder.
    void readMuted();

    // The sites and preferences dropped, as after a lock; the muted set stays.
    void clearLists();
    // Everything dropped, as for another context.
    void reset();

private:
    void loadReply(int status, const QJsonObject &reply);
    [[nodiscard]] QString preferencesPath() const;

    Links m_links;
    QJsonArray m_sites;
    QJsonArray m_preferences;
    QSet<QString> m_muted;
    qint64 m_lastLoad = 0;
    // Loads started: an answer carries its load's number.
    quint64 m_loads = 0;
};
