/*
 * Gives the application its view of one account. The data sits in AccountPrivate, and work that
 * concerns the network, storage, chats or calls is passed to the AccountEngine. The engine is held
 * weakly, so an account can outlive it; each call locks it first and falls back to an error, null
 * or an empty result when it is gone. Most forwarding calls also stop once the account has been
 * removed.
 */
#include "vorlane/Account.hpp"

#include "account/AccountEngine.hpp"
#include "account/AccountPrivate.hpp"
#include "chat/ChatEngine.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Participant.hpp"
#include "vorlane/PresenceModel.hpp"

#include <QString>
#include <QUuid>
#include <algorithm>

namespace vorlane {

// The parameters are cloned, so later changes to the caller's object do not reach the account.
// Each new object gets its own random instance id, which getContactAddress puts into the contact.
Account::Account(const std::shared_ptr<AccountEngine> &engine, const std::shared_ptr<const AccountParams> &params)
    : d(std::make_unique<AccountPrivate>()) {
    d->engine = engine;
    d->params = params ? params->clone() : std::make_shared<AccountParams>();
    d->instanceId = "urn:uuid:" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

Account::~Account() = default;

// The held parameters are never changed in place (setParams replaces them): they are the snapshot itself.
std::shared_ptr<const AccountParams> Account::getParams() const {
    return d->params;
}

// Returns -1 for a removed account or a missing engine; otherwise the engine swaps the parameters
// and decides whether to register again.
int Account::setParams(const std::shared_ptr<const AccountParams> &params) {
    auto engine = d->engine.lock();
    if (!engine || d->removed)
        return -1;
    return engine->setParams(*this, params);
}

RegistrationState Account::getState() const {
    return d->state;
}
Reason Account::getError() const {
    return d->error;
}

// Builds the contact from the identity plus the instance id as "gr" parameter. That parameter
// tells apart two accounts with the same identity, and AccountEngine::accountCalled compares the
// resulting URI with the request URI of a call. Null when no identity is set.
std::shared_ptr<const Address> Account::getContactAddress() const {
    const auto identity = d->params->getIdentityAddress();
    if (!identity)
        return nullptr;
    auto contact = std::make_shared<Address>();
    contact->setSecure(identity->getSecure());
    contact->setUsername(identity->getUsername());
    contact->setDomain(identity->getDomain());
    contact->setPort(identity->getPort());
    contact->setUriParam("gr", d->instanceId);
    return contact;
}

std::shared_ptr<Core> Account::getCore() const {
    auto engine = d->engine.lock();
    return engine ? engine->core() : nullptr;
}

std::shared_ptr<AuthInfo> Account::findAuthInfo() const {
    auto engine = d->engine.lock();
    return engine ? engine->findAuthInfo(*this) : nullptr;
}

// Needs no check for removal here, since the engine ignores accounts that are not added.
void Account::refreshRegister() {
    if (auto engine = d->engine.lock())
        engine->refreshRegister(*this);
}

void Account::setPresenceModel(const std::shared_ptr<PresenceModel> &model) {
    if (auto engine = d->engine.lock(); engine && !d->removed)
        engine->setPresenceModel(*this, model);
}

std::shared_ptr<const PresenceModel> Account::getPresenceModel() const {
    return d->presence;
}

// True only for the explicit Enabled mode; any other mode counts as off.
bool Account::avpfEnabled() const {
    return d->params->getAvpfMode() == AVPFMode::Enabled;
}

int Account::getMissedCallsCount() const {
    return d->missedCalls;
}
void Account::resetMissedCallsCount() {
    d->missedCalls = 0;
}
int Account::getUnreadChatMessageCount() const {
    auto engine = d->engine.lock();
    return engine && !d->removed ? engine->corePrivate().chatEngine()->unreadOf(this) : 0;
}
std::list<std::shared_ptr<ChatRoom>> Account::getChatRooms() const {
    auto engine = d->engine.lock();
    return engine && !d->removed ? engine->corePrivate().chatEngine()->roomsOf(this)
                                 : std::list<std::shared_ptr<ChatRoom>>();
}
std::list<std::shared_ptr<ChatRoom>> Account::filterChatRooms(const std::string &filter) const {
    auto rooms = getChatRooms();
    const QString needle = QString::fromStdString(filter);
    const auto contains = [&](const std::string &text) {
        return QString::fromStdString(text).contains(needle, Qt::CaseInsensitive);
    };
    const auto matches = [&](const std::shared_ptr<const Address> &address) {
        return address && (contains(address->asStringUriOnly()) || contains(address->getDisplayName()));
    };
    // An empty filter skips the removal and keeps all rooms, but they are still sorted.
    if (!needle.isEmpty())
        rooms.remove_if([&](const std::shared_ptr<ChatRoom> &room) {
            if (contains(room->getSubject()) || matches(room->getPeerAddress()))
                return false;
            const auto participants = room->getParticipants();
            return std::none_of(participants.begin(), participants.end(),
                                [&](const std::shared_ptr<Participant> &p) { return p && matches(p->getAddress()); });
        });
    // Most recently updated first; list sort is stable, so rooms with equal times keep their
    // order.
    rooms.sort([](const std::shared_ptr<ChatRoom> &a, const std::shared_ptr<ChatRoom> &b) {
        return a->getLastUpdateTime() > b->getLastUpdateTime();
    });
    return rooms;
}
// Logs are looked up by identity in the engine, which returns them oldest first.
std::list<std::shared_ptr<CallLog>> Account::getCallLogs() const {
    auto engine = d->engine.lock();
    return engine && !d->removed ? engine->callLogs(*this) : std::list<std::shared_ptr<CallLog>>();
}
void Account::clearCallLogs() {
    if (auto engine = d->engine.lock(); engine && !d->removed)
        engine->clearCallLogs(*this);
}
std::list<std::shared_ptr<ConferenceInfo>> Account::getConferenceInformationList() const {
    auto engine = d->engine.lock();
    return engine && !d->removed ? engine->corePrivate().meetingEngine()->forAccount(*this)
                                 : std::list<std::shared_ptr<ConferenceInfo>>();
}

void Account::addListener(const std::shared_ptr<AccountListener> &listener) {
    d->listeners.add(listener);
}
void Account::removeListener(const std::shared_ptr<AccountListener> &listener) {
    d->listeners.remove(listener);
}

} // namespace vorlane
