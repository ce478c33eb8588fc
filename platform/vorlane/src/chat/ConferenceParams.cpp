/*
 * Holds conference settings together with a chat settings object of their own.
 */
#include "vorlane/ConferenceParams.hpp"

#include "vorlane/ChatParams.hpp"

namespace vorlane {

ConferenceParams::ConferenceParams()
    : m_chatParams(std::make_shared<ChatParams>()) {}
ConferenceParams::~ConferenceParams() = default;

std::shared_ptr<ConferenceParams> ConferenceParams::clone() const {
    auto copy = std::make_shared<ConferenceParams>(*this);
    // The clone gets its own chat settings, so changing them does not affect the original; null
    // stays null.
    copy->m_chatParams = m_chatParams ? std::make_shared<ChatParams>(*m_chatParams) : nullptr;
    return copy;
}

void ConferenceParams::enableChat(bool enable) {
    m_chat = enable;
}

} // namespace vorlane
