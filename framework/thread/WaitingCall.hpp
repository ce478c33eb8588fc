#pragma once

#include <functional>

class QObject;

// Runs `step` in the thread of `context`: at once when that is the calling thread (or there is no context),
// otherwise posted there while the calling thread keeps processing its own events until the step has run.
void runInThreadAndWait(QObject *context, const std::function<void()> &step);
