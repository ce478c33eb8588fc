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

    // Takes the style's 400 ms slides off a stack view: its pushes, pops and replacements end at once. Answers the
    // former transitions, for restoreSlides().
    function withoutSlides(stack) {
        const slides = {}
        for (const name of ["pushEnter", "pushExit", "popEnter", "popExit", "replaceEnter", "replaceExit"]) {
            slides[name] = stack[name]
            stack[name] = null
        }
        return slides
    }

    function restoreSlides(stack, slides) {
        for (const name in slides)
            stack[name] = slides[name]
    }

    function rendered(item, timeout) {
        if (item.Window.window)
            item.Window.window.update()
        return waitForRendering(item, timeout)
    }
}
