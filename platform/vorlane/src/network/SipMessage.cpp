/*
 * Holds the operations of a SIP message: finding and replacing its extra headers, making a request
 * or the response to one, and writing it out as text. Header names are compared without regard to
 * case.
 */
#include "vorlane/SipMessage.hpp"

#include "core/Text.hpp"

namespace vorlane {

// Gives the first match; an absent header and one with an empty value both come back as an empty
// string.
std::string SipMessage::header(const std::string &name) const {
    for (const auto &[key, value] : headers)
        if (iequals(key, name))
            return value;
    return {};
}

// Removes every entry of that name, so one is left, and it moves to the end of the list.
void SipMessage::setHeader(const std::string &name, const std::string &value) {
    std::erase_if(headers, [&](const auto &entry) { return iequals(entry.first, name); });
    headers.emplace_back(name, value);
}

SipMessage SipMessage::request(const std::string &method, const std::string &requestUri) {
    SipMessage message;
    message.method = method;
    message.requestUri = requestUri;
    return message;
}

// Copies what ties a response to its request. Contact, extra headers and body are left empty for
// the caller to fill.
SipMessage SipMessage::response(int code, const std::string &reasonPhrase, const std::string &tag) const {
    SipMessage message;
    message.method = method;
    message.status = code;
    message.phrase = reasonPhrase;
    message.vias = vias;
    message.from = from;
    message.fromTag = fromTag;
    message.to = to;
    // An existing To tag wins, since it identifies the dialog and must stay the same; the given
    // one serves requests outside a dialog.
    message.toTag = toTag.empty() ? tag : toTag;
    message.callId = callId;
    message.cseq = cseq;
    return message;
}

std::string SipMessage::toString() const {
    std::string text = isRequest() ? method + ' ' + requestUri + " SIP/2.0\r\n"
                                   : "SIP/2.0 " + std::to_string(status) + ' ' + phrase + "\r\n";
    for (const auto &via : vias)
        text += "Via: SIP/2.0/MEM " + via.sender + ";branch=" + via.branch + "\r\n";
    const auto withTag = [](const std::string &address, const std::string &tag) {
        return tag.empty() ? address : address + ";tag=" + tag;
    };
    text += "From: " + withTag(from, fromTag) + "\r\n";
    text += "To: " + withTag(to, toTag) + "\r\n";
    text += "Call-ID: " + callId + "\r\n";
    text += "CSeq: " + std::to_string(cseq) + ' ' + method + "\r\n";
    if (!contact.empty())
        text += "Contact: <" + contact + ">\r\n";
    for (const auto &[name, value] : headers)
        text += name + ": " + value + "\r\n";
    if (!contentType.empty())
        text += "Content-Type: " + contentType + "\r\n";
    // The length counts bytes, not characters, and the blank line that ends the headers is written
    // even for an empty body.
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return text;
}

std::string SipMessage::summary() const {
    return isRequest() ? method : std::to_string(status) + ' ' + method;
}

} // namespace vorlane
