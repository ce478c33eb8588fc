#pragma once

#include <QString>

class QQuickWindow;

// Where a run's time goes: with TOLVAR_VISUALCHECK_TIMING set, each mark prints the milliseconds since the run began,
// the process's processor time, the frames every window of the application drew and the window pictures grabbed so far.
namespace Timeline {
// Starts the clock; the frames of the windows are counted from the first mark made with an application object.
void start(const QString &run);
// Prints one line for `phase`; nothing unless timing was asked for.
void mark(const char *phase);
// Counts a grab of a window's picture.
void grabbed();
} // namespace Timeline
