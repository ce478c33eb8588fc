// One-to-one and group chat rooms: their parameters with the encryption decision, creation and lookup.
#include "model/tool/ToolModel.hpp"

#include <QCoreApplication>
#include <QDebug>

#include "framework/utils/Utils.hpp"
#include "model/call/CallModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Participant.hpp>

namespace {

// A null address gives an empty string, so log lines can pass an address on without testing it
// first.
QString chatAddressText(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// createChat() and createGroupChatRoom() pass their result through here untested, so a null room
// from a failed creation is handed on too. createChatForCall() does not record its room.
void rememberCreatedRoom(const std::shared_ptr<vorlane::ChatRoom> &room) {
    if (auto coreModel = CoreModel::getInstance())
        coreModel->setLastCreatedChatRoom(room);
}

// The room of a search, with the log lines around it.
std::shared_ptr<vorlane::ChatRoom> searchRoomFor(const std::shared_ptr<vorlane::Core> &core,
                                                 const std::shared_ptr<vorlane::ConferenceParams> &params,
                                                 const std::shared_ptr<const vorlane::Address> &local,
                                                 const std::shared_ptr<vorlane::Address> &remote) {
    qInfo().noquote() << QStringLiteral("[ToolModel] Looking for chat with local address %1 and participant %2")
                             .arg(chatAddressText(local), chatAddressText(remote));
    // The remote address is the single entry of the participant list. A null result means no room
    // matched; it is returned as it is, since a lookup never creates a room.
    auto room = core->searchChatRoom(params, local, nullptr, {remote});
    qInfo().noquote() << (room ? QStringLiteral("[ToolModel] Found existing chat")
                               : QStringLiteral("[ToolModel] Did not find existing chat"));
    return room;
}

// The chat part of conference parameters, ephemeral messages off; null (logged) when there is none.
std::shared_ptr<vorlane::ChatParams>
chatParamsWithoutEphemeral(const std::shared_ptr<vorlane::ConferenceParams> &params) {
    const auto chatParams = params->getChatParams();
    if (!chatParams) {
        qWarning().noquote() << ToolModel::staticLogFormat().arg(
            QStringLiteral("failed to get chat params from conference params, return"));
        return nullptr;
    }
    // Both builders of room parameters below come through here, so a new room starts with
    // ephemeral messages off whichever way it is made.
    chatParams->deactivateEphemeral();
    return chatParams;
}

} // namespace

// Encryption counts as available only when three things hold together: the core has X3DH enabled,
// the default account has a QUORIN server URL, and it has a conference factory URI. A missing
// core, account or parameter set gives false.
bool ToolModel::isEndToEndEncryptedChatAvailable() {
    auto core = libraryCore();
    if (!core || !core->quorinX3DhEnabled())
        return false;
    const auto account = core->getDefaultAccount();
    const auto params = account ? account->getParams() : nullptr;
    return params && !params->getQuorinServerUrl().empty() && !params->getConferenceFactoryUri().empty();
}

// Builds the parameters shared by creating and searching a one-to-one room, so both ask for the
// same kind of room. The call is optional and supplies the core, the account and the conference
// when present. remoteAddress is both input and output: a null one is filled from the call. Null
// is returned when there is no usable account or chat part, or when mandatory encryption meets a
// foreign domain.
std::shared_ptr<vorlane::ConferenceParams>
ToolModel::getChatRoomParams(const std::shared_ptr<vorlane::Call> &call,
                             std::shared_ptr<vorlane::Address> &remoteAddress) {
    auto core = call ? call->getCore() : libraryCore();
    if (!core)
        return nullptr;
    const auto log = call ? call->getCallLog() : nullptr;
    const auto local = log ? log->getLocalAddress() : nullptr;
    // An address the caller already set is kept. The clone means the caller receives an object of
    // its own instead of the call's address.
    if (!remoteAddress && call && call->getRemoteAddress())
        remoteAddress = call->getRemoteAddress()->clone();
    // The account that carries the call is preferred, found by the local address in the call log.
    // Without a call, a log or a matching account, the default account takes over.
    auto account = local ? findAccount(local) : nullptr;
    if (!account)
        account = core->getDefaultAccount();
    const auto accountParams = account ? account->getParams() : nullptr;
    if (!accountParams) {
        qWarning().noquote() << staticLogFormat().arg(QStringLiteral("failed to get account, return"));
        return nullptr;
    }
    auto params = core->createConferenceParams(call ? call->getConference() : nullptr);
    params->enableChat(true);
    params->enableGroup(false);
    params->setSubject(Utils::toCoreString(QCoreApplication::translate("ToolModel", "Dummy subject")));
    params->setAccount(account);
    params->enableAudio(false);
    params->enableVideo(false);
    // The backend is set on this object further down while only params is returned, so the chat
    // part has to stay tied to the parameters it came from.
    const auto chatParams = chatParamsWithoutEphemeral(params);
    if (!chatParams)
        return nullptr;

    auto settings = SettingsModel::getInstance();
    const std::string defaultDomain = settings ? Utils::toCoreString(settings->getDefaultDomain()) : std::string();
    // Three domains must agree: the default one from the settings, the remote one and the
    // account's. With a.example, a.example and b.example the result is false. A null remote
    // address also gives false.
    const bool domainMatches = remoteAddress && defaultDomain == remoteAddress->getDomain() &&
                               remoteAddress->getDomain() == accountParams->getDomain();
    // The domain comparison matters only in this branch. In the other two a remote address on a
    // different domain is accepted, and availability alone decides between an encrypted and a
    // basic room.
    if (accountParams->getInstantMessagingEncryptionMandatory()) {
        if (!domainMatches) {
            qDebug().noquote() << staticLogFormat().arg(
                QStringLiteral("Account is in secure mode, can't chat with SIP address of different domain"));
            return nullptr;
        }
        qDebug().noquote() << staticLogFormat().arg(
            QStringLiteral("Account is in secure mode & domain matches, requesting E2E encryption"));
        // Backend and security level are changed as a pair in each branch: ConferenceServer goes
        // with EndToEnd, Basic with None. Keep them together when adding a case.
        chatParams->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
        params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
    } else if (!isEndToEndEncryptedChatAvailable()) {
        qDebug().noquote() << staticLogFormat().arg(
            QStringLiteral("Account is in interop mode and QUORIN is not available, disabling E2E encryption"));
        chatParams->setBackend(vorlane::ChatRoomBackend::Basic);
        params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::None);
    } else {
        qDebug().noquote() << staticLogFormat().arg(
            QStringLiteral("Account is in interop mode but QUORIN is available, requesting E2E encryption"));
        chatParams->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
        params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
    }
    return params;
}

// Creates a room with one participant through the default account, as no call is passed on. Null
// comes back for a missing core or address, for refused parameters, or when the core creates no
// room.
std::shared_ptr<vorlane::ChatRoom> ToolModel::createChat(const std::shared_ptr<vorlane::Address> &remoteAddress) {
    auto core = libraryCore();
    if (!core || !remoteAddress)
        return nullptr;
    // The list gets a clone, so the room's participant and the caller's address are separate
    // objects.
    std::list<std::shared_ptr<vorlane::Address>> participants{remoteAddress->clone()};
    // getChatRoomParams() takes a non-const reference, which the const parameter cannot bind to.
    // The copied pointer satisfies it and is not replaced, because it is already set.
    auto address = remoteAddress;
    auto params = getChatRoomParams(nullptr, address);
    if (!params) {
        qWarning().noquote() << staticLogFormat().arg(
            QStringLiteral("failed to create chatroom params for address %1").arg(chatAddressText(remoteAddress)));
        return nullptr;
    }
    auto room = core->createChatRoom(params, participants);
    rememberCreatedRoom(room);
    return room;
}

// Makes a room for the people in a running call. The call's own core is used throughout, and the
// participants come from its conference if it has one, otherwise from its remote address.
std::shared_ptr<vorlane::ChatRoom> ToolModel::createChatForCall(const std::shared_ptr<CallModel> &callModel) {
    const auto call = callModel ? callModel->getLibraryObject() : nullptr;
    auto core = call ? call->getCore() : nullptr;
    if (!core)
        return nullptr;
    std::list<std::shared_ptr<vorlane::Address>> participants;
    // Participants without an address are skipped, so the list can be shorter than the
    // conference's own.
    if (const auto conference = call->getConference()) {
        for (const auto &participant : conference->getParticipantList())
            if (const auto address = participant->getAddress())
                participants.push_back(address->clone());
    } else if (call->getRemoteAddress()) {
        participants.push_back(call->getRemoteAddress()->clone());
    }
    // Left null on purpose so that getChatRoomParams() fills it from the call; the domain check
    // then applies to the call's remote address, even in a conference.
    std::shared_ptr<vorlane::Address> remote;
    auto params = getChatRoomParams(call, remote);
    if (!params) {
        qWarning().noquote() << staticLogFormat().arg(
            QStringLiteral("failed to create chatroom params for call with %1")
                .arg(chatAddressText(call->getRemoteAddress())));
        return nullptr;
    }
    return core->createChatRoom(params, participants);
}

// Group rooms do not use getChatRoomParams(): group mode is on, the subject is the caller's and
// the default account is always taken.
std::shared_ptr<vorlane::ChatRoom>
ToolModel::createGroupChatRoom(const QString &subject,
                               const std::list<std::shared_ptr<vorlane::Address>> &participants) {
    auto core = libraryCore();
    if (!core)
        return nullptr;
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject(Utils::toCoreString(subject));
    params->setAccount(core->getDefaultAccount());
    // The security level is fixed here and the backend below, with no fallback to a basic room and
    // no domain check as in the one-to-one case.
    params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
    const auto chatParams = chatParamsWithoutEphemeral(params);
    if (!chatParams)
        return nullptr;
    chatParams->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
    auto room = core->createChatRoom(params, participants);
    if (!room)
        qWarning().noquote() << QStringLiteral("[ToolModel] Failed to create group chat");
    rememberCreatedRoom(room);
    return room;
}

// Searches from the default account's identity to the given address, with the same parameters
// createChat() would use. Without an identity or a remote address it returns null before any
// search.
std::shared_ptr<vorlane::ChatRoom>
ToolModel::lookupChatForAddress(const std::shared_ptr<vorlane::Address> &remoteAddress) {
    auto core = libraryCore();
    const auto account = core ? core->getDefaultAccount() : nullptr;
    const auto identity = account && account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
    if (!identity || !remoteAddress)
        return nullptr;
    // clean() changes the object it is called on, so the account's identity is cloned first. The
    // remote address is not cloned: the caller's object itself is cleaned.
    auto local = identity->clone();
    local->clean();
    remoteAddress->clean();
    auto address = remoteAddress;
    auto params = getChatRoomParams(nullptr, address);
    return searchRoomFor(core, params, local, remoteAddress);
}

std::shared_ptr<vorlane::ChatRoom> ToolModel::lookupCallChat(const std::shared_ptr<CallModel> &callModel) {
    if (!callModel)
        return nullptr;
    // A conference answers for itself: its room is returned even when null, and no search by
    // remote address follows.
    if (const auto conference = callModel->getConference())
        return conference->getChatRoom();
    const auto call = callModel->getLibraryObject();
    auto core = call ? call->getCore() : nullptr;
    if (!core || !call->getRemoteAddress())
        return nullptr;
    std::shared_ptr<vorlane::Address> remote;
    auto params = getChatRoomParams(call, remote);
    const auto log = call->getCallLog();
    // The search is tied to the local address of the call log, so a call received on a second
    // account looks for that account's room and not the default one's.
    return searchRoomFor(core, params, log ? log->getLocalAddress() : nullptr, call->getRemoteAddress()->clone());
}
