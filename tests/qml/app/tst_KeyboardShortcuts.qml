import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// Ctrl+Shift+A and Ctrl+Shift+D pressed in the main window, against calls of stand-in peers.
TestCase {
    name: "KeyboardShortcuts"

    readonly property int incomingReceived: 1
    readonly property int streamsRunning: 8
    readonly property int released: 19
    // vorlane::Reason::Declined: the caller's call object reads it as "User declined the call".
    readonly property int declinedReason: 3
    readonly property string domain: "@quickcalls.test"
    readonly property int shortcutModifiers: Qt.ControlModifier | Qt.ShiftModifier

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.calls !== null, 5000)
        verify(CallTest.signIn())
        verify(KeyTest.mainWindow() !== null)
    }

    function cleanup() {
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 5000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 5000)
        // The window would close itself a moment after the last call and would take up the next one: closed now.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    function press(key) {
        verify(KeyTest.click(KeyTest.mainWindow(), key, shortcutModifiers))
    }

    // The list's model functions, which its QML type description leaves out.
    function untyped(object) {
        return object
    }

    function callAt(row) {
        const calls = untyped(AppCpp.calls)
        const handle = calls.data(calls.index(row, 0), 0)
        return handle ? handle.core : null
    }

    function ringingFrom(user) {
        verify(CallTest.peerCalls(user))
        let call = null
        tryVerify(() => {
            for (let row = 0; row < AppCpp.calls.count; ++row) {
                const candidate = callAt(row)
                if (candidate && candidate.remoteAddress === "sip:" + user + domain
                        && candidate.state === incomingReceived) {
                    call = candidate
                    return true
                }
            }
            return false
        }, 5000)
        return call
    }

    // The call shown by the visible calls window, or null.
    function shownCall() {
        const window = CallTest.callsWindow()
        return window !== null && window.visible && window.call ? window.call.core : null
    }

    function test_withoutRingingCallNothingHappens() {
        const shown = shownCall()
        press(Qt.Key_A)
        press(Qt.Key_D)
        compare(AppCpp.calls.haveCall, false)
        compare(shownCall(), shown)
    }

    function test_acceptOpensTheCallsWindow() {
        const call = ringingFrom("alice")
        press(Qt.Key_A)
        tryVerify(() => shownCall() !== null && shownCall().remoteAddress === "sip:alice" + domain, 5000)
        tryCompare(call, "state", streamsRunning, 5000)
        tryCompare(CallTest.callsWindow().call.core, "state", streamsRunning, 5000)
        compare(CallTest.peerCallState("alice"), streamsRunning)
    }

    function test_declineLeavesTheCallsWindowAlone() {
        const window = CallTest.callsWindow()
        const visible = window !== null && window.visible
        const call = ringingFrom("carol")
        press(Qt.Key_D)
        tryCompare(AppCpp.calls, "haveCall", false, 5000)
        tryVerify(() => CallTest.peerCallReason("carol") === declinedReason, 5000)
        compare(CallTest.callsWindow(), window)
        compare(window !== null && window.visible, visible)
        verify(shownCall() === null || shownCall().remoteAddress !== "sip:carol" + domain)
    }

    function test_firstOfTwoRingingCallsIsAnswered() {
        const first = ringingFrom("alice")
        const second = ringingFrom("carol")
        compare(callAt(0), first)
        press(Qt.Key_A)
        tryCompare(first, "state", streamsRunning, 5000)
        compare(second.state, incomingReceived)
    }
}
