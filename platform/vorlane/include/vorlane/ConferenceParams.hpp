/*
 * Holds the choices made before a conference or chat room is created: media, security, subject,
 * account and chat. The setters only fill this object; Core reads it when it is passed to
 * createConferenceWithParams() or createChatRoom(). Objects are shared by pointer, so clone() is
 * the way to vary one set without changing the other holders' copy.
 */
#pragma once

#include <memory>
#include <string>

#include "vorlane/ConferenceEnums.hpp"

namespace vorlane {

class Account;
class ChatParams;

// Parameters of a conference or chat room.
class ConferenceParams {
public:
    using SecurityLevel = ConferenceSecurityLevel;

    ConferenceParams();
    ~ConferenceParams();
    // A copy with chat parameters of its own.
    [[nodiscard]] std::shared_ptr<ConferenceParams> clone() const;

    void enableAudio(bool enable) { m_audio = enable; }
    [[nodiscard]] bool audioEnabled() const { return m_audio; }
    void enableVideo(bool enable) { m_video = enable; }
    [[nodiscard]] bool videoEnabled() const { return m_video; }
    void setSecurityLevel(SecurityLevel level) { m_securityLevel = level; }
    [[nodiscard]] SecurityLevel getSecurityLevel() const { return m_securityLevel; }

    // Defined out of line, unlike the other switches; m_chat also decides whether getChatParams()
    // gives out its object.
    void enableChat(bool enable);
    [[nodiscard]] bool chatEnabled() const { return m_chat; }
    void enableGroup(bool enable) { m_group = enable; }
    [[nodiscard]] bool isGroupEnabled() const { return m_group; }
    void setSubject(const std::string &subject) { m_subject = subject; }
    [[nodiscard]] std::string getSubject() const { return m_subject; }
    void setAccount(const std::shared_ptr<Account> &account) { m_account = account; }
    [[nodiscard]] std::shared_ptr<Account> getAccount() const { return m_account; }
    // Null unless chat is enabled.
    [[nodiscard]] std::shared_ptr<ChatParams> getChatParams() const { return m_chat ? m_chatParams : nullptr; }

private:
    // A core whose chat is off ("misc"/"chat_enabled" 0) makes parameters without chat parameters.
    friend class Core;
    bool m_audio = true;
    bool m_video = false;
    SecurityLevel m_securityLevel = SecurityLevel::None;
    bool m_chat = false;
    bool m_group = false;
    std::string m_subject;
    // When null, Core::createConferenceWithParams() uses the default account.
    std::shared_ptr<Account> m_account;
    // A shared pointer, so a plain memberwise copy would share the chat settings with the
    // original; clone() exists to separate them.
    std::shared_ptr<ChatParams> m_chatParams;
};

} // namespace vorlane
