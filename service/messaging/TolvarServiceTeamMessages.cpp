// The saved copy of a team message that is sent only once its arrival is confirmed: its store key,
// its check, and how a server row is recognised as the same message.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>

#include "service/HttpsLinkHost.hpp"
#include "service/TolvarService.hpp"

namespace {
constexpr qsizetype kMaxFiles = 5;

// A row's files as an array: a text is split at every comma, empty parts dropped, nothing trimmed.
QJsonArray rowFiles(const QJsonValue &files) {
    // A text of "a,,b" gives a and b, while "a, b" keeps the space before b. A null or missing
    // value gives an empty array, which equals a saved message without files.
    if (files.isArray())
        return files.toArray();
    QJsonArray list;
    if (files.isString())
        for (const QString &part : files.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append(part);
    return list;
}

bool isSafeLink(const QJsonValue &value) {
    if (!value.isString())
        return false;
    const QUrl url(value.toString(), QUrl::TolerantMode);
    // The link is judged by whether httpsLinkHost finds a host in it; an empty result refuses it.
    return !httpsLinkHost(url).isEmpty();
}
} // namespace

QString TolvarService::teamMessageKey(const QString &room) const {
    const QString base = m_crm.section(QStringLiteral("crm")).value(QLatin1String("api_base_url")).toString();
    // The line breaks keep the parts apart: user 1 with room 23 and user 12 with room 3 would
    // otherwise give the same key. Changing this text or the prefix makes copies saved earlier
    // impossible to find.
    const QByteArray identity = (base + QLatin1Char('\n') + m_chat.userId() + QLatin1Char('\n') + room).toUtf8();
    return QStringLiteral("team-message-v1-") +
           QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

bool TolvarService::sameTeamMessage(const QJsonObject &saved, const QJsonObject &row) {
    const QJsonValue files = row.value(QLatin1String("files"));
    // A number or an object must be refused here, because rowFiles would turn it into an empty
    // array and it could match a message without files.
    if (!files.isArray() && !files.isString() && !files.isNull() && !files.isUndefined())
        return false;
    const QJsonValue id = saved.value(QLatin1String("id"));
    // The saved id must be a text that is not empty, otherwise two messages lacking an id would
    // count as the same.
    if (id.toString().isEmpty() || row.value(QLatin1String("id")) != id)
        return false;
    if (row.value(QLatin1String("msg")) != saved.value(QLatin1String("msg")))
        return false;
    const QJsonValue room = roomIdValue(saved.value(QLatin1String("room")).toString());
    // Rooms are compared after conversion by roomIdValue, and null is refused first, since two
    // unusable rooms would be equal.
    if (room.isNull() || roomIdValue(jsonIdText(row.value(QLatin1String("room")))) != room)
        return false;
    if (jsonIdText(row.value(QLatin1String("from"))) != saved.value(QLatin1String("from")).toString())
        return false;
    // The order counts: a, b does not match b, a.
    return rowFiles(files) == saved.value(QLatin1String("files")).toArray();
}

bool TolvarService::validSavedTeamMessage(const QJsonObject &saved, const QString &room, const QString &userId) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$"));
    if (roomIdValue(room).isNull() || userId.isEmpty())
        return false;
    // Comparing with a QJsonValue also checks the type, so a room saved as a number does not match
    // the text.
    if (saved.value(QLatin1String("room")) != QJsonValue(room) ||
        saved.value(QLatin1String("from")) != QJsonValue(userId))
        return false;
    if (!uuid.match(saved.value(QLatin1String("id")).toString()).hasMatch())
        return false;
    const QJsonValue msg = saved.value(QLatin1String("msg"));
    const QJsonValue files = saved.value(QLatin1String("files"));
    if (!msg.isString() || !files.isArray() || files.toArray().size() > kMaxFiles)
        return false;
    const QJsonArray links = files.toArray();
    // Blank text needs at least one link. A single space with one file passes this check, and with
    // none it is refused.
    if (msg.toString().trimmed().isEmpty() && links.isEmpty())
        return false;
    // For a message of text alone the list is empty and all_of gives true.
    return std::all_of(links.cbegin(), links.cend(), isSafeLink);
}
