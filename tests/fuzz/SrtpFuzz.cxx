// SRTP and SRTCP packets of a call's peer: any datagram is authenticated or refused without fault, and what a
// session protects, its peer's session takes back to the same bytes.
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "network/media/RtpPacket.hpp"
#include "network/media/SrtpSession.hpp"

namespace {
const std::string kOurs(30, 'a');
const std::string kTheirs(30, 'b');
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks RTP or RTCP; the rest is the datagram.
    const bool rtcp = data[0] & 1;
    const QByteArray datagram(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    vorlane::SrtpSession receiver;
    if (!receiver.setKeys(kOurs, kTheirs))
        std::abort();
    QByteArray received = datagram;
    if (rtcp ? receiver.unprotectRtcp(received) : receiver.unprotectRtp(received))
        if (received.size() > datagram.size())
            std::abort();

    // What a session sends, the peer's session (the keys crossed) reads as it was.
    if (rtcp ? datagram.size() < 8 : !vorlane::rtp::readHeader(datagram.constData(), int(datagram.size())))
        return 0;
    vorlane::SrtpSession sender;
    if (!sender.setKeys(kTheirs, kOurs))
        std::abort();
    QByteArray sent = datagram;
    if (!(rtcp ? sender.protectRtcp(sent) : sender.protectRtp(sent)))
        return 0;
    vorlane::SrtpSession peer;
    peer.setKeys(kOurs, kTheirs);
    if (!(rtcp ? peer.unprotectRtcp(sent) : peer.unprotectRtp(sent)) || sent != datagram)
        std::abort();
    return 0;
}
