#pragma once

#include <QString>

class BusinessFake;

// A team conversation in the fake's room 301, as user 17 sees it: texts with markup and emoji, reactions,
// attachment links, a long message and a failed one. Each message accepts reactions in the conversation.
namespace TeamChatSeed {
inline constexpr int kMessages = 6;
// Writes the history and the reaction state of room 301. `picture` is the address of the photo attachment.
void seed(BusinessFake &fake, const QString &picture);
} // namespace TeamChatSeed
