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
        typedKey("keyPress", key, modifiers, delay)
    }

    function keyRelease(key, modifiers, delay) {
        typedKey("keyRelease", key, modifiers, delay)
    }

    function keyClick(key, modifiers, delay) {
        typedKey("keyClick", key, modifiers, delay)
    }

    // One of the key functions above (`kind`): a character goes through its "Char" form, as in TestCase.
    function typedKey(kind, key, modifiers, delay) {
        if (!TypedKeys.prepare(frameTestCase, 15000))
            qtest_fail("the window the keys are typed into did not become active", 3)
        const character = typeof (key) == "string" && key.length == 1
        if (!qtest_events[character ? kind + "Char" : kind](key, modifiers ?? Qt.NoModifier, delay ?? -1))
            qtest_fail("window not shown", 3)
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

    // A frame of the item's window, asked for and waited for (FrameWaits: waitForRendering is not safe with the
    // threaded render loop).
    function rendered(item, timeout) {
        verify(item, "rendered() needs an item")
        return FrameWaits.rendered(item, timeout ?? 5000)
    }
}
