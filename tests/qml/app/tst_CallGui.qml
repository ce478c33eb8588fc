import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    name: "CallGui"

    readonly property int incomingReceived: 1
    readonly property int streamsRunning: 8
    readonly property int released: 19
    readonly property string domain: "@quickcalls.test"

    SignalSpy { id: mutedSpy; signalName: "microphoneMutedChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.calls !== null, 5000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 5000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 5000)
        compare(AppCpp.calls.currentCall, null)
        // The window would close itself a moment after the last call and would take up the next one: closed now.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    // The call shown by the visible calls window, or null.
    function shownCall() {
        const window = CallTest.callsWindow()
        return window !== null && window.visible && window.call ? window.call.core : null
    }

    function callsWindowShows(address) {
        const call = shownCall()
        return call !== null && call.remoteAddress === address && call.state !== released
    }

    function test_incomingCallAnsweredFromQml() {
        const created = CallTest.callCreatedCount
        verify(CallTest.peerCalls("alice"))
        tryCompare(AppCpp.calls, "haveCall", true, 5000)
        tryVerify(() => AppCpp.calls.currentCall !== null, 5000)
        const call = AppCpp.calls.currentCall.core
        compare(call.remoteAddress, "sip:alice" + domain)
        compare(call.remoteName, "alice")
        tryCompare(call, "state", incomingReceived, 5000)

        call.lAccept(false)
        tryCompare(call, "state", streamsRunning, 5000)
        compare(call.recordable, true)

        // The write goes to the library; the value follows its report, once.
        mutedSpy.target = call
        mutedSpy.clear()
        call.microphoneMuted = true
        compare(call.microphoneMuted, false)
        tryCompare(call, "microphoneMuted", true, 5000)
        compare(mutedSpy.count, 1)

        // An incoming current call opens no calls window.
        verify(shownCall() !== call)
        compare(CallTest.callCreatedCount, created)
    }

    function test_outgoingCallOpensTheCallsWindow() {
        const created = CallTest.callCreatedCount
        verify(CallTest.callPeer("carol"))
        tryVerify(() => AppCpp.calls.currentCall !== null
                  && AppCpp.calls.currentCall.core.remoteAddress === "sip:carol" + domain, 5000)
        tryVerify(() => callsWindowShows("sip:carol" + domain), 5000)
        tryCompare(CallTest, "callCreatedCount", created + 1, 5000)
        CallTest.peerAnswers("carol")
        tryCompare(CallTest.callsWindow().call.core, "state", streamsRunning, 5000)
    }

    function test_autoAnsweredCallOpensTheCallsWindow() {
        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => callsWindowShows("sip:alice" + domain), 5000)
        tryCompare(CallTest.callsWindow().call.core, "state", streamsRunning, 5000)
    }
}
