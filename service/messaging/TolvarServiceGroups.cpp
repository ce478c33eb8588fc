// Team groups as the open conversation sees them: the created room listed and opened, the open group's
// details, its renaming and its member changes, one request at a time; TeamGroups keeps their state.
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
constexpr qsizetype kMaxGroupNameLength = 120;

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
} // namespace

QStringList TolvarService::eligibleGroupIds() const {
    QStringList ids;
    for (const QVariant &entry : m_directory.users()) {
        const QVariantMap user = entry.toMap();
        if (isGroupEligible(user))
            ids.append(user.value(kGroupIdKey).toString().trimmed());
    }
    return ids;
}

bool TolvarService::validGroupSelection(const QVariantList &ids) const {
    return m_groups.validSelection(ids);
}

void TolvarService::createGroup(const QVariantList &ids) {
    m_groups.create(ids);
}

void TolvarService::onGroupCreated(const QVariantMap &room, const QString &id) {
    m_directory.putRoomFirst(room, id);
    openRoom(id, roomTitle(room));
    emit groupCreated();
    directory(false);
}

void TolvarService::loadGroupDetails() {
    m_groups.loadDetails(m_open.sms ? QString() : m_open.target, groupRoomInteger(m_open.target));
}

void TolvarService::renameGroup(const QString &text) {
    const QString name = text.trimmed();
    const QVariantMap &details = m_groups.details();
    if (m_open.actionBusy || !details.value(QStringLiteral("canRename")).toBool() ||
        details.value(kGroupIdKey).toString() != m_open.target)
        return;
    if (!isAcceptableGroupName(name)) {
        fail(kBadName);
        return;
    }
    const QString room = m_open.target;
    m_open.actionBusy = true;
    emit changed();
    rpc(
        QStringLiteral("renameChatGroup"),
        QJsonArray{groupRoomInteger(room), name, details.value(kGroupNameKey).toString()},
        [this, room, name](bool ok, const QJsonValue &result) {
            m_open.actionBusy = false;
            const QJsonObject answer = result.toObject();
            const QJsonValue answered = answer.value(kGroupNameKey);
            if (ok && jsonIdText(answer.value(kGroupIdKey)) == room && answered.isString() &&
                answered.toString() == name) {
                if (m_open.target == room && !m_open.sms) {
                    m_groups.rename(name);
                    m_open.title = name;
                }
                directory(false);
                emit groupUpdated();
            } else {
                m_account.setError(kNameNotSaved);
            }
            emit changed();
        },
        false);
}

void TolvarService::updateGroupMembers(const QVariantList &ids) {
    if (m_open.sms || m_open.actionBusy)
        return;
    QVariantMap room;
    for (const QVariant &entry : m_directory.rooms())
        if (entry.toMap().value(kGroupIdKey).toString() == m_open.target)
            room = entry.toMap();
    QList<TeamGroups::MemberChange> changes;
    bool tooFew = false;
    if (!m_groups.planMembers(room, ids, changes, tooFew)) {
        if (tooFew)
            fail(kTooFewMembers);
        return;
    }

    const quint32 generation = m_http.generation();
    m_open.actionBusy = true;
    emit changed();
    m_groups.changeMembers(
        m_open.target, changes, [this, generation] { return m_http.generation() == generation; },
        [this](bool ok) {
            m_open.actionBusy = false;
            directory(false);
            if (!ok)
                return fail(kMembersPartly);
            emit groupUpdated();
            emit changed();
        });
}
