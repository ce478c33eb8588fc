import QtQuick
import Vorlane 1.0
import SettingsTest 1.0

// Transfers and ZRTP codes in the call window under the running application, signed in as bob.
CallsWindowCase {
    id: testCase
    name: "CallsWindowChecks"

    function test_blindTransferToAThirdPeer() {
        const window = answeredWindow()
        verify(CallTest.startPeer("carol"))
        const main = KeyTest.mainWindow()
        mainNoticeSpy.target = main
        window.call.core.lTransferCall("sip:carol" + domain)
        tryCompare(window.loadingPopup, "visible", true, 15000)
        compare(window.loadingPopup.text, "Transfer in progress, please wait")
        // The popup stays while the third peer rings.
        tryVerify(() => CallTest.peerCallState("carol") === 1, 15000)
        verify(window.loadingPopup.visible)

        CallTest.peerAnswers("carol")
        tryCompare(mainNoticeSpy, "count", 1, 15000)
        compare(mainNoticeSpy.signalArguments[0][0], "Call forwarded")
        compare(mainNoticeSpy.signalArguments[0][2], true)
        verify(!window.loadingPopup.visible)
        verify(main.visible)
        // Alice talks to carol now; bob's call has ended and the window closes after the remote delay.
        tryVerify(() => CallTest.peerCallState("carol") === streamsRunning, 15000)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 2500)
    }

    function test_refusedTransferShowsTheFailure() {
        const window = answeredWindow()
        noticeSpy.target = window
        window.call.core.lTransferCall("sip:nobody" + domain)
        tryCompare(noticeSpy, "count", 1, 15000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], "Transfer failed")
        compare(noticeSpy.signalArguments[0][2], false)
        tryCompare(window.loadingPopup, "visible", false, 15000)
        // The call goes on.
        compare(window.call.core.state, streamsRunning)
        verify(!window.autoCloseWindow.running)
    }

    // ZRTP ------------------------------------------------------------------------------------------------------

    function dialogChild(dialog, name) {
        return findChild(dialog.contentItem, name) || findChild(dialog.contentItem.parent, name)
            || findChild(dialog.background, name)
    }

    // A ZRTP call from alice, answered; the window opens the code check at Connected.
    function zrtpWindow() {
        CallTest.setEncryption(VorlaneEnums.MediaEncryption.Zrtp)
        const window = answeredWindow()
        const dialog = window.zrtpValidation
        tryCompare(dialog, "opened", true, 15000)
        tryCompare(window.call.core.remoteTokens, "length", 4, 15000)
        verifiedSpy.target = window.call.core
        return window
    }

    function wrongToken(call, right) {
        return call.core.remoteTokens.find(token => token !== right)
    }

    function test_zrtpRightCodeTrustsTheDevice() {
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.info_500_main))
        for (const token of window.call.core.remoteTokens)
            verify(dialogChild(dialog, "zrtpCandidate_" + token), token)
        compare(window.zrtpValidationToast.shown, false)
        // The toast stays 4 s in the window and slides for a second; here it slides for 100 ms and stays 600 ms.
        compare(window.zrtpValidationToast.lifetime, 4000)
        compare(window.zrtpValidationToast.slideDuration, 1000)
        window.zrtpValidationToast.lifetime = 600
        window.zrtpValidationToast.slideDuration = 100

        mouseClick(dialogChild(dialog, "zrtpCandidate_" + CallTest.peerLocalToken("alice")))
        tryCompare(dialog, "visible", false, 15000)
        compare(window.call.core.tokenVerified, true)
        // The toast slides in under the header and leaves after its lifetime.
        tryCompare(window.zrtpValidationToast, "shown", true, 15000)
        tryCompare(window.zrtpValidationToast, "shown", false, 15000)
    }

    function test_zrtpWrongCodeAlertsAndTheNextCallStartsBlue() {
        CallTest.startPeer("carol")
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        mouseClick(dialogChild(dialog, "zrtpCandidate_" + wrongToken(window.call, CallTest.peerLocalToken("alice"))))
        tryCompare(verifiedSpy, "count", 1, 15000)
        tryCompare(dialog, "securityError", true, 15000)
        verify(dialog.opened)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.danger_500_main))
        verify(dialogChild(dialog, "zrtpHangUpButton").visible)
        verify(!dialogChild(dialog, "zrtpSkipButton").visible)
        verify(!dialogChild(dialog, "zrtpNoMatchButton").visible)

        // The peer hangs up; carol calls before the window closes and the same window takes her call.
        const first = window.call
        CallTest.peerEnds("alice")
        tryCompare(dialog, "visible", false, 15000)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        verify(CallTest.peerCalls("carol"))
        tryVerify(() => window.call && window.call.core.remoteAddress === "sip:carol" + domain
                  && window.call.core.state === streamsRunning, 15000)
        verify(CallTest.callsWindow() === window)
        // The window lets go of its handle of the ended call.
        tryVerify(() => !first.core, 15000)
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.securityError, false)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.info_500_main))
    }

    // Hanging up from the alert of a wrong code is the user's end: the call area says so, and the window closes
    // after the user's delay.
    function test_zrtpHangUpIsTheUsersEnd() {
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        // Started once its first second has passed on the core's clock.
        CallTest.passTime(1000)
        tryVerify(() => window.call.core.isStarted, 15000)
        mouseClick(dialogChild(dialog, "zrtpCandidate_" + wrongToken(window.call, CallTest.peerLocalToken("alice"))))
        tryCompare(dialog, "securityError", true, 15000)
        mouseClick(dialogChild(dialog, "zrtpHangUpButton"))
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 1500)
        const notice = findChild(window.middleItemStackView.currentItem, "callTerminatedText")
        tryCompare(notice, "visible", true, 15000)
        compare(notice.text, "You have ended the call")
    }

    function test_zrtpCacheMismatchAsksToAuthenticateAgain() {
        CallTest.setZrtpCacheMismatch("alice", true)
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        // The codes can reach the window before the streams run, when the cache is not compared yet.
        tryCompare(window.call.core, "isMismatch", true, 15000)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.warning_600))
        compare(dialogChild(dialog, "zrtpMessage").text,
                "To ensure encryption, we need to re-authenticate your contact's device. Exchange your codes:")
    }

    function test_zrtpEscapeClosesWithoutCheck() {
        const window = zrtpWindow()
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        verify(KeyTest.click(window, Qt.Key_Escape, Qt.NoModifier))
        tryCompare(window.zrtpValidation, "visible", false, 15000)
        compare(verifiedSpy.count, 0)
        compare(window.call.core.tokenVerified, false)
        compare(window.call.core.state, streamsRunning)
    }
}
