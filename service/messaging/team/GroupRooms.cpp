/*
 * Joins the creation of groups and the actions on the open group into one object, giving each part
 * the callbacks it needs out of a single Access. Changes from either part come out as the same
 * groupsChanged signal, while a newly created room is opened here before it is announced.
 */
#include "service/messaging/team/GroupRooms.hpp"

#include "service/messaging/conversation/OpenConversation.hpp"
#include "service/messaging/team/TeamDirectory.hpp"

// The order of the members matters: m_actions keeps a reference to m_groups, which therefore has
// to be built first. The lambdas read the teammates and the open room at each call, not now, and
// `open` is held by reference, so it must outlive this object.
GroupRooms::GroupRooms(OpenConversation &open, const Access &access, QObject *parent)
    : QObject(parent)
    , m_access(access)
    , m_groups(TeamGroups::Access{.rpc = access.rpc,
                                  .eligibleIds = [this] { return eligibleIds(); },
                                  .selfId = access.userId,
                                  .connected = access.connected,
                                  .isOpenRoom = [&open](const QString &room) { return open.isTeamRoom(room); }})
    , m_actions(open, m_groups,
                GroupActions::Access{.rpc = access.rpc,
                                     .rooms = access.rooms,
                                     .requestGeneration = access.requestGeneration,
                                     .reloadDirectory = access.reloadDirectory,
                                     .setError = access.setError,
                                     .fail = access.fail}) {
    connect(&m_groups, &TeamGroups::changed, this, &GroupRooms::groupsChanged);
    connect(&m_actions, &GroupActions::changed, this, &GroupRooms::groupsChanged);
    connect(&m_actions, &GroupActions::updated, this, &GroupRooms::updated);
    connect(&m_groups, &TeamGroups::created, this, &GroupRooms::onCreated);
}

QStringList GroupRooms::eligibleIds(const QVariantList &users) {
    QStringList ids;
    for (const QVariant &entry : users) {
        const QVariantMap user = entry.toMap();
        if (TeamDirectory::isGroupEligible(user))
            ids.append(user.value(QStringLiteral("id")).toString().trimmed());
    }
    return ids;
}

void GroupRooms::onCreated(const QVariantMap &room, const QString &id) {
    // Opening comes before the signal so that listeners to created() find the room already opened.
    m_access.openCreated(room, id);
    emit created();
    m_access.reloadDirectory();
}
