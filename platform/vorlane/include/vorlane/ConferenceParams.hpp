#pragma once

#include <memory>
#include <string>

namespace vorlane {

class Account;
class ChatParams;

// Parameters of a conference or chat room; the chat part only as chat rooms need it for now.
class ConferenceParams {
public:
    ConferenceParams();
    ~ConferenceParams();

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
    bool m_chat = false;
    bool m_group = false;
    std::string m_subject;
    std::shared_ptr<Account> m_account;
    std::shared_ptr<ChatParams> m_chatParams;
};

} // namespace vorlane
