#pragma once

#include <QString>

// A call recording as the library writes it: two cores on the switchboard (their users added to it) and a manual
// clock; alice calls bob (with video when asked), bob records `ms` milliseconds of the call into `path`, then the
// call ends.
class CallRecording {
public:
    static bool record(const QString &path, int ms, bool video);
    // The same in steps of `stepMs` of the call, at most `steps`, until the recording stops by itself; `reason` gets
    // what its failure said and `recordedMs` the call's time recorded while the file grew. False when the call or the
    // recording did not start.
    struct Steps {
        int stepMs = 1000;
        int steps = 10;
        std::string reason;
        int recordedMs = 0;
    };
    static bool recordInSteps(const QString &path, Steps &steps);
};
