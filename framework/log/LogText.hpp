#pragma once

#include <QString>

// A message as one log line: control characters (line ends, terminal escapes, C1 controls) written visibly as
// "\n", "\r", "\t" or "\xNN"/"\uNNNN", and a text longer than `bound` characters cut there with a marker naming
// how many were left out. Outside text can then neither forge lines nor drive a terminal.
namespace LogText {
inline constexpr qsizetype kBound = 8192;
[[nodiscard]] QString escaped(const QString &message, qsizetype bound = kBound);
} // namespace LogText
