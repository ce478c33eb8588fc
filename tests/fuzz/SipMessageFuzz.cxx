// Any datagram is parsed or refused without a crash, and its log form holds printable text alone.
#include <cstdlib>
#include <string>
#include <string_view>

#include "network/wire/SipWire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string error;
    const auto received = vorlane::wire::parse(reinterpret_cast<const char *>(data), size, &error);
    std::string logged = vorlane::wire::printable(std::string(reinterpret_cast<const char *>(data), size));
    // A cut text ends with an ellipsis; the rest is printable ASCII.
    if (logged.ends_with("…"))
        logged.resize(logged.size() - std::string("…").size());
    for (const char c : logged)
        if (c < 0x20 || c > 0x7e)
            std::abort();
    if (!received)
        return 0;
    // Written out again (with our own Contact), no value can start a line of its own: every line of the head
    // ends in CRLF, and each after the start line is a header.
    const std::string wire = vorlane::wire::serialize(received->message, received->vias, "sip:me@127.0.0.1:5060");
    const size_t headEnd = wire.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        std::abort();
    for (size_t start = 0, line = 0; start < headEnd; ++line) {
        const size_t end = wire.find("\r\n", start);
        const std::string_view text(wire.data() + start, end - start);
        if (text.find_first_of("\r\n") != std::string_view::npos || (line > 0 && text.find(':') == std::string_view::npos))
            std::abort();
        start = end + 2;
    }
    return 0;
}
