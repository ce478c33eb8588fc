/*
 * Declares which fields each chat list offers and builds a model for a list when it is first asked
 * for. The getters go through one helper that creates, configures and fills the model, and the
 * change notices go through another that reads the list again into a model that already exists.
 * Both call the reader functions given to the constructor, so the rows come from outside and are
 * not kept here as lists. The unread count has a single rule, shared by the room and party fields.
 */
#include "service/messaging/rows/MessagingRows.hpp"

#include <QSet>
#include <cmath>

#include "service/messaging/rows/FieldRowModel.hpp"
#include "service/messaging/rows/TeamMessageRow.hpp"

namespace {
using Field = FieldRowModel::Field;

// The type held by each of these decides the type of the fields that use it: the 0 makes an int
// field, the false a bool one.
const QVariant kText = QString();
const QVariant kNumber = 0;
const QVariant kFlag = false;

QVariant unreadField(const QVariantMap &row) {
    return MessagingRows::unreadOf(row);
}

QList<Field> userFields() {
    return {{"id", kText},
            {"name", kText},
            {"role", kText},
            {"category", kText},
            {"agentType", kText,
             [](const QVariantMap &row) {
                 // The camel-case key wins when it holds a value; only a missing or null one falls
                 // back to the underscore spelling.
                 const QVariant value = row.value(QStringLiteral("agentType"));
                 return value.isNull() ? row.value(QStringLiteral("agent_type")) : value;
             }},
            {"avatar", kText},
            {"presence", kText},
            {"lastSeen", kText},
            {"canJoinGroups", kFlag},
            {"isSystem", kFlag}};
}

QList<Field> roomFields() {
    return {{"id", kText},         {"name", kText},   {"groupName", kText}, {"users", QStringList()},
            {"roomType", kNumber}, {"latest", kText}, {"lastMsg", kText},   {"unread", kNumber, unreadField}};
}

QList<Field> smsPartyFields() {
    return {{"phone", kText}, {"latest", kText}, {"lastMsg", kText}, {"unread", kNumber, unreadField}};
}

QList<Field> messageFields() {
    // Attachment links come as a list or as one comma-separated text: they pass as they are, the empty text when
    // there are none.
    const auto files = [](const QVariantMap &row) {
        const QVariant value = row.value(QStringLiteral("files"));
        return value.isNull() ? QVariant(QString()) : value;
    };
    // Every field at once, as the message bubble reads them.
    const auto typed = [](const QVariantMap &row) { return QVariant::fromValue(TeamMessageRow::of(row)); };
    // The fields "files" and "typed" have an invalid default, so what their readers return passes
    // unconverted. "typed" repeats the whole message as one value, so a change in a field that
    // `TeamMessageRow` holds announces this role as well as the field's own.
    return {{"id", kText},
            {"msg", kText},
            {"files", QVariant(), files},
            {"from", kText},
            {"room", kText},
            {"phone", kText},
            {"did", kText},
            {"dir", kText},
            {"time", kText},
            {"status", kNumber},
            {"unread", kFlag},
            {"pending", kFlag},
            {"unconfirmed", kFlag},
            {"typed", QVariant(), typed}};
}

// `model` is a reference to the caller's member, which serves as the cache: null means not made
// yet, and later calls return the same object and ignore the other arguments. `parent` owns the
// new model. The key field and role name are set before the first rows go in.
FieldRowModel *made(FieldRowModel *&model, QList<Field> fields, const MessagingRows::Read &read, const QString &key,
                    const QString &role, QObject *parent) {
    if (model)
        return model;
    model = new FieldRowModel(std::move(fields), parent);
    model->setKeyField(key);
    model->setRoleName(role);
    model->replace(read());
    return model;
}

// A model nobody has asked for is skipped without reading the list, which loses nothing, as `made`
// reads the current list when it creates one.
void follow(FieldRowModel *model, const MessagingRows::Read &read) {
    if (model)
        model->replace(read());
}
} // namespace

MessagingRows::MessagingRows(Lists lists, QObject *parent)
    : QObject(parent)
    , m_lists(std::move(lists)) {}

MessagingRows::~MessagingRows() = default;

int MessagingRows::unreadOf(const QVariantMap &row) {
    QVariant value = row.value(QStringLiteral("unreadCount"));
    if (value.isNull())
        value = row.value(QStringLiteral("unread"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The text "3" gives 3, while 2.5, -1 and a text that is no number give 0. The upper bound
    // keeps the cast within int; a larger number also counts 0.
    return ok && number > 0 && number <= 1e9 && std::floor(number) == number ? int(number) : 0;
}

FieldRowModel *MessagingRows::users() {
    return made(m_users, userFields(), m_lists.users, QStringLiteral("id"), QStringLiteral("row"), this);
}

FieldRowModel *MessagingRows::rooms() {
    return made(m_rooms, roomFields(), m_lists.rooms, QStringLiteral("id"), QStringLiteral("row"), this);
}

FieldRowModel *MessagingRows::smsParties() {
    return made(m_smsParties, smsPartyFields(), m_lists.smsParties, QStringLiteral("phone"), QStringLiteral("row"),
                this);
}

FieldRowModel *MessagingRows::messages() {
    // Returning early keeps the filter field a part of creation, so later calls do not set it
    // again.
    if (m_messages)
        return m_messages;
    made(m_messages, messageFields(), m_lists.messages, QStringLiteral("id"), QStringLiteral("message"), this);
    // The message search of the page filters by text.
    m_messages->setFilterField(QStringLiteral("msg"));
    return m_messages;
}

QVariantList MessagingRows::messagesWithIds(const QStringList &ids) const {
    return withIds(m_lists.messages(), ids);
}

QVariantList MessagingRows::withIds(const QVariantList &rows, const QStringList &ids) {
    // A set makes each lookup cheap and lets repeated ids count once: ids 5, 2, 5 over rows 2, 5,
    // 9 give rows 2 and 5.
    const QSet<QString> chosen(ids.cbegin(), ids.cend());
    QVariantList shown;
    for (const QVariant &row : rows)
        if (chosen.contains(row.toMap().value(QStringLiteral("id")).toString()))
            shown.append(row);
    return shown;
}

void MessagingRows::usersChanged() {
    follow(m_users, m_lists.users);
}

void MessagingRows::roomsChanged() {
    follow(m_rooms, m_lists.rooms);
}

void MessagingRows::smsPartiesChanged() {
    follow(m_smsParties, m_lists.smsParties);
}

void MessagingRows::messagesChanged() {
    follow(m_messages, m_lists.messages);
}
