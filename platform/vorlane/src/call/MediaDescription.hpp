#pragma once

#include <string>
#include <vector>

#include "vorlane/CallEnums.hpp"
#include "vorlane/Enums.hpp"

namespace vorlane {

// The session description an INVITE offers and its answer carries: one audio stream and its
// direction. A side that holds the call stops receiving: it offers sendonly, or inactive when the
// other side holds too.
namespace media_description {

inline constexpr const char *kContentType = "application/sdp";

// What a description says besides the audio direction: the video stream as its sender sees it, the
// encryption it offers or accepted, and the sender's short authentication token.
struct Session {
    bool video = false; // a video stream is described
    bool videoEnabled = false;
    MediaDirection videoDirection = MediaDirection::Inactive;
    bool camera = true;
    bool screenSharing = false;
    int layout = 1;
    // Video codecs by name ("VP8", "H264"): from the core, those it has switched on, in its order; from the network,
    // those of the peer's description this side can take, in the peer's order. Empty: no list given.
    std::vector<std::string> videoCodecs;
    MediaEncryption encryption = MediaEncryption::None;
    // From the core: it takes no answer without that encryption, so no media may flow before one with it.
    bool encryptionRequired = false;
    std::string zrtpToken;
    // From the core, the NAT policy of the call's account: the STUN server ("host" or "host:port") whose view of
    // the media's ports the description offers; empty: none.
    std::string stunServer;
};

std::string write(const std::string &user, unsigned version, MediaDirection direction);
std::string write(const std::string &user, unsigned version, MediaDirection direction, const Session &session);
Session read(const std::string &description);
// The direction the description asks for; SendRecv when it names none.
MediaDirection direction(const std::string &description);
// The direction this side offers.
MediaDirection offer(bool holding, bool heldByRemote);
// The direction this side answers to an offer.
MediaDirection answer(MediaDirection offered, bool holding);
// True when the side that sent this direction holds the call.
bool holds(MediaDirection direction);

} // namespace media_description

} // namespace vorlane
