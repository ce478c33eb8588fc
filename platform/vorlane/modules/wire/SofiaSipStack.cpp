/*
 * Turns the bytes of one SIP message into a wire::Received with sofia-sip's parser, and passes
 * session descriptions on to readSofiaDescription. parse first refuses a message whose mandatory
 * headers, body length or addresses do not hold, then copies out the fields with a place of their
 * own, then the remaining headers, and last refuses control characters in the header texts it
 * copied. The texts have to be copied because sofia-sip's structures go with the message when
 * parse returns. vorlane_sip_stack hands out one shared instance.
 */
#include "SofiaSipStack.hpp"

#include "SofiaSessionDescription.hpp"
#include "core/ModuleLoader.hpp"
#include "core/Text.hpp"

#include <sofia-sip/msg.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_protos.h>
#include <sofia-sip/su_uniqueid.h>
#include <sofia-sip/url.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace vorlane {

namespace {

// The stack keeps its random generator's state under a thread key made on the generator's first use, yet
// its unload handler deletes that key even when it was never made, and so deletes key 0: in the
// application GLib's (its slice allocator's), whose next use by any thread still running during exit
// aborts the process. This module uses the generator once as it is loaded, before anything else of the stack, so the
// handler deletes a key of the stack's own.
const struct StackThreadKey {
    StackThreadKey() { (void)su_random64(); }
} kStackThreadKey;

// Lets unique_ptr own the message, so each early return in parse releases it.
struct MsgDeleter {
    void operator()(msg_t *msg) const { msg_destroy(msg); }
};

// url_e returns the length the text needs, even when that exceeds the buffer. A URL of 1024 bytes
// or more therefore gives an empty string instead of a cut one, and callers read empty as failure
// or absence.
std::string urlText(const url_t *url) {
    std::array<char, 1024> buffer{};
    const auto size = url_e(buffer.data(), buffer.size(), url);
    if (size <= 0 || size_t(size) >= buffer.size())
        return {};
    return std::string(buffer.data(), size_t(size));
}

// Encodes the value alone, without the header's name. As in urlText, a text that does not fit its
// buffer comes back empty, not cut.
std::string headerValue(const msg_header_t *header) {
    std::array<char, 4096> buffer{};
    const auto size = msg_header_field_e(buffer.data(), buffer.size(), header, 0);
    if (size <= 0 || size_t(size) >= buffer.size())
        return {};
    return std::string(buffer.data(), size_t(size));
}

// With display Bob and a URL sip:bob@host this gives Bob <sip:bob@host>; a null or empty display
// gives <sip:bob@host>. An unprintable URL gives an empty string, which parse refuses.
std::string nameAddr(const char *display, const url_t *url) {
    const std::string uri = urlText(url);
    if (uri.empty())
        return {};
    return display && *display ? std::string(display) + " <" + uri + ">" : "<" + uri + ">";
}

// Headers that parse puts into fields of their own and so keeps out of the general header list.
// The comparison is exact, so the name must come in lower case.
bool handledApart(const std::string &name) {
    static const std::array kNames{"via", "from", "to", "call-id", "cseq", "contact", "content-type", "content-length"};
    for (const char *known : kNames)
        if (name == known)
            return true;
    return false;
}

// No control character in a text that reaches the engine.
bool clean(const std::string &text) {
    for (const char c : text) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
        // as below 0x20; as unsigned it passes.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return false;
    }
    return true;
}

// Accepts null and answers false, so callers need not test the pointer first.
bool sipUrl(const url_t *url) {
    return url && (url->url_type == url_sip || url->url_type == url_sips || url->url_type == url_tel);
}

} // namespace

std::optional<wire::Received> SofiaSipStack::parse(const char *data, size_t size, std::string *error) {
    const auto fail = [error](const char *why) -> std::optional<wire::Received> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The message owns everything reached through `sip` below, so `msg` has to live until the last
    // field is copied.
    std::unique_ptr<msg_t, MsgDeleter> msg(msg_make(sip_default_mclass(), 0, data, ssize_t(size)));
    if (!msg)
        return fail("not a SIP message");
    const sip_t *sip = sip_object(msg.get());
    if (!sip || (!sip->sip_request && !sip->sip_status))
        return fail("no start line");
    if (sip->sip_error)
        return fail("malformed header");
    // The code below dereferences these pointers without asking again, so a new use of another
    // header needs its own null test.
    if (!sip->sip_via || !sip->sip_via->v_branch || !sip->sip_from || !sip->sip_to || !sip->sip_call_id ||
        !sip->sip_cseq || !sip->sip_call_id->i_id || !sip->sip_cseq->cs_method_name)
        return fail("mandatory header missing");
    // The declared length must equal the bytes that came: 120 declared with 100 received is
    // refused. Without a Content-Length the body is taken as it is.
    if (sip->sip_content_length && sip->sip_payload && sip->sip_content_length->l_length != sip->sip_payload->pl_len)
        return fail("body length mismatch");
    if (sip->sip_content_length && !sip->sip_payload && sip->sip_content_length->l_length != 0)
        return fail("body truncated");

    if ((sip->sip_request && !sipUrl(sip->sip_request->rq_url)) || !sipUrl(sip->sip_from->a_url) ||
        !sipUrl(sip->sip_to->a_url))
        return fail("not a SIP address");

    wire::Received out;
    auto &m = out.message;
    if (sip->sip_request) {
        if (!sip->sip_request->rq_method_name)
            return fail("no method");
        m.method = sip->sip_request->rq_method_name;
        m.requestUri = urlText(sip->sip_request->rq_url);
        if (m.requestUri.empty())
            return fail("bad request URI");
        // A request's CSeq has to repeat its method, as INVITE with "1 INVITE"; ACK and CANCEL are
        // let through whatever method their CSeq names.
        if (m.method != sip->sip_cseq->cs_method_name && m.method != "ACK" && m.method != "CANCEL")
            return fail("CSeq method mismatch");
    } else {
        m.status = sip->sip_status->st_status;
        if (m.status < 100 || m.status > 699)
            return fail("bad status");
        m.phrase = sip->sip_status->st_phrase ? sip->sip_status->st_phrase : "";
        // A response's start line has no method, so the CSeq tells which request it answers; the
        // REGISTER step at the end relies on this.
        m.method = sip->sip_cseq->cs_method_name;
    }
    // The whole Via chain is kept in its order, while the branch, host and port below come from
    // the first entry alone.
    for (const sip_via_t *via = sip->sip_via; via; via = via->v_next)
        out.vias.push_back(headerValue(reinterpret_cast<const msg_header_t *>(via)));
    out.topBranch = sip->sip_via->v_branch;
    out.topHost = sip->sip_via->v_host ? sip->sip_via->v_host : "";
    out.topPort = sip->sip_via->v_port ? std::atoi(sip->sip_via->v_port) : 5060;
    m.from = nameAddr(sip->sip_from->a_display, sip->sip_from->a_url);
    m.fromTag = sip->sip_from->a_tag ? sip->sip_from->a_tag : "";
    m.to = nameAddr(sip->sip_to->a_display, sip->sip_to->a_url);
    m.toTag = sip->sip_to->a_tag ? sip->sip_to->a_tag : "";
    if (m.from.empty() || m.to.empty())
        return fail("bad address");
    m.callId = sip->sip_call_id->i_id;
    m.cseq = sip->sip_cseq->cs_seq;
    // Just the first Contact is copied; one whose URL cannot be printed leaves the field empty and
    // does not fail the message.
    if (sip->sip_contact)
        m.contact = urlText(sip->sip_contact->m_url);
    if (sip->sip_content_type && sip->sip_content_type->c_type) {
        m.contentType = sip->sip_content_type->c_type;
        // A text keeps its charset, which says how to read its bytes; other types stand as their name alone.
        if (lower(m.contentType).rfind("text/", 0) == 0 && sip->sip_content_type->c_params)
            for (const msg_param_t *param = sip->sip_content_type->c_params; *param; ++param)
                if (lower(std::string(*param)).rfind("charset=", 0) == 0)
                    m.contentType += std::string("; ") + *param;
    }
    // Assigned with its length, so a zero byte inside the body does not end it.
    if (sip->sip_payload && sip->sip_payload->pl_data)
        m.body.assign(sip->sip_payload->pl_data, sip->sip_payload->pl_len);

    // The chain links headers of all classes, known and unknown, which the typed fields of sip_t
    // would give only class by class. The start line, separator, payload and error entries in it
    // are no headers to pass on.
    msg_header_t **head = msg_chain_head(msg.get());
    for (const msg_header_t *h = head ? *head : nullptr; h; h = h->sh_succ) {
        const msg_hclass_t *cls = h->sh_class;
        if (!cls || cls == sip_request_class || cls == sip_status_class || cls == sip_separator_class ||
            cls == sip_payload_class || cls == sip_error_class)
            continue;
        std::string name;
        std::string value;
        // The class of an unknown header has no name to offer; the name and the value come from
        // the header itself.
        if (cls == sip_unknown_class) {
            const auto *unknown = reinterpret_cast<const msg_unknown_t *>(h);
            if (!unknown->un_name)
                continue;
            name = unknown->un_name;
            value = unknown->un_value ? unknown->un_value : "";
        } else {
            if (!cls->hc_name)
                continue;
            name = cls->hc_name;
            if (handledApart(lower(name)))
                continue;
            value = headerValue(h);
        }
        m.headers.emplace_back(name, value);
    }
    // Checked once everything is copied, so the general headers and Vias are covered too. The body
    // is left out, as line breaks belong there.
    bool readable = clean(m.requestUri) && clean(m.phrase) && clean(m.from) && clean(m.fromTag) && clean(m.to) &&
                    clean(m.toTag) && clean(m.callId) && clean(m.contact) && clean(m.contentType);
    for (const auto &via : out.vias)
        readable = readable && clean(via);
    for (const auto &[name, value] : m.headers)
        readable = readable && clean(name) && clean(value);
    if (!readable)
        return fail("control characters in a header");

    // A registrar may grant the binding's life only in the Contact.
    if (m.isResponse() && m.method == "REGISTER" && m.header("Expires").empty()) {
        // The shortest life among the Contacts wins: expires of 3600 and 600 add an Expires of
        // 600. Minus one means none was found, and then no header is added, so that a granted 0
        // stays distinct from no answer.
        long granted = -1;
        for (const sip_contact_t *contact = sip->sip_contact; contact; contact = contact->m_next)
            if (contact->m_expires) {
                const long value = std::strtol(contact->m_expires, nullptr, 10);
                if (value >= 0 && (granted < 0 || value < granted))
                    granted = value;
            }
        if (granted >= 0)
            m.headers.emplace_back("Expires", std::to_string(granted));
    }
    return out;
}

std::optional<sdp::RemoteAudio> SofiaSipStack::readDescription(const std::string &text, bool (*h264)(),
                                                               std::string *error) {
    return readSofiaDescription(text, h264, error);
}

} // namespace vorlane

// The module's entry (ModuleLoader): its stack, made once.
extern "C" __attribute__((visibility("default"))) void *vorlane_sip_stack(vorlane::ModuleLog) {
    static vorlane::SofiaSipStack stack;
    // Converted to SipStack before it becomes void, so the receiver must cast back to SipStack and
    // to no other type.
    return static_cast<vorlane::SipStack *>(&stack);
}
