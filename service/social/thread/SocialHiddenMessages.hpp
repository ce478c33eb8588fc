#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class SocialChannel;

// The messages the operator deleted for himself, per thread of the scope: stored in the settings, they only
// ever grow. The generation counts the hidings, so a load begun before one knows it is overtaken.
class SocialHiddenMessages {
public:
    explicit SocialHiddenMessages(const SocialChannel &channel)
        : m_channel(channel) {}

    [[nodiscard]] QSet<QString> of(const QString &threadId);
    void store(const QString &threadId, const QSet<QString> &ids);
    [[nodiscard]] int generation() const { return m_generation; }
    void overtake() { ++m_generation; }
    // A new scope: nothing cached, every load under way overtaken.
    void reset();

private:
    [[nodiscard]] QString key(const QString &threadId) const;

    const SocialChannel &m_channel;
    QHash<QString, QSet<QString>> m_cache;
    int m_generation = 0;
};
