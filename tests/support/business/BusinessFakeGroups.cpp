/*
 * Keeps group rooms as JSON objects in memory and answers the calls that list, create, show,
 * rename and change them. answer() returns nothing for a call it doesn't handle; the others, apart
 * from the room list, are counted and checked for a planned failure before any group is touched.
 * Changes are written into the stored rooms, so later details and room lists show them. The room
 * list merges the groups into the one from the history object, which is held by reference and must
 * outlive this one.
 */
#include "support/business/BusinessFakeGroups.hpp"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>

#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFakeChatHistory.hpp"

namespace {
const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kUsers = QStringLiteral("users");

// Brings ids to one form, so that 900 and "900" compare equal. A missing value becomes "0", so
// details() and rename() check the parameter's type as well.
QString idText(const QJsonValue &value) {
    return value.isString() ? value.toString() : QString::number(value.toInteger());
}

QJsonObject error(int code, const QString &message) {
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

QJsonObject result(const QJsonValue &value) {
    return {{QStringLiteral("result"), value}};
}

// A user id as the server lists it: a number where the text is one.
QJsonValue userValue(const QString &id) {
    bool numeric = false;
    const qint64 number = id.toLongLong(&numeric);
    return numeric ? QJsonValue(number) : QJsonValue(id);
}
} // namespace

BusinessFakeGroups::BusinessFakeGroups(const QString &host, BusinessFakeChatHistory &history)
    : m_host(host.toLower())
    , m_history(history) {}

std::optional<QJsonObject> BusinessFakeGroups::answer(const QString &method, const QJsonArray &params) {
    // With fewer than two parameters this isn't taken as a group creation, and the call ends in
    // the empty return below.
    const bool creation = method == QLatin1String("createChatGroup") && params.size() > 1;
    // Without groups there is nothing to merge, so the list is left to the caller. This returns
    // before failing(), so the method is never counted.
    if (method == QLatin1String("getAllRooms"))
        return m_groups.isEmpty() ? std::nullopt : std::optional<QJsonObject>(result(rooms()));
    if (!creation && method != QLatin1String("getChatGroupDetails") && method != QLatin1String("renameChatGroup") &&
        method != QLatin1String("addChatGroupUser") && method != QLatin1String("removeChatGroupUser"))
        return std::nullopt;
    // failing() counts the call as it checks, so it must run exactly once per call, and before the
    // work, so that a refused call changes nothing.
    if (failing(method))
        return error(-32000, QStringLiteral("Refused"));
    if (creation)
        return create(params);
    if (method == QLatin1String("getChatGroupDetails"))
        return details(params);
    if (method == QLatin1String("renameChatGroup"))
        return rename(params);
    return changeMember(params, method == QLatin1String("addChatGroupUser"));
}

void BusinessFakeGroups::addGroup(const QJsonObject &room) {
    m_groups.append(room);
}

std::optional<QJsonObject> BusinessFakeGroups::group(const QString &id) const {
    for (const QJsonObject &room : m_groups)
        if (idText(room.value(kId)) == id)
            return room;
    return std::nullopt;
}

// A nonzero `call` counts from now, and 0 means every call: after two calls, failCall(method, 1)
// stores 3 and the third call fails. A method holds one planned failure; a new one replaces it.
void BusinessFakeGroups::failCall(const QString &method, int call) {
    m_failures.insert(method, call == 0 ? 0 : m_calls.value(method) + call);
}

void BusinessFakeGroups::reset() {
    m_groups.clear();
    m_created = 0;
    m_calls.clear();
    m_failures.clear();
    m_canRename = true;
    m_renameAnswer.reset();
}

bool BusinessFakeGroups::failing(const QString &method) {
    const int call = ++m_calls[method];
    const auto failure = m_failures.constFind(method);
    return failure != m_failures.constEnd() && (*failure == 0 || *failure == call);
}

QJsonObject BusinessFakeGroups::create(const QJsonArray &params) {
    // The current user comes first, then the teammates: "21" and "35" give the users 17, 21, 35. A
    // bad id returns before a group number is used up.
    QJsonArray users{BusinessFakeChatHistory::kCurrentUser};
    for (const QJsonValue &id : params) {
        if (!id.isString() || id.toString().isEmpty())
            return error(-32602, QStringLiteral("Invalid teammate"));
        users.append(userValue(id.toString()));
    }
    const QJsonObject room{{kId, kFirstGroup + m_created++},
                           {kName, QString()},
                           {QStringLiteral("roomType"), 1},
                           {kUsers, users},
                           {QStringLiteral("latest"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("unreadCount"), 0}};
    m_groups.append(room);
    return result(room);
}

QJsonObject BusinessFakeGroups::details(const QJsonArray &params) const {
    const std::optional<QJsonObject> room = group(idText(params.at(0)));
    // Only a numeric id is accepted here, while changeMember() wants text. A missing parameter
    // reads as undefined and is refused too.
    if (!params.at(0).isDouble() || !room)
        return error(-32602, QStringLiteral("Unknown group"));
    return result(QJsonObject{{kId, room->value(kId)},
                              {kName, room->value(kName)},
                              {kUsers, room->value(kUsers)},
                              {QStringLiteral("canRename"), m_canRename}});
}

QJsonObject BusinessFakeGroups::rename(const QJsonArray &params) {
    const QString id = idText(params.at(0));
    const QString name = params.at(1).toString();
    for (QJsonObject &room : m_groups) {
        if (!params.at(0).isDouble() || idText(room.value(kId)) != id)
            continue;
        // The third parameter is the name the caller takes for the current one; if it doesn't
        // match the stored name, nothing changes.
        if (params.at(2).toString() != room.value(kName).toString())
            return error(-32602, QStringLiteral("Stale name"));
        room.insert(kName, name);
        return result(QJsonObject{{kId, room.value(kId)}, {kName, m_renameAnswer.value_or(name)}});
    }
    return error(-32602, QStringLiteral("Unknown group"));
}

QJsonObject BusinessFakeGroups::changeMember(const QJsonArray &params, bool add) {
    if (!params.at(0).isString() || !params.at(1).isString())
        return error(-32602, QStringLiteral("Invalid params"));
    const QString id = params.at(0).toString();
    const QJsonValue user = userValue(params.at(1).toString());
    for (QJsonObject &room : m_groups) {
        if (idText(room.value(kId)) != id)
            continue;
        QJsonArray users = room.value(kUsers).toArray();
        qsizetype at = -1;
        for (qsizetype i = 0; i < users.size() && at < 0; ++i)
            if (idText(users.at(i)) == params.at(1).toString())
                at = i;
        // Refuses when membership already is as asked: found while adding, or not found while
        // removing. So removeAt() below gets a valid index.
        if ((at >= 0) == add)
            return error(-32602, add ? QStringLiteral("Already a member") : QStringLiteral("Not a member"));
        if (add)
            users.append(user);
        else
            users.removeAt(at);
        room.insert(kUsers, users);
        return result(true);
    }
    return error(-32602, QStringLiteral("Unknown group"));
}

QJsonArray BusinessFakeGroups::rooms() const {
    QJsonArray base;
    // The fixture file is read only when the history gives no list of its own; if the file can't
    // be opened, the base stays empty.
    if (const std::optional<QJsonObject> listed = m_history.answer(QStringLiteral("getAllRooms"), {}))
        base = listed->value(QStringLiteral("result")).toArray();
    else if (QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/%1/rpc/getAllRooms.json").arg(m_host));
             file.open(QIODevice::ReadOnly))
        base = QJsonDocument::fromJson(file.readAll()).array();
    QJsonArray listed;
    // A copy, so erasing matched entries leaves the stored groups alone. A match replaces the
    // listed room in its place and the rest follow in the order added: rooms 1, 2, 3 with groups 2
    // and 900 give 1, group 2, 3, 900.
    QList<QJsonObject> groups = m_groups;
    for (const QJsonValue &entry : std::as_const(base)) {
        const QString id = idText(entry.toObject().value(kId));
        const auto same = std::find_if(groups.begin(), groups.end(),
                                       [&id](const QJsonObject &room) { return idText(room.value(kId)) == id; });
        if (same == groups.end()) {
            listed.append(entry);
        } else {
            listed.append(*same);
            groups.erase(same);
        }
    }
    for (const QJsonObject &room : std::as_const(groups))
        listed.append(room);
    return listed;
}
