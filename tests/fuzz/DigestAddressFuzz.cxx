// Authentication headers and SIP addresses from the network: parsed without a crash; an answer to any
// parsed challenge is built, and an address that parses prints as text that parses again.
#include <cstdlib>
#include <string>

#include "network/Digest.hpp"
#include "vorlane/Address.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto credentials = vorlane::digest::parse(text);
    const auto challenge = vorlane::digest::Challenge::from(credentials);
    if (credentials.scheme == "Digest")
        (void)vorlane::digest::answer(challenge, "user", std::string(32, 'a'), "INVITE", "sip:a@b", 1);
    (void)vorlane::digest::quoted("nonce", text);
    if (const auto address = vorlane::Address::parse(text)) {
        const std::string printed = address->asString();
        if (!vorlane::Address::parse(printed))
            std::abort();
    }
    return 0;
}
