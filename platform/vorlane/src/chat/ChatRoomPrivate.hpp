#pragma once

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "core/ListenerSet.hpp"
#include "vorlane/ChatRoom.hpp"
#include "vorlane/ChatRoomListener.hpp"
#include "vorlane/Participant.hpp"

namespace vorlane {

class ChatEngine;
class ConferenceInfo;

class ChatRoomPrivate {
public:
    static ChatRoomPrivate &of(const ChatRoom &room) { return *room.d; }
    static void setAdmin(Participant &participant, bool admin) { participant.m_admin = admin; }

    std::weak_ptr<ChatEngine> engine;
    ListenerSet<ChatRoomListener> listeners;
    std::int64_t row = 0;
    std::string identifier;
    std::shared_ptr<const Address> local, peer;
    std::shared_ptr<Account> account;
    // Set on the room a meeting opens for its chat.
    std::shared_ptr<ConferenceInfo> conferenceInfo;
    unsigned capabilities = 0;
    ChatRoomState state = ChatRoomState::None;
    std::string subject;
    bool muted = false;
    bool ephemeral = false;
    long ephemeralLifetime = 0;
    long ephemeralNotReadLifetime = 0;
    time_t lastUpdate = 0;
    int unread = 0;
    int size = -1; // number of history events; -1 until counted
    bool deleted = false;
    std::list<std::shared_ptr<Participant>> participants;
    std::shared_ptr<Participant> me;
    // Peers composing now, by "user@domain", with the number of their latest notice.
    std::map<std::string, unsigned> composing;
    unsigned composingNotices = 0;
    // This side's own composing: whether the peer was told it is active, when last, and the keystrokes counted, so
    // that the idle notice follows only the last one.
    bool composingSent = false;
    std::int64_t composingSentAtMs = 0;
    unsigned composingTyped = 0;
    // The peer speaks plain text only (a phone, a gateway): it sent plain text or refused the engine's own body.
    // What its Accept named, when it said.
    bool plainTextPeer = false;
    std::string peerAccept;
    // The events handed out so far, by row: the same object on every read.
    std::map<std::int64_t, std::shared_ptr<EventLog>> events;
};

} // namespace vorlane
