#pragma once

#include <QString>

class BusinessFake;

// A team conversation in the fake's room 301, as user 17 sees it: texts with markup and emoji, reactions,
// attachment links, a long message and a failed one. Each message accepts reactions in the conversation.
namespace TeamChatSeed {
inline constexpr int kMessages = 6;
// Writes the history and the reaction state of room 301. `picture` is the address of the photo attachment.
void seed(BusinessFake &fake, const QString &picture);
// Serves a small photo on a host of the fake's certificate and sends every request of the process, the
// views' picture loads included, through the fake's proxy with its authority trusted. The photo's address;
// any query is ignored, so that each query makes a picture of its own for the image cache.
[[nodiscard]] QString servePicture(BusinessFake &fake);
} // namespace TeamChatSeed
