#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/media/video/VideoCodec.hpp"
#include "vorlane/CallEnums.hpp"

namespace vorlane::sdp {

// A payload type of an audio stream and the codec it names ("PCMU", "PCMA", "telephone-event", …).
struct Format {
    int payloadType = 0;
    std::string encoding;
    int clockRate = 8000;
};

// A video codec of a description and its payload type.
struct VideoFormat {
    int payloadType = 96;
    VideoCodec codec = VideoCodec::VP8;
};

// The first video stream of a peer's description that this side can take part in: the first format of its list that
// this side has (VP8, or H.264 in packetization mode 1, at 90 kHz) on a port.
struct RemoteVideo {
    std::string address;
    int port = 0;
    int payloadType = 96;
    VideoCodec codec = VideoCodec::VP8;
    // Every format of the line this side has, in the peer's order; the first is `payloadType` and `codec`.
    std::vector<VideoFormat> formats;
    MediaDirection direction = MediaDirection::SendRecv;
    std::string cryptoKey; // as for audio
    int cryptoTag = 1;
    size_t index = 0; // its place among the description's m-lines
    // As for audio: its ICE credentials (its m-line's, else the session's) and candidates, and its a=rtcp port.
    std::string iceUfrag, icePassword;
    std::vector<std::string> iceCandidates;
    int rtcpPort = 0;
};

// The audio stream a peer's description offers or accepts.
struct RemoteAudio {
    std::string origin; // the o= line: the same text again is no new offer or answer
    std::string address;
    int port = 0;
    std::vector<Format> formats; // in the peer's order of preference
    MediaDirection direction = MediaDirection::SendRecv;
    bool video = false;
    // SRTP master key and salt (30 bytes) of an AES_CM_128_HMAC_SHA1_80 crypto line; empty for plain RTP.
    std::string cryptoKey;
    int cryptoTag = 1;
    // Every m-line of the offer in order, as an answer refuses it ("video 0 RTP/AVP 96"); empty at the
    // audio stream used.
    std::vector<std::string> streams;
    std::optional<RemoteVideo> videoStream;
    // The audio's ICE credentials and candidates ("candidate:…" values, RFC 8839), at its m-line or the session's;
    // empty from a peer without ICE.
    std::string iceUfrag, icePassword;
    std::vector<std::string> iceCandidates;
    // Its a=rtcp port (RFC 3605); 0: the next one.
    int rtcpPort = 0;
};

// The one SRTP crypto suite of descriptions (RFC 4568).
inline constexpr const char *kCryptoSuite = "AES_CM_128_HMAC_SHA1_80";

// Largest description read.
inline constexpr size_t kMaxDescriptionSize = 16384;
// Whether a description may go to the parser at all: at most kMaxDescriptionSize bytes of printable ASCII lines,
// UTF-8 only in the session name and information ("s=", "i="), the fields of every m= line in their grammar.
bool readable(const std::string &text);

// Reads a peer's description with the protocol stack's parser, once `readable`; nothing, with the reason, when it is
// malformed or holds no audio stream.
std::optional<RemoteAudio> read(const std::string &text, std::string *error);

// Why an offer cannot be taken (RFC 3264: answered 488): unreadable, no audio stream, no usable address or port, or
// an audio stream on a port in no codec this side has. Empty when it can.
std::string unusableOffer(const std::string &text);

// What this side writes for its audio: an offer lists every format it can receive, an answer the
// chosen one (and telephone-events when the offer had them).
struct LocalAudio {
    std::string user;
    unsigned long long sessionId = 0;
    unsigned version = 0;
    std::string address;
    int port = 0;
    std::vector<Format> formats;
    MediaDirection direction = MediaDirection::SendRecv;
    std::string cryptoKey; // non-empty: RTP/SAVP with this master key and salt
    int cryptoTag = 1;
    // An answer's m-lines in the offer's order: refused ones as written, empty for the audio stream.
    std::vector<std::string> streams;
    // A stream over ICE: its credentials and candidates, and the default candidates' address (its own c= line)
    // and RTCP port; the m-line's port is the RTP default candidate's.
    struct Ice {
        std::string ufrag, password;
        std::vector<std::string> candidates;
        std::string address;
        int rtcpPort = 0;
    };
    // This side's video stream: after the audio in an offer, in the place of `index` of `streams` in an answer.
    struct Video {
        int port = 0;
        // An offer's formats in order of preference; an answer's one.
        std::vector<VideoFormat> formats;
        MediaDirection direction = MediaDirection::SendRecv;
        size_t index = 0;
        int rtcpPort = 0; // as the audio's
        std::optional<Ice> ice = std::nullopt;
    };
    std::optional<Video> video;
    // Where the peer sends RTCP when it is not the next port of the same address (RFC 3605); 0: there.
    int rtcpPort = 0;
    // The audio over ICE.
    std::optional<Ice> ice;
};
std::string write(const LocalAudio &audio);

// The video formats this side offers, in its order of preference: VP8, and H.264 when the system has it; with
// `names` ("VP8", "H264") not empty, only those it names.
std::vector<VideoFormat> offeredVideoFormats(const std::vector<std::string> &names = {});
// A codec's name in descriptions.
const char *videoCodecName(VideoCodec codec);

// The formats this side can send and receive, in its order of preference.
const std::vector<Format> &supportedFormats();
// The first audio codec of `offered` this side supports; nothing when none.
std::optional<Format> chooseCodec(const std::vector<Format> &offered);
// The telephone-events of `offered` at the clock rate of the chosen codec.
std::optional<Format> telephoneEvent(const std::vector<Format> &offered, int clockRate);

} // namespace vorlane::sdp
