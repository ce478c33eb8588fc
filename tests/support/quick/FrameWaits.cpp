/*
 * Waits for the next swapped frame of an item's window.
 */
#include "support/quick/FrameWaits.hpp"

#include "support/quick/SwappedFrames.hpp"

#include <QQuickItem>

bool FrameWaits::rendered(QQuickItem *item, int timeoutMs) {
    return item && SwappedFrames::next(item->window(), timeoutMs);
}
