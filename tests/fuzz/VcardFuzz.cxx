// A card from a CardDAV server: read without a crash; what is read is written and read again to the same fields.
#include <cstdlib>
#include <string>

#include "friend/VcardCodec.hpp"

namespace {
// A value written out loses the line breaks it cannot hold.
std::string withoutBreaks(std::string value) {
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    vorlane::VcardFields fields;
    if (!vorlane::vcard_codec::read(text, fields))
        return 0;
    const std::string written = vorlane::vcard_codec::write(fields, text);
    vorlane::VcardFields again;
    if (!vorlane::vcard_codec::read(written, again))
        std::abort();
    if (withoutBreaks(again.uid) != withoutBreaks(fields.uid) || again.sipAddresses.size() != fields.sipAddresses.size() ||
        again.phoneNumbers.size() != fields.phoneNumbers.size())
        std::abort();
    (void)vorlane::vcard_codec::unescape(text);
    return 0;
}
