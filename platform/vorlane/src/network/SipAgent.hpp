#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vorlane/SipMessage.hpp"

namespace vorlane {

class CorePrivate;
class SipNetwork;

// The SIP side of one core: its endpoint on the network, the transactions of the requests it sends
// with their time-outs, and the handlers of the requests it receives. Runs on the core's thread:
// the endpoint only queues what the network delivers, and every handler runs inside iterate().
class SipAgent : public std::enable_shared_from_this<SipAgent> {
public:
    using MessageHandler = std::function<void(const SipMessage &)>;

    explicit SipAgent(CorePrivate &core);
    ~SipAgent();
    SipAgent(const SipAgent &) = delete;
    SipAgent &operator=(const SipAgent &) = delete;

    [[nodiscard]] const std::string &endpointId() const { return m_id; }
    [[nodiscard]] SipNetwork &network() const;
    // Makes this core reachable; again after a detach.
    void attach();
    // Leaves the network: every binding of this core goes at once, pending transactions are forgotten.
    void detach();

    // Sends a request in a new client transaction and returns its branch. A 401 or 407 to a request other than
    // REGISTER is answered once (again for a stale nonce) with the stored credentials of its From user, in a
    // new transaction with the next CSeq; `onResponse` gets the responses of the last one;
    // when no final response (for an INVITE: no response at all) came within the network's time-out,
    // `onTimeout` runs instead and later responses are dropped. Further 2xx of a forked INVITE still
    // reach `onResponse` for a while after the first.
    std::string sendRequest(SipMessage request, MessageHandler onResponse, std::function<void()> onTimeout = {});
    // Sends an ACK, or a CANCEL that reuses the branch of the request it cancels (of its authenticated repeat
    // when there is one).
    void sendInTransaction(SipMessage request, const std::string &branch);
    void sendResponse(const SipMessage &response);
    // Receives the requests of that method; a method without a handler is refused with 405. Who takes which:
    //   INVITE, ACK, CANCEL, BYE, INFO, REFER   CallEngine (call/CallEngine.cpp attach; INVITE in CallInvite.cpp)
    //   MESSAGE                                 ChatEngine (chat/ChatEngine.cpp)
    //   NOTIFY, OPTIONS                         AccountEngine (account/AccountEngine.cpp onStart)
    void setRequestHandler(const std::string &method, MessageHandler handler);
    // The answer to an OPTIONS: what this side takes.
    void answerOptions(const SipMessage &request);
    // Adds body types to what an OPTIONS answer names in Accept (the session descriptions of calls unless more).
    void addAccepted(const std::string &types) {
        if (m_accepted.find(types) == std::string::npos)
            m_accepted += ", " + types;
    }
    // The methods this side takes, for Allow: OPTIONS and those with a handler.
    [[nodiscard]] std::string allowed() const;
    // The INFO packages this side takes inside an INVITE's dialog (RFC 6086), for Recv-Info.
    static constexpr const char *kReceivedInfoPackages = "vorlane-conference";
    // Whether the peer's INVITE or answer lists that package in its Recv-Info.
    [[nodiscard]] static bool takesInfoPackage(const SipMessage &message, const std::string &package);
    // Told, on the core's thread, that the connection carrying the registrations of a domain closed.
    void setConnectionLostHandler(std::function<void(const std::string &domain)> handler) {
        m_connectionLost = std::move(handler);
    }
    // Told, on the core's thread, that the network could not listen on its port, or listens again.
    void setListeningHandler(std::function<void(bool listening, const std::string &detail)> handler) {
        m_listeningChanged = std::move(handler);
    }

    // Whether the response answers an unregistration still awaited.
    [[nodiscard]] bool answersUnregistration(const SipMessage &response) const;

    // The option tags a header of that name (Require, Supported, Unsupported) lists, in every header of it.
    [[nodiscard]] static std::vector<std::string> optionTags(const SipMessage &message, const std::string &header);
    [[nodiscard]] static std::string newTag();
    [[nodiscard]] static std::string newCallId();
    [[nodiscard]] static std::string newBranch();

private:
    class Endpoint;
    struct Transaction {
        std::string method;
        MessageHandler onResponse;
        std::function<void()> onTimeout;
        bool invite = false;
        bool provisional = false;
        bool final = false;
        SipMessage request;
        int challenges = 0;
    };
    void dispatch(const SipMessage &message);
    void onResponse(const SipMessage &response);
    void onTimer(const std::string &branch);
    // Sends the challenged request again with credentials; false when there are none to send.
    bool answerChallenge(std::string branch, const SipMessage &challenge);
    void startTimer(const std::string &branch);

    CorePrivate &m_core;
    std::string m_id;
    std::shared_ptr<Endpoint> m_endpoint;
    bool m_attached = false;
    std::map<std::string, Transaction> m_transactions; // by branch
    std::map<std::string, MessageHandler> m_handlers;  // by method
    std::function<void(const std::string &domain)> m_connectionLost;
    std::function<void(bool listening, const std::string &detail)> m_listeningChanged;
    std::string m_accepted = "application/sdp";
    std::map<std::string, std::string> m_repeats; // branch of a challenged request -> of its repeat
};

} // namespace vorlane
