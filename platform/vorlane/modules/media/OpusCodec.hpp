#pragma once

#include "network/media/SpeechCodec.hpp"

struct OpusDecoder;
struct OpusEncoder;

namespace vorlane {

// Opus for speech: a VoIP encoder at low complexity with in-band forward error correction, and its decoder.
class OpusCodec final : public SpeechCodec {
public:
    explicit OpusCodec(int rate);
    ~OpusCodec() override;

    int encode(const std::int16_t *samples, int count, unsigned char *packet, int room) override;
    int decode(const unsigned char *packet, int size, std::int16_t *samples, int room, bool recover) override;
    [[nodiscard]] int packetSamples(const unsigned char *packet, int size, int rate) const override;

private:
    OpusEncoder *m_encoder = nullptr;
    OpusDecoder *m_decoder = nullptr;
};

} // namespace vorlane
