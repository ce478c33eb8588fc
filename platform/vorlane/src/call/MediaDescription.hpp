#pragma once

#include <string>

#include "vorlane/CallEnums.hpp"

namespace vorlane {

// The session description an INVITE offers and its answer carries: one audio stream and its
// direction. A side that holds the call stops receiving: it offers sendonly, or inactive when the
// other side holds too.
namespace media_description {

inline constexpr const char *kContentType = "application/sdp";

std::string write(const std::string &user, unsigned version, MediaDirection direction);
// The direction the description asks for; SendRecv when it names none.
MediaDirection direction(const std::string &description);
// The direction this side offers.
MediaDirection offer(bool holding, bool heldByRemote);
// The direction this side answers to an offer.
MediaDirection answer(MediaDirection offered, bool holding);
// True when the side that sent this direction holds the call.
bool holds(MediaDirection direction);

} // namespace media_description

} // namespace vorlane
