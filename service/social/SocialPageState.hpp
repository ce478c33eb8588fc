#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class SocialChannel;
class SocialComposer;
class SocialInbox;
class SocialThread;
class SocialUnread;

// The one map the social page reads: the keys the parts set themselves (errors, notices, busy flags of
// attachments and forwarding, the media cache's files) and the keys rebuilt from the parts at every change.
class SocialPageState {
public:
    struct Parts {
        const SocialChannel &channel;
        const SocialUnread &unread;
        const SocialInbox &inbox;
        const SocialThread &thread;
        const SocialComposer &composer;
    };

    void set(const QString &key, const QVariant &value) { m_set.insert(key, value); }
    void remove(const QString &key) { m_set.remove(key); }
    [[nodiscard]] QVariant value(const QString &key) const { return m_set.value(key); }
    [[nodiscard]] QString error() const { return m_set.value(QStringLiteral("error")).toString(); }
    void setError(const QString &text) { set(QStringLiteral("error"), text); }
    void clear() { m_set.clear(); }

    // The set keys with every derived key of the parts as they are now.
    void rebuild(const Parts &parts);
    [[nodiscard]] const QVariantMap &map() const { return m_map; }
    [[nodiscard]] bool canSend() const { return m_map.value(QStringLiteral("canSend")).toBool(); }

private:
    QVariantMap m_set;
    QVariantMap m_map;
};
