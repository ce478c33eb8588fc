#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

// What every part of the social inbox reads from a reply of the server, and the ids it compares.
namespace SocialReplies {
// 2xx and "success" the JSON boolean true.
[[nodiscard]] bool succeeded(int status, const QJsonObject &reply);
// The "data" object of a reply.
[[nodiscard]] QJsonObject dataOf(const QJsonObject &reply);
// A succeeded answer reporting the change done for this user in the social channel ("scope" "user",
// "channel" "social", "state" "succeeded").
[[nodiscard]] bool confirmedForUser(int status, const QJsonObject &reply);
// The first of "name" and "participantHandle" that is not blank, else "Social conversation".
[[nodiscard]] QString threadTitle(const QJsonObject &thread);
[[nodiscard]] QString newRequestId();
[[nodiscard]] QString idText(const QJsonValue &value);
// The values as texts; duplicates collapse.
[[nodiscard]] QSet<QString> idSet(const QJsonArray &values);
// Objects with an id, keyed by its text: later ones replace earlier ones; ascending order of the text.
[[nodiscard]] QJsonArray mergeById(const QJsonArray &first, const QJsonArray &second);
// The rows whose id text is not in `ids`.
[[nodiscard]] QJsonArray withoutIds(const QJsonArray &rows, const QSet<QString> &ids);
// "sent" or "confirmed_sent".
[[nodiscard]] bool isSentState(const QString &state);
// Delivered or not: "sent", "confirmed_sent", "failed" or "confirmed_unsent".
[[nodiscard]] bool isFinalState(const QString &state);
// A storage link that may be used: valid https with a host, no user info, port absent or 443.
[[nodiscard]] bool isSafeHttpsUrl(const QUrl &url);
// The preview line of a message in the list: "Content unavailable", its text, or "Attachment".
[[nodiscard]] QString previewLine(const QJsonObject &message);
// A cursor of a paged answer as text; empty for null or missing.
[[nodiscard]] QString cursorText(const QJsonValue &value);

// The hidden-conversation check of a page of conversations.
[[nodiscard]] QJsonObject conversationCheck(const QJsonArray &ids);
// A check answer that confirms exactly these ids, with the hidden ids among the cleared ones and the
// cleared ones among the ids asked.
[[nodiscard]] bool confirmsConversationCheck(int status, const QJsonObject &reply, const QSet<QString> &sent);
// The conversations the confirmed check names as hidden.
[[nodiscard]] QSet<QString> hiddenConversations(const QJsonObject &reply);
} // namespace SocialReplies
