/*
 * Copies a library message's reactions into plain Qt values, which can then leave the library
 * thread, and counts them by body. summary() works on such a copy alone.
 */
#include "core/chat/ChatMessageReactions.hpp"

#include <QVariantMap>

#include "framework/utils/Utils.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>

namespace ChatMessageReactions {

QString cleanUri(const std::shared_ptr<const vorlane::Address> &address) {
    if (!address)
        return {};
    // clean() alters the address, so it runs on a clone and the caller's address stays as it was.
    auto copy = address->clone();
    copy->clean();
    return Utils::fromCoreString(copy->asStringUriOnly());
}

Read read(const std::shared_ptr<vorlane::ChatMessage> &message) {
    Read result;
    if (!message)
        return result;
    if (const auto own = message->getOwnReaction())
        result.own = Utils::fromCoreString(own->getBody());
    for (const auto &reaction : message->getReactions())
        if (reaction)
            result.all << Reaction(Utils::fromCoreString(reaction->getBody()), cleanUri(reaction->getFromAddress()));
    return result;
}

QList<QVariant> summary(const QList<Reaction> &reactions) {
    QList<QVariant> entries;
    const QString bodyKey = QStringLiteral("body");
    const QString countKey = QStringLiteral("count");
    // Bodies A, B, A give A:1, then A:1 B:1, then B:1 A:2, as a repeated body's entry is removed
    // and appended with its new count.
    for (const auto &reaction : reactions) {
        int count = 1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto map = entries.at(i).toMap();
            if (map.value(bodyKey).toString() == reaction.m_body) {
                count = map.value(countKey).toInt() + 1;
                entries.removeAt(i);
                // A body has at most one entry, so the search can end.
                break;
            }
        }
        entries << QVariantMap{{bodyKey, reaction.m_body}, {countKey, count}};
    }
    return entries;
}

} // namespace ChatMessageReactions
