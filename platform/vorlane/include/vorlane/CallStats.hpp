#pragma once

#include <cstdint>
#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

// Statistics of one stream of a call at one moment.
class CallStats {
public:
    explicit CallStats(StreamType type)
        : m_type(type) {}

    [[nodiscard]] StreamType getType() const { return m_type; }
    // kbit/s.
    [[nodiscard]] float getUploadBandwidth() const { return m_upload; }
    [[nodiscard]] float getDownloadBandwidth() const { return m_download; }
    // Percent.
    [[nodiscard]] float getSenderLossRate() const { return m_senderLoss; }
    [[nodiscard]] float getReceiverLossRate() const { return m_receiverLoss; }
    [[nodiscard]] float getJitterBufferSizeMs() const { return m_jitter; }
    // RTP packets of the stream and the interarrival jitter of those received (ms); zero where no
    // real media flows.
    [[nodiscard]] std::uint64_t getSentPackets() const { return m_sentPackets; }
    [[nodiscard]] std::uint64_t getReceivedPackets() const { return m_receivedPackets; }
    [[nodiscard]] std::uint64_t getLostPackets() const { return m_lostPackets; }
    [[nodiscard]] float getInterarrivalJitterMs() const { return m_interarrivalJitter; }
    // The round trip to the peer from its RTCP reports (ms); negative until one came.
    [[nodiscard]] float getRoundTripDelayMs() const { return m_roundTrip; }
    // ZRTP algorithms, on the audio statistics of a ZRTP call; empty otherwise.
    [[nodiscard]] std::string getZrtpCipherAlgo() const { return m_zrtpCipher; }
    [[nodiscard]] std::string getZrtpKeyAgreementAlgo() const { return m_zrtpKeyAgreement; }
    [[nodiscard]] std::string getZrtpHashAlgo() const { return m_zrtpHash; }
    [[nodiscard]] std::string getZrtpAuthTagAlgo() const { return m_zrtpAuthTag; }
    [[nodiscard]] std::string getZrtpSasAlgo() const { return m_zrtpSas; }
    [[nodiscard]] bool isZrtpKeyAgreementAlgoPostQuantum() const { return m_postQuantum; }

    void setBandwidths(float upload, float download) {
        m_upload = upload;
        m_download = download;
    }
    void setLossRates(float sender, float receiver) {
        m_senderLoss = sender;
        m_receiverLoss = receiver;
    }
    void setJitterBufferSizeMs(float ms) { m_jitter = ms; }
    void setRoundTripDelayMs(float ms) { m_roundTrip = ms; }
    void setPackets(std::uint64_t sent, std::uint64_t received, std::uint64_t lost, float jitterMs) {
        m_sentPackets = sent;
        m_receivedPackets = received;
        m_lostPackets = lost;
        m_interarrivalJitter = jitterMs;
    }
    void setZrtpAlgorithms(std::string cipher, std::string keyAgreement, std::string hash, std::string authTag,
                           std::string sas, bool postQuantum) {
        m_zrtpCipher = std::move(cipher);
        m_zrtpKeyAgreement = std::move(keyAgreement);
        m_zrtpHash = std::move(hash);
        m_zrtpAuthTag = std::move(authTag);
        m_zrtpSas = std::move(sas);
        m_postQuantum = postQuantum;
    }

private:
    StreamType m_type;
    float m_upload = 0, m_download = 0, m_senderLoss = 0, m_receiverLoss = 0, m_jitter = 0;
    std::string m_zrtpCipher, m_zrtpKeyAgreement, m_zrtpHash, m_zrtpAuthTag, m_zrtpSas;
    bool m_postQuantum = false;
    std::uint64_t m_sentPackets = 0, m_receivedPackets = 0, m_lostPackets = 0;
    float m_interarrivalJitter = 0;
    float m_roundTrip = -1;
};

} // namespace vorlane
