#include "network/media/SessionDescription.hpp"

#include "core/Text.hpp"
#include "network/media/video/SystemCodecs.hpp"

#include <QByteArray>
#include <QHostAddress>

#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>

namespace vorlane::sdp {

namespace {

struct HomeDeleter {
    void operator()(su_home_t *home) const { su_home_unref(home); }
};

struct ParserDeleter {
    void operator()(sdp_parser_t *parser) const { sdp_parser_free(parser); }
};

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

MediaDirection directionOf(unsigned mode) {
    switch (mode) {
    case sdp_sendonly:
        return MediaDirection::SendOnly;
    case sdp_recvonly:
        return MediaDirection::RecvOnly;
    case sdp_inactive:
        return MediaDirection::Inactive;
    default:
        return MediaDirection::SendRecv;
    }
}

constexpr const char *kCryptoSuite = "AES_CM_128_HMAC_SHA1_80";
constexpr size_t kCryptoKeyLength = 30;

// "<tag> AES_CM_128_HMAC_SHA1_80 inline:<base64>[|lifetime][|mki]" to its tag and key.
bool readCrypto(const std::string &value, int *tag, std::string *key) {
    const auto first = value.find(' ');
    if (first == std::string::npos)
        return false;
    const auto second = value.find(' ', first + 1);
    const std::string suite =
        value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (suite != kCryptoSuite || second == std::string::npos)
        return false;
    std::string params = value.substr(second + 1);
    if (params.rfind("inline:", 0) != 0)
        return false;
    params = params.substr(7, params.find_first_of("| ;", 7) == std::string::npos ? std::string::npos
                                                                                  : params.find_first_of("| ;", 7) - 7);
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(params), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != qsizetype(kCryptoKeyLength))
        return false;
    *tag = std::atoi(value.substr(0, first).c_str());
    *key = decoded.decoded.toStdString();
    return true;
}

bool isAudioCodec(const Format &format) {
    return (format.clockRate == 8000 && (iequals(format.encoding, "PCMU") || iequals(format.encoding, "PCMA"))) ||
           (format.clockRate == 48000 && iequals(format.encoding, "opus"));
}

// An IPv4 or IPv6 address as its type says, or a host name (whose last label is not a number).
bool addressReadable(const sdp_connection_t &connection) {
    const QString address = QString::fromLatin1(connection.c_address);
    const QHostAddress literal(address);
    // Dotted quads only: the system's parser also takes "10.1.1" and "10.257".
    if (!literal.isNull())
        return connection.c_addrtype == sdp_addr_ip6
                   ? literal.protocol() == QAbstractSocket::IPv6Protocol
                   : literal.protocol() == QAbstractSocket::IPv4Protocol && address.count(QLatin1Char('.')) == 3;
    const QString last = address.section(QLatin1Char('.'), -1, -1, QString::SectionSkipEmpty);
    bool numeric = false;
    last.toUInt(&numeric);
    return !last.isEmpty() && !numeric && !address.contains(QLatin1Char(':'));
}

// RTP/AVP, RTP/SAVP and their feedback profiles.
bool carriesRtp(const sdp_media_t &stream) {
    return stream.m_proto == sdp_proto_rtp || stream.m_proto == sdp_proto_srtp ||
           (stream.m_proto_name && QByteArray(stream.m_proto_name).toUpper().contains("RTP/"));
}

// The m-lines of a description as an answer refuses them: the same media, port 0, the same formats.
std::vector<std::string> refusedStreams(const std::string &text) {
    std::vector<std::string> out;
    bool audioSeen = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("m=", 0) != 0)
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line.substr(2));
        std::string media, port, proto, format, formats;
        fields >> media >> port >> proto;
        while (fields >> format)
            formats += ' ' + format;
        if (media == "audio" && !audioSeen) {
            audioSeen = true;
            out.emplace_back();
            continue;
        }
        const auto safe = [](const std::string &word) {
            return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == ' ';
            });
        };
        out.push_back((safe(media) ? media : "application") + " 0 " + (safe(proto) ? proto : "RTP/AVP") +
                      (safe(formats) ? formats : std::string(" 0")));
    }
    return out;
}

// Whether an H.264 format's parameters (RFC 6184 8.1) ask for packetization mode 1, the one this side speaks.
bool nonInterleaved(const char *fmtp) {
    if (!fmtp)
        return false;
    std::istringstream parameters{std::string(fmtp)};
    std::string parameter;
    while (std::getline(parameters, parameter, ';')) {
        const auto begin = parameter.find_first_not_of(' ');
        if (begin == std::string::npos)
            continue;
        const auto equals = parameter.find('=', begin);
        if (equals != std::string::npos && iequals(parameter.substr(begin, equals - begin), "packetization-mode"))
            return parameter.substr(equals + 1) == "1";
    }
    return false;
}

// The codec of a video format this side has; nothing for another.
std::optional<VideoCodec> videoCodecOf(const sdp_rtpmap_t &map) {
    if (!map.rm_encoding || map.rm_rate != 90000)
        return std::nullopt;
    if (iequals(map.rm_encoding, "VP8"))
        return VideoCodec::VP8;
    if (iequals(map.rm_encoding, "H264") && nonInterleaved(map.rm_fmtp) && SystemCodecs::h264Version())
        return VideoCodec::H264;
    return std::nullopt;
}

// The ICE attributes of a session or of a stream, the stream's over the session's, and an a=rtcp port.
struct IceAttributes {
    std::string &ufrag, &password;
    std::vector<std::string> &candidates;
    int &rtcpPort;
};

void readIce(const sdp_attribute_t *attributes, const IceAttributes &ice) {
    bool candidates = false;
    for (const sdp_attribute_t *attribute = attributes; attribute; attribute = attribute->a_next) {
        if (!attribute->a_name || !attribute->a_value)
            continue;
        const std::string value = attribute->a_value;
        if (iequals(attribute->a_name, "ice-ufrag")) {
            ice.ufrag = value;
        } else if (iequals(attribute->a_name, "ice-pwd")) {
            ice.password = value;
        } else if (iequals(attribute->a_name, "candidate")) {
            if (!candidates)
                ice.candidates.clear();
            candidates = true;
            ice.candidates.push_back("candidate:" + value);
        } else if (iequals(attribute->a_name, "rtcp")) {
            const int port = std::atoi(value.c_str());
            if (port > 0 && port <= 65535)
                ice.rtcpPort = port;
        }
    }
}

// A stream's ICE lines at its m-line or the session's; none of them unless credentials and candidates all came.
void readStreamIce(const sdp_session_t &session, const sdp_media_t &m, const IceAttributes &ice) {
    readIce(session.sdp_attributes, ice);
    readIce(m.m_attributes, ice);
    if (ice.ufrag.empty() || ice.password.empty() || ice.candidates.empty()) {
        ice.ufrag.clear();
        ice.password.clear();
        ice.candidates.clear();
    }
}

// A video m-line this side can take part in: a format it has, on a port of a known address, over RTP or SRTP.
std::optional<RemoteVideo> readVideo(const sdp_session_t &session, const sdp_media_t &m, size_t index) {
    const sdp_connection_t *connection = m.m_connections ? m.m_connections : session.sdp_connection;
    if (!connection || !connection->c_address || m.m_port > 65535 || m.m_rejected ||
        (m.m_proto != sdp_proto_rtp && m.m_proto != sdp_proto_srtp))
        return std::nullopt;
    RemoteVideo video;
    video.address = connection->c_address;
    video.port = int(m.m_port);
    video.index = index;
    video.direction = directionOf(m.m_mode);
    for (const sdp_rtpmap_t *map = m.m_rtpmaps; map; map = map->rm_next)
        if (const auto codec = videoCodecOf(*map))
            video.formats.push_back({int(map->rm_pt), *codec});
    if (video.formats.empty())
        return std::nullopt;
    video.payloadType = video.formats.front().payloadType;
    video.codec = video.formats.front().codec;
    if (m.m_proto == sdp_proto_srtp)
        for (const sdp_attribute_t *attribute = m.m_attributes; attribute; attribute = attribute->a_next)
            if (attribute->a_name && attribute->a_value && iequals(attribute->a_name, "crypto") &&
                readCrypto(attribute->a_value, &video.cryptoTag, &video.cryptoKey))
                break;
    readStreamIce(session, m, {video.iceUfrag, video.icePassword, video.iceCandidates, video.rtcpPort});
    return video;
}

} // namespace

namespace {

// RFC 4566 token-char.
bool isTokenChar(unsigned char c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x27) || c == 0x2a || c == 0x2b || c == 0x2d || c == 0x2e ||
           (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x5e && c <= 0x7e);
}

// The fields of an m= line ("m=<media> <port>[/<count>] <proto> <fmt> ...") as RFC 4566 has them: media and
// formats tokens, the port and count digits, the transport tokens joined by single "/". The parser walks the
// formats of a transport it does not know as tokens and never ends on any other character, nor on tabs between
// them; a port field with a second "/" sends it into an endless allocation.
bool mediaLineReadable(std::string_view line) {
    int field = 0;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = std::min(line.find_first_of(" \r", start), line.size());
        if (end > start) {
            ++field;
            const std::string_view text = line.substr(start, end - start);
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
            if (slashes < 0 || (field == 2 && slashes > 1) || (field != 2 && field != 3 && slashes > 0))
                return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool readable(const std::string &text) {
    if (text.size() > kMaxDescriptionSize)
        return false;
    // A lone carriage return ends a line for the parser too.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        // Every line is <type>=<value>; the parser reads a line led by blanks as the field after them.
        if (start < end && (text[start] == ' ' || text[start] == '\t'))
            return false;
        if (text.compare(start, 2, "m=") == 0 &&
            !mediaLineReadable(std::string_view(text).substr(start + 2, end - start - 2)))
            return false;
        start = end + 1;
    }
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

std::optional<RemoteAudio> read(const std::string &text, std::string *error) {
    const auto fail = [error](const std::string &why) -> std::optional<RemoteAudio> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The parser is not given what it may loop on: other bytes in m= lines, controls, huge bodies.
    if (!readable(text))
        return fail("not a plain description");
    std::unique_ptr<su_home_t, HomeDeleter> home(static_cast<su_home_t *>(su_home_new(sizeof(su_home_t))));
    if (!home)
        return fail("out of memory");
    std::unique_ptr<sdp_parser_t, ParserDeleter> parser(sdp_parse(home.get(), text.data(), issize_t(text.size()), 0));
    if (!parser || sdp_parsing_error(parser.get()))
        return fail(parser && sdp_parsing_error(parser.get()) ? sdp_parsing_error(parser.get()) : "unreadable");
    const sdp_session_t *session = sdp_session(parser.get());
    if (!session)
        return fail("no session");
    RemoteAudio audio;
    if (const sdp_origin_t *origin = session->sdp_origin)
        audio.origin = std::to_string(origin->o_id) + ' ' + std::to_string(origin->o_version) + ' ' +
                       (origin->o_address && origin->o_address->c_address ? origin->o_address->c_address : "");
    const sdp_media_t *stream = nullptr;
    size_t index = 0;
    for (const sdp_media_t *m = session->sdp_media; m; m = m->m_next, ++index) {
        if (m->m_type == sdp_media_audio && !stream)
            stream = m;
        else if (m->m_type == sdp_media_video && m->m_port != 0) {
            audio.video = true;
            if (!audio.videoStream)
                audio.videoStream = readVideo(*session, *m, index);
        }
    }
    if (!stream)
        return fail("no audio stream");
    const sdp_connection_t *connection = stream->m_connections ? stream->m_connections : session->sdp_connection;
    if (!connection || !connection->c_address)
        return fail("no connection address");
    if (!addressReadable(*connection))
        return fail("bad connection address");
    audio.address = connection->c_address;
    if (stream->m_port > 65535)
        return fail("bad port");
    if (stream->m_port != 0 && !carriesRtp(*stream))
        return fail("audio not over RTP");
    audio.port = int(stream->m_port);
    for (const sdp_rtpmap_t *map = stream->m_rtpmaps; map; map = map->rm_next)
        audio.formats.push_back({int(map->rm_pt), map->rm_encoding ? map->rm_encoding : "", int(map->rm_rate)});
    audio.direction = stream->m_rejected ? MediaDirection::Inactive : directionOf(stream->m_mode);
    if (stream->m_proto == sdp_proto_srtp)
        for (const sdp_attribute_t *attribute = stream->m_attributes; attribute; attribute = attribute->a_next)
            if (attribute->a_name && attribute->a_value && iequals(attribute->a_name, "crypto") &&
                readCrypto(attribute->a_value, &audio.cryptoTag, &audio.cryptoKey))
                break;
    readStreamIce(*session, *stream, {audio.iceUfrag, audio.icePassword, audio.iceCandidates, audio.rtcpPort});
    audio.streams = refusedStreams(text);
    return audio;
}

std::string unusableOffer(const std::string &text) {
    std::string error;
    const auto offer = read(text, &error);
    if (!offer)
        return error;
    if (offer->port != 0 && !chooseCodec(offer->formats))
        return "no audio codec of this side";
    return {};
}

namespace {

// A stream's own c= line at its default candidate, its a=rtcp, and its ICE credentials and candidates.
void writeIce(std::ostringstream &out, const LocalAudio::Ice &ice) {
    const bool ice6 = ice.address.find(':') != std::string::npos;
    out << (ice6 ? "c=IN IP6 " : "c=IN IP4 ") << ice.address << "\r\n";
    if (ice.rtcpPort != 0)
        out << "a=rtcp:" << ice.rtcpPort << (ice6 ? " IN IP6 " : " IN IP4 ") << ice.address << "\r\n";
    out << "a=ice-ufrag:" << ice.ufrag << "\r\n"
        << "a=ice-pwd:" << ice.password << "\r\n";
    for (const auto &candidate : ice.candidates)
        out << "a=" << candidate << "\r\n";
}

} // namespace

std::string write(const LocalAudio &audio) {
    std::ostringstream out;
    // The path's family: an IPv6 address names its own (RFC 4566 5.7).
    const bool ipv6 = audio.address.find(':') != std::string::npos;
    out << "v=0\r\n"
        << "o=" << (audio.user.empty() ? "-" : audio.user) << ' ' << audio.sessionId << ' ' << audio.version
        << (ipv6 ? " IN IP6 " : " IN IP4 ") << audio.address << "\r\n"
        << "s=-\r\n"
        << (ipv6 ? "c=IN IP6 " : "c=IN IP4 ") << audio.address << "\r\n"
        << "t=0 0\r\n";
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
            out << "a=rtcp-fb:" << format.payloadType << " nack pli\r\n"
                << "a=rtcp-fb:" << format.payloadType << " ccm fir\r\n";
        }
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
    for (++stream; stream < audio.streams.size(); ++stream)
        if (!audio.streams[stream].empty())
            writeOther(stream);
    if (audio.video && audio.streams.empty())
        writeVideo();
    return out.str();
}

std::vector<VideoFormat> offeredVideoFormats(const std::vector<std::string> &names) {
    std::vector<VideoFormat> formats;
    const auto named = [&names](VideoCodec codec) {
        return names.empty() || std::any_of(names.begin(), names.end(), [codec](const std::string &name) {
                   return iequals(name, videoCodecName(codec));
               });
    };
    if (named(VideoCodec::VP8))
        formats.push_back({97, VideoCodec::VP8});
    if (named(VideoCodec::H264) && SystemCodecs::h264Version())
        formats.push_back({98, VideoCodec::H264});
    return formats;
}

const char *videoCodecName(VideoCodec codec) {
    return codec == VideoCodec::H264 ? "H264" : "VP8";
}

const std::vector<Format> &supportedFormats() {
    static const std::vector<Format> formats{{96, "opus", 48000},
                                             {0, "PCMU", 8000},
                                             {8, "PCMA", 8000},
                                             {101, "telephone-event", 8000},
                                             {102, "telephone-event", 48000}};
    return formats;
}

std::optional<Format> chooseCodec(const std::vector<Format> &offered) {
    for (const auto &format : offered)
        if (isAudioCodec(format))
            return format;
    return std::nullopt;
}

std::optional<Format> telephoneEvent(const std::vector<Format> &offered, int clockRate) {
    for (const auto &format : offered)
        if (iequals(format.encoding, "telephone-event") && format.clockRate == clockRate)
            return format;
    return std::nullopt;
}

} // namespace vorlane::sdp
