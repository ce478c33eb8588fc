#pragma once

#include "network/wire/SipStack.hpp"

namespace vorlane {

// SIP messages and session descriptions read by sofia-sip's parsers.
class SofiaSipStack final : public SipStack {
public:
    std::optional<wire::Received> parse(const char *data, size_t size, std::string *error) override;
    std::optional<sdp::RemoteAudio> readDescription(const std::string &text, bool (*h264)(),
                                                    std::string *error) override;
};

} // namespace vorlane
