import QtQuick
import QtTest

// A test case that waits for frames it asks for: `rendered` returns at the next frame even when nothing changed since
// the last one, where waiting for a frame alone lasts its whole time-out.
TestCase {
    function rendered(item, timeout) {
        if (item.Window.window)
            item.Window.window.update()
        return waitForRendering(item, timeout)
    }
}
