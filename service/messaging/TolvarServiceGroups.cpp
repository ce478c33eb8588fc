// Team groups as the open conversation sees them: the created room listed and opened; the open group's details,
// renaming and member changes are GroupActions', the groups' state TeamGroups'.
#include "service/TolvarService.hpp"

QStringList TolvarService::eligibleGroupIds() const {
    QStringList ids;
    for (const QVariant &entry : m_directory.users()) {
        const QVariantMap user = entry.toMap();
        if (isGroupEligible(user))
            ids.append(user.value(QStringLiteral("id")).toString().trimmed());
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
    m_groupActions.loadDetails();
}

void TolvarService::renameGroup(const QString &text) {
    m_groupActions.rename(text);
}

void TolvarService::updateGroupMembers(const QVariantList &ids) {
    m_groupActions.updateMembers(ids);
}
