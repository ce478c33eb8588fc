#pragma once

#include <QString>
#include <string>

namespace vorlane {

// Writes a mono 16-bit PCM WAV file of one tone, or of two summed when `second` is above 0; false when it cannot be
// written.
bool writeToneFile(const QString &path, double first, double second, int milliseconds);

// The file of a DTMF tone (its two frequencies) of that length in the factory's sound folder, written on first use;
// empty for a character that is no DTMF tone, a length outside 1 ms to 10 s, or a file that cannot be written.
[[nodiscard]] std::string dtmfToneFile(char dtmf, int milliseconds);

} // namespace vorlane
