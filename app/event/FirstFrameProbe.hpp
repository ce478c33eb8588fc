#pragma once

class QQuickWindow;

// Start-up measurement: with TOLVAR_FIRST_FRAME_EXIT set, the first frame a window shows prints
// "first-frame <ms since the epoch>" on the standard output and quits the application.
class FirstFrameProbe {
public:
    [[nodiscard]] static bool isRequested();
    static void attach(QQuickWindow *window);
};
