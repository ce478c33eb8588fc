/*
 * Turns SDP text into the peer's audio and video and writes this side's own. An incoming text goes
 * through readable(), which checks its size, m= lines and bytes, and only then to the SIP stack's
 * parser in read(); unusableOffer() adds the codec check on top. Outgoing text is built by write()
 * from a filled LocalAudio alone, with no parser involved. The functions after it supply the
 * format lists for an offer and pick the codec and telephone-events out of the peer's formats.
 * Nothing is kept between calls but the constant format table.
 */
#include "network/media/SessionDescription.hpp"

#include "core/Text.hpp"
#include "network/media/video/SystemCodecs.hpp"
#include "network/wire/SipStack.hpp"

#include <QByteArray>
#include <QHostAddress>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>

namespace vorlane::sdp {

namespace {

const char *directionText(MediaDirection direction) {
    switch (direction) {
    case MediaDirection::Inactive:
        return "inactive";
    case MediaDirection::SendOnly:
        return "sendonly";
    case MediaDirection::RecvOnly:
        return "recvonly";
    default:
        return "sendrecv";
    }
}

// The clock rate is part of the match: PCMU at 16000 is not taken. Telephone-event is left out, so
// chooseCodec() cannot settle on a stream that carries only key presses.
bool isAudioCodec(const Format &format) {
    return (format.clockRate == 8000 && (iequals(format.encoding, "PCMU") || iequals(format.encoding, "PCMA"))) ||
           (format.clockRate == 48000 && iequals(format.encoding, "opus"));
}

} // namespace

namespace {

// RFC 4566 token-char.
bool isTokenChar(unsigned char c) {
    // The slash (0x2f) is outside these ranges, which lets mediaLineReadable() treat it as a
    // joiner between pieces.
    return c == 0x21 || (c >= 0x23 && c <= 0x27) || c == 0x2a || c == 0x2b || c == 0x2d || c == 0x2e ||
           (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x5e && c <= 0x7e);
}

// The fields of an m= line ("m=<media> <port>[/<count>] <proto> <fmt> ...") as RFC 4566 has them: media and
// formats tokens, the port and count digits, the transport tokens joined by single "/". The parser walks the
// formats of a transport it does not know as tokens and never ends on any other character, nor on tabs between
// them; a port field with a second "/" sends it into an endless allocation.
bool mediaLineReadable(std::string_view line) {
    // Counts from 1 at the first field found: 1 is the media, 2 the port, 3 the transport, 4 and
    // up the formats.
    int field = 0;
    size_t start = 0;
    while (start < line.size()) {
        // A tab is no separator here, so it ends up inside a field and both character tests refuse
        // it. Runs of spaces give empty pieces, which are skipped without being counted.
        const size_t end = std::min(line.find_first_of(" \r", start), line.size());
        if (end > start) {
            ++field;
            const std::string_view text = line.substr(start, end - start);
            // Gives the number of slashes in the field, or -1 for a forbidden character or an
            // empty piece: "5004/2" gives 1, "5004/" and "/2" give -1.
            const auto part = [&](auto allowed) {
                int slashes = 0;
                bool empty = true;
                for (const char ch : text) {
                    if (ch == '/') {
                        if (empty)
                            return -1;
                        ++slashes;
                        empty = true;
                    } else if (allowed(static_cast<unsigned char>(ch))) {
                        empty = false;
                    } else {
                        return -1;
                    }
                }
                return empty ? -1 : slashes;
            };
            const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
            const int slashes = field == 2 ? part(digit) : part(isTokenChar);
            // One slash at most in the port, any number in the transport, none elsewhere:
            // "5004/2/2" counts 2 and is refused, "RTP/AVP" as field 3 counts 1 and passes.
            if (slashes < 0 || (field == 2 && slashes > 1) || (field != 2 && field != 3 && slashes > 0))
                return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

// Two passes: the first goes line by line and checks how each begins and the m= fields, the second
// goes byte by byte. An empty text passes both and is left to the parser.
bool readable(const std::string &text) {
    if (text.size() > kMaxDescriptionSize)
        return false;
    // A lone carriage return ends a line for the parser too.
    for (size_t start = 0; start < text.size();) {
        // A CR LF pair ends two lines, the second of them empty; start equals end there, so
        // neither check below applies to it.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        // Every line is <type>=<value>; the parser reads a line led by blanks as the field after them.
        if (start < end && (text[start] == ' ' || text[start] == '\t'))
            return false;
        // A match means both characters lie before the line's end, so end - start - 2 cannot wrap
        // below zero.
        if (text.compare(start, 2, "m=") == 0 &&
            !mediaLineReadable(std::string_view(text).substr(start + 2, end - start - 2)))
            return false;
        start = end + 1;
    }
    // textLine is settled at a line's first byte and holds up to its line feed, so bytes from 0x80
    // pass on "s=" and "i=" lines only. They are not checked to be well-formed UTF-8.
    bool lineStart = true, textLine = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (lineStart)
            textLine = (c == 's' || c == 'i') && i + 1 < text.size() && text[i + 1] == '=';
        lineStart = c == '\n';
        if (c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f) || (c >= 0x80 && textLine))
            continue;
        return false;
    }
    return true;
}

// The error pointer may be null; the reason is then dropped and only the empty result tells of the
// failure.
std::optional<RemoteAudio> read(const std::string &text, std::string *error) {
    const auto fail = [error](const std::string &why) -> std::optional<RemoteAudio> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The parser is not given what it may loop on: other bytes in m= lines, controls, huge bodies.
    if (!readable(text))
        return fail("not a plain description");
    SipStack *stack = SipStack::get();
    if (!stack)
        return fail("no SIP stack: " + SipStack::error());
    // The H.264 test is handed over as a callable, so the system's codec is looked up only if the
    // stack calls it.
    return stack->readDescription(
        text, [] { return SystemCodecs::h264Version().has_value(); }, error);
}

std::string unusableOffer(const std::string &text) {
    std::string error;
    const auto offer = read(text, &error);
    if (!offer)
        return error;
    // Port 0 marks a stream not in use, so its formats are not judged. At port 5004 with
    // telephone-event alone the offer is refused; the same list at port 0 gives an empty reason.
    if (offer->port != 0 && !chooseCodec(offer->formats))
        return "no audio codec of this side";
    return {};
}

namespace {

// A stream's own c= line at its default candidate, its a=rtcp, and its ICE credentials and candidates.
void writeIce(std::ostringstream &out, const LocalAudio::Ice &ice) {
    // Only an IPv6 address holds a colon. The default candidate's family is tested on its own, as
    // it may differ from that of the session's c= line.
    const bool ice6 = ice.address.find(':') != std::string::npos;
    out << (ice6 ? "c=IN IP6 " : "c=IN IP4 ") << ice.address << "\r\n";
    if (ice.rtcpPort != 0)
        out << "a=rtcp:" << ice.rtcpPort << (ice6 ? " IN IP6 " : " IN IP4 ") << ice.address << "\r\n";
    out << "a=ice-ufrag:" << ice.ufrag << "\r\n"
        << "a=ice-pwd:" << ice.password << "\r\n";
    // Only "a=" is put in front, so each string must already begin with the attribute's name.
    for (const auto &candidate : ice.candidates)
        out << "a=" << candidate << "\r\n";
}

} // namespace

std::string write(const LocalAudio &audio) {
    std::ostringstream out;
    // The path's family: an IPv6 address names its own (RFC 4566 5.7).
    const bool ipv6 = audio.address.find(':') != std::string::npos;
    // SDP fixes the order v, o, s, c, t, and these session lines must come before the first m=
    // line. An empty user becomes "-", since the o= line cannot have a blank field.
    out << "v=0\r\n"
        << "o=" << (audio.user.empty() ? "-" : audio.user) << ' ' << audio.sessionId << ' ' << audio.version
        << (ipv6 ? " IN IP6 " : " IN IP4 ") << audio.address << "\r\n"
        << "s=-\r\n"
        << (ipv6 ? "c=IN IP6 " : "c=IN IP4 ") << audio.address << "\r\n"
        << "t=0 0\r\n";
    // Dereferences audio.video without a test, so it may run only where the video is set; both
    // places that call it check that first.
    const auto writeVideo = [&out, &audio] {
        const auto &video = *audio.video;
        out << "m=video " << video.port << (audio.cryptoKey.empty() ? " RTP/AVP" : " RTP/SAVP");
        for (const auto &format : video.formats)
            out << ' ' << format.payloadType;
        out << "\r\n";
        if (video.ice)
            writeIce(out, *video.ice);
        else if (video.rtcpPort != 0)
            out << "a=rtcp:" << video.rtcpPort << " IN IP4 " << audio.address << "\r\n";
        for (const auto &format : video.formats) {
            if (format.codec == VideoCodec::H264)
                // Constrained baseline, level 3.1: what the encoder writes.
                out << "a=rtpmap:" << format.payloadType << " H264/90000\r\n"
                    << "a=fmtp:" << format.payloadType << " profile-level-id=42e01f;packetization-mode=1\r\n";
            else
                out << "a=rtpmap:" << format.payloadType << " VP8/90000\r\n";
            // Announced for each payload type, so the peer may ask for a key frame by PLI or FIR
            // whichever format is chosen.
            out << "a=rtcp-fb:" << format.payloadType << " nack pli\r\n"
                << "a=rtcp-fb:" << format.payloadType << " ccm fir\r\n";
        }
        // The video line repeats the audio's key and tag. A 30-byte key and salt become 40 base64
        // characters, with no padding.
        if (!audio.cryptoKey.empty())
            out << "a=crypto:" << audio.cryptoTag << ' ' << kCryptoSuite
                << " inline:" << QByteArray::fromStdString(audio.cryptoKey).toBase64().toStdString() << "\r\n";
        out << "a=" << directionText(video.direction) << "\r\n";
    };
    // An answer's m-lines other than the audio: refused as the offer had them, or this side's video.
    const auto writeOther = [&](size_t index) {
        if (audio.video && audio.video->index == index)
            writeVideo();
        else
            out << "m=" << audio.streams[index] << "\r\n";
    };
    // Writes the m-lines ahead of the audio and stops at the empty entry that marks its place. An
    // accepted video's entry must therefore not be empty, or it would be taken for the audio. With
    // {"video 0 RTP/AVP 96", ""} the loop ends at 1. An offer has no entries, so the audio comes
    // first.
    size_t stream = 0;
    for (; stream < audio.streams.size() && !audio.streams[stream].empty(); ++stream)
        writeOther(stream);
    out << "m=audio " << audio.port << (audio.cryptoKey.empty() ? " RTP/AVP" : " RTP/SAVP");
    for (const auto &format : audio.formats)
        out << ' ' << format.payloadType;
    out << "\r\n";
    if (audio.ice) {
        writeIce(out, *audio.ice);
    } else if (audio.rtcpPort != 0) {
        out << "a=rtcp:" << audio.rtcpPort << " IN IP4 " << audio.address << "\r\n";
    }
    // Static payload types get their rtpmap too: "0 PCMU/8000" beside "96 opus/48000/2".
    for (const auto &format : audio.formats) {
        // Opus always names two channels (RFC 7587); the stream may still be mono.
        out << "a=rtpmap:" << format.payloadType << ' ' << format.encoding << '/' << format.clockRate
            << (iequals(format.encoding, "opus") ? "/2" : "") << "\r\n";
        if (iequals(format.encoding, "telephone-event"))
            out << "a=fmtp:" << format.payloadType << " 0-15\r\n";
        else if (iequals(format.encoding, "opus"))
            out << "a=fmtp:" << format.payloadType << " useinbandfec=1\r\n"; // it sends and takes in-band FEC
    }
    if (!audio.cryptoKey.empty())
        out << "a=crypto:" << audio.cryptoTag << ' ' << kCryptoSuite
            << " inline:" << QByteArray::fromStdString(audio.cryptoKey).toBase64().toStdString() << "\r\n";
    out << "a=ptime:20\r\n"
        << "a=" << directionText(audio.direction) << "\r\n";
    // The increment steps over the audio's own entry. Any further empty entry writes nothing, so
    // the audio m-line appears once.
    for (++stream; stream < audio.streams.size(); ++stream)
        if (!audio.streams[stream].empty())
            writeOther(stream);
    // Only an offer gets here with a video to write; in an answer it has already gone out at its
    // index.
    if (audio.video && audio.streams.empty())
        writeVideo();
    return out.str();
}

// The order is fixed, VP8 first, whatever the order of the names. A name that is neither codec
// adds nothing, so a list of unknown names gives an empty result.
std::vector<VideoFormat> offeredVideoFormats(const std::vector<std::string> &names) {
    std::vector<VideoFormat> formats;
    const auto named = [&names](VideoCodec codec) {
        return names.empty() || std::any_of(names.begin(), names.end(), [codec](const std::string &name) {
                   return iequals(name, videoCodecName(codec));
               });
    };
    // 97 and 98 keep clear of the audio's dynamic numbers 96, 101 and 102.
    if (named(VideoCodec::VP8))
        formats.push_back({97, VideoCodec::VP8});
    if (named(VideoCodec::H264) && SystemCodecs::h264Version())
        formats.push_back({98, VideoCodec::H264});
    return formats;
}

const char *videoCodecName(VideoCodec codec) {
    return codec == VideoCodec::H264 ? "H264" : "VP8";
}

// Telephone-event is listed once per clock rate because telephoneEvent() matches on it: opus at
// 48000 goes with 102, PCMU and PCMA at 8000 with 101.
const std::vector<Format> &supportedFormats() {
    static const std::vector<Format> formats{{96, "opus", 48000},
                                             {0, "PCMU", 8000},
                                             {8, "PCMA", 8000},
                                             {101, "telephone-event", 8000},
                                             {102, "telephone-event", 48000}};
    return formats;
}

// The peer's order decides, not that of supportedFormats(), and the peer's own payload type is
// returned: from {0 PCMU, 111 opus} it is 0, from {111 opus, 0 PCMU} it is 111.
std::optional<Format> chooseCodec(const std::vector<Format> &offered) {
    for (const auto &format : offered)
        if (isAudioCodec(format))
            return format;
    return std::nullopt;
}

// Events share the RTP timestamps of the audio they accompany, so one at another clock rate is
// passed over.
std::optional<Format> telephoneEvent(const std::vector<Format> &offered, int clockRate) {
    for (const auto &format : offered)
        if (iequals(format.encoding, "telephone-event") && format.clockRate == clockRate)
            return format;
    return std::nullopt;
}

} // namespace vorlane::sdp
