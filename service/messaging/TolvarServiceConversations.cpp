// The open conversation: opening team rooms, teammates and SMS numbers, and the names shown for rooms
// and teammates.
#include "service/TolvarService.hpp"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {
const QString kEntryId = QStringLiteral("id");
const QString kEntryName = QStringLiteral("name");
const QString kRoomUsers = QStringLiteral("users");
const QString kRoomTypeKey = QStringLiteral("roomType");

QString trimmedIdText(const QVariant &value) {
    return value.toString().trimmed();
}

// Accepts ASCII digits alone; QChar::isDigit() would also let through digits of other scripts.
bool isDialDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString dialDigits(const QString &text) {
    QString digits;
    for (const QChar c : text)
        if (isDialDigit(c))
            digits.append(c);
    return digits;
}
} // namespace

// Switches the open conversation to a team room. The load generation moves on first, so that
// history requested for the previous conversation can be told from this one's.
void TolvarService::openRoom(const QString &id, const QString &title) {
    ++m_open.loadGeneration;
    m_open.target = id;
    m_open.title = title;
    m_open.sms = false;
    m_open.rows.clear();
    m_open.historyReady = false;
    // The first keystroke in the new room sends a typing notice at once.
    m_presence.forgetTypingNotice();
    ++m_send.pendingGeneration;
    // The previous room's pending message is dropped before the restore, which runs with the new
    // target already set.
    m_send.pendingTeamMessage.clear();
    restorePendingTeamMessage();
    refreshNotificationSetting();
    emit changed();
    loadMessages();
}

void TolvarService::openSms(const QString &phone) {
    // Three to fifteen digits with an optional plus, so short codes such as 12345 can be opened
    // here. A number that fails leaves the current conversation untouched.
    static const QRegularExpression valid(QStringLiteral("^\\+?[0-9]{3,15}$"));
    const QString number = normalizePhone(phone);
    if (!valid.match(number).hasMatch()) {
        fail(QStringLiteral("Enter a valid phone number."));
        return;
    }
    ++m_open.loadGeneration;
    m_open.target = number;
    m_open.title = number;
    m_open.sms = true;
    ++m_send.pendingGeneration;
    m_send.pendingTeamMessage.clear();
    m_open.rows.clear();
    m_open.historyReady = false;
    refreshNotificationSetting();
    emit changed();
    loadMessages();
}

// Reuses the first stored room of type 0 that lists this teammate, and otherwise creates one.
// Either way the room opens under the given name rather than a title of its own.
void TolvarService::openPerson(const QString &id, const QString &name) {
    const bool eligible =
        std::any_of(m_directory.users().cbegin(), m_directory.users().cend(), [&id](const QVariant &user) {
            const QVariantMap row = user.toMap();
            return row.value(kEntryId).toString() == id && isGroupEligible(row);
        });
    if (!eligible) {
        fail(QStringLiteral("This teammate is not available for a new conversation."));
        return;
    }
    // The stored rooms, hidden ones included, newest first.
    for (const QVariant &entry : m_directory.rooms()) {
        const QVariantMap room = entry.toMap();
        // A room without a type reads as 0 too and so is considered.
        if (room.value(kRoomTypeKey).toInt() != 0)
            continue;
        const QVariantList users = room.value(kRoomUsers).toList();
        if (std::any_of(users.cbegin(), users.cend(), [&id](const QVariant &user) { return user.toString() == id; })) {
            openRoom(room.value(kEntryId).toString(), name);
            return;
        }
    }
    rpc(
        QStringLiteral("createChatGroup"), QJsonArray{id},
        [this, name](bool ok, const QJsonValue &result) {
            // When the room could not be created, the conversation open before stays as it is.
            if (!ok)
                return;
            openRoom(jsonIdText(result.toObject().value(kEntryId)), name);
            directory(false);
        },
        true);
}

// Reduces a call address to bare digits, or to an empty string when it is not a phone number.
// "<sip:5551234567@host>" loses its brackets, scheme and host and comes out as "15551234567"; "+1
// (555) 123-4567" gives the same.
QString TolvarService::smsNumberForAddress(const QString &address) const {
    static const QRegularExpression scheme(QStringLiteral("^(sips?|tel):"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9 ().-]+$"));

    QString text = address.trimmed();
    if (const qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('>'));
        // Covers a missing closing bracket, where close is -1, as well as one that stands before
        // the opening bracket.
        if (close <= open)
            return QString();
        text = text.mid(open + 1, close - open - 1).trimmed();
    }
    text.remove(scheme);
    // Cut before percent-decoding, so an encoded "%40" is not taken for the host separator. Once
    // decoded, it makes the address fail the dialable check.
    for (const QChar stop : {QLatin1Char('@'), QLatin1Char(';'), QLatin1Char('?')})
        if (const qsizetype at = text.indexOf(stop); at >= 0)
            text.truncate(at);
    text = QUrl::fromPercentEncoding(text.toUtf8()).trimmed();
    // Without this check the digits of a name like "desk5551234" would pass for a number.
    if (!dialable.match(text).hasMatch())
        return QString();
    const QString digits = dialDigits(text);
    if (digits.size() < 7 || digits.size() > 15)
        return QString();
    // Ten digits are taken as a North American number without its country code; other lengths are
    // returned as they are.
    return digits.size() == 10 ? QLatin1Char('1') + digits : digits;
}

// The address is checked before the sign-in, so a call without a usable number shows its error
// even when signed out, while a usable number then does nothing.
void TolvarService::startSmsFromCall(const QString &address) {
    const QString number = smsNumberForAddress(address);
    if (number.isEmpty()) {
        fail(QStringLiteral("This call does not have a phone number for text messages."));
        return;
    }
    if (!account().isSignedIn())
        return;
    openSms(number);
    emit openMessagingRequested(true);
}

QStringList TolvarService::memberIds(const QVariant &list, const QString &self) {
    return TeamGroups::memberIds(list, self);
}

// Takes the first of room name, group name and joined member names that is not blank; text of
// spaces alone counts as missing.
QString TolvarService::roomTitle(const QVariantMap &room) const {
    if (const QString name = trimmedIdText(room.value(kEntryName)); !name.isEmpty())
        return name;
    if (const QString group = trimmedIdText(room.value(QStringLiteral("groupName"))); !group.isEmpty())
        return group;
    const QStringList members = memberIds(room.value(kRoomUsers), chat().userId());
    if (members.isEmpty())
        return QStringLiteral("Team conversation");
    QStringList names;
    names.reserve(members.size());
    for (const QString &member : members)
        names.append(personName(member));
    return names.join(QStringLiteral(", "));
}

// A known teammate's name is returned even if it is empty. An id that is not in the directory, say
// 17, becomes "Team member 17".
QString TolvarService::personName(const QVariant &id) const {
    const QString text = id.toString();
    for (const QVariant &entry : m_directory.users()) {
        const QVariantMap user = entry.toMap();
        if (user.value(kEntryId).toString() == text)
            return user.value(kEntryName).toString();
    }
    return QStringLiteral("Team member ") + text;
}
