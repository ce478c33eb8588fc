/*
 * Connects the removal signal to its slot once, for the listening models derived from this base.
 */
#include "framework/base/Listener.hpp"

ListenerPrivate::ListenerPrivate() {
    // The queued call runs from the event loop of this object's thread, so emitting the signal
    // inside a listener callback does not detach the listener in the middle of that callback. The
    // slot is virtual, so the override in Listener is what runs.
    connect(this, &ListenerPrivate::removeListener, this, &ListenerPrivate::onRemoveListener, Qt::QueuedConnection);
}
