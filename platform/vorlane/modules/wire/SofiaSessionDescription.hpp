#pragma once

#include "network/media/SessionDescription.hpp"

#include <optional>
#include <string>

namespace vorlane {

// A peer's description read by sofia-sip's parser, the text already sdp::readable; `h264` tells whether this side
// has H.264, asked only when an H.264 format is offered.
std::optional<sdp::RemoteAudio> readSofiaDescription(const std::string &text, bool (*h264)(), std::string *error);

} // namespace vorlane
