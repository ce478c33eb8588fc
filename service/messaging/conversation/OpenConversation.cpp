/*
 * Switches the messaging page between conversations and turns ids, addresses and directory entries
 * into the forms that needs. The ways of opening a room, a teammate or a number end in one private
 * step, which advances the load generation, replaces the state and then calls the owner's
 * callbacks. The static helpers build message keys and call targets without touching that state.
 * Directory data is fetched through callbacks at each use and not kept here.
 */
#include "service/messaging/conversation/OpenConversation.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "service/JsonIdText.hpp"
#include "service/messaging/team/TeamDirectory.hpp"
#include "service/messaging/team/TeamGroups.hpp"

namespace {
// Up to this value a double represents every integer exactly, so a room id survives JSON readers
// that store numbers as doubles.
constexpr qint64 kMaxSafeInteger = (qint64(1) << 53) - 1;
const QString kEntryId = QStringLiteral("id");
const QString kEntryName = QStringLiteral("name");
const QString kRoomUsers = QStringLiteral("users");
const QString kRoomTypeKey = QStringLiteral("roomType");

QString trimmedIdText(const QVariant &value) {
    return value.toString().trimmed();
}

// Compares with ASCII digits because QChar::isDigit also accepts digits of other scripts.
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

// Refuses "007", "+7" and "0", so that one room has just one accepted spelling.
bool isCanonicalDecimal(const QString &text) {
    if (text.isEmpty() || text.front() == QLatin1Char('0'))
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
} // namespace

QVariantMap OpenConversation::row(const QString &id) const {
    for (const QVariant &entry : rows) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == id)
            return map;
    }
    return {};
}

// The length makes the key unambiguous even if a target or id contains a colon. Message 7 of team
// room 42 has the key "team:2:42:7".
QString OpenConversation::messageKey(const QString &messageId, const QString &target, bool sms) {
    return channel(sms) + QLatin1Char(':') + QString::number(target.size()) + QLatin1Char(':') + target +
           QLatin1Char(':') + messageId;
}

QJsonValue OpenConversation::roomId(const QString &text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong alone would accept a sign or surrounding spaces, and it reports overflow through
    // ok.
    if (!ok || !isCanonicalDecimal(text) || value < 1 || value > kMaxSafeInteger)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(value);
}

// Looser than roomId: a text that is no number or overflows gives 0 instead of null, and "007"
// gives 7.
QJsonValue OpenConversation::rpcTarget(const QString &conversationId, bool sms) {
    if (sms)
        return QJsonValue(conversationId);
    bool numeric = false;
    const qint64 room = conversationId.toLongLong(&numeric, 10);
    return QJsonValue(numeric ? room : qint64(0));
}

// Works from the outside in: brackets, scheme, host and parameters, percent encoding, then the
// digits. Each step expects the earlier ones to be done.
QString OpenConversation::smsNumberForAddress(const QString &address) {
    static const QRegularExpression scheme(QStringLiteral("^(sips?|tel):"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9 ().-]+$"));

    QString text = address.trimmed();
    if (const qsizetype open = text.indexOf(QLatin1Char('<')); open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('>'));
        // A missing '>' gives -1 and so fails here too, as does one standing before the '<'.
        if (close <= open)
            return QString();
        text = text.mid(open + 1, close - open - 1).trimmed();
    }
    text.remove(scheme);
    // Cuts at the earliest of the three marks, whatever their order, because each pass can only
    // shorten the text further.
    for (const QChar stop : {QLatin1Char('@'), QLatin1Char(';'), QLatin1Char('?')})
        if (const qsizetype at = text.indexOf(stop); at >= 0)
            text.truncate(at);
    // Decoded after the cuts, so an encoded separator is not taken for a real one; it then fails
    // the dialable pattern. "%2B" becomes the plus sign here.
    text = QUrl::fromPercentEncoding(text.toUtf8()).trimmed();
    if (!dialable.match(text).hasMatch())
        return QString();
    const QString digits = dialDigits(text);
    if (digits.size() < 7 || digits.size() > 15)
        return QString();
    // 2025550143 becomes 12025550143; other lengths stay as they are.
    return digits.size() == 10 ? QLatin1Char('1') + digits : digits;
}

// The fields are set before the callbacks, which therefore see the new conversation, and the load
// comes last. The action flag is left alone: an action still waiting for its reply keeps blocking
// others after the switch.
void OpenConversation::opening(const QString &key, const QString &shownTitle, bool smsConversation) {
    ++loadGeneration;
    target = key;
    title = shownTitle;
    sms = smsConversation;
    rows.clear();
    historyReady = false;
    m_access.opened(smsConversation);
    m_access.changed();
    m_access.load();
}

void OpenConversation::openRoom(const QString &id, const QString &shownTitle) {
    opening(id, shownTitle, false);
}

// An invalid number leaves the conversation open before untouched. The normalised number serves as
// both target and title.
void OpenConversation::openSms(const QString &phone) {
    static const QRegularExpression valid(QStringLiteral("^\\+?[0-9]{3,15}$"));
    const QString number = TeamDirectory::normalizePhone(phone);
    if (!valid.match(number).hasMatch()) {
        m_access.fail(QStringLiteral("Enter a valid phone number."));
        return;
    }
    opening(number, number, true);
}

// Eligibility is checked even when a direct room already exists, so an ineligible teammate's room
// is not opened this way.
void OpenConversation::openPerson(const QString &id, const QString &name) {
    const QVariantList users = m_access.users();
    const bool eligible = std::any_of(users.cbegin(), users.cend(), [&id](const QVariant &user) {
        const QVariantMap row = user.toMap();
        return row.value(kEntryId).toString() == id && TeamDirectory::isGroupEligible(row);
    });
    if (!eligible) {
        m_access.fail(QStringLiteral("This teammate is not available for a new conversation."));
        return;
    }
    // The stored rooms, hidden ones included, newest first.
    for (const QVariant &entry : m_access.rooms()) {
        const QVariantMap room = entry.toMap();
        // Only type 0 is considered; a room without a type also reads as 0.
        if (room.value(kRoomTypeKey).toInt() != 0)
            continue;
        const QVariantList members = room.value(kRoomUsers).toList();
        if (std::any_of(members.cbegin(), members.cend(),
                        [&id](const QVariant &user) { return user.toString() == id; })) {
            openRoom(room.value(kEntryId).toString(), name);
            return;
        }
    }
    // The room opens only once the server has returned its id. The directory is reloaded
    // afterwards because its stored rooms do not yet have the new one.
    m_access.rpc(QStringLiteral("createChatGroup"), QJsonArray{id}, [this, name](bool ok, const QJsonValue &result) {
        if (!ok)
            return;
        openRoom(jsonIdText(result.toObject().value(kEntryId)), name);
        m_access.reloadDirectory();
    });
}

bool OpenConversation::openSmsFromCall(const QString &address) {
    const QString number = smsNumberForAddress(address);
    if (number.isEmpty()) {
        m_access.fail(QStringLiteral("This call does not have a phone number for text messages."));
        return false;
    }
    // Returns without a failure text, unlike the missing number above.
    if (!m_access.signedIn())
        return false;
    openSms(number);
    return true;
}

void OpenConversation::setVisible(bool shown) {
    // Repeated calls with the same value must not load the history again.
    if (shown == visible)
        return;
    visible = shown;
    if (shown)
        m_access.load();
}

// Names of only spaces count as missing. The result is built on each call, so it follows changes
// in the directory.
QString OpenConversation::roomTitle(const QVariantMap &room) const {
    if (const QString name = trimmedIdText(room.value(kEntryName)); !name.isEmpty())
        return name;
    if (const QString group = trimmedIdText(room.value(QStringLiteral("groupName"))); !group.isEmpty())
        return group;
    const QStringList members = TeamGroups::memberIds(room.value(kRoomUsers), m_access.userId());
    if (members.isEmpty())
        return QStringLiteral("Team conversation");
    QStringList names;
    names.reserve(members.size());
    for (const QString &member : members)
        names.append(personName(member));
    return names.join(QStringLiteral(", "));
}

// Searches the teammates anew for each id. A teammate found with an empty name gives an empty
// text, not the fallback.
QString OpenConversation::personName(const QVariant &id) const {
    const QString text = id.toString();
    for (const QVariant &entry : m_access.users()) {
        const QVariantMap user = entry.toMap();
        if (user.value(kEntryId).toString() == text)
            return user.value(kEntryName).toString();
    }
    return QStringLiteral("Team member ") + text;
}
