/*
 * Turns the text of a session description into a RemoteAudio: where the first audio stream is
 * sent, its formats, direction, SRTP key and ICE data, plus the first video stream this side can
 * take part in. Sofia's parser supplies the structure, while the m-lines for an answer are taken
 * from the raw text. Trouble with the audio stream fails the whole read with a reason; an unusable
 * video stream just leaves the video part empty. Stream values take precedence over session values
 * throughout.
 */
#include "SofiaSessionDescription.hpp"

#include "core/Text.hpp"

#include <QByteArray>
#include <QHostAddress>

#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace vorlane {

using namespace sdp;

namespace {

struct HomeDeleter {
    void operator()(su_home_t *home) const { su_home_unref(home); }
};

struct ParserDeleter {
    void operator()(sdp_parser_t *parser) const { sdp_parser_free(parser); }
};

// A mode other than the three named ones, the plain two-way mode included, counts as sending and
// receiving.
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

// Bytes after decoding, master key and salt together; in base64 that is 40 characters without
// padding.
constexpr size_t kCryptoKeyLength = 30;

// "<tag> AES_CM_128_HMAC_SHA1_80 inline:<base64>[|lifetime][|mki]" to its tag and key.
bool readCrypto(const std::string &value, int *tag, std::string *key) {
    // With tag "1" the first space is at 1 and the second at 25, so the suite is the 23 characters
    // from position 2. A line without a second space has no key and is refused.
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
    // Keeps what stands between "inline:" and the first separator. In "inline:abcd|2^20" the bar
    // is at 11, which leaves 4 characters; without a separator the rest of the line is the key.
    params = params.substr(7, params.find_first_of("| ;", 7) == std::string::npos ? std::string::npos
                                                                                  : params.find_first_of("| ;", 7) - 7);
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(params), QByteArray::AbortOnBase64DecodingErrors);
    // Tag and key are written after the last check, so a refused line leaves both untouched and
    // the caller can go on to the next crypto attribute.
    if (!decoded || decoded.decoded.size() != qsizetype(kCryptoKeyLength))
        return false;
    *tag = std::atoi(value.substr(0, first).c_str());
    *key = decoded.decoded.toStdString();
    return true;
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
    // Empty labels are skipped, so a host name with a closing dot is judged by its real last
    // label. A quad ending in 300 is no literal and gets here, where its numeric last label
    // refuses it; the colon test does the same for malformed IPv6.
    const QString last = address.section(QLatin1Char('.'), -1, -1, QString::SectionSkipEmpty);
    bool numeric = false;
    last.toUInt(&numeric);
    return !last.isEmpty() && !numeric && !address.contains(QLatin1Char(':'));
}

// RTP/AVP, RTP/SAVP and their feedback profiles.
bool carriesRtp(const sdp_media_t &stream) {
    // The name is searched too because the parser's enumeration does not cover every RTP profile;
    // "UDP/TLS/RTP/SAVPF" passes through the second test.
    return stream.m_proto == sdp_proto_rtp || stream.m_proto == sdp_proto_srtp ||
           (stream.m_proto_name && QByteArray(stream.m_proto_name).toUpper().contains("RTP/"));
}

// The m-lines of a description as an answer refuses them: the same media, port 0, the same formats.
std::vector<std::string> refusedStreams(const std::string &text) {
    // Holds one entry per m-line, in the order of the text. The first audio line gets an empty
    // string, which keeps the positions of the others right; further audio lines are refused like
    // the rest.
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
        // Remote words are repeated in the answer only if made of these characters, otherwise a
        // fixed word takes their place. The space is allowed because the formats arrive joined:
        // "m=video 5004 RTP/AVP 96 97" gives "video 0 RTP/AVP 96 97".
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
    // Without parameters, or without this one among them, the format is in mode 0 and the answer
    // is no. The first packetization-mode found decides.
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
std::optional<VideoCodec> videoCodecOf(const sdp_rtpmap_t &map, bool (*h264)()) {
    if (!map.rm_encoding || map.rm_rate != 90000)
        return std::nullopt;
    if (iequals(map.rm_encoding, "VP8"))
        return VideoCodec::VP8;
    // The caller's function is asked last, and just for an H.264 format that would otherwise fit;
    // it is called without a null check, so a real function has to be passed.
    if (iequals(map.rm_encoding, "H264") && nonInterleaved(map.rm_fmtp) && h264())
        return VideoCodec::H264;
    return std::nullopt;
}

// The ICE attributes of a session or of a stream, the stream's over the session's, and an a=rtcp port.
struct IceAttributes {
    // References into a RemoteAudio or RemoteVideo, so that one reader fills both; they must not
    // outlive that object.
    std::string &ufrag, &password;
    std::vector<std::string> &candidates;
    int &rtcpPort;
};

void readIce(const sdp_attribute_t *attributes, const IceAttributes &ice) {
    // Local to one call, so the first candidate of a new attribute list discards those from the
    // list before. Two session candidates followed by three of the stream leave three, not five.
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
            // The number may be followed by an address, which atoi ignores. Text without a number
            // gives 0 and leaves the port as it was.
            const int port = std::atoi(value.c_str());
            if (port > 0 && port <= 65535)
                ice.rtcpPort = port;
        }
    }
}

// A stream's ICE lines at its m-line or the session's; none of them unless credentials and candidates all came.
void readStreamIce(const sdp_session_t &session, const sdp_media_t &m, const IceAttributes &ice) {
    // The session has to be read first: the stream's values overwrite it, and the reverse order
    // would let the session win.
    readIce(session.sdp_attributes, ice);
    readIce(m.m_attributes, ice);
    if (ice.ufrag.empty() || ice.password.empty() || ice.candidates.empty()) {
        ice.ufrag.clear();
        ice.password.clear();
        ice.candidates.clear();
    }
}

// A video m-line this side can take part in: a format it has, on a port of a known address, over RTP or SRTP.
std::optional<RemoteVideo> readVideo(const sdp_session_t &session, const sdp_media_t &m, size_t index, bool (*h264)()) {
    // A connection line of the stream's own replaces the session's.
    const sdp_connection_t *connection = m.m_connections ? m.m_connections : session.sdp_connection;
    if (!connection || !connection->c_address || m.m_port > 65535 || m.m_rejected ||
        (m.m_proto != sdp_proto_rtp && m.m_proto != sdp_proto_srtp))
        return std::nullopt;
    RemoteVideo video;
    video.address = connection->c_address;
    video.port = int(m.m_port);
    video.index = index;
    video.direction = directionOf(m.m_mode);
    // The formats keep the order of the m-line, and the first one usable becomes the stream's
    // payload type and codec below.
    for (const sdp_rtpmap_t *map = m.m_rtpmaps; map; map = map->rm_next)
        if (const auto codec = videoCodecOf(*map, h264))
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

// The error may be null and is written on failure alone. An audio port of 0 is no failure: such a
// stream is returned with its formats.
std::optional<RemoteAudio> readSofiaDescription(const std::string &text, bool (*h264)(), std::string *error) {
    const auto fail = [error](const std::string &why) -> std::optional<RemoteAudio> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::unique_ptr<su_home_t, HomeDeleter> home(static_cast<su_home_t *>(su_home_new(sizeof(su_home_t))));
    if (!home)
        return fail("out of memory");
    // Declared after the home it allocates from, so it is freed before it. The session and all its
    // strings live in the parser, which is why results are copied into the RemoteAudio.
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
    // The index counts m-lines of every type, so a video stream's index is its place in the
    // description, not among the videos.
    const sdp_media_t *stream = nullptr;
    size_t index = 0;
    for (const sdp_media_t *m = session->sdp_media; m; m = m->m_next, ++index) {
        if (m->m_type == sdp_media_audio && !stream)
            stream = m;
        else if (m->m_type == sdp_media_video && m->m_port != 0) {
            // Set for any video line with a port, even one that readVideo turns down. A later
            // video line is tried as long as none has been accepted.
            audio.video = true;
            if (!audio.videoStream)
                audio.videoStream = readVideo(*session, *m, index, h264);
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
    // With port 0 the stream carries nothing, so its protocol does not matter.
    if (stream->m_port != 0 && !carriesRtp(*stream))
        return fail("audio not over RTP");
    audio.port = int(stream->m_port);
    for (const sdp_rtpmap_t *map = stream->m_rtpmaps; map; map = map->rm_next)
        audio.formats.push_back({int(map->rm_pt), map->rm_encoding ? map->rm_encoding : "", int(map->rm_rate)});
    // A rejected stream is inactive whatever direction its attributes give.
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

} // namespace vorlane
