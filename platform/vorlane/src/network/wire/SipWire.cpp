/*
 * Turns bytes into SIP messages and back. Reading goes to the loaded stack after a size check,
 * while writing is done here as plain text. Every text value put into the header block passes
 * through oneLine(); the body follows unchanged.
 */
#include "network/wire/SipWire.hpp"

#include "network/wire/SipStack.hpp"

namespace vorlane::wire {

namespace {

// No value may carry a line break into the header block.
std::string oneLine(const std::string &value) {
    // Each break character becomes one space, so the length stays the same.
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        out += c == '\r' || c == '\n' ? ' ' : c;
    return out;
}

std::string withTag(const std::string &address, const std::string &tag) {
    std::string text = oneLine(address);
    // Without brackets a parameter of the URI would count as one of the header:
    // sip:a@b;transport=tcp becomes <sip:a@b;transport=tcp> before the tag follows.
    if (text.find('<') == std::string::npos)
        text = "<" + text + ">";
    return tag.empty() ? text : text + ";tag=" + oneLine(tag);
}

} // namespace

std::optional<Received> parse(const char *data, size_t size, std::string *error) {
    const auto fail = [error](const std::string &why) -> std::optional<Received> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Checked before the stack is asked for, so a bad size never loads the module and
    // SipStack::parse() can rely on the bound.
    if (size == 0 || size > size_t(kMaxMessageSize))
        return fail("size out of bounds");
    SipStack *stack = SipStack::get();
    if (!stack)
        return fail("no SIP stack: " + SipStack::error());
    return stack->parse(data, size, error);
}

std::string serialize(const SipMessage &message, const std::vector<std::string> &vias, const std::string &contact,
                      const std::string &contactParams) {
    std::string text = message.isRequest()
                           ? oneLine(message.method) + ' ' + oneLine(message.requestUri) + " SIP/2.0\r\n"
                           : "SIP/2.0 " + std::to_string(message.status) + ' ' + oneLine(message.phrase) + "\r\n";
    for (const auto &via : vias)
        text += "Via: " + oneLine(via) + "\r\n";
    // One given in the message's headers is written by the loop below instead.
    if (message.isRequest() && message.header("Max-Forwards").empty())
        text += "Max-Forwards: 70\r\n";
    text += "From: " + withTag(message.from, message.fromTag) + "\r\n";
    text += "To: " + withTag(message.to, message.toTag) + "\r\n";
    text += "Call-ID: " + oneLine(message.callId) + "\r\n";
    text += "CSeq: " + std::to_string(message.cseq) + ' ' + oneLine(message.method) + "\r\n";
    if (!contact.empty())
        text += "Contact: <" + oneLine(contact) + ">" + oneLine(contactParams) + "\r\n";
    for (const auto &[name, value] : message.headers)
        if (!name.empty())
            text += oneLine(name) + ": " + oneLine(value) + "\r\n";
    if (!message.contentType.empty())
        text += "Content-Type: " + oneLine(message.contentType) + "\r\n";
    // Counted in bytes, as a receiver on a stream finds the end of the message by it.
    text += "Content-Length: " + std::to_string(message.body.size()) + "\r\n\r\n" + message.body;
    return text;
}

std::string printable(const std::string &text, size_t max) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // Tested before each character, so an escape begun at 119 of 120 still goes in whole, to
        // 123.
        if (out.size() >= max) {
            out += "…";
            break;
        }
        // A negative char would index outside the digits; 0xe9 gives \xe9.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a literal \x0a in the text cannot pass for an
        // escaped byte.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        }
    }
    return out;
}

} // namespace vorlane::wire
