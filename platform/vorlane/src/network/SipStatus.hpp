#pragma once

#include <string>

#include "vorlane/Reason.hpp"

namespace vorlane {

// The reason a final failure response stands for (487, a terminated request, stands for none).
Reason reasonForStatus(int status);
// The response that refuses a call for that reason.
int statusForReason(Reason reason);
// The standard phrase of a status code.
std::string phraseForStatus(int status);

} // namespace vorlane
