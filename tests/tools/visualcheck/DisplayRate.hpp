#pragma once

// The refresh rate of the check's own X server (Xvfb). Qt Quick steps its animations and the frames they ask for at
// the screen's rate; a check waits for an animation's end and takes its picture then, so frames between its start
// and its end draw nothing a picture shows. At a lower rate an animation ends at the same time and in the same
// state, over fewer frames.
namespace DisplayRate {
// The rate the checks run at, unless TOLVAR_VISUALCHECK_REFRESH names another: by default the display is left as
// it is (0). At 30 an animation draws half its frames, but under load some call checks then meet a QML warning of
// the avatar's connection to its call now and then.
constexpr int kRate = 0;
// Before the application connects: sets the display's mode to its size at `rate` frames a second. Only a display
// of the test launcher's own Xvfb is changed (its single output "screen"); false, and the display left alone,
// otherwise.
bool lower(int rate);
// The rate asked for: TOLVAR_VISUALCHECK_REFRESH, or kRate.
int wanted();
} // namespace DisplayRate
