/*
 * Stateless helpers for the saved copy of a team message: one derives a key from the API base,
 * user and room, one checks that a saved object is well formed and belongs to a given room and
 * user, and one decides whether a message row is that same message. The comparison accepts the
 * differing forms a row may use for its ids and files, while the saved object is held to one
 * strict form.
 */
#include "service/messaging/team/SavedTeamMessage.hpp"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "service/HttpsLinkHost.hpp"
#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"

namespace {
constexpr qsizetype kMaxSavedFiles = 5;

// A row's files as an array: a text is split at every comma, empty parts dropped, nothing trimmed.
QJsonArray savedRowFiles(const QJsonValue &files) {
    if (files.isArray())
        return files.toArray();
    QJsonArray list;
    if (files.isString())
        for (const QString &part : files.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append(part);
    return list;
}

bool isSafeSavedLink(const QJsonValue &value) {
    if (!value.isString())
        return false;
    const QUrl url(value.toString(), QUrl::TolerantMode);
    return !httpsLinkHost(url).isEmpty();
}
} // namespace

namespace SavedTeamMessage {

QString key(const QString &apiBase, const QString &userId, const QString &room) {
    // The line breaks keep the parts apart: without them user "1" in room "23" and user "12" in
    // room "3" would both end in "123" and share a key.
    const QByteArray identity = (apiBase + QLatin1Char('\n') + userId + QLatin1Char('\n') + room).toUtf8();
    return QStringLiteral("team-message-v1-") +
           QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

bool same(const QJsonObject &saved, const QJsonObject &row) {
    const QJsonValue files = row.value(QLatin1String("files"));
    // A missing or null value means no files, but a number, flag or object is refused here,
    // because savedRowFiles would turn it into an empty list and let it match.
    if (!files.isArray() && !files.isString() && !files.isNull() && !files.isUndefined())
        return false;
    const QJsonValue id = saved.value(QLatin1String("id"));
    // toString() gives an empty text for anything but a JSON string, so a saved numeric id never
    // matches.
    if (id.toString().isEmpty() || row.value(QLatin1String("id")) != id)
        return false;
    if (row.value(QLatin1String("msg")) != saved.value(QLatin1String("msg")))
        return false;
    // Both rooms go through roomId, so a row may hold its room as a number or as text. A null is
    // refused first, or two unreadable ids would count as equal.
    const QJsonValue room = OpenConversation::roomId(saved.value(QLatin1String("room")).toString());
    if (room.isNull() || OpenConversation::roomId(::jsonIdText(row.value(QLatin1String("room")))) != room)
        return false;
    if (::jsonIdText(row.value(QLatin1String("from"))) != saved.value(QLatin1String("from")).toString())
        return false;
    // Files must agree in order as well as in text: "a,b" in the row matches a saved ["a","b"] but
    // not ["b","a"].
    return savedRowFiles(files) == saved.value(QLatin1String("files")).toArray();
}

bool valid(const QJsonObject &saved, const QString &room, const QString &userId) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$"));
    if (OpenConversation::roomId(room).isNull() || userId.isEmpty())
        return false;
    // Compared as JSON strings without conversion: a saved room stored as the number 42 does not
    // match "42".
    if (saved.value(QLatin1String("room")) != QJsonValue(room) ||
        saved.value(QLatin1String("from")) != QJsonValue(userId))
        return false;
    if (!uuid.match(saved.value(QLatin1String("id")).toString()).hasMatch())
        return false;
    const QJsonValue msg = saved.value(QLatin1String("msg"));
    const QJsonValue files = saved.value(QLatin1String("files"));
    if (!msg.isString() || !files.isArray() || files.toArray().size() > kMaxSavedFiles)
        return false;
    const QJsonArray links = files.toArray();
    // Text of spaces alone counts as empty, so such a message needs at least one file. A message
    // with text and no files passes the link check below, which holds for an empty list.
    if (msg.toString().trimmed().isEmpty() && links.isEmpty())
        return false;
    return std::all_of(links.cbegin(), links.cend(), isSafeSavedLink);
}

} // namespace SavedTeamMessage
