#pragma once

#include <QJsonObject>
#include <QString>

class SocialChannel;
class SocialThread;

// Commands of the open thread (a send, a deletion, a reaction) saved in the settings before they leave, so a
// retry after a lost answer or a restart posts the same request again.
class SocialSavedCommands {
public:
    static constexpr auto kNotSaved = "Could not save delivery tracking. Check available storage before trying again.";

    SocialSavedCommands(const SocialChannel &channel, const SocialThread &thread)
        : m_channel(channel)
        , m_thread(thread) {}

    // Settings key of a command of the open thread, by its kind and the item it is about.
    [[nodiscard]] QString key(const QString &kind, const QString &item) const;
    [[nodiscard]] QJsonObject value(const QString &kind, const QString &item) const;
    [[nodiscard]] bool contains(const QString &kind, const QString &item) const { return !value(kind, item).isEmpty(); }
    // False when the settings could not be written; a value that never reached the disk is taken back.
    bool save(const QString &kind, const QJsonObject &command, const QString &item);
    void remove(const QString &kind, const QString &item);

private:
    const SocialChannel &m_channel;
    const SocialThread &m_thread;
};
