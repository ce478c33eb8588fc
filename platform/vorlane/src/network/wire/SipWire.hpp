#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlane/SipMessage.hpp"

namespace vorlane::wire {

// What a datagram or stream frame carried, read by the protocol stack's parser. `message.vias` stays
// empty: the transport decides what the hops stand for; `vias` keeps the received Via values.
struct Received {
    SipMessage message;
    std::vector<std::string> vias; // topmost first, as values ("SIP/2.0/UDP host:port;branch=…")
    std::string topBranch;
    std::string topHost;
    int topPort = 0;
};

// Largest message accepted or sent.
inline constexpr int kMaxMessageSize = 65000;

// Parses one SIP message. Returns nothing, with the reason in `error`, for anything that is not a
// well-formed request or response carrying Via, From, To, Call-ID and CSeq.
std::optional<Received> parse(const char *data, size_t size, std::string *error);

// The message in its wire form with those Via values (topmost first) and that Contact URI, followed by
// `contactParams` (";name=value…") when given. Header values lose any line break so that no value can start a
// header of its own.
std::string serialize(const SipMessage &message, const std::vector<std::string> &vias, const std::string &contact,
                      const std::string &contactParams = {});

// Text from the network made safe for a log line: printable ASCII kept, the rest as \xNN, at most `max`.
std::string printable(const std::string &text, size_t max = 120);

} // namespace vorlane::wire
