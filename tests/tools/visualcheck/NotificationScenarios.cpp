/*
 * Makes the peer call alice or write to her, so that the application has something to notify
 * about. Each scenario first brings up both sides with startWithPeer, then lets the peer act, and
 * succeeds only once the effect shows on the application's side. The two message scenarios share
 * one path: create a room, wait until it is ready, send the text, then wait for a row in the
 * application's chat list.
 */
#include "NotificationScenarios.hpp"

#include <QTest>

#include <cstdio>
#include <string>

#include "Scenarios.hpp"
#include "app/App.hpp"
#include "core/chat/ChatList.hpp"
#include "support/VorlanePeer.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kAlice = "sip:alice@tolvar.test";
constexpr const char *kChatFactory = "sip:conference-factory@tolvar.test";
// Applies to each wait separately: a message scenario may spend 15 s on creating the room and
// another 15 s on the arrival.
constexpr int kTimeoutMs = 15000;

// Returns false itself, so that a caller can report and leave in one expression, as in `condition
// || fail(...)`.
bool fail(const char *reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
}

// A room of the peer with alice, one-to-one or a group, that has reached the application.
std::shared_ptr<vorlane::ChatRoom> peerRoom(VorlanePeer &peer, bool group) {
    auto params = peer.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(peer.core()->getDefaultAccount());
    if (group) {
        // A group needs a conference factory, which the peer's account gets here. Its parameters
        // are cloned, changed and set back as a whole, and this has to happen before
        // createChatRoom below uses the account.
        vorlane::Switchboard::instance().addChatConferenceFactory(kChatFactory);
        auto account = peer.core()->getDefaultAccount();
        auto accountParams = account->getParams()->clone();
        accountParams->setConferenceFactoryAddress(vorlane::Address::parse(kChatFactory));
        account->setParams(accountParams);
        params->enableGroup(true);
        params->setSubject("Projekt Nordlicht – Abstimmung Vertrieb und Kundenbetreuung");
        params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    }
    auto room = peer.core()->createChatRoom(params, {vorlane::Address::parse(kAlice)});
    // The room is not usable as soon as it is returned; the peer's core must iterate until the
    // state is Created. Null stands for both a refused creation and a time-out.
    if (!room || !peer.iterateUntil([&] { return room->getState() == vorlane::ChatRoom::State::Created; }, kTimeoutMs))
        return nullptr;
    return room;
}

// Waits until the application lists a conversation with a last message.
bool messageArrived(App &app) {
    // Any row counts, so the result tells something about the new message only if the list was
    // empty before. A chat list that does not exist yet just means waiting on.
    return TestWait::until(
        [&] {
            const auto chats = app.getChatList();
            return chats && chats->rowCount() > 0;
        },
        kTimeoutMs);
}

bool peerWrites(App &app, VorlanePeer &peer, bool group, const char *text) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    const auto room = peerRoom(peer, group);
    if (!room)
        return fail("The peer could not open a room with the application");
    room->createMessageFromUtf8(text)->send();
    return messageArrived(app) || fail("The message did not arrive");
}

} // namespace

bool NotificationScenarios::incomingCall(App &app, VorlanePeer &peer) {
    if (!Scenarios::startWithPeer(app, peer))
        return false;
    auto params = peer.core()->createCallParams(nullptr);
    params->enableVideo(false);
    if (!peer.core()->inviteAddressWithParams(vorlane::Address::parse(kAlice), params))
        return fail("The peer could not call");
    // The invitation leaving the peer is not enough: the scenario holds only if the application
    // itself reports the call.
    return Scenarios::incomingCall(app) != nullptr;
}

bool NotificationScenarios::directMessage(App &app, VorlanePeer &peer) {
    return peerWrites(app, peer, false,
                      "Hallo Alice, kannst du mir bis heute Abend die überarbeitete Fassung des Angebots für die "
                      "Stadtwerke schicken? Die Geschäftsführung möchte morgen früh darüber entscheiden, und ich "
                      "brauche vorher noch die aktualisierten Preise.");
}

bool NotificationScenarios::groupMessage(App &app, VorlanePeer &peer) {
    return peerWrites(app, peer, true, "Die Präsentation liegt im gemeinsamen Ordner.");
}
