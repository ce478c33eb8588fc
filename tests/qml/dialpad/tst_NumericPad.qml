import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

PromptTestCase {
    id: testCase
    name: "NumericPad"
    width: 500
    height: 500
    visible: true
    when: windowShown

    readonly property int streamsRunning: 8

    // Keys the pad leaves unaccepted reach its parent.
    FocusScope {
        id: host

        property var passed: []

        anchors.fill: parent
        focus: true
        Keys.onPressed: event => passed.push(event.key)

        NumericPad {
            id: pad
            x: 20
            y: 20
            focus: true
        }
    }

    SignalSpy { id: pressedSpy; target: pad; signalName: "buttonPressed" }
    SignalSpy { id: launchSpy; target: pad; signalName: "launchCall" }
    SignalSpy { id: wipeSpy; target: pad; signalName: "wipe" }

    function init() {
        // The calls window of a call test may have taken the activation.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        tryVerify(() => shadows() === "", 5000)
        pad.currentCall = undefined
        pad.lastRowVisible = true
        pad.forceActiveFocus()
        host.passed = []
        pressedSpy.clear()
        launchSpy.clear()
        wipeSpy.clear()
    }

    function pressedTexts() {
        return pressedSpy.signalArguments.map(args => args[0]).join("")
    }

    function key(position) {
        return findChild(pad, "numPadGrid").getButtonAt(position)
    }

    function shadows() {
        let shown = ""
        for (let position = 0; position < 12; ++position)
            if (key(position).shadowEnabled)
                shown += key(position).text || key(position).pressText
        return shown
    }

    function test_keyEvents_data() {
        return [
            { tag: "keypad digit", key: Qt.Key_7, modifiers: Qt.KeypadModifier, pressed: "7", shadow: "7" },
            { tag: "keypad zero is 0, not +", key: Qt.Key_0, modifiers: Qt.KeypadModifier, pressed: "0", shadow: "0" },
            { tag: "keypad star", key: Qt.Key_Asterisk, modifiers: Qt.KeypadModifier, pressed: "*", shadow: "*" },
            { tag: "keypad plus shows no key", key: Qt.Key_Plus, modifiers: Qt.KeypadModifier, pressed: "+" },
            { tag: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, launch: 1 },
            { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, launch: 1 },
            { tag: "backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, wipe: 1 },
            { tag: "backspace with control", key: Qt.Key_Backspace, modifiers: Qt.ControlModifier, wipe: 1 },
            { tag: "main row digit is left alone", key: Qt.Key_7, modifiers: Qt.NoModifier, passes: true },
            { tag: "main row star is left alone", key: Qt.Key_Asterisk, modifiers: Qt.NoModifier, passes: true },
            { tag: "no key gives #", key: Qt.Key_NumberSign, modifiers: Qt.KeypadModifier, passes: true },
            { tag: "other keypad key", key: Qt.Key_Minus, modifiers: Qt.KeypadModifier, passes: true },
        ]
    }

    function test_keyEvents(data) {
        keyClick(data.key, data.modifiers)
        compare(pressedTexts(), data.pressed ?? "")
        compare(launchSpy.count, data.launch ?? 0)
        compare(wipeSpy.count, data.wipe ?? 0)
        // Modifier keys of the click pass by themselves.
        compare(host.passed.filter(passed => passed === data.key).length, data.passes ? 1 : 0)
        compare(shadows(), data.shadow ?? "")
        tryVerify(() => shadows() === "", 5000)
    }

    function test_returnLaunchesWithoutTheLastRow() {
        pad.lastRowVisible = false
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(launchSpy.count, 2)
    }

    function test_shadowsStayUntilTheLastPressIsOld() {
        keyClick(Qt.Key_4, Qt.KeypadModifier)
        const firstPress = Date.now()
        tryVerify(() => Date.now() - firstPress >= 100, 5000)
        // Read before the click: the press restarts the pad's timer inside it, and a slow click ends later.
        const secondPress = Date.now()
        keyClick(Qt.Key_6, Qt.KeypadModifier)
        compare(shadows(), "46")
        // Both go together, not before 250 ms after the second press.
        tryVerify(() => shadows() !== "46", 5000)
        compare(shadows(), "")
        verify(Date.now() - secondPress >= 250)
        compare(pressedTexts(), "46")
    }

    function test_positions() {
        compare(key(-1), key(14))
        compare(key(-1).objectName, "eraseButton")
        compare(key(15).text, "1")
        compare(key(-16), null)
        compare(key(12).objectName, "launchCallButton")
        compare(key(13), key(12))
        compare(key(10).Accessible.name, "0 longpress +")
        compare(key(9).Accessible.name, "*")
        compare(key(12).Accessible.name, "Call")
        compare(key(14).Accessible.name, "Erase")
        pad.keypadKeyPressedAtIndex(10)
        compare(pressedTexts(), "0")
    }

    function test_clicksEmitTheirTexts() {
        for (let position = 0; position < 12; ++position)
            mouseClick(key(position))
        compare(pressedTexts(), "123456789*0#")
        mouseClick(key(12))
        mouseClick(key(14))
        compare(launchSpy.count, 1)
        compare(wipeSpy.count, 1)
    }

    function test_holding_data() {
        return [
            { tag: "held 0 gives + alone", position: 10, hold: true, pressed: "+" },
            { tag: "short 0 gives 0 alone", position: 10, hold: false, pressed: "0" },
            { tag: "held * gives nothing", position: 9, hold: true, pressed: "" },
            { tag: "held # gives nothing", position: 11, hold: true, pressed: "" },
        ]
    }

    // A press counts as held after the platform's interval (800 ms by default), shortened here.
    function test_holding(data) {
        const button = key(data.position)
        const held = createTemporaryObject(signalSpy, testCase, { target: button, signalName: "pressAndHold" })
        const interval = UtilsTest.setPressAndHoldInterval(100)
        try {
            mousePress(button)
            if (data.hold)
                tryCompare(held, "count", 1, 5000)
            mouseRelease(button)
        } finally {
            UtilsTest.setPressAndHoldInterval(interval)
        }
        compare(pressedTexts(), data.pressed)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_arrowNavigation_data() {
        return [
            { tag: "right from 3 wraps to 4", from: 2, key: Qt.Key_Right, to: 3 },
            { tag: "up from 1 to the call button", from: 0, key: Qt.Key_Up, to: 12 },
            { tag: "left from 1 to erase", from: 0, key: Qt.Key_Left, to: 14 },
            { tag: "down from call to 2", from: 12, key: Qt.Key_Down, to: 1 },
            { tag: "up from erase to #", from: 14, key: Qt.Key_Up, to: 11 },
            { tag: "down from * to call", from: 9, key: Qt.Key_Down, to: 12 },
            { tag: "down from * to 2 without the last row", from: 9, key: Qt.Key_Down, to: 1, hideLastRow: true },
        ]
    }

    function test_arrowNavigation(data) {
        pad.lastRowVisible = !data.hideLastRow
        key(data.from).forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        verify(key(data.to).activeFocus)
        verify(key(data.to).keyboardFocus)
    }

    function test_lastRowHiddenShrinksThePad() {
        const fullHeight = pad.height
        pad.lastRowVisible = false
        verify(!key(12).visible && !key(14).visible)
        tryVerify(() => pad.height < fullHeight - key(0).height, 5000)
        compare(pad.height, findChild(pad, "numPadGrid").height)
    }

    function test_localToneWithoutCall() {
        const before = UtilsTest.playedTones()
        mouseClick(key(4))
        tryVerify(() => UtilsTest.playedTones() === before + "5", 5000)
        const durations = UtilsTest.playedToneDurations()
        compare(durations[durations.length - 1], 200)
    }

    // Keys pressed while a tone waits for the library are neither lost nor reordered.
    function test_keysDuringATonePlayInOrder() {
        const before = UtilsTest.playedTones()
        UtilsTest.holdLibrary()
        feeder.keys = [Qt.Key_2, Qt.Key_3, Qt.Key_4]
        keyClick(Qt.Key_1, Qt.KeypadModifier)
        tryVerify(() => feeder.keys.length === 0, 5000)
        verify(feeder.fedWhileWaiting)
        tryVerify(() => UtilsTest.playedTones() === before + "1234", 5000)
        compare(pressedTexts(), "1234")
    }

    // Presses the remaining keys from inside the wait for the first tone, then lets the library go.
    QtObject {
        id: feeder
        property var keys: []
        property bool fedWhileWaiting: false

        function feed() {
            fedWhileWaiting = pad.playingTones
            for (const key of keys)
                testCase.keyClick(key, Qt.KeypadModifier)
            keys = []
            UtilsTest.releaseLibrary()
        }
    }

    Connections {
        target: pad
        function onPlayingTonesChanged() {
            // Posted: it runs in the event loop that the wait turns.
            if (pad.playingTones && feeder.keys.length > 0)
                Qt.callLater(feeder.feed)
        }
    }

    function test_dtmfIntoTheCall() {
        verify(CallTest.signIn())
        verify(CallTest.callPeer("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 15000)
        CallTest.peerAnswers("alice")
        tryCompare(AppCpp.calls.currentCall.core, "state", streamsRunning, 15000)
        pad.currentCall = AppCpp.calls.currentCall
        const before = UtilsTest.playedTones()
        mouseClick(key(0))
        mouseClick(key(1))
        mouseClick(key(11))
        tryVerify(() => CallTest.peerDtmfs("alice") === "12#", 15000)
        // The call plays each digit once; the pad adds no tone of its own.
        tryVerify(() => UtilsTest.playedTones() === before + "12#", 15000)
        pad.currentCall = undefined
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }
}
