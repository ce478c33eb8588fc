// Team groups: creating a group room, loading the open group's details, renaming it and changing its
// members, one request at a time.
#include "service/TolvarService.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>

namespace {
const QString kGroupIdKey = QStringLiteral("id");
const QString kGroupNameKey = QStringLiteral("name");
const QString kGroupUsersKey = QStringLiteral("users");
constexpr qsizetype kMinGroupMembers = 2;
constexpr qsizetype kMaxGroupMembers = 250;
constexpr qsizetype kMaxGroupNameLength = 120;
constexpr int kGroupRoomType = 1;

const QString kChooseTeammates = QStringLiteral("Choose at least two available teammates.");
const QString kReconnectFirst = QStringLiteral("Reconnect to messaging before creating the group.");
const QString kNotConfirmed = QStringLiteral(
    "The group was not confirmed. Your selection is kept. Check your conversations before trying again.");
const QString kBadName = QStringLiteral("Use a group name of 1\u2013120 characters without line breaks.");
const QString kNameNotSaved = QStringLiteral("The group name was not saved. Refresh the group before trying again.");
const QString kTooFewMembers = QStringLiteral("A group needs at least two teammates.");
const QString kMembersPartly = QStringLiteral("Some group members could not be updated. Refresh the group to review.");

// The room id as the JSON integer of the group calls: the full 64-bit range of a stored room id, 0 when
// the text is not one.
QJsonValue groupRoomInteger(const QString &text) {
    const QJsonValue value = TolvarService::roomIdValue(text);
    return value.isNull() ? QJsonValue(0) : value;
}

bool isAcceptableGroupName(const QString &name) {
    static const QRegularExpression forbidden(
        QStringLiteral("[\\x{0000}-\\x{001f}\\x{007f}-\\x{009f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]"));
    if (name.isEmpty() || forbidden.match(name).hasMatch())
        return false;
    return name.toUcs4().size() <= kMaxGroupNameLength;
}

// One member change of a group: the method and the teammate.
struct MemberChange {
    QString method;
    QString userId;
};
} // namespace

QStringList TolvarService::eligibleGroupIds() const {
    QStringList ids;
    for (const QVariant &entry : m_users) {
        const QVariantMap user = entry.toMap();
        if (isGroupEligible(user))
            ids.append(user.value(kGroupIdKey).toString().trimmed());
    }
    return ids;
}

bool TolvarService::validGroupSelection(const QVariantList &ids) const {
    const QStringList clean = memberIds(ids, m_currentUserId);
    if (clean.size() < kMinGroupMembers || clean.size() > kMaxGroupMembers || clean.size() != ids.size())
        return false;
    const QStringList eligibleList = eligibleGroupIds();
    const QSet<QString> eligible(eligibleList.cbegin(), eligibleList.cend());
    return std::all_of(clean.cbegin(), clean.cend(), [&eligible](const QString &id) { return eligible.contains(id); });
}

void TolvarService::createGroup(const QVariantList &ids) {
    if (m_creatingGroup)
        return;
    if (!validGroupSelection(ids)) {
        m_groupError = kChooseTeammates;
        emit changed();
        return;
    }
    if (!isConnected()) {
        m_groupError = kReconnectFirst;
        emit changed();
        return;
    }
    m_groupError.clear();
    m_creatingGroup = true;
    const quint32 generation = ++m_groupGeneration;
    emit changed();

    QJsonArray params;
    for (const QString &id : memberIds(ids, m_currentUserId))
        params.append(id);
    rpc(
        QStringLiteral("createChatGroup"), params,
        [this, generation](bool ok, const QJsonValue &result) { applyCreatedGroup(generation, ok, result); }, false);
}

void TolvarService::applyCreatedGroup(quint32 generation, bool ok, const QJsonValue &result) {
    if (generation != m_groupGeneration)
        return;
    m_creatingGroup = false;
    const QVariantMap room = result.toObject().toVariantMap();
    const QString id = jsonIdText(result.toObject().value(kGroupIdKey)).trimmed();
    if (!ok || id.isEmpty()) {
        m_groupError = kNotConfirmed;
        emit changed();
        return;
    }
    // The derived keys follow the rows only while they match them; otherwise they are read from the rows.
    const bool keysKnown = m_roomKeys.size() == m_rooms.size();
    const QString key = QStringLiteral("team:") + room.value(kGroupIdKey).toString();
    const auto existing = std::find_if(m_rooms.begin(), m_rooms.end(), [&id](const QVariant &row) {
        return row.toMap().value(kGroupIdKey).toString() == id;
    });
    if (existing != m_rooms.end()) {
        if (keysKnown)
            m_roomKeys[existing - m_rooms.begin()] = key;
        *existing = room;
    } else {
        m_rooms.prepend(room);
        if (keysKnown)
            m_roomKeys.prepend(key);
    }
    openRoom(id, roomTitle(room));
    emit groupCreated();
    directory(false);
}

void TolvarService::loadGroupDetails() {
    m_groupDetails.clear();
    if (m_activeSms || m_activeTarget.isEmpty())
        return;
    const QString room = m_activeTarget;
    rpc(
        QStringLiteral("getChatGroupDetails"), QJsonArray{groupRoomInteger(room)},
        [this, room](bool ok, const QJsonValue &result) {
            if (m_activeTarget != room || m_activeSms)
                return;
            if (ok && jsonIdText(result.toObject().value(kGroupIdKey)) == room)
                m_groupDetails = result.toObject().toVariantMap();
            emit changed();
        },
        false);
}

void TolvarService::renameGroup(const QString &text) {
    const QString name = text.trimmed();
    if (m_messageActionBusy || !m_groupDetails.value(QStringLiteral("canRename")).toBool() ||
        m_groupDetails.value(kGroupIdKey).toString() != m_activeTarget)
        return;
    if (!isAcceptableGroupName(name)) {
        fail(kBadName);
        return;
    }
    const QString room = m_activeTarget;
    m_messageActionBusy = true;
    emit changed();
    rpc(
        QStringLiteral("renameChatGroup"),
        QJsonArray{groupRoomInteger(room), name, m_groupDetails.value(kGroupNameKey).toString()},
        [this, room, name](bool ok, const QJsonValue &result) {
            m_messageActionBusy = false;
            const QJsonObject answer = result.toObject();
            const QJsonValue answered = answer.value(kGroupNameKey);
            if (ok && jsonIdText(answer.value(kGroupIdKey)) == room && answered.isString() &&
                answered.toString() == name) {
                if (m_activeTarget == room && !m_activeSms) {
                    m_groupDetails.insert(kGroupNameKey, name);
                    m_activeTitle = name;
                }
                directory(false);
                emit groupUpdated();
            } else {
                m_error = kNameNotSaved;
            }
            emit changed();
        },
        false);
}

void TolvarService::updateGroupMembers(const QVariantList &ids) {
    if (m_activeSms || m_messageActionBusy)
        return;
    QVariantMap room;
    for (const QVariant &entry : std::as_const(m_rooms))
        if (entry.toMap().value(kGroupIdKey).toString() == m_activeTarget)
            room = entry.toMap();
    if (room.value(QStringLiteral("roomType")).toInt() != kGroupRoomType)
        return;

    QStringList eligibleList = eligibleGroupIds();
    eligibleList.append(m_currentUserId);
    const QSet<QString> eligible(eligibleList.cbegin(), eligibleList.cend());
    QSet<QString> wanted;
    for (const QVariant &entry : ids) {
        const QString id = entry.toString();
        if (!eligible.contains(id))
            return;
        wanted.insert(id);
    }
    wanted.insert(m_currentUserId);
    if (wanted.size() < kMinGroupMembers + 1) {
        fail(kTooFewMembers);
        return;
    }

    QSet<QString> current;
    for (const QVariant &user : room.value(kGroupUsersKey).toList())
        current.insert(user.toString());
    auto queue = std::make_shared<QList<MemberChange>>();
    for (const QString &id : std::as_const(wanted))
        if (!current.contains(id))
            queue->append({QStringLiteral("addChatGroupUser"), id});
    // Only members the user could have chosen leave: system accounts and teammates who may not join
    // groups never appear in the dialog and stay.
    for (const QString &id : std::as_const(current))
        if (!wanted.contains(id) && eligible.contains(id))
            queue->append({QStringLiteral("removeChatGroupUser"), id});

    const QString target = m_activeTarget;
    const quint32 generation = *m_requestGeneration;
    m_messageActionBusy = true;
    emit changed();

    auto step = std::make_shared<std::function<void()>>();
    *step = [this, queue, target, generation, weakStep = std::weak_ptr<std::function<void()>>(step)] {
        if (*m_requestGeneration != generation)
            return;
        if (queue->isEmpty()) {
            m_messageActionBusy = false;
            directory(false);
            emit groupUpdated();
            emit changed();
            return;
        }
        const MemberChange change = queue->takeFirst();
        const auto next = weakStep.lock();
        rpc(
            change.method, QJsonArray{target, change.userId},
            [this, next, generation](bool ok, const QJsonValue &) {
                // A sign-out drops the pending call: the change ends without a word.
                if (*m_requestGeneration != generation)
                    return;
                if (!ok) {
                    m_messageActionBusy = false;
                    directory(false);
                    fail(kMembersPartly);
                    return;
                }
                (*next)();
            },
            false);
    };
    (*step)();
}
