#pragma once

#include <memory>

namespace vorlane {

class Core;

// A button of a headset with call controls.
enum class HeadsetButton : int { Answer = 0, End = 1, Hold = 2, Resume = 3, MuteOn = 4, MuteOff = 5, Reject = 6 };

// Stands in for the HID headset: while the core's headset detection runs, a press is reported to the
// current call (else the first call) from inside the next iterate(); otherwise it is ignored.
void pressHeadsetButton(const std::shared_ptr<Core> &core, HeadsetButton button);

} // namespace vorlane
