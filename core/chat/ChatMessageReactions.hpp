#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "core/chat/Reaction.hpp"

namespace vorlane {
class Address;
class ChatMessage;
} // namespace vorlane

// The reactions of a library message as the message object keeps them, and their per-emoji summary.
namespace ChatMessageReactions {

struct Read {
    QString own;
    QList<Reaction> all;
};

// Library thread: the own reaction and every reaction, in the library's order.
[[nodiscard]] Read read(const std::shared_ptr<vorlane::ChatMessage> &message);
// Library thread: the address URI without tags nor URI headers.
[[nodiscard]] QString cleanUri(const std::shared_ptr<const vorlane::Address> &address);
// One {"body", "count"} entry per body; the entry whose body was met last stands last.
[[nodiscard]] QList<QVariant> summary(const QList<Reaction> &reactions);

} // namespace ChatMessageReactions
