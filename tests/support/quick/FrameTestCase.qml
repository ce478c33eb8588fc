import QtQuick
import QtTest

// A test case that waits for frames it asks for: `rendered` returns at the next frame even when nothing changed since
// the last one, where waiting for a frame alone lasts its whole time-out.
TestCase {
    id: frameTestCase

    // Activates the test's window and waits for it: keyboard focus reaches the items of the active window only, and a
    // window the application showed meanwhile (its main window, once the core started) may have taken the activation.
    function activateWindow() {
        const window = frameTestCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
    }

    // Takes the style's 400 ms slides off a stack view: its pushes, pops and replacements end at once.
    function withoutSlides(stack) {
        for (const name of ["pushEnter", "pushExit", "popEnter", "popExit", "replaceEnter", "replaceExit"])
            stack[name] = null
        return stack
    }

    function rendered(item, timeout) {
        if (item.Window.window)
            item.Window.window.update()
        return waitForRendering(item, timeout)
    }
}
