import QtQuick
import QtTest
import SettingsTest

// A test case that waits for frames it asks for: `rendered` returns at the next frame even when nothing changed since
// the last one, where waiting for a frame alone lasts its whole time-out.
TestCase {
    id: frameTestCase

    // Activates `window` (the test's window when none is given) and waits for it: keyboard focus reaches the items of
    // the active window only. A window of the application activated so keeps the typed keys while it stays shown.
    function activateWindow(window) {
        const target = window ?? frameTestCase.Window.window
        verify(TypedKeys.activate(target, 15000), "the window is active")
    }

    // Qt Quick Test sends typed keys to the focus window, which a window of the application that showed or activated
    // itself meanwhile (its main window once the core started, a notification, the calls window) may have taken:
    // before each key the window the test types into gets the activation back (TypedKeys). Otherwise as TestCase's.
    function keyPress(key, modifiers, delay) {
        if (!TypedKeys.prepare(frameTestCase, 15000))
            qtest_fail("the window the keys are typed into did not become active", 2)
        if (modifiers === undefined)
            modifiers = Qt.NoModifier
        if (delay == undefined)
            delay = -1
        if (typeof (key) == "string" && key.length == 1) {
            if (!qtest_events.keyPressChar(key, modifiers, delay))
                qtest_fail("window not shown", 2)
        } else if (!qtest_events.keyPress(key, modifiers, delay)) {
            qtest_fail("window not shown", 2)
        }
    }

    function keyRelease(key, modifiers, delay) {
        if (!TypedKeys.prepare(frameTestCase, 15000))
            qtest_fail("the window the keys are typed into did not become active", 2)
        if (modifiers === undefined)
            modifiers = Qt.NoModifier
        if (delay == undefined)
            delay = -1
        if (typeof (key) == "string" && key.length == 1) {
            if (!qtest_events.keyReleaseChar(key, modifiers, delay))
                qtest_fail("window not shown", 2)
        } else if (!qtest_events.keyRelease(key, modifiers, delay)) {
            qtest_fail("window not shown", 2)
        }
    }

    function keyClick(key, modifiers, delay) {
        if (!TypedKeys.prepare(frameTestCase, 15000))
            qtest_fail("the window the keys are typed into did not become active", 2)
        if (modifiers === undefined)
            modifiers = Qt.NoModifier
        if (delay == undefined)
            delay = -1
        if (typeof (key) == "string" && key.length == 1) {
            if (!qtest_events.keyClickChar(key, modifiers, delay))
                qtest_fail("window not shown", 2)
        } else if (!qtest_events.keyClick(key, modifiers, delay)) {
            qtest_fail("window not shown", 2)
        }
    }

    function keySequence(keySequence) {
        if (!TypedKeys.prepare(frameTestCase, 15000))
            qtest_fail("the window the keys are typed into did not become active", 2)
        if (!qtest_events.keySequence(keySequence))
            qtest_fail("window not shown", 2)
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
