#pragma once

#include <QString>

// Small WAV fixtures: a 440 Hz sine of a given peak, in one of the sample formats media players read.
class WavFile {
public:
    // MuLaw: G.711 mu-law, 8 bits a sample, as telephone peers play it.
    enum class Format { Pcm8, Pcm16, Pcm24, Float32, Pcm16Extensible, MuLaw };

    // Writes the file; false when it cannot be written.
    static bool writeSine(const QString &path, int rate, int channels, int ms, double peak,
                          Format format = Format::Pcm16);
};
