// The account service of the switchboard: account creation with tokens, phone and e-mail linking,
// and the device list. Shares the switchboard's lock and its users.
#include "network/SwitchboardAccountService.hpp"

#include "core/Text.hpp"
#include "network/SwitchboardNetwork.hpp"
#include "vorlane/AccountEnums.hpp"
#include "vorlane/Switchboard.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <set>

namespace vorlane {

using namespace switchboard;

namespace {

using RequestType = AccountManagerServicesRequestType;

// Answers account requests in memory, for the domain that belongs to the requested host. send
// takes the switchboard's lock, lets answer work on the users, the bindings and the shared state,
// and calls back once the lock is free. A new account takes four steps in order: get a request
// token, have it validated, trade it for a creation token, spend that one with a name and
// password. Linking takes two: have a code sent, then return it. The Switchboard methods set up
// this state and read it back under the same lock.
struct PendingRequestToken {
    bool validated = false;
    int polls = 0;
    std::string creationToken;
};

// Guarded by the switchboard's mutex.
struct AccountServiceState {
    std::map<std::string, std::string> hosts; // lower-case host -> domain
    std::map<std::string, PendingRequestToken> requestTokens;
    std::set<std::string> creationTokens;     // issued, not used yet
    std::map<std::string, std::string> codes; // "phone|aor" / "email|aor" -> code
    // Kept for the two getters; no request is checked against them.
    std::string lastRequestToken, lastCode;
    bool smsEnabled = true;
    // 0 turns automatic validation off; above 0 it is the number of polls a request token needs.
    int autoValidatePolls = 0;
    // Request type to the number of requests that reached a known host.
    std::map<int, int> counts;
};

AccountServiceState &accountService() {
    static AccountServiceState state;
    return state;
}

// The upper bound is exclusive, so codes run from 1000 to 9999 and have four digits.
std::string randomCode() {
    return std::to_string(QRandomGenerator::global()->bounded(1000, 10000));
}

// Takes the gr value as the name, or the whole contact when there is none. In "sip:bob@h;gr=abc;x"
// the match is at 9, the value starts at 13 and the next ';' is at 16, so 3 characters give "abc".
// With no closing character the search returns npos, and substr cuts the huge length down to the
// end of the text.
std::string deviceName(const std::string &contact) {
    const auto pos = contact.find(";gr=");
    if (pos == std::string::npos)
        return contact;
    const auto start = pos + 4;
    return contact.substr(start, contact.find_first_of(";?>", start) - start);
}

// Searches anywhere in the text, so a pattern meant for the whole of it needs its own ^ and $.
bool matches(const char *pattern, const std::string &text) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromStdString(text)).hasMatch();
}

AccountServiceResponse failure(int status, const std::string &message,
                               std::list<std::pair<std::string, std::string>> parameters = {}) {
    AccountServiceResponse response;
    response.status = status;
    response.message = message;
    response.parameterErrors = std::move(parameters);
    return response;
}

AccountServiceResponse success(const std::string &data = std::string()) {
    AccountServiceResponse response;
    response.data = data;
    return response;
}

// Looks up with find, so a wrong address adds no domain or user. user is written only on success,
// and the pointer may be used only while the lock is held.
User *findUser(SwitchboardNetwork &n, const std::string &aor, std::string *user) {
    const auto at = aor.find('@');
    if (at == std::string::npos)
        return nullptr;
    auto domain = n.domains.find(aor.substr(at + 1));
    if (domain == n.domains.end())
        return nullptr;
    auto it = domain->second.users.find(aor.substr(0, at));
    if (it == domain->second.users.end())
        return nullptr;
    *user = it->first;
    return &it->second;
}

// The key joins the channel and the account, so a phone code doesn't pass for an e-mail code. A
// second request overwrites the first code, which then stops working.
AccountServiceResponse sendCode(AccountServiceState &s, const std::string &key) {
    s.lastCode = randomCode();
    s.codes[key] = s.lastCode;
    return success();
}

// A wrong code leaves the stored one in place for another try; the right one is erased and so
// works once.
AccountServiceResponse link(AccountServiceState &s, const std::string &key, const std::string &code) {
    auto it = s.codes.find(key);
    if (it == s.codes.end() || code.empty() || it->second != code)
        return failure(400, "Invalid code");
    s.codes.erase(it);
    return success();
}

AccountServiceResponse answer(SwitchboardNetwork &n, AccountServiceState &s, const AccountServiceRequest &r) {
    auto host = s.hosts.find(lower(r.serviceHost));
    if (host == s.hosts.end())
        return failure(503, "Service unavailable");
    // Counted after the host check and before the switch: failed and unimplemented requests count,
    // those to unknown hosts don't.
    ++s.counts[r.type];
    // An empty account stays an empty address, which findUser turns down for want of an '@'.
    const std::string aor = r.account.empty() ? std::string() : aorOfUri(r.account);
    std::string userName;
    switch (r.type) {
    case int(RequestType::AccountCreationRequestToken): {
        const std::string token = randomHex(16);
        s.requestTokens[token] = {};
        s.lastRequestToken = token;
        // The token is the last part of this URL, and the next step looks up that part alone.
        return success("https://" + host->first + "/validate/" + token);
    }
    case int(RequestType::AccountCreationTokenFromAccountCreationRequestToken): {
        auto it = s.requestTokens.find(r.requestToken);
        if (it == s.requestTokens.end())
            return failure(404, "Unknown request token", {{"request_token", "unknown"}});
        auto &pending = it->second;
        // With autoValidatePolls at 3, the first two polls get 403 and the third validates the
        // token and goes on to the creation token.
        if (!pending.validated && s.autoValidatePolls > 0 && ++pending.polls >= s.autoValidatePolls)
            pending.validated = true;
        if (!pending.validated)
            return failure(403, "not validated yet");
        // Made once per request token: later polls return the same value, even when it is spent,
        // and don't make it usable again.
        if (pending.creationToken.empty()) {
            pending.creationToken = randomHex(20);
            s.creationTokens.insert(pending.creationToken);
        }
        return success(pending.creationToken);
    }
    case int(RequestType::CreateAccountUsingToken): {
        if (!s.creationTokens.count(r.token))
            return failure(403, "Invalid account creation token");
        auto &domain = n.domain(host->second);
        // Errors are gathered first, so one answer can name several bad parameters.
        std::list<std::pair<std::string, std::string>> errors;
        if (!matches("^[a-z0-9+_.\\-]{1,64}$", r.username))
            errors.emplace_back("username", "invalid");
        else if (domain.users.count(r.username))
            errors.emplace_back("username", "already taken");
        if (r.password.size() < 6)
            errors.emplace_back("password", "too short");
        if (r.algorithm != "SHA-256" && r.algorithm != "MD5")
            errors.emplace_back("algorithm", "not supported");
        if (!errors.empty())
            return failure(422, "Invalid account parameters", std::move(errors));
        // Spent only once the checks have passed, so a rejected name or password can be corrected
        // with the same token.
        s.creationTokens.erase(r.token);
        domain.users[r.username] = {{}, r.password, {}};
        return success("sip:" + r.username + "@" + host->second);
    }
    case int(RequestType::SendPhoneNumberLinkingCodeBySms):
        if (!findUser(n, aor, &userName))
            return failure(404, "Account not found");
        // Stops only the sending; a code sent earlier can still be linked.
        if (!s.smsEnabled)
            return failure(422, "Phone number validation not available");
        if (!matches("^\\+?[0-9]{6,15}$", r.phone))
            return failure(400, "Invalid phone number", {{"phone", "invalid"}});
        return sendCode(s, "phone|" + aor);
    case int(RequestType::SendEmailLinkingCodeByEmail):
        if (!findUser(n, aor, &userName))
            return failure(404, "Account not found");
        if (!matches("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$", r.email))
            return failure(400, "Invalid e-mail address", {{"email", "invalid"}});
        return sendCode(s, "email|" + aor);
    case int(RequestType::LinkPhoneNumberUsingCode):
        return link(s, "phone|" + aor, r.code);
    case int(RequestType::LinkEmailUsingCode):
        return link(s, "email|" + aor, r.code);
    case int(RequestType::GetDevicesList): {
        if (!findUser(n, aor, &userName))
            return failure(404, "Account not found");
        AccountServiceResponse response;
        if (auto it = n.bindings.find(aor); it != n.bindings.end())
            for (const auto &binding : it->second)
                response.devices.push_back({deviceName(binding.contact), binding.userAgent, binding.registeredAt});
        return response;
    }
    case int(RequestType::DeleteDevice): {
        auto it = n.bindings.find(aor);
        // The end check keeps erase_if off a missing entry, so 0 covers an unknown account and an
        // unknown device alike. Names are built as in GetDevicesList, and bindings that share a
        // name go together.
        const auto removed = it == n.bindings.end() ? 0 : std::erase_if(it->second, [&](const Binding &b) {
            return deviceName(b.contact) == r.device;
        });
        if (removed == 0)
            return failure(404, "Device not found");
        // Something was removed, so the iterator points at a real entry here.
        if (it->second.empty())
            n.bindings.erase(it);
        return success();
    }
    default:
        return failure(501, "Not implemented");
    }
}

} // namespace

void SwitchboardAccountService::send(const AccountServiceRequest &request,
                                     std::function<void(const AccountServiceResponse &)> reply) {
    AccountServiceResponse response;
    {
        auto &n = *SwitchboardNetwork::instance();
        std::lock_guard lock(n.mutex);
        response = answer(n, accountService(), request);
    }
    // Runs before send returns but outside the lock, so the callback may call Switchboard methods
    // that take it.
    reply(response);
}

void SwitchboardAccountService::resetState() {
    // Also puts the counts, the SMS switch and the poll setting back to their defaults.
    accountService() = AccountServiceState();
}

AccountServiceNetwork &AccountServiceNetwork::get() {
    static SwitchboardAccountService instance;
    return instance;
}

void Switchboard::addAccountService(const std::string &host, const std::string &domain) {
    auto &n = *SwitchboardNetwork::instance();
    std::lock_guard lock(n.mutex);
    // answer lower-cases the host as well, so the two always meet. Adding a host again moves it to
    // the new domain.
    accountService().hosts[lower(host)] = lower(domain);
    n.domain(domain);
}

void Switchboard::validateAccountCreationRequestToken(const std::string &requestToken) {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    auto &tokens = accountService().requestTokens;
    // An unknown token is ignored, not created.
    if (auto it = tokens.find(requestToken); it != tokens.end())
        it->second.validated = true;
}

void Switchboard::setAccountCreationAutoValidation(int polls) {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    // A negative number counts as 0, which is off.
    accountService().autoValidatePolls = std::max(0, polls);
}

void Switchboard::setSmsValidationEnabled(bool enabled) {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    accountService().smsEnabled = enabled;
}

std::string Switchboard::getLastAccountCreationRequestToken() const {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    return accountService().lastRequestToken;
}

std::string Switchboard::getLastLinkingCode() const {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    // The newest code of either channel, used or not; empty before the first one.
    return accountService().lastCode;
}

int Switchboard::getAccountServiceRequestCount(int type) const {
    std::lock_guard lock(SwitchboardNetwork::instance()->mutex);
    const auto &counts = accountService().counts;
    // A type not requested yet has no entry and reads as 0.
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

} // namespace vorlane
