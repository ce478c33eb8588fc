#pragma once

#include <QString>

// A call recording as the library writes it: two cores on the switchboard (their users added to it) and a manual
// clock; alice calls bob (with video when asked), bob records `ms` milliseconds of the call into `path`, then the
// call ends.
class CallRecording {
public:
    static bool record(const QString &path, int ms, bool video);
};
