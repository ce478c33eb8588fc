import QtQuick
import QtTest
import DesktopToolsCpp 1.0
import SettingsCpp 1.0
import SettingsTest 1.0
import UtilsCpp 1.0
import Vorlane 1.0
import VorlaneScripts

// The window base under the running application: stacked notices, the loading popup, confirmations of pages and
// of the application logic (on its main window), the contact actions with their address chooser, and the window's
// reports (last active window, full screen, frame counter). Pages hand their callbacks to a window of their own
// engine: the tests drive a window base made here, and the main window for what the application itself asks.
FrameTestCase {
    id: testCase
    name: "WindowBase"
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    property var main: null
    property var win: null
    property var doomed: null
    property var answers: []

    // A contact with a SIP address and a phone number that differs from it; one with a phone number only; one
    // with no address at all.
    FriendGui { id: dave }
    FriendGui { id: nora }
    FriendGui { id: nobody }

    // Owns the test's window, which the collector would otherwise take, without making it a transient window.
    QtObject { id: windowOwner }

    SignalSpy { id: transferSpy; signalName: "lTransferCall" }
    SignalSpy { id: chatPageSpy; signalName: "chatPageRequested" }

    Component {
        id: windowComponent
        AbstractWindow {}
    }

    Component {
        id: buttonComponent
        Button {
            x: 40
            y: 300
            text: "Ask"
            property var ask
            onClicked: {
                const run = ask
                run()
            }
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(WindowTest.numberPeer().length > 0)
        verify(UtilsTest.signIn())
        tryVerify(() => UtilsTest.mainWindow() !== null, 15000)
        main = UtilsTest.mainWindow()
        tryVerify(() => main.visible, 15000)
        win = windowComponent.createObject(windowOwner)
        win.show()
        tryVerify(() => win.visible && win.width > 0, 15000)
        // The message action asks the main window for the conversation.
        chatPageSpy.target = main

        dave.core.givenName = "Dave"
        dave.core.appendAddress("sip:dave" + domain)
        dave.core.appendPhoneNumber("Mobile", WindowTest.numberPeer())
        nora.core.givenName = "Nora"
        nora.core.appendPhoneNumber("Work", WindowTest.numberPeer())
        nobody.core.givenName = "Nobody"
        tryVerify(() => dave.core.allAddresses.length === 2, 15000)
        tryVerify(() => nora.core.allAddresses.length === 1, 15000)
    }

    function init() {
        answers = []
        transferSpy.clear()
        chatPageSpy.clear()
    }

    function cleanupTestCase() {
        win.destroy()
    }

    function cleanup() {
        for (const window of [win, main]) {
            for (const notice of window.popupLayout.popupList.slice())
                notice.close()
            for (const name of ["confirmationPopup", "addressChooser"])
                for (const popup of WindowTest.children(window, name))
                    popup.close()
            window.closeLoadingPopup()
            tryVerify(() => WindowTest.children(window, "informationPopup").length === 0
                      && WindowTest.children(window, "confirmationPopup").length === 0
                      && WindowTest.children(window, "addressChooser").length === 0, 15000)
        }
        UtilsTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }

    function activate(window) {
        window.raise()
        window.requestActivate()
        tryVerify(() => window.active, 15000)
    }

    // The one popup of that name the window holds, once open.
    function only(name, window) {
        const holder = window === undefined ? win : window
        let found = []
        tryVerify(() => (found = WindowTest.children(holder, name)).length === 1, 15000)
        tryVerify(() => found[0].opened, 15000)
        return found[0]
    }

    function gone(name, window) {
        tryVerify(() => WindowTest.children(window === undefined ? win : window, name).length === 0, 15000)
    }

    // Notices --------------------------------------------------------------------------------------------------

    function test_noticesStackOldestLowestAndCloseUp() {
        const first = win.showInformationPopup("Saved", "The contact was saved.")
        const second = win.showInformationPopup("Not sent", "The message could not be sent because the line "
                                                 + "was busy for a long while; it will be tried again later.", false)
        const third = win.showInformationPopup("Third", "Short")
        tryVerify(() => first.opened && second.opened && third.opened, 15000)
        compare(first.isSuccess, true)
        compare(second.isSuccess, false)
        compare(win.popupLayout.popupCount, 3)
        compare([first.index, second.index, third.index], [0, 1, 2])
        verify(second.height > first.height)
        // The oldest keeps its margin to the window's bottom edge; each newer one lies 15 above the one before.
        compare(first.y + first.height, win.height - first.bottomMargin)
        compare(second.y, first.y - 15 - second.height)
        compare(third.y, second.y - 15 - third.height)

        const thirdY = third.y
        const middle = second.height
        second.close()
        compare(win.popupLayout.popupCount, 2)
        compare(third.y, thirdY + middle + 15)
        compare(third.index, 1)
        compare(first.y + first.height, win.height - first.bottomMargin)
        tryVerify(() => WindowTest.children(win, "informationPopup").length === 2, 15000)
    }

    function test_noticeClosesAfterFiveSecondsUnlessThePointerRests() {
        const held = win.showInformationPopup("Held", "The pointer rests on it")
        const free = win.showInformationPopup("Free", "Nothing holds it")
        // Five seconds by default; the free notice lasts a tenth of that, the held one too once it is held.
        compare(free.lifetime, 5000)
        const shown = Date.now()
        free.lifetime = 500
        tryVerify(() => held.opened && free.opened, 15000)
        mouseMove(held.contentItem, 10, 10)
        tryVerify(() => held.hovered, 15000)
        held.lifetime = 500
        tryCompare(win.popupLayout, "popupCount", 1, 15000)
        // Coarse timers may fire up to 5 % early.
        verify(Date.now() - shown >= 470, "closed after " + (Date.now() - shown) + " ms")
        verify(win.popupLayout.popupList[0] === held)
        verify(held.opened)
        compare(held.index, 0)

        // Left, it closes in turn.
        mouseMove(win.contentItem, 2, 2)
        tryCompare(win.popupLayout, "popupCount", 0, 15000)
    }

    function test_fiftyClosedNoticesLeaveNoObject() {
        for (let i = 0; i < 50; ++i)
            win.showInformationPopup("Notice " + i, "")
        compare(win.popupLayout.popupCount, 50)
        compare(WindowTest.children(win, "informationPopup").length, 50)
        while (win.popupLayout.popupCount > 0)
            win.popupLayout.popupList[win.popupLayout.popupCount > 1 ? 1 : 0].close()
        tryVerify(() => WindowTest.children(win, "informationPopup").length === 0, 15000)
    }

    function test_noticeClosingUnderAConfirmation() {
        const older = win.showInformationPopup("Older", "")
        const newer = win.showInformationPopup("Newer", "")
        const dialog = win.showConfirmationLambdaPopup("", "Delete the history?", "", value => answers.push(value))
        tryVerify(() => dialog.opened, 15000)
        compare(win.popupLayout.popupCount, 2)
        older.close()
        compare(win.popupLayout.popupCount, 1)
        compare(newer.index, 0)
        const y = newer.y
        dialog.close()
        compare(win.popupLayout.popupCount, 1)
        compare(newer.y, y)
        compare(answers, [])
    }

    // Confirmations --------------------------------------------------------------------------------------------

    function test_lambdaConfirmation_data() {
        return [
            { tag: "untitled", title: "", details: "", width: 278, confirm: "firstButton", cancel: "secondButton",
              radius: 16 },
            { tag: "titled", title: "Delete the history", details: "", width: 637, confirm: "secondButton",
              cancel: "firstButton", radius: 0 },
            { tag: "untitled with details", title: "", details: "sip:alice@example.org", width: 278,
              confirm: "firstButton", cancel: "secondButton", radius: 0 }
        ]
    }

    function test_lambdaConfirmation(data) {
        for (const answer of ["confirm", "cancel"]) {
            const dialog = win.showConfirmationLambdaPopup(data.title, "Go on?", data.details,
                                                            value => answers.push(value))
            tryVerify(() => dialog.opened, 15000)
            compare(dialog.width, Utils.getSizeWithScreenRatio(data.width))
            compare(dialog.radius, Utils.getSizeWithScreenRatio(data.radius))
            verify(Qt.colorEqual(dialog.titleColor, DefaultStyle.main1_500_main))
            compare(dialog[data.confirm].text, "Confirm")
            compare(dialog[data.confirm].style, ButtonStyle.main)
            compare(dialog[data.cancel].text, "Cancel")
            mouseClick(dialog[data[answer]])
            gone("confirmationPopup")
        }
        compare(answers, [1, 0])
    }

    function test_lambdaButtonTextsOnlyWhenGiven() {
        const kept = win.showConfirmationLambdaPopup("", "Go on?", "", null, undefined, null)
        compare(kept.firstButton.text, "Confirm")
        compare(kept.secondButton.text, "Cancel")
        kept.close()
        const set = win.showConfirmationLambdaPopup("", "Go on?", "", null, "", "Keep")
        compare(set.firstButton.text, "")
        compare(set.secondButton.text, "Keep")
        set.close()
    }

    function test_remoteProvisioningQuestion() {
        const address = "https://provisioning.example/office.xml"
        WindowTest.askRemoteProvisioning(address)
        const dialog = only("confirmationPopup", main)
        compare(dialog.title, "")
        compare(dialog.details, address)
        verify(dialog.text.length > 0)
        compare(dialog.width, Utils.getSizeWithScreenRatio(278))
        compare(dialog.radius, 0)
        compare(dialog.firstButton.text, "Confirm")
        verify(Qt.colorEqual(dialog.firstButton.color, DefaultStyle.main1_500_main))
        WindowTest.watchAnswers(dialog.requestDialog)
        mouseClick(dialog.secondButton)
        compare(WindowTest.answers(), [0])
        gone("confirmationPopup", main)

        // A request object of the application logic gets 1 when confirmed.
        const request = WindowTest.request("Load the configuration?", address)
        WindowTest.watchAnswers(request)
        main.showConfirmationPopup(request)
        mouseClick(only("confirmationPopup", main).firstButton)
        compare(WindowTest.answers(), [1])
    }

    function test_escapeClosesWithoutAnswer() {
        activate(win)
        const dialog = win.showConfirmationLambdaPopup("Delete", "Delete the history?", "", value => answers.push(value))
        tryVerify(() => dialog.opened, 15000)
        tryVerify(() => dialog.secondButton.activeFocus, 15000)
        keyClick(Qt.Key_Escape)
        gone("confirmationPopup")
        compare(answers, [])
    }

    function test_keyboardExitGivesTheFocusBack_data() {
        return [
            { tag: "button still shown", hide: false },
            { tag: "button hidden meanwhile", hide: true }
        ]
    }

    function test_keyboardExitGivesTheFocusBack(data) {
        activate(win)
        const button = createTemporaryObject(buttonComponent, win.contentItem, {
            ask: () => win.showConfirmationLambdaPopup("", "Leave?", "", value => answers.push(value))
        })
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(button.keyboardFocus)
        keyClick(Qt.Key_Space)
        const dialog = only("confirmationPopup")
        tryVerify(() => dialog.firstButton.activeFocus, 15000)
        verify(!button.activeFocus)
        if (data.hide)
            button.visible = false
        keyClick(Qt.Key_Escape)
        gone("confirmationPopup")
        compare(button.activeFocus, !data.hide)
        compare(button.keyboardFocus, !data.hide)
        compare(answers, [])
    }

    // Loading popup --------------------------------------------------------------------------------------------

    function test_loadingPopupIsOneAndClosedOnlyOnPurpose() {
        let calls = 0
        win.showLoadingPopup("Transfer in progress, please wait")
        win.showLoadingPopup("Download in progress…", true, () => ++calls)
        const popup = win.loadingPopup
        tryVerify(() => popup.opened, 15000)
        compare(popup.text, "Download in progress…")
        compare(popup.cancelButtonVisible, true)

        // Neither Escape nor a press outside closes it.
        activate(win)
        keyClick(Qt.Key_Escape)
        mouseClick(win.contentItem, 5, win.height - 5)
        verify(popup.opened)

        const cancel = findChild(popup.contentItem, "loadingCancelButton")
        verify(cancel.visible)
        mouseClick(cancel)
        compare(calls, 1)
        tryVerify(() => !popup.visible, 15000)
        win.closeLoadingPopup()
        compare(calls, 1)

        // Without a function, Cancel only closes; without the button, only the window closes it.
        win.showLoadingPopup("Chat room is being created...", true)
        tryVerify(() => popup.opened, 15000)
        mouseClick(cancel)
        tryVerify(() => !popup.visible, 15000)
        win.showLoadingPopup("Updating participants ...")
        tryVerify(() => popup.opened, 15000)
        verify(!cancel.visible)
        win.closeLoadingPopup()
        tryVerify(() => !popup.visible, 15000)
    }

    // Contact actions ------------------------------------------------------------------------------------------

    function test_callThroughTheChooserRingsThePeer() {
        verify(UtilsTest.startPeer("dave"))
        verify(UtilsTest.startPeer(WindowTest.numberPeer()))
        activate(win)
        win.startCallWithContact(dave, false)
        const chooser = only("addressChooser")
        const list = findChild(chooser.contentItem, "popuplist")
        compare(list.count, 2)
        tryVerify(() => list.activeFocus && list.currentIndex === 0, 15000)

        // Return takes the first entry: the peer behind it receives the call.
        const first = dave.core.allAddresses[0].address
        const peer = first.indexOf("dave") >= 0 ? "dave" : WindowTest.numberPeer()
        const calls = UtilsTest.peerCallCount(peer)
        keyClick(Qt.Key_Return)
        tryVerify(() => UtilsTest.peerCallCount(peer) === calls + 1, 15000)
        tryVerify(() => UtilsTest.peerCallState(peer) >= 1, 15000)
        gone("addressChooser")
    }

    function test_onePhoneNumberIsCalledWithoutChooser() {
        verify(UtilsTest.startPeer(WindowTest.numberPeer()))
        const calls = UtilsTest.peerCallCount(WindowTest.numberPeer())
        win.startCallWithContact(nora, false)
        compare(WindowTest.children(win, "addressChooser").length, 0)
        tryVerify(() => UtilsTest.peerCallCount(WindowTest.numberPeer()) === calls + 1, 15000)
    }

    function test_contactWithoutAddress() {
        const calls = UtilsTest.peerCallCount("dave")
        win.startCallWithContact(nobody, false)
        win.startCallWithContact(null, false)
        win.sendMessageToContact(nobody)
        compare(WindowTest.children(win, "addressChooser").length, 0)
        compare(chatPageSpy.count, 1)
        compare(chatPageSpy.signalArguments[0][0], "")
        compare(UtilsTest.peerCallCount("dave"), calls)
    }

    function test_chooserEscapeAndMessage() {
        activate(win)
        win.sendMessageToContact(dave)
        let chooser = only("addressChooser")
        keyClick(Qt.Key_Escape)
        gone("addressChooser")
        compare(chatPageSpy.count, 0)

        win.sendMessageToContact(dave)
        chooser = only("addressChooser")
        const list = findChild(chooser.contentItem, "popuplist")
        waitForItemPolished(list)
        mouseClick(list.itemAtIndex(1))
        compare(chatPageSpy.count, 1)
        compare(chatPageSpy.signalArguments[0][0], dave.core.allAddresses[1].address)
        gone("addressChooser")
    }

    function test_transferReachesTheCall() {
        verify(UtilsTest.startPeer("dave"))
        UtilsCpp.createCall("sip:dave" + domain, {})
        tryVerify(() => AppCpp.calls.currentCall !== null, 15000)
        const call = AppCpp.calls.currentCall
        transferSpy.target = call.core

        win.transferCallToContact(call, nobody)
        win.transferCallToContact(null, nora)
        compare(transferSpy.count, 0)

        win.transferCallToContact(call, nora)
        compare(transferSpy.count, 1)
        compare(transferSpy.signalArguments[0][0], WindowTest.numberPeer())

        win.transferCallToContact(call, dave)
        const chooser = only("addressChooser")
        const list = findChild(chooser.contentItem, "popuplist")
        waitForItemPolished(list)
        mouseClick(list.itemAtIndex(1))
        compare(transferSpy.count, 2)
        compare(transferSpy.signalArguments[1][0], dave.core.allAddresses[1].address)
    }

    // Window reports -------------------------------------------------------------------------------------------

    function test_fullScreenKeepsTheDisplayAwake() {
        win.showFullScreen()
        tryCompare(win, "isFullscreen", true, 15000)
        compare(DesktopToolsCpp.screenSaverStatus, false)
        win.showNormal()
        tryCompare(win, "isFullscreen", false, 15000)
        compare(DesktopToolsCpp.screenSaverStatus, true)
    }

    function test_destroyedLastActiveWindowIsForgotten() {
        const other = Qt.createQmlObject("import Vorlane; AbstractWindow { width: 300; height: 200 }", testCase)
        other.show()
        other.requestActivate()
        tryVerify(() => other.active, 15000)
        verify(UtilsCpp.getLastActiveWindow() === other)
        other.destroy()
        tryVerify(() => UtilsCpp.getLastActiveWindow() === null, 15000)

        // Destroying a window that is not the last active one leaves it.
        activate(win)
        verify(UtilsCpp.getLastActiveWindow() === win)
        doomed = Qt.createQmlObject("import Vorlane; AbstractWindow {}", testCase)
        doomed.destroy()
        // A var property forgets a deleted object.
        tryVerify(() => doomed === null, 15000)
        verify(UtilsCpp.getLastActiveWindow() === win)
    }

    // The root item clips to the window and grows with it: what lies in the part a resize added is drawn.
    function test_rootClipFollowsTheWindow() {
        const root = win.contentItem.parent
        verify(root.clip)
        const before = Qt.size(win.width, win.height)
        const corner = Qt.createQmlObject("import QtQuick; Rectangle { width: 16; height: 16; z: 1000; color: '#ff0000' }",
                                          root)
        win.width = before.width + 120
        win.height = before.height + 80
        tryVerify(() => root.width === win.width && root.height === win.height, 15000)
        corner.x = root.width - corner.width
        corner.y = root.height - corner.height
        tryVerify(() => Qt.colorEqual(WindowTest.windowPixel(win, win.width - 8, win.height - 8), "#ff0000"), 15000)
        corner.destroy()
        win.width = before.width
        win.height = before.height
        tryVerify(() => root.width === before.width && root.height === before.height, 15000)
    }

    function test_frameCounter() {
        const counter = WindowTest.children(win, "fpsCounter")[0]
        compare(SettingsCpp.hideFps, true)
        compare(counter.visible, false)
        // Hidden, its text is laid out empty: no face of its own is loaded for it.
        compare(counter.children[0].text, "")
        // Idle and hidden: no timer or animation runs in the window.
        compare(WindowTest.runningTimers(win), [])

        SettingsCpp.hideFps = false
        verify(counter.visible)
        tryVerify(() => counter.fps > 0, 15000)
        verify(/^\d+ FPS$/.test(counter.children[0].text), counter.children[0].text)
        SettingsCpp.hideFps = true
        verify(!counter.visible)
        compare(counter.children[0].text, "")
    }
}
