#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorlane {

// One hop a request took: the endpoint (or proxy) that forwarded it and its transaction there.
// Responses retrace the hops in reverse order.
struct SipVia {
    std::string sender;
    std::string branch;
};

// A SIP request or response as it crosses the network: the start line, the headers a dialog needs
// and a text body. A response keeps the request's Call-ID, CSeq, From, To and hops.
struct SipMessage {
    // Request: the method; response: the method of the request answered (its CSeq method).
    std::string method;
    // 0 for a request, the status code for a response.
    int status = 0;
    std::string phrase;
    std::string requestUri;
    std::vector<SipVia> vias; // topmost first
    // Name-addr texts (display name and URI) and their dialog tags.
    std::string from, fromTag;
    std::string to, toTag;
    std::string callId;
    unsigned cseq = 0;
    std::string contact; // URI of the sender's device
    // Other headers, in order (Expires, Authorization, WWW-Authenticate, Event, Reason, Refer-To, …).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType;
    std::string body;

    [[nodiscard]] bool isRequest() const { return status == 0; }
    [[nodiscard]] bool isResponse() const { return status != 0; }
    // The first header of that name (case-insensitive), or empty.
    [[nodiscard]] std::string header(const std::string &name) const;
    // Replaces every header of that name by one.
    void setHeader(const std::string &name, const std::string &value);

    // A request with the start line and dialog identifiers filled in.
    static SipMessage request(const std::string &method, const std::string &requestUri);
    // A response to this request: hops, Call-ID, CSeq, From and To copied; the To tag when given.
    [[nodiscard]] SipMessage response(int status, const std::string &phrase, const std::string &toTag = {}) const;

    // The message in SIP text form, for logs and test diagnostics.
    [[nodiscard]] std::string toString() const;
    // "INVITE" for a request, "180 INVITE" for a response.
    [[nodiscard]] std::string summary() const;
};

} // namespace vorlane
