import QtQuick
import QtQuick.Window
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// The password dialog: opened by a window's reauthenticateAccount when the application's core asks for the password
// of an account without credentials, and on its own with a stand-in callback for the answers and keys.
FrameTestCase {
    id: testCase
    name: "AuthenticationDialog"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property int progress: VorlaneEnums.RegistrationState.Progress
    readonly property int ok: VorlaneEnums.RegistrationState.Ok
    property var win: null
    // The passwords the stand-in callbacks received.
    property var answers: []

    // Opens one dialog per request and destroys it once closed, as the main window does; the dialog shows over the
    // test's view, which receives the test's keys.
    Component {
        id: windowComponent
        Window {
            id: requestWindow
            width: 200
            height: 100

            property var dialog: null
            property int rejectedCount: 0

            // qmllint disable unqualified
            function reauthenticateAccount(identity, domain, callback) {
                LoginTest.watch(callback)
                rejectedCount = 0
                const created = dialogComponent.createObject(testCase,
                                                             { identity: identity, domain: domain,
                                                               callback: callback })
                created.rejected.connect(() => ++rejectedCount)
                created.closed.connect(() => {
                    dialog = null
                    created.destroy()
                })
                dialog = created
                created.open()
            }
            // qmllint enable unqualified

            Connections {
                target: Navigation
                function onReauthenticationRequested(window, identity, domain, callback) {
                    if (window === requestWindow)
                        requestWindow.reauthenticateAccount(identity, domain, callback)
                }
            }
        }
    }

    Component {
        id: dialogComponent
        AuthenticationDialog {}
    }

    Component {
        id: callbackComponent
        QtObject {
            function cb(password) {
                testCase.answers.push(password) // qmllint disable unqualified
            }
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        win = windowComponent.createObject(null)
        LoginTest.useAsMainWindow(win)
    }

    function cleanupTestCase() {
        LoginTest.restoreMainWindow()
        win.destroy()
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    // An account without credentials whose registration asks for the password: the request's dialog.
    function requestFor(user) {
        LoginTest.addAccountWithoutPassword(user, "Pa55-" + user)
        tryVerify(() => win.dialog !== null && win.dialog.opened, 30000, "dialog opened")
        waitForItemPolished(win.dialog.contentItem)
        return win.dialog
    }

    function clickPart(dialog, name) {
        const item = part(dialog, name)
        mouseClick(item)
    }

    function typeInto(dialog, text) {
        // Typed keys go to the active window: the test's, where the dialog opens.
        activateWindow()
        const field = part(dialog, "passwordEdit")
        field.forceActiveFocus()
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_1_passwordRegisters() {
        const dialog = requestFor("vera")
        compare(dialog.identity, "vera")
        compare(dialog.domain, "login.test")
        compare(part(dialog, "authenticationTitle").text, "Authentication required")
        // The domain shows beside the user name.
        verify(part(dialog, "authenticationMessage").text.indexOf("Login failed for account vera@login.test.") === 0)
        compare(part(dialog, "passwordEdit").Accessible.name, "Password mandatory")
        compare(part(dialog, "passwordEdit").echoMode, TextInput.Password)

        LoginTest.startLogCapture()
        clickPart(dialog, "connectButton")
        compare(part(dialog, "passwordItem").errorMessage, "Please enter a password")
        verify(part(dialog, "passwordEdit").isError)
        verify(dialog.opened)
        verify(LoginTest.watchedAlive())

        typeInto(dialog, "Pa55-vera")
        compare(dialog.password, "Pa55-vera")
        clickPart(dialog, "connectButton")
        tryVerify(() => win.dialog === null, 15000, "dialog closed")
        tryVerify(() => !LoginTest.watchedAlive(), 15000, "callback destroyed with the dialog")
        tryVerify(() => LoginTest.registrationState("vera") === ok, 30000, "registered")
        const log = LoginTest.stopLogCapture()
        verify(log.indexOf("Pa55-vera") < 0, "the password stays out of the log")
        verify(log.indexOf("Reset password for vera") >= 0, log)
        verify(log.indexOf("ERROR : empty password") < 0)
        LoginTest.removeAccount("vera")
    }

    function test_2_closedWithoutAnswer_data() {
        return [
            { tag: "cancel", user: "wes", escape: false, rejected: 1 },
            { tag: "escape", user: "xena", escape: true, rejected: 0 }
        ]
    }

    function test_2_closedWithoutAnswer(data) {
        const dialog = requestFor(data.user)
        LoginTest.startLogCapture()
        typeInto(dialog, "typed-but-dropped")
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            clickPart(dialog, "cancelButton")
        tryVerify(() => win.dialog === null, 15000, "dialog closed")
        compare(win.rejectedCount, data.rejected)
        tryVerify(() => !LoginTest.watchedAlive(), 15000, "callback destroyed with the dialog")
        const log = LoginTest.stopLogCapture()
        verify(log.indexOf("Reset password") < 0)
        verify(log.indexOf("typed-but-dropped") < 0)
        compare(LoginTest.registrationState(data.user), progress)
        verify(!AccountsTestPeer.hasAuthInfo(data.user))
        LoginTest.removeAccount(data.user)
    }

    function localDialog(properties) {
        const dialog = createTemporaryObject(dialogComponent, testCase, properties)
        dialog.open()
        tryVerify(() => dialog.opened, 15000)
        waitForItemPolished(dialog.contentItem)
        return dialog
    }

    function test_answers_data() {
        return [
            { tag: "typed after an empty click", typed: "s3cret", emptyFirst: true, answers: ["s3cret"] },
            { tag: "blanks count as a password", typed: "   ", emptyFirst: false, answers: ["   "] }
        ]
    }

    function test_answers(data) {
        answers = []
        const callback = callbackComponent.createObject(null)
        const dialog = localDialog({ identity: "", domain: "", callback: callback })
        compare(part(dialog, "authenticationMessage").text.indexOf("Login failed for account ."), 0)
        if (data.emptyFirst) {
            clickPart(dialog, "connectButton")
            compare(part(dialog, "passwordItem").errorMessage, "Please enter a password")
        }
        part(dialog, "passwordEdit").text = data.typed
        clickPart(dialog, "connectButton")
        compare(part(dialog, "passwordItem").errorMessage, "")
        tryVerify(() => !dialog.visible, 15000)
        compare(answers, data.answers)
    }

    function test_withoutCallback() {
        const dialog = localDialog({ identity: "yves" })
        part(dialog, "passwordEdit").text = "x"
        clickPart(dialog, "connectButton")
        tryVerify(() => !dialog.visible, 15000)
    }

    function test_keys() {
        answers = []
        const callback = callbackComponent.createObject(null)
        const dialog = localDialog({ identity: "zora", callback: callback })
        const field = part(dialog, "passwordEdit")
        const cancel = part(dialog, "cancelButton")
        const connect = part(dialog, "connectButton")
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        // Enter does not confirm.
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        compare(answers, [])
        const moves = [
            [Qt.Key_Down, cancel], [Qt.Key_Right, connect], [Qt.Key_Right, cancel], [Qt.Key_Up, field],
            [Qt.Key_Down, cancel], [Qt.Key_Right, connect], [Qt.Key_Up, field]
        ]
        for (const [key, target] of moves) {
            keyClick(key)
            verify(target.activeFocus, target.objectName)
        }
    }
}
