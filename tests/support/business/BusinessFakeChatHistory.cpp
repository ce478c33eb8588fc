/*
 * Plays the message side of the RPC service, keeping conversations in memory on top of JSON
 * fixtures. A request enters through answer(), which reads or changes the rows of one
 * conversation; the rows are loaded from their fixture at first use and kept from then on. Sending
 * and marking as read also record changed members per conversation, and these are laid over the
 * room or party list when it is next asked for. Created rooms, histories and list changes form the
 * state that saved() and restore() carry, while the settings for odd replies stay outside it.
 */
#include "support/business/BusinessFakeChatHistory.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

#include "support/TestBuildPaths.hpp"

namespace {
const QString kTeam = QStringLiteral("team");
const QString kSms = QStringLiteral("sms");

// Ids arrive as JSON numbers or strings, and both give the same text: 42 and "42" become "42". A
// null or missing value becomes an empty string, which the callers' checks then refuse.
QString idText(const QJsonValue &value) {
    return value.isString() ? value.toString() : value.toVariant().toString();
}

QJsonObject error(int code, const QString &message) {
    return {
        {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

// The key of a conversation in the room or party list: a room's id, or the last ten digits of a phone number,
// which the list writes formatted and the history's target plain.
QString listKey(const QString &channel, const QString &target) {
    if (channel != kSms)
        return channel + QLatin1Char(':') + target;
    // For example, "+1 (555) 010-0199" has eleven digits and is cut to "5550100199", the same key
    // as the plain number with or without its country digit. Shorter numbers keep all their
    // digits.
    QString digits;
    for (const QChar c : target)
        if (c.isDigit())
            digits.append(c);
    return channel + QLatin1Char(':') + digits.right(10);
}

// A target names a fixture file: letters, digits, "-" and "_" only.
bool isTargetName(const QString &target) {
    // The target becomes part of a fixture path in rows(), so "." and "/" must stay out of it. A
    // "+" fails as well, so phone targets have to come as plain digits.
    static const QRegularExpression name(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    return name.match(target).hasMatch();
}
} // namespace

// The host also names the fixture directory, so it is lowered once here to give one spelling of
// the path.
BusinessFakeChatHistory::BusinessFakeChatHistory(const QString &host)
    : m_host(host.toLower()) {}

// Gives the whole reply object, with a "result" or an "error" member, or nullopt when this fake
// has nothing of its own to say about the method.
std::optional<QJsonObject> BusinessFakeChatHistory::answer(const QString &method, const QJsonArray &params) {
    if (method == QLatin1String("getChatMessagesV2"))
        return page(kTeam, params);
    if (method == QLatin1String("getSmsMessagesV2"))
        return page(kSms, params);
    if (method == QLatin1String("markChatMessagesReadV2"))
        return markRead(kTeam, params);
    if (method == QLatin1String("markSmsMessagesReadV2"))
        return markRead(kSms, params);
    if (method == QLatin1String("createChatGroup"))
        return createRoom(params);
    if (method == QLatin1String("sendChatMessageVerified"))
        return storeTeamMessage(params);
    if (method == QLatin1String("sendSmsMessage"))
        return storeSmsMessage(params);
    // List change keys start with their channel, as in "team:12" or "sms:5550100199", so the
    // prefix tells whether the list being asked for has changes.
    const bool changed = std::any_of(m_listChanges.keyBegin(), m_listChanges.keyEnd(), [&method](const QString &key) {
        return key.startsWith(method == QLatin1String("getAllRooms") ? kTeam : kSms);
    });
    if (method == QLatin1String("getAllRooms") && (changed || !m_createdRooms.isEmpty())) {
        QJsonArray rooms = fixture(QStringLiteral("getAllRooms.json")).toArray();
        // Created rooms join the list before the changes are applied, so a message sent to a new
        // room shows in its list row too.
        for (const QJsonValue &room : std::as_const(m_createdRooms))
            rooms.append(room);
        return QJsonObject{{QStringLiteral("result"), changedList(kTeam, rooms)}};
    }
    if (method == QLatin1String("getUserSmsPartiesV2") && changed)
        return QJsonObject{{QStringLiteral("result"),
                            changedList(kSms, fixture(QStringLiteral("getUserSmsPartiesV2.json")).toArray())}};
    // Reached for unknown methods and also for a room or party list that nothing has changed yet.
    return std::nullopt;
}

// The key holds the target exactly as given, unlike listKey(), so an SMS target must be spelled as
// the requests will spell it. A history set here takes the place of the fixture.
void BusinessFakeChatHistory::setHistory(const QString &channel, const QString &target, const QJsonArray &rows) {
    m_histories.insert(channel + QLatin1Char(':') + target, rows);
}

QJsonArray BusinessFakeChatHistory::history(const QString &channel, const QString &target) {
    return rows(channel, target);
}

// Dropping the histories makes the next access read the fixtures again.
void BusinessFakeChatHistory::reset() {
    m_histories.clear();
    m_createdRooms = QJsonArray();
    m_listChanges.clear();
    m_readMarkAnswer = ReadMarkAnswer::Confirm;
    m_sendReply = SendReply::Echo;
    m_pageSize = 0;
    m_rowView = {};
}

QJsonObject BusinessFakeChatHistory::saved() const {
    QJsonObject histories;
    for (auto entry = m_histories.cbegin(); entry != m_histories.cend(); ++entry)
        histories.insert(entry.key(), entry.value());
    QJsonObject changes;
    for (auto entry = m_listChanges.cbegin(); entry != m_listChanges.cend(); ++entry)
        changes.insert(entry.key(), entry.value());
    return {{QStringLiteral("histories"), histories},
            {QStringLiteral("createdRooms"), m_createdRooms},
            {QStringLiteral("listChanges"), changes}};
}

bool BusinessFakeChatHistory::restore(const QJsonObject &state) {
    const QJsonValue histories = state.value(QLatin1String("histories"));
    const QJsonValue rooms = state.value(QLatin1String("createdRooms"));
    const QJsonValue changes = state.value(QLatin1String("listChanges"));
    // All three members are checked before anything is replaced, so a refused state leaves the
    // current one whole.
    if (!histories.isObject() || !rooms.isArray() || !changes.isObject())
        return false;
    m_histories.clear();
    const QJsonObject historyObject = histories.toObject();
    for (auto entry = historyObject.begin(); entry != historyObject.end(); ++entry)
        m_histories.insert(entry.key(), entry.value().toArray());
    m_createdRooms = rooms.toArray();
    m_listChanges.clear();
    const QJsonObject changeObject = changes.toObject();
    for (auto entry = changeObject.begin(); entry != changeObject.end(); ++entry)
        m_listChanges.insert(entry.key(), entry.value().toObject());
    return true;
}

// Returns the kept rows themselves, so that callers can change them in place; use the reference
// before another conversation is loaded. A fixture that can't be read gives an empty array, which
// is kept too, so the file isn't tried again until the histories are cleared or replaced. The
// target goes into the path as it is, which is why the request handlers check it first.
QJsonArray &BusinessFakeChatHistory::rows(const QString &channel, const QString &target) {
    const QString key = channel + QLatin1Char(':') + target;
    auto found = m_histories.find(key);
    if (found == m_histories.end()) {
        const QString method =
            channel == kSms ? QStringLiteral("getSmsMessagesV2") : QStringLiteral("getChatMessagesV2");
        found =
            m_histories.insert(key, fixture(method + QLatin1Char('/') + target + QStringLiteral(".json")).toArray());
    }
    return *found;
}

QJsonObject BusinessFakeChatHistory::page(const QString &channel, const QJsonArray &params) {
    const QString target = idText(params.at(0));
    if (!isTargetName(target))
        return error(-32602, QStringLiteral("Unknown conversation"));
    const QJsonArray all = rows(channel, target);
    const int offset = std::max(0, params.at(1).toInt());
    QJsonArray list;
    // With 5 rows, a page size of 2 and offset 4, the end is min(5, 6) = 5 and one row is sent. A
    // page size of 0 means no limit. An offset past the end gives an empty list, while "total"
    // still counts all rows.
    const qsizetype end = m_pageSize > 0 ? std::min<qsizetype>(all.size(), qsizetype(offset) + m_pageSize) : all.size();
    // The row view shapes what is sent and leaves the kept rows as they are.
    for (qsizetype i = offset; i < end; ++i)
        list.append(m_rowView ? m_rowView(channel, all.at(i).toObject()) : all.at(i));
    return {
        {QStringLiteral("result"), QJsonObject{{QStringLiteral("list"), list}, {QStringLiteral("total"), all.size()}}}};
}

// Marks the named rows, counts what is still unread for the list, then builds the confirmation.
// With incoming unread rows "1", "2" and "3" and the ids ["1", "3"], row "2" remains and
// "unreadCount" becomes 1.
QJsonObject BusinessFakeChatHistory::markRead(const QString &channel, const QJsonArray &params) {
    const QString target = idText(params.at(0));
    const QJsonArray ids = params.at(1).toArray();
    if (!isTargetName(target) || ids.isEmpty())
        return error(-32602, QStringLiteral("Invalid read mark"));

    QJsonArray &history = rows(channel, target);
    int stillUnread = 0;
    for (QJsonValueRef entry : history) {
        QJsonObject row = entry.toObject();
        // Row ids are compared as strings, so a stored 42 matches "42" in the request, but a
        // numeric 42 in the request matches nothing.
        if (!ids.contains(QJsonValue(idText(row.value(QStringLiteral("id")))))) {
            // An SMS history may hold rows of other numbers, which the party's count leaves out.
            const bool other = channel == kSms &&
                               listKey(kSms, row.value(QStringLiteral("phone")).toString()) != listKey(kSms, target);
            // Messages sent by the current user never count as unread: SMS rows tell the direction
            // themselves, team rows by their sender.
            const bool incoming = channel == kSms
                                      ? row.value(QStringLiteral("dir")).toString() == QLatin1String("i")
                                      : idText(row.value(QStringLiteral("from"))) != QString::number(kCurrentUser);
            stillUnread += !other && incoming && row.value(QStringLiteral("unread")).toBool() ? 1 : 0;
            continue;
        }
        row.insert(QStringLiteral("unread"), false);
        if (channel == kTeam)
            row.insert(QStringLiteral("status"), 3);
        // The row is a copy, so it has to be written back through the reference.
        entry = row;
    }
    changeListRow(channel, target, {{QStringLiteral("unreadCount"), stillUnread}});

    QJsonObject confirmation{
        {QStringLiteral("channel"), channel}, {QStringLiteral("target"), target}, {QStringLiteral("readIds"), ids}};
    // The rows and the list count have already changed here, so an odd confirmation alters the
    // reply alone. For target "12", OtherTarget confirms "120".
    switch (m_readMarkAnswer) {
    case ReadMarkAnswer::Confirm:
        break;
    case ReadMarkAnswer::ExtraId: {
        QJsonArray more = ids;
        more.append(QStringLiteral("not-sent"));
        confirmation.insert(QStringLiteral("readIds"), more);
        break;
    }
    case ReadMarkAnswer::OtherTarget:
        confirmation.insert(QStringLiteral("target"), target + QLatin1Char('0'));
        break;
    case ReadMarkAnswer::OtherChannel:
        confirmation.insert(QStringLiteral("channel"), channel == kTeam ? kSms : kTeam);
        break;
    }
    return {{QStringLiteral("result"), confirmation}};
}

// Any non-empty teammate is accepted, and each call adds a new room.
QJsonObject BusinessFakeChatHistory::createRoom(const QJsonArray &params) {
    const QString teammate = idText(params.at(0));
    if (teammate.isEmpty())
        return error(-32602, QStringLiteral("Invalid teammate"));
    bool numeric = false;
    const qint64 number = teammate.toLongLong(&numeric);
    // Rooms are appended and never removed singly, so the array size gives the next free id. After
    // a reset the ids start again at kFirstCreatedRoom.
    const QJsonObject room{
        {QStringLiteral("id"), kFirstCreatedRoom + m_createdRooms.size()},
        {QStringLiteral("name"), QString()},
        {QStringLiteral("roomType"), 0},
        {QStringLiteral("users"), QJsonArray{kCurrentUser, numeric ? QJsonValue(number) : QJsonValue(teammate)}},
        {QStringLiteral("latest"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("unreadCount"), 0}};
    m_createdRooms.append(room);
    return {{QStringLiteral("result"), room}};
}

// Gives null if the file can't be opened and an empty object if it holds no valid JSON; toArray()
// turns both into an empty array for the callers.
QJsonValue BusinessFakeChatHistory::fixture(const QString &path) const {
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1/rpc/%2").arg(m_host, path));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonObject BusinessFakeChatHistory::storeTeamMessage(const QJsonArray &params) {
    const QString room = idText(params.at(0));
    const QString id = params.at(3).toString();
    // The parameters are room, text, files and message id, in that order. An empty text passes as
    // long as it is a string.
    if (!isTargetName(room) || id.isEmpty() || !params.at(1).isString() || !params.at(2).isArray())
        return error(-32602, QStringLiteral("Invalid message"));
    const QJsonObject row{{QStringLiteral("id"), id},
                          {QStringLiteral("room"), params.at(0)},
                          {QStringLiteral("from"), kCurrentUser},
                          {QStringLiteral("msg"), params.at(1)},
                          {QStringLiteral("files"), params.at(2)},
                          {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                          {QStringLiteral("status"), 1},
                          {QStringLiteral("unread"), false}};
    // A repeated id is stored once.
    QJsonArray &history = rows(kTeam, room);
    bool known = false;
    for (const QJsonValue &entry : std::as_const(history))
        known = known || entry.toObject().value(QStringLiteral("id")) == QJsonValue(id);
    if (!known) {
        // Rows are kept newest first, so a page at offset 0 starts with the message just sent.
        history.prepend(row);
        changeListRow(kTeam, room,
                      {{QStringLiteral("latest"), row.value(QStringLiteral("time"))},
                       {QStringLiteral("lastMsg"), row.value(QStringLiteral("msg"))}});
    }
    // A repeated id still gets a normal reply, built from the new parameters, though the history
    // and the list stay as they were. The alteration comes after the view and touches just the
    // reply: "hi" is stored and "hi (edited)" is answered.
    QJsonObject message = m_rowView ? m_rowView(kTeam, row) : row;
    if (m_sendReply == SendReply::Altered)
        message.insert(QStringLiteral("msg"), params.at(1).toString() + QStringLiteral(" (edited)"));
    return {{QStringLiteral("result"), QJsonObject{{QStringLiteral("message"), message}}}};
}

// The phone must be a JSON string; a number reads as empty text and is refused. The message id is
// the fifth parameter here, not the fourth as for team messages.
QJsonObject BusinessFakeChatHistory::storeSmsMessage(const QJsonArray &params) {
    const QString phone = params.at(0).toString();
    const QString id = params.at(4).toString();
    if (!isTargetName(phone) || id.isEmpty() || !params.at(3).isArray())
        return error(-32602, QStringLiteral("Invalid text message"));
    // Taken once so that the row and the list entry carry the same time.
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    rows(kSms, phone)
        .prepend(QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("phone"), phone},
                             {QStringLiteral("did"), params.at(1)},
                             {QStringLiteral("dir"), QStringLiteral("o")},
                             {QStringLiteral("msg"), params.at(2)},
                             {QStringLiteral("files"), params.at(3)},
                             {QStringLiteral("time"), time},
                             {QStringLiteral("status"), 0},
                             {QStringLiteral("unread"), false}});
    changeListRow(kSms, phone, {{QStringLiteral("latest"), time}, {QStringLiteral("lastMsg"), params.at(2)}});
    return {{QStringLiteral("result"), QJsonObject{{QStringLiteral("id"), id}}}};
}

QJsonObject BusinessFakeChatHistory::setSmsStatus(const QString &phone, const QString &id, int status) {
    return setStatus(kSms, phone, id, status);
}

QJsonObject BusinessFakeChatHistory::setTeamStatus(const QString &room, const QString &id, int status) {
    return setStatus(kTeam, room, id, status);
}

// Changes the first row with this id and returns it as stored, without the row view, or returns an
// empty object if there is none. The list entry isn't touched.
QJsonObject BusinessFakeChatHistory::setStatus(const QString &channel, const QString &target, const QString &id,
                                               int status) {
    for (QJsonValueRef entry : rows(channel, target)) {
        QJsonObject row = entry.toObject();
        if (row.value(QStringLiteral("id")) != QJsonValue(id))
            continue;
        row.insert(QStringLiteral("status"), status);
        entry = row;
        return row;
    }
    return {};
}

// Members are merged into what was recorded before, so a new "unreadCount" keeps an earlier
// "latest" and "lastMsg".
void BusinessFakeChatHistory::changeListRow(const QString &channel, const QString &target, const QJsonObject &members) {
    QJsonObject &change = m_listChanges[listKey(channel, target)];
    for (auto member = members.begin(); member != members.end(); ++member)
        change.insert(member.key(), member.value());
}

// Works on its own copy of the list. Rows are matched by listKey(), so a formatted phone in the
// list finds the change recorded under the plain number.
QJsonArray BusinessFakeChatHistory::changedList(const QString &channel, QJsonArray rows) const {
    const QString key = channel == kSms ? QStringLiteral("phone") : QStringLiteral("id");
    for (QJsonValueRef entry : rows) {
        QJsonObject row = entry.toObject();
        // A row without a recorded change gets an empty object here and passes through unchanged.
        const QJsonObject change = m_listChanges.value(listKey(channel, idText(row.value(key))));
        for (auto member = change.begin(); member != change.end(); ++member)
            row.insert(member.key(), member.value());
        entry = row;
    }
    return rows;
}
