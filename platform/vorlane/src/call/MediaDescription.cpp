/*
 * Turns a call's media state into session description text and back, and works out the direction
 * to offer or answer while a call is held. The longer write() appends the session's own attribute
 * lines, and a video section if there is one, to the audio part made by the shorter write(). On
 * the way in, read() collects the session fields and the video direction, while direction() finds
 * the audio direction as the first direction line in the text, so the audio section has to stay
 * ahead of the video one.
 */
#include "call/MediaDescription.hpp"

#include <array>
#include <cstdlib>
#include <sstream>

namespace vorlane::media_description {

namespace {

// Indexed by the value of MediaDirection and cast back to it when parsing, so the order must match
// the enum's: 0 is inactive and 3 is sendrecv.
constexpr std::array<const char *, 4> kDirections = {"inactive", "sendonly", "recvonly", "sendrecv"};

bool sends(MediaDirection direction) {
    return direction == MediaDirection::SendOnly || direction == MediaDirection::SendRecv;
}

bool receives(MediaDirection direction) {
    return direction == MediaDirection::RecvOnly || direction == MediaDirection::SendRecv;
}

MediaDirection from(bool send, bool receive) {
    return send ? (receive ? MediaDirection::SendRecv : MediaDirection::SendOnly)
                : (receive ? MediaDirection::RecvOnly : MediaDirection::Inactive);
}

} // namespace

std::string write(const std::string &user, unsigned version, MediaDirection direction) {
    // A value outside the table is written as sendrecv, the same default direction() uses when no
    // line names one.
    const int index = int(direction) >= 0 && int(direction) < int(kDirections.size()) ? int(direction) : 3;
    std::ostringstream out;
    out << "v=0\r\n"
        << "o=" << (user.empty() ? "-" : user) << " 1 " << version << " IN IP4 0.0.0.0\r\n"
        << "s=-\r\n"
        << "c=IN IP4 0.0.0.0\r\n"
        << "t=0 0\r\n"
        << "m=audio 0 RTP/AVP 0 8\r\n"
        << "a=" << kDirections[size_t(index)] << "\r\n";
    return out.str();
}

// Fields that are unset or empty write no line, and read() then keeps their defaults.
std::string write(const std::string &user, unsigned version, MediaDirection direction, const Session &session) {
    std::ostringstream out;
    out << write(user, version, direction);
    if (session.encryption != MediaEncryption::None)
        out << "a=x-encryption:" << int(session.encryption) << "\r\n";
    if (session.encryption != MediaEncryption::None && session.encryptionRequired)
        out << "a=x-encryption-required:1\r\n";
    if (!session.zrtpToken.empty())
        out << "a=x-zrtp-token:" << session.zrtpToken << "\r\n";
    // A server with a space or line break is left out, since a line break would begin a new line
    // of the description.
    if (!session.stunServer.empty() && session.stunServer.find_first_of("\r\n ") == std::string::npos)
        out << "a=x-stun:" << session.stunServer << "\r\n";
    if (session.video) {
        // An unknown video direction becomes inactive, unlike the audio one above, which becomes
        // sendrecv.
        const int index = int(session.videoDirection);
        out << "m=video 0 RTP/AVP 96\r\n"
            << "a=" << kDirections[size_t(index >= 0 && index < int(kDirections.size()) ? index : 0)] << "\r\n"
            << "a=x-video-enabled:" << (session.videoEnabled ? 1 : 0) << "\r\n"
            << "a=x-camera:" << (session.camera ? 1 : 0) << "\r\n"
            << "a=x-screen-sharing:" << (session.screenSharing ? 1 : 0) << "\r\n"
            << "a=x-layout:" << session.layout << "\r\n";
        if (!session.videoCodecs.empty()) {
            out << "a=x-video-codecs:";
            // Names are joined by single spaces, as in "a=x-video-codecs:VP8 H264", because read()
            // splits the list at white space.
            for (size_t i = 0; i < session.videoCodecs.size(); ++i)
                out << (i ? " " : "") << session.videoCodecs[i];
            out << "\r\n";
        }
    }
    return out.str();
}

Session read(const std::string &description) {
    Session session;
    std::istringstream in(description);
    std::string line;
    bool inVideo = false;
    // Matches a prefix at the start of the line and hands back the rest. The colon belongs to the
    // prefix: it keeps "a=x-encryption:" from matching "a=x-encryption-required:1".
    const auto value = [&line](const std::string &prefix, std::string *out) {
        if (line.rfind(prefix, 0) != 0)
            return false;
        *out = line.substr(prefix.size());
        return true;
    };
    // Lines are split at the line feed, so the carriage return of each CRLF has to be cut before
    // the exact comparisons below.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string text;
        if (line.rfind("m=", 0) == 0) {
            // Each media line switches the section, so video attributes count only below a video
            // line; session.video stays true once one was seen.
            inVideo = line.rfind("m=video", 0) == 0;
            session.video = session.video || inVideo;
        } else if (value("a=x-encryption:", &text)) {
            session.encryption = MediaEncryption(std::atoi(text.c_str()));
        } else if (value("a=x-encryption-required:", &text)) {
            session.encryptionRequired = text == "1";
        } else if (value("a=x-zrtp-token:", &text)) {
            session.zrtpToken = text;
        } else if (!inVideo && value("a=x-stun:", &text)) {
            session.stunServer = text;
        } else if (inVideo && value("a=x-video-enabled:", &text)) {
            session.videoEnabled = text == "1";
        } else if (inVideo && value("a=x-camera:", &text)) {
            session.camera = text == "1";
        } else if (inVideo && value("a=x-screen-sharing:", &text)) {
            session.screenSharing = text == "1";
        } else if (inVideo && value("a=x-layout:", &text)) {
            session.layout = std::atoi(text.c_str());
        } else if (inVideo && value("a=x-video-codecs:", &text)) {
            std::istringstream names(text);
            for (std::string name; names >> name;)
                session.videoCodecs.push_back(name);
        } else if (inVideo) {
            // Reached only inside a video section; the audio direction is left to direction().
            for (size_t i = 0; i < kDirections.size(); ++i)
                if (line == std::string("a=") + kDirections[i])
                    session.videoDirection = MediaDirection(int(i));
        }
    }
    return session;
}

MediaDirection direction(const std::string &description) {
    std::istringstream in(description);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (size_t i = 0; i < kDirections.size(); ++i)
            if (line == std::string("a=") + kDirections[i])
                return MediaDirection(int(i));
    }
    return MediaDirection::SendRecv;
}

// The answer mirrors the offer: what the peer sends, this side receives. An offered sendrecv is
// answered with sendrecv, or with sendonly while this side holds.
MediaDirection answer(MediaDirection offered, bool holding) {
    return from(receives(offered), sends(offered) && !holding);
}

bool holds(MediaDirection direction) {
    return !receives(direction);
}

// Each hold removes one half: held by the peer only gives recvonly, holding only gives sendonly,
// both give inactive.
MediaDirection offer(bool holding, bool heldByRemote) {
    return from(!heldByRemote, !holding);
}

} // namespace vorlane::media_description
