#pragma once

#include <QString>
#include <QVariantMap>

// Describes a local PCM WAV file: `sampleRate`, `channels`, `bits`, `formatText` and `durationMs`.
// An empty map when the file is no readable RIFF/WAVE file with usable "fmt " and "data" chunks.
[[nodiscard]] QVariantMap wavInfo(const QString &path);
