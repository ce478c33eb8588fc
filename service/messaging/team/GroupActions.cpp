/*
 * Carries out the user's actions on the open group room through JSON-RPC calls and TeamGroups. A
 * renaming and a member change share the open conversation's actionBusy flag: each refuses to
 * start while it is set, sets it before its calls and clears it in the completion. Loading the
 * details neither checks nor sets the flag.
 */
#include "service/messaging/team/GroupActions.hpp"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include "service/JsonIdText.hpp"
#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/TeamGroups.hpp"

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
    const QJsonValue value = OpenConversation::roomId(text);
    return value.isNull() ? QJsonValue(0) : value;
}

bool isAcceptableGroupName(const QString &name) {
    // The class covers the control characters, line breaks among them, and the bidirectional
    // embedding, override and isolate characters, which could reorder the text shown around a
    // name.
    static const QRegularExpression forbidden(
        QStringLiteral("[\\x{0000}-\\x{001f}\\x{007f}-\\x{009f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]"));
    if (name.isEmpty() || forbidden.match(name).hasMatch())
        return false;
    // Counts code points rather than UTF-16 units: 120 emoji outside the basic plane take 240
    // units in a QString and still pass.
    return name.toUcs4().size() <= kMaxGroupNameLength;
}
} // namespace

GroupActions::GroupActions(OpenConversation &open, TeamGroups &groups, Access access, QObject *parent)
    : QObject(parent)
    , m_open(open)
    , m_groups(groups)
    , m_access(std::move(access)) {}

void GroupActions::loadDetails() {
    m_groups.loadDetails(m_open.sms ? QString() : m_open.target, groupRoomInteger(m_open.target));
}

void GroupActions::rename(const QString &text) {
    const QString name = text.trimmed();
    const QVariantMap &details = m_groups.details();
    // The details held may belong to another room than the open one; their canRename then says
    // nothing about this room, so the ids have to agree.
    if (m_open.actionBusy || !details.value(QStringLiteral("canRename")).toBool() ||
        details.value(kGroupIdKey).toString() != m_open.target)
        return;
    if (!isAcceptableGroupName(name)) {
        m_access.fail(kBadName);
        return;
    }
    const QString room = m_open.target;
    m_open.actionBusy = true;
    emit changed();
    m_access.rpc(QStringLiteral("renameChatGroup"),
                 QJsonArray{groupRoomInteger(room), name, details.value(kGroupNameKey).toString()},
                 [this, room, name](bool ok, const QJsonValue &result) {
                     m_open.actionBusy = false;
                     const QJsonObject answer = result.toObject();
                     const QJsonValue answered = answer.value(kGroupNameKey);
                     // Success needs more than an ok: the answer must name the same room and carry
                     // exactly the name sent, otherwise the renaming is reported as not saved.
                     if (ok && ::jsonIdText(answer.value(kGroupIdKey)) == room && answered.isString() &&
                         answered.toString() == name) {
                         // Another conversation may have been opened while the call ran, so the
                         // shown title changes only if this room is still open. The directory is
                         // reloaded in both cases.
                         if (m_open.target == room && !m_open.sms) {
                             m_groups.rename(name);
                             m_open.title = name;
                         }
                         m_access.reloadDirectory();
                         emit updated();
                     } else {
                         // This only writes the failure; the changed() below announces it together
                         // with the cleared flag.
                         m_access.setError(kNameNotSaved);
                     }
                     emit changed();
                 });
}

void GroupActions::updateMembers(const QVariantList &ids) {
    if (m_open.sms || m_open.actionBusy)
        return;
    QVariantMap room;
    for (const QVariant &entry : m_access.rooms())
        if (entry.toMap().value(kGroupIdKey).toString() == m_open.target)
            room = entry.toMap();
    QList<TeamGroups::MemberChange> changes;
    bool tooFew = false;
    if (!m_groups.planMembers(room, ids, changes, tooFew)) {
        // A refused plan ends with a message only when the members are too few; any other refusal
        // ends silently, before the flag is set.
        if (tooFew)
            m_access.fail(kTooFewMembers);
        return;
    }

    // Taken before the calls start, so that the condition handed to changeMembers turns false once
    // a sign-out has advanced the generation.
    const quint32 generation = m_access.requestGeneration();
    m_open.actionBusy = true;
    emit changed();
    m_groups.changeMembers(
        m_open.target, changes, [this, generation] { return m_access.requestGeneration() == generation; },
        [this](bool ok) {
            m_open.actionBusy = false;
            // Reloaded after a failure too, since some of the member changes may already have
            // taken effect.
            m_access.reloadDirectory();
            if (!ok)
                return m_access.fail(kMembersPartly);
            emit updated();
            emit changed();
        });
}
