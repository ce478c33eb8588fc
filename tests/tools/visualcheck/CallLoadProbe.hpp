#pragma once

class QQuickWindow;

// The processor share of the application while one call runs with its window shown, split by the threads that
// spend it: media (the network thread with the RTP streams, the sound server's client thread, the media ticker),
// drawing (the scene graph's render thread and the software rasteriser's workers), the GUI thread and the rest;
// with the frames the call window drew. Read from /proc/self/task over a quiet period, the visual check's own
// driver resting meanwhile. With TOLVAR_PROBE_CONTINUOUS set the call window draws one frame after another, so the
// processor one frame costs (printed for every run) is read over hundreds of frames instead of one a second.
class CallLoadProbe {
public:
    // Prints one line per figure on standard output after `seconds` (and ten seconds to settle first).
    static void run(QQuickWindow *callsWindow, int seconds);
};
