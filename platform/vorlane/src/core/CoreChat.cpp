// Chat rooms of the core.
#include "vorlane/Core.hpp"

#include "chat/ChatEngine.hpp"
#include "core/CorePrivate.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ConferenceParams.hpp"
#include "vorlane/Content.hpp"

namespace vorlane {

// Given a conference that has params, returns a copy, so changes to it do not reach the running
// conference. Otherwise it builds new params on the default account, which may be null.
std::shared_ptr<ConferenceParams> Core::createConferenceParams(const std::shared_ptr<Conference> &conference) {
    if (conference && conference->getCurrentParams())
        return conference->getCurrentParams()->clone();
    auto params = std::make_shared<ConferenceParams>();
    params->setAccount(getDefaultAccount());
    // A missing key counts as enabled. When chat is switched off the new params lose their chat
    // part; params copied from a conference above return earlier and keep whatever they had.
    if (!d->config->getBool("misc", "chat_enabled", true))
        params->m_chatParams.reset();
    return params;
}

std::shared_ptr<ChatRoom> Core::createChatRoom(const std::shared_ptr<ConferenceParams> &params,
                                               const std::list<std::shared_ptr<Address>> &participants) {
    return d->chatEngine()->createRoom(params, participants);
}

// The unnamed second address takes no part in the search: only the params, the local address and
// the participants are passed to the chat engine.
std::shared_ptr<ChatRoom> Core::searchChatRoom(const std::shared_ptr<ConferenceParams> &params,
                                               const std::shared_ptr<const Address> &localAddress,
                                               const std::shared_ptr<const Address> &,
                                               const std::list<std::shared_ptr<Address>> &participants) {
    return d->chatEngine()->searchRoom(params, localAddress, participants);
}

void Core::deleteChatRoom(const std::shared_ptr<ChatRoom> &room) {
    d->chatEngine()->deleteRoom(room);
}

std::list<std::shared_ptr<ChatRoom>> Core::getChatRooms() const {
    return d->chatEngine()->rooms();
}

std::shared_ptr<Content> Core::createContent() {
    return std::make_shared<Content>();
}

} // namespace vorlane
