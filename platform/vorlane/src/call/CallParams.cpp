/*
 * Copies call parameters and looks up custom headers; a missing header reads as empty text, like
 * an empty one.
 */
#include "vorlane/CallParams.hpp"

namespace vorlane {

CallParams::CallParams() = default;

std::shared_ptr<CallParams> CallParams::clone() const {
    return std::make_shared<CallParams>(*this);
}

std::string CallParams::getCustomHeader(const std::string &name) const {
    const auto it = m_headers.find(name);
    return it == m_headers.end() ? std::string() : it->second;
}

} // namespace vorlane
