import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

FrameTestCase {
    id: testCase
    name: "SearchBar"
    width: 600
    height: 700
    visible: true
    when: windowShown

    Component {
        id: barComponent
        SearchBar {
            x: 20
            y: 20
            width: 400
            placeholderText: "Find contacts"
        }
    }

    Component {
        id: popupComponent
        NumericPadPopup {
            x: 20
            y: 80
            width: 400
        }
    }

    Component {
        id: padComponent
        NumericPad {
            x: 20
            y: 80
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The keys reach the fields of the active window only: a window the application showed meanwhile may have taken
    // the activation.
    function init() {
        activateWindow()
    }

    function field(bar) {
        return findChild(bar, "searchTextField")
    }

    function makeBar(properties) {
        const bar = createTemporaryObject(barComponent, testCase, properties ?? {})
        field(bar).forceActiveFocus()
        return bar
    }

    function makePopupBar() {
        const popup = createTemporaryObject(popupComponent, testCase)
        return makeBar({ numericPadPopup: popup })
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function test_textFollows300msAfterTheLastKey() {
        const bar = makeBar()
        const changes = spy(bar, "textChanged")
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        const afterB = Date.now()
        tryVerify(() => Date.now() - afterB >= 200, 5000)
        compare(bar.text, "")
        keyClick(Qt.Key_C)
        const afterC = Date.now()
        tryCompare(bar, "text", "abc", 5000)
        verify(Date.now() - afterC >= 300)
        compare(changes.count, 1)
    }

    function test_withoutDelayEveryKeyCounts() {
        const bar = makeBar({ delaySearch: false })
        keyClick(Qt.Key_A)
        compare(bar.text, "a")
        keyClick(Qt.Key_B)
        compare(bar.text, "ab")
    }

    function test_clearAndDialerButtonsSwap() {
        const bar = makePopupBar()
        const dialer = findChild(bar, "dialerButton")
        const clear = findChild(bar, "clearTextButton")
        verify(dialer.visible && !clear.visible)
        keyClick(Qt.Key_X)
        verify(!dialer.visible && clear.visible)
        tryCompare(bar, "text", "x", 5000)
        mouseClick(clear)
        compare(field(bar).text, "")
        verify(dialer.visible && !clear.visible)
        compare(bar.text, "x")
        tryCompare(bar, "text", "", 5000)
        compare(clear.Accessible.name, "Clear text input")
        compare(dialer.Accessible.name, "Open dialer")
    }

    function test_disabledBarShowsNoClearButton() {
        const bar = makeBar()
        keyClick(Qt.Key_X)
        bar.enabled = false
        verify(!findChild(bar, "clearTextButton").visible)
    }

    function test_dialerButtonOpensAndClosesThePopup() {
        const bar = makePopupBar()
        const popup = bar.numericPadPopup
        const dialer = findChild(bar, "dialerButton")
        const requested = spy(bar, "openNumericPadRequested")
        mouseClick(dialer)
        compare(requested.count, 1)
        tryCompare(popup, "opened", true, 5000)
        verify(dialer.checked)
        mouseClick(dialer)
        tryCompare(popup, "visible", false, 5000)
        verify(!dialer.checked)
        compare(requested.count, 1)
    }

    function test_padEditsTheEndWhateverTheCursor() {
        const bar = makePopupBar()
        const pad = bar.numericPadPopup.numPad
        field(bar).text = "12"
        field(bar).cursorPosition = 1
        pad.keypadKeyPressedAtIndex(4)
        compare(field(bar).text, "125")
        pad.keypadKeyPressedAtIndex(14)
        compare(field(bar).text, "12")
        field(bar).text = ""
        pad.keypadKeyPressedAtIndex(14)
        compare(field(bar).text, "")
    }

    function test_padEditsCanBeTurnedOff() {
        const bar = makePopupBar()
        bar.handleNumericPadPopupButtonsPressed = false
        const before = UtilsTest.playedTones()
        bar.numericPadPopup.numPad.keypadKeyPressedAtIndex(2)
        compare(field(bar).text, "")
        // The pad still plays its tone.
        tryVerify(() => UtilsTest.playedTones() === before + "3", 5000)
    }

    function test_keysTypedInTheField_data() {
        return [
            { tag: "keypad digit, popup open", key: Qt.Key_7, modifiers: Qt.KeypadModifier, open: true,
              text: "7", shadow: true },
            { tag: "keypad digit, popup closed", key: Qt.Key_7, modifiers: Qt.KeypadModifier, open: false,
              text: "7" },
            { tag: "main row digit, popup open", key: Qt.Key_7, modifiers: Qt.NoModifier, open: true, text: "7" },
            { tag: "return, popup open", key: Qt.Key_Return, modifiers: Qt.NoModifier, open: true, text: "",
              launch: 1 },
            { tag: "return, popup closed", key: Qt.Key_Return, modifiers: Qt.NoModifier, open: false, text: "",
              pageReturn: 1 },
            { tag: "backspace, popup open", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, open: true,
              start: "12", text: "1" },
        ]
    }

    function test_keysTypedInTheField(data) {
        const bar = makePopupBar()
        const popup = bar.numericPadPopup
        const launches = spy(popup, "launchCall")
        const pressed = spy(popup, "buttonPressed")
        let pageReturns = 0
        bar.Keys.returnPressed.connect(() => ++pageReturns)
        field(bar).text = data.start ?? ""
        if (data.open) {
            popup.open()
            tryCompare(popup, "opened", true, 5000)
        }
        // Back in the field while the popup stays open.
        field(bar).forceActiveFocus()
        keyClick(data.key, data.modifiers)
        compare(field(bar).text, data.text)
        compare(launches.count, data.launch ?? 0)
        compare(pageReturns, data.pageReturn ?? 0)
        compare(pressed.count, data.shadow ? 1 : 0)
        if (data.shadow)
            verify(findChild(popup.numPad, "numPadGrid").getButtonAt(6).shadowEnabled)
    }

    function test_barePadFeedsTheTextWithoutButtonOrKeys() {
        const pad = createTemporaryObject(padComponent, testCase)
        const bar = makeBar({ numericPadPopup: pad })
        verify(!findChild(bar, "dialerButton").visible)
        pad.keypadKeyPressedAtIndex(0)
        pad.keypadKeyPressedAtIndex(11)
        compare(field(bar).text, "1#")
        field(bar).forceActiveFocus()
        field(bar).text = ""
        verify(!findChild(bar, "dialerButton").visible)
        keyClick(Qt.Key_4, Qt.KeypadModifier)
        compare(field(bar).text, "4")
    }

    function test_noPadNoDialerButton() {
        const bar = makeBar()
        verify(!findChild(bar, "dialerButton").visible)
    }

    function test_accessibleName_data() {
        return [
            { tag: "with placeholder", placeholder: "Find contacts", name: "Search bar : Find contacts" },
            { tag: "empty placeholder", placeholder: "", name: "Search bar : " },
        ]
    }

    function test_accessibleName(data) {
        const bar = makeBar({ placeholderText: data.placeholder })
        compare(field(bar).Accessible.name, data.name)
    }

    // Keys pressed while a tone waits for the library reach the text in their order.
    function test_fastPadKeysKeepTheirOrder() {
        const bar = makePopupBar()
        const popup = bar.numericPadPopup
        popup.open()
        tryCompare(popup, "opened", true, 5000)
        const before = UtilsTest.playedTones()
        UtilsTest.holdLibrary()
        feeder.pad = popup.numPad
        feeder.keys = [Qt.Key_2, Qt.Key_3, Qt.Key_4]
        keyClick(Qt.Key_1, Qt.KeypadModifier)
        tryVerify(() => feeder.keys.length === 0, 5000)
        verify(feeder.fedWhileWaiting)
        tryVerify(() => UtilsTest.playedTones() === before + "1234", 5000)
        compare(field(bar).text, "1234")
    }

    // Presses the remaining keys from inside the wait for the first tone, then lets the library go.
    QtObject {
        id: feeder
        property var keys: []
        property bool fedWhileWaiting: false
        property var pad

        function feed() {
            fedWhileWaiting = pad.playingTones
            for (const key of keys)
                testCase.keyClick(key, Qt.KeypadModifier)
            keys = []
            UtilsTest.releaseLibrary()
        }
    }

    Connections {
        target: feeder.pad ?? null
        function onPlayingTonesChanged() {
            // Posted: it runs in the event loop that the wait turns.
            if (feeder.pad.playingTones && feeder.keys.length > 0)
                Qt.callLater(feeder.feed)
        }
    }
}
