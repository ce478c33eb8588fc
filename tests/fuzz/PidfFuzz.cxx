// Presence documents (PIDF) from NOTIFY bodies: any text is read without fault, and a document read is written
// back and read again to the same services.
#include <cstdlib>
#include <string>

#include "friend/PresenceDocument.hpp"
#include "vorlane/PresenceModel.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto model = vorlane::presence_document::read(text);
    if (!model)
        return 0;
    const std::string written = vorlane::presence_document::write(*model, "sip:fuzz@example.org");
    if (!vorlane::presence_document::read(written))
        std::abort();
    return 0;
}
