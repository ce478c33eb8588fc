#include "OpusCodec.hpp"

#include <opus.h>

namespace vorlane {

namespace {

// The encoder's low tier: wideband speech with a single quantiser state and shorter analyses, for under half the
// processor time of its middle setting (5) and a quarter of its default (10); a call end's whole share of a core
// falls by about a fifth.
constexpr int kOpusComplexity = 1;
// The loss the encoder prepares its forward error correction for, and the bitrate it needs to carry it in wideband:
// below about 20 kbit/s the encoder leaves the correction out.
constexpr int kOpusExpectedLossPercent = 10;
constexpr int kOpusBitrate = 24000;

} // namespace

OpusCodec::OpusCodec(int rate) {
    int error = 0;
    m_encoder = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK)
        m_encoder = nullptr;
    if (m_encoder) {
        opus_encoder_ctl(m_encoder, OPUS_SET_COMPLEXITY(kOpusComplexity));
        // Each packet carries a coarse copy of the frame before it, for a receiver that lost that one.
        opus_encoder_ctl(m_encoder, OPUS_SET_INBAND_FEC(1));
        opus_encoder_ctl(m_encoder, OPUS_SET_PACKET_LOSS_PERC(kOpusExpectedLossPercent));
        opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(kOpusBitrate));
    }
    m_decoder = opus_decoder_create(rate, 1, &error);
    if (error != OPUS_OK)
        m_decoder = nullptr;
}

OpusCodec::~OpusCodec() {
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
    if (m_decoder)
        opus_decoder_destroy(m_decoder);
}

int OpusCodec::encode(const std::int16_t *samples, int count, unsigned char *packet, int room) {
    return m_encoder ? opus_encode(m_encoder, samples, count, packet, room) : -1;
}

int OpusCodec::decode(const unsigned char *packet, int size, std::int16_t *samples, int room, bool recover) {
    return m_decoder ? opus_decode(m_decoder, packet, packet ? size : 0, samples, room, recover ? 1 : 0) : -1;
}

int OpusCodec::packetSamples(const unsigned char *packet, int size, int rate) const {
    return opus_packet_get_nb_samples(packet, size, rate);
}

} // namespace vorlane
