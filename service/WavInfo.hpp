#pragma once

#include <QString>
#include <QVariantMap>

// Describes a local integer-PCM WAV file: `sampleRate`, `channels`, `bits`, `formatText` and `durationMs`.
// An empty map when the file is no well-formed RIFF/WAVE file with a "fmt " chunk followed by at least
// 200 ms of sound in its "data" chunk. Reads only the headers.
[[nodiscard]] QVariantMap wavInfo(const QString &path);
