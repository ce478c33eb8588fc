/*
 * Declares the handle through which an application uses one account. Settings go in and out as a
 * whole parameter object, requests such as refreshRegister return nothing, and changes are
 * reported to AccountListener objects. The state itself sits behind a private pointer.
 */
#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/AccountTypes.hpp"
#include "vorlane/Reason.hpp"

namespace vorlane {

// Forward declarations are enough here, as the header names these types only through pointers and
// friendship.
class AccountEngine;
class AccountListener;
class AccountParams;
class AccountPrivate;
class Address;
class AuthInfo;
class CallLog;
class ChatRoom;
class ConferenceInfo;
class Core;
class PresenceModel;

// A SIP account of one core. Stays usable after removal: its getters answer, its requests do nothing.
class Account : public std::enable_shared_from_this<Account> {
public:
    Account(const std::shared_ptr<AccountEngine> &engine, const std::shared_ptr<const AccountParams> &params);
    // Defined out of line because deleting d needs the full AccountPrivate type.
    ~Account();
    Account(const Account &) = delete;
    Account &operator=(const Account &) = delete;

    // The result is read-only: to change a setting, clone it, edit the clone and pass that to
    // setParams.
    [[nodiscard]] std::shared_ptr<const AccountParams> getParams() const;
    // 0 on success, -1 for null parameters or parameters without identity.
    int setParams(const std::shared_ptr<const AccountParams> &params);

    [[nodiscard]] RegistrationState getState() const;
    [[nodiscard]] Reason getError() const;
    [[nodiscard]] std::shared_ptr<const Address> getContactAddress() const;
    [[nodiscard]] std::shared_ptr<Core> getCore() const;
    [[nodiscard]] std::shared_ptr<AuthInfo> findAuthInfo() const;
    void refreshRegister();

    void setPresenceModel(const std::shared_ptr<PresenceModel> &model);
    [[nodiscard]] std::shared_ptr<const PresenceModel> getPresenceModel() const;
    [[nodiscard]] bool avpfEnabled() const;

    [[nodiscard]] int getMissedCallsCount() const;
    void resetMissedCallsCount();
    [[nodiscard]] int getUnreadChatMessageCount() const;
    // The list is the caller's own, but the rooms in it are shared objects.
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> getChatRooms() const;
    [[nodiscard]] std::list<std::shared_ptr<ChatRoom>> filterChatRooms(const std::string &filter) const;
    [[nodiscard]] std::list<std::shared_ptr<CallLog>> getCallLogs() const;
    void clearCallLogs();
    [[nodiscard]] std::list<std::shared_ptr<ConferenceInfo>> getConferenceInformationList() const;

    void addListener(const std::shared_ptr<AccountListener> &listener);
    void removeListener(const std::shared_ptr<AccountListener> &listener);

private:
    // These classes can reach d directly, so a change to its layout or rules concerns them too.
    friend class AccountEngine;
    friend class AccountStore;
    friend class MeetingEngine;
    std::unique_ptr<AccountPrivate> d;
};

} // namespace vorlane
