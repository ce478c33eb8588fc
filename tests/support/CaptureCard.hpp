#pragma once

#include <vesmira/vsm.h>

namespace vorlane {
class Core;
}

// A virtual capture card of the core's media library: a 440 Hz sine of the given peak amplitude, the core's input
// for its recorders. Call on the core's thread; an id already taken gives the card of that id.
class CaptureCard {
public:
    static VsmSndCard *add(vorlane::Core &core, const char *id = "test:mic", float amplitude = 0.5f, int rate = 16000);
};
