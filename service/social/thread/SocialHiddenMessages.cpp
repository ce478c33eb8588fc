/*
 * Loads a thread's hidden ids from QSettings on first use and serves them from a cache after that.
 * The generation moves only through overtake() and reset(), so storing ids does not by itself
 * overtake a load.
 */
#include "service/social/thread/SocialHiddenMessages.hpp"

#include <QCryptographicHash>
#include <QSettings>
#include <QStringList>

#include "service/social/SocialChannel.hpp"

QString SocialHiddenMessages::key(const QString &threadId) const {
    const QByteArray hash = QCryptographicHash::hash(threadId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tolvar/social/") + m_channel.scope() + QStringLiteral("/hidden/") +
           QString::fromLatin1(hash);
}

QSet<QString> SocialHiddenMessages::of(const QString &threadId) {
    auto found = m_cache.find(threadId);
    if (found == m_cache.end()) {
        const QStringList stored = QSettings().value(key(threadId)).toStringList();
        found = m_cache.insert(threadId, QSet<QString>(stored.begin(), stored.end()));
    }
    return *found;
}

void SocialHiddenMessages::store(const QString &threadId, const QSet<QString> &ids) {
    const QSet<QString> merged = of(threadId) | ids;
    // of() has just filled the cache, so {a, b} plus {b} equals the cached set and nothing is
    // written.
    if (merged == m_cache.value(threadId))
        return;
    m_cache.insert(threadId, merged);
    QSettings settings;
    settings.setValue(key(threadId), QStringList(merged.begin(), merged.end()));
    settings.sync();
}

void SocialHiddenMessages::reset() {
    // The cache is keyed by thread id without the scope, so kept entries would answer for the new
    // scope.
    m_cache.clear();
    ++m_generation;
}
