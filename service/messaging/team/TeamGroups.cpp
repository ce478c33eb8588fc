/*
 * Creates group rooms, loads the open group's details and carries out member changes through the
 * JSON-RPC calls given in Access. A creation runs from create() to applyCreated(), tied together
 * by a generation number that reset() also advances. Details are accepted only while their room is
 * still open. Member changes are planned by planMembers() and run by changeMembers(), which sends
 * each call after the previous one has succeeded.
 */
#include "service/messaging/team/TeamGroups.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <memory>

#include "service/JsonIdText.hpp"

namespace {
const QString kTeamGroupIdKey = QStringLiteral("id");
const QString kTeamGroupUsersKey = QStringLiteral("users");
// Both limits count the chosen teammates without this user, hence the + 1 in planMembers(), where
// the set includes the user.
constexpr qsizetype kTeamGroupMinMembers = 2;
constexpr qsizetype kTeamGroupMaxMembers = 250;
constexpr int kTeamGroupRoomType = 1;

const QString kTeamGroupChoose = QStringLiteral("Choose at least two available teammates.");
const QString kTeamGroupReconnect = QStringLiteral("Reconnect to messaging before creating the group.");
const QString kTeamGroupNotConfirmed = QStringLiteral(
    "The group was not confirmed. Your selection is kept. Check your conversations before trying again.");
} // namespace

TeamGroups::TeamGroups(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

QStringList TeamGroups::memberIds(const QVariant &list, const QString &self) {
    QStringList ids;
    for (const QVariant &entry : list.toList()) {
        const QString id = entry.toString().trimmed();
        if (!id.isEmpty() && id != self && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

bool TeamGroups::validSelection(const QVariantList &ids) const {
    const QStringList clean = memberIds(ids, m_access.selfId());
    // A cleaned list shorter than the input means an entry was empty, repeated or this user. ["7",
    // "7", "9"] cleans to two ids from three entries and is refused, although two would be enough.
    if (clean.size() < kTeamGroupMinMembers || clean.size() > kTeamGroupMaxMembers || clean.size() != ids.size())
        return false;
    const QStringList eligibleList = m_access.eligibleIds();
    const QSet<QString> eligible(eligibleList.cbegin(), eligibleList.cend());
    return std::all_of(clean.cbegin(), clean.cend(), [&eligible](const QString &id) { return eligible.contains(id); });
}

bool TeamGroups::planMembers(const QVariantMap &room, const QVariantList &ids, QList<MemberChange> &changes,
                             bool &tooFew) const {
    tooFew = false;
    changes.clear();
    if (room.value(QStringLiteral("roomType")).toInt() != kTeamGroupRoomType)
        return false;
    const QString self = m_access.selfId();
    QStringList eligibleList = m_access.eligibleIds();
    // This user counts as eligible here, so a selection that names the user is not refused for it.
    eligibleList.append(self);
    const QSet<QString> eligible(eligibleList.cbegin(), eligibleList.cend());
    QSet<QString> wanted;
    for (const QVariant &entry : ids) {
        // Ids are compared untrimmed here, so they have to match the eligible ids exactly.
        const QString id = entry.toString();
        if (!eligible.contains(id))
            return false;
        wanted.insert(id);
    }
    // Having the user in the wanted set also means that no removal of the user is ever planned.
    wanted.insert(self);
    // With the user included, three distinct ids are needed. Choosing only "7" gives a set of two
    // and sets `tooFew`.
    if (wanted.size() < kTeamGroupMinMembers + 1) {
        tooFew = true;
        return false;
    }

    QSet<QString> current;
    for (const QVariant &user : room.value(kTeamGroupUsersKey).toList())
        current.insert(user.toString());
    for (const QString &id : std::as_const(wanted))
        if (!current.contains(id))
            changes.append({QStringLiteral("addChatGroupUser"), id});
    // Only members the user could have chosen leave: system accounts and teammates who may not join
    // groups never appear in the dialog and stay.
    for (const QString &id : std::as_const(current))
        if (!wanted.contains(id) && eligible.contains(id))
            changes.append({QStringLiteral("removeChatGroupUser"), id});
    // A room that already has the wanted members gives true with an empty list of changes.
    return true;
}

void TeamGroups::setCreating(bool creating) {
    if (creating == m_creating)
        return;
    m_creating = creating;
    emit changed();
}

void TeamGroups::setError(const QString &error) {
    if (error == m_error)
        return;
    m_error = error;
    emit changed();
}

void TeamGroups::setDetails(const QVariantMap &details) {
    if (details == m_details)
        return;
    m_details = details;
    emit changed();
}

void TeamGroups::create(const QVariantList &ids) {
    if (m_creating)
        return;
    if (!validSelection(ids)) {
        // Written directly rather than through setError(), so a repeated failure is announced even
        // though the text is the same.
        m_error = kTeamGroupChoose;
        emit changed();
        return;
    }
    if (!m_access.connected()) {
        m_error = kTeamGroupReconnect;
        emit changed();
        return;
    }
    // The state and generation are set before the call goes out, so the reply finds them in place
    // however soon it comes.
    m_error.clear();
    m_creating = true;
    const quint32 generation = ++m_generation;
    emit changed();

    QJsonArray params;
    for (const QString &id : memberIds(ids, m_access.selfId()))
        params.append(id);
    m_access.rpc(QStringLiteral("createChatGroup"), params,
                 [this, generation](bool ok, const QJsonValue &result) { applyCreated(generation, ok, result); });
}

void TeamGroups::applyCreated(quint32 generation, bool ok, const QJsonValue &result) {
    // A voided reply must not touch anything: the creating flag may by now belong to a newer
    // creation.
    if (generation != m_generation)
        return;
    m_creating = false;
    const QString id = jsonIdText(result.toObject().value(kTeamGroupIdKey)).trimmed();
    // A reply that reports success but carries no id counts as a failure, since there would be no
    // room to open.
    if (!ok || id.isEmpty()) {
        m_error = kTeamGroupNotConfirmed;
        emit changed();
        return;
    }
    // Opening the room announces the end of the creation.
    emit created(result.toObject().toVariantMap(), id);
}

void TeamGroups::clearError() {
    // While a creation runs, nothing is cleared or announced. Otherwise the change is announced
    // even if the text was already empty.
    if (m_creating)
        return;
    m_error.clear();
    emit changed();
}

void TeamGroups::loadDetails(const QString &room, const QJsonValue &roomId) {
    // The emptied details are not announced here; for a room, `changed` follows with the reply,
    // and for an empty one there is no signal.
    m_details.clear();
    if (room.isEmpty())
        return;
    m_access.rpc(QStringLiteral("getChatGroupDetails"), QJsonArray{roomId},
                 [this, room](bool ok, const QJsonValue &result) {
                     if (!m_access.isOpenRoom(room))
                         return;
                     // The reply must also name the requested room. If it fails or names another,
                     // the details stay empty and the end of loading is still announced.
                     if (ok && jsonIdText(result.toObject().value(kTeamGroupIdKey)) == room)
                         m_details = result.toObject().toVariantMap();
                     emit changed();
                 });
}

void TeamGroups::changeMembers(const QString &room, QList<MemberChange> changes, std::function<bool()> current,
                               std::function<void(bool ok)> done) {
    // Shared, because std::function copies its callable; every copy of the step then takes from
    // the same queue.
    auto queue = std::make_shared<QList<MemberChange>>(std::move(changes));
    // The step refers to itself only weakly, since a strong capture would form a cycle and never
    // be freed. The pending reply holds it strongly instead, so the chain lives exactly as long as
    // a call is outstanding.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, queue, room, current, done, weakStep = std::weak_ptr<std::function<void()>>(step)] {
        if (!current())
            return;
        // Also reached at once for an empty list, so `done` may run before changeMembers()
        // returns.
        if (queue->isEmpty()) {
            done(true);
            return;
        }
        // Taken off before the call, so a change is sent at most once.
        const MemberChange change = queue->takeFirst();
        const auto next = weakStep.lock();
        m_access.rpc(change.method, QJsonArray{room, change.userId},
                     [next, current, done](bool ok, const QJsonValue &) {
                         // A sign-out drops the pending call: the change ends without a word.
                         if (!current())
                             return;
                         // A failure leaves the remaining changes unsent; those already made are
                         // not undone.
                         if (!ok) {
                             done(false);
                             return;
                         }
                         (*next)();
                     });
    };
    (*step)();
}

void TeamGroups::reset() {
    // Makes applyCreated() ignore the reply of a creation still under way. Member changes are not
    // stopped here but by their own `current` check.
    ++m_generation;
    m_details.clear();
    m_creating = false;
    m_error.clear();
}
