/*
 * Decides for each packet whether the cipher transforms it, it passes untouched or it is refused,
 * with setKeys() installing the cipher that all four calls share.
 */
#include "network/media/SrtpSession.hpp"

#include "network/media/MediaLibrary.hpp"
#include "network/media/SrtpCipher.hpp"

namespace vorlane {

SrtpSession::SrtpSession() = default;

// Defined here because unique_ptr needs the complete SrtpCipher to delete it, and the header only
// declares that type.
SrtpSession::~SrtpSession() = default;

bool SrtpSession::setKeys(const std::string &sending, const std::string &receiving) {
    MediaLibrary *library = MediaLibrary::get();
    auto cipher = library ? library->srtpCipher(sending, receiving) : nullptr;
    // Returning before the assignment keeps an earlier cipher in use when new keys fail.
    if (!cipher)
        return false;
    m_cipher = std::move(cipher);
    return true;
}

// Without keys a packet passes unless protection is required.
bool SrtpSession::protectRtp(QByteArray &packet) {
    return m_cipher ? m_cipher->protectRtp(packet) : !m_required;
}

bool SrtpSession::protectRtcp(QByteArray &packet) {
    return m_cipher ? m_cipher->protectRtcp(packet) : !m_required;
}

bool SrtpSession::unprotectRtp(QByteArray &packet) {
    return m_cipher ? m_cipher->unprotectRtp(packet) : !m_required;
}

bool SrtpSession::unprotectRtcp(QByteArray &packet) {
    return m_cipher ? m_cipher->unprotectRtcp(packet) : !m_required;
}

} // namespace vorlane
