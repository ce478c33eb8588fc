#pragma once

#include <QString>

// A message as one log line: control characters (line ends, terminal escapes, C1 controls, bidirectional
// embeddings, overrides and isolates) written visibly as "\n", "\r", "\t" or "\xNN"/"\uNNNN", the password of a
// URI's user information as "***", and a text longer than `bound` characters cut there with a marker naming how
// many were left out. Outside text can then neither forge lines, reorder what a reader sees, nor drive a terminal.
namespace LogText {
inline constexpr qsizetype kBound = 8192;
[[nodiscard]] QString escaped(const QString &message, qsizetype bound = kBound);
// The text with the password of every "scheme:user:password@" or "scheme://user:password@" written as "***".
[[nodiscard]] QString withoutPasswords(const QString &text);
} // namespace LogText
