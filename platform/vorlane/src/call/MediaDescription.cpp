#include "call/MediaDescription.hpp"

#include <array>
#include <sstream>

namespace vorlane::media_description {

namespace {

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

MediaDirection answer(MediaDirection offered, bool holding) {
    return from(receives(offered), sends(offered) && !holding);
}

bool holds(MediaDirection direction) {
    return !receives(direction);
}

MediaDirection offer(bool holding, bool heldByRemote) {
    return from(!heldByRemote, !holding);
}

} // namespace vorlane::media_description
