#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BusinessFake;

// The messaging page's world in the fake, as user 17 sees it: rooms newest first with previews and unread counts
// (one at 100), teammates with presence, SMS parties with North American numbers and a short code, two sending
// numbers, a team conversation of several hundred messages in room 301 and an SMS conversation.
namespace MessagingPageSeed {
inline constexpr int kRoomMessages = 300;
inline constexpr auto kLongRoom = "301";
inline constexpr auto kGroupRoom = "303";
inline constexpr auto kSmsParty = "15551234567";

void seed(BusinessFake &fake);
// The teammates of the directory, the current user and a system user included.
[[nodiscard]] QJsonArray users();
// Room 301's history, newest first, as the server sends it.
[[nodiscard]] QJsonArray roomHistory();
// A team message row of room `room` at `time`.
[[nodiscard]] QJsonObject teamRow(const QString &room, const QString &id, int from, const QString &text,
                                  const QString &time);
} // namespace MessagingPageSeed
