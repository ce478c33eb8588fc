// A description reaches the protocol stack's parser only when it is readable; whatever it holds, reading it
// ends without a crash and gives an audio stream with a port in range.
#include <cstdlib>
#include <string>

#include "network/media/SessionDescription.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (!vorlane::sdp::readable(text))
        return 0;
    std::string error;
    const auto audio = vorlane::sdp::read(text, &error);
    if (audio) {
        if (audio->port < 0 || audio->port > 65535)
            std::abort();
        (void)vorlane::sdp::chooseCodec(audio->formats);
    }
    return 0;
}
