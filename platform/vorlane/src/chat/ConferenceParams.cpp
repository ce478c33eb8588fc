#include "vorlane/ConferenceParams.hpp"

#include "vorlane/ChatParams.hpp"

namespace vorlane {

ConferenceParams::ConferenceParams()
    : m_chatParams(std::make_shared<ChatParams>()) {}
ConferenceParams::~ConferenceParams() = default;

void ConferenceParams::enableChat(bool enable) {
    m_chat = enable;
}

} // namespace vorlane
