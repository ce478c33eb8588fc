import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "ZrtpAuthenticationDialog"
    visible: true
    when: windowShown
    width: 600
    height: 700

    readonly property int streamsRunning: 8
    readonly property int released: 19
    property var call: null

    Component {
        id: dialogComponent
        ZrtpAuthenticationDialog {}
    }

    SignalSpy { id: verifiedSpy; signalName: "tokenVerified" }

    function initTestCase() {
        verify(CallPanelTest.signIn())
    }

    function cleanup() {
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.None, "")
        CallPanelTest.endAllCalls()
        call = null
        verifiedSpy.clear()
    }

    function child(dialog, name) {
        return findChild(dialog.contentItem, name) || findChild(dialog.background, name)
            || findChild(dialog.contentItem.parent, name)
    }

    function shown(dialog, name) {
        const item = child(dialog, name)
        verify(item, name)
        return item.visible
    }

    // An answered ZRTP call from mira with the dialog open over it.
    function openDialog() {
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.Zrtp, "")
        call = CallPanelTest.peerCalls()
        verify(call)
        call.core.lAccept(false)
        tryCompare(call.core, "state", streamsRunning, 15000)
        tryCompare(call.core.remoteTokens, "length", 4, 15000)
        const dialog = createTemporaryObject(dialogComponent, testCase, { call: call })
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        verifiedSpy.target = call.core
        return dialog
    }

    function wrongToken(right) {
        const tokens = call.core.remoteTokens
        for (let i = 0; i < tokens.length; ++i)
            if (tokens[i] !== right)
                return tokens[i]
        return ""
    }

    function test_checkPresentation() {
        const dialog = openDialog()
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.info_500_main))
        compare(child(dialog, "zrtpMessage").text,
                "To ensure encryption, we need to authenticate your contact's device. Please exchange your codes:")
        verify(child(dialog, "zrtpLocalToken").text.length > 0)
        compare(child(dialog, "zrtpLocalToken").text, call.core.localToken)
        for (const token of call.core.remoteTokens)
            verify(child(dialog, "zrtpCandidate_" + token), token)
        verify(shown(dialog, "zrtpCheckColumn"))
        verify(!shown(dialog, "zrtpAlertColumn"))
        verify(shown(dialog, "zrtpNoMatchButton"))
        verify(!shown(dialog, "zrtpHangUpButton"))
        verify(shown(dialog, "zrtpSkipButton"))
        verify(!shown(dialog, "zrtpWarningIcon"))
    }

    function test_wrongChoiceStaysOpen_data() {
        return [
            { tag: "wrong candidate", noMatch: false },
            { tag: "no match", noMatch: true }
        ]
    }

    function test_wrongChoiceStaysOpen(data) {
        const dialog = openDialog()
        const right = CallPanelTest.peerLocalToken()
        verify(right.length > 0)
        if (data.noMatch)
            mouseClick(child(dialog, "zrtpNoMatchButton"))
        else
            mouseClick(child(dialog, "zrtpCandidate_" + wrongToken(right)))
        tryCompare(verifiedSpy, "count", 1, 15000)
        compare(call.core.tokenVerified, false)
        verify(dialog.opened)
        // The owner turns a failed check into the alert: only hanging up is left.
        dialog.securityError = true
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.danger_500_main))
        verify(!shown(dialog, "zrtpCheckColumn"))
        verify(shown(dialog, "zrtpAlertColumn"))
        verify(!shown(dialog, "zrtpNoMatchButton"))
        verify(!shown(dialog, "zrtpSkipButton"))
        verify(shown(dialog, "zrtpWarningIcon"))
        verify(shown(dialog, "zrtpHangUpButton"))
        mouseClick(child(dialog, "zrtpHangUpButton"))
        tryVerify(() => call.core.state === released || call.core.state === 14, 15000)
    }

    function test_rightChoiceVerifies() {
        const dialog = openDialog()
        mouseClick(child(dialog, "zrtpCandidate_" + CallPanelTest.peerLocalToken()))
        tryCompare(verifiedSpy, "count", 1, 15000)
        tryCompare(call.core, "tokenVerified", true, 15000)
        compare(call.core.isMismatch, false)
        // The dialog waits for its owner to close it.
        verify(dialog.opened)
    }

    function test_closingWithoutCheck_data() {
        return [
            { tag: "skip", how: "skip" },
            { tag: "escape", how: "escape" },
            { tag: "call cleared", how: "clear" }
        ]
    }

    function test_closingWithoutCheck(data) {
        const dialog = openDialog()
        if (data.how === "skip")
            mouseClick(child(dialog, "zrtpSkipButton"))
        else if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            dialog.call = null
        tryCompare(dialog, "visible", false, 15000)
        compare(verifiedSpy.count, 0)
    }
}
