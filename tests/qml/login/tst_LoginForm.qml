import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// The SIP sign-in form against the switchboard's registrar: the mandatory fields, the busy button, the failure
// line and the keys; the typed password never reaches the log.
FrameTestCase {
    id: testCase
    name: "LoginForm"
    width: 600
    height: 500
    visible: true
    when: windowShown

    readonly property string user: "ursula"
    readonly property string rightPassword: "Ur5ula-right"
    property string identity: ""
    property var states: []

    Component {
        id: formComponent
        LoginForm {
            x: 20
            y: 20
        }
    }

    Connections {
        target: LoginPageCpp
        function onRegistrationStateChanged() {
            testCase.states.push(LoginPageCpp.registrationState)
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        identity = LoginTest.addServiceUser(user, rightPassword)
    }

    function cleanupTestCase() {
        AccountsTestPeer.removeIdentity(identity)
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) < 0, 30000)
    }

    function part(form, name) {
        return findChild(form, name)
    }

    function makeForm() {
        // The keys reach the fields of the active window only: the main window, shown once the core started, may
        // have taken the activation.
        activateWindow()
        const form = createTemporaryObject(formComponent, testCase)
        waitForItemPolished(form)
        return form
    }

    function typeInto(form, name, text) {
        const field = part(form, name)
        field.forceActiveFocus()
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
        compare(field.text, text)
    }

    function press(form) {
        const button = part(form, "connectionButton")
        mousePress(button)
        mouseRelease(button)
    }

    function test_missingFields_data() {
        return [
            { tag: "both empty", user: "", password: "", userError: "Please enter a username",
              passwordError: "Please enter a password" },
            { tag: "password empty", user: "ursula", password: "", userError: "",
              passwordError: "Please enter a password" },
            { tag: "user name empty", user: "", password: "x", userError: "Please enter a username",
              passwordError: "" }
        ]
    }

    // Error lines empty themselves after five seconds; the tests see them empty after a tenth of one.
    function shortenErrorLines(form) {
        for (const line of [part(form, "username").errorTextItem, part(form, "password").errorTextItem,
                            part(form, "signInErrorText")]) {
            compare(line.autoHideInterval, 5000)
            line.autoHideInterval = 100
        }
    }

    function test_missingFields(data) {
        const form = makeForm()
        shortenErrorLines(form)
        if (data.user)
            typeInto(form, "usernameEdit", data.user)
        if (data.password)
            typeInto(form, "passwordEdit", data.password)
        states = []
        press(form)
        compare(part(form, "username").errorMessage, data.userError)
        compare(part(form, "password").errorMessage, data.passwordError)
        compare(part(form, "usernameEdit").isError, data.userError.length > 0)
        compare(part(form, "passwordEdit").isError, data.passwordError.length > 0)
        // Nothing started: the button keeps its label.
        verify(part(form, "connectionButton").enabled)
        compare(part(form, "connectionButtonContent").currentIndex, 0)
        compare(states, [])
        tryCompare(part(form, "username"), "errorMessage", "", 15000)
        tryCompare(part(form, "password"), "errorMessage", "", 15000)
        verify(!part(form, "usernameEdit").isError)
        verify(!part(form, "passwordEdit").isError)
    }

    // Against the registrar, in order: a refused password, a retry that clears the line at once, then the right one.
    function test_signIn_data() {
        return [
            { tag: "wrong password fails", password: "Wrong-pa55", state: VorlaneEnums.RegistrationState.Failed,
              failed: true },
            { tag: "right password signs in", password: testCase.rightPassword,
              state: VorlaneEnums.RegistrationState.Ok, failed: false }
        ]
    }

    function test_signIn(data) {
        const form = makeForm()
        shortenErrorLines(form)
        const button = part(form, "connectionButton")
        const content = part(form, "connectionButtonContent")
        const errorText = part(form, "signInErrorText")
        typeInto(form, "usernameEdit", user)
        LoginTest.startLogCapture()
        typeInto(form, "passwordEdit", data.password)
        states = []
        press(form)
        // Busy at once, and a second press starts nothing.
        verify(!button.enabled)
        compare(content.currentIndex, 1)
        press(form)
        tryVerify(() => states.indexOf(data.state) >= 0, 30000, "sign-in ended")
        compare(states.filter(state => state === VorlaneEnums.RegistrationState.Progress).length, 1)
        verify(button.enabled)
        compare(content.currentIndex, 0)
        if (data.failed) {
            verify(LoginPageCpp.errorMessage.length > 0)
            compare(errorText.text, LoginPageCpp.errorMessage)
            verify(part(form, "usernameEdit").isError)
            verify(part(form, "passwordEdit").isError)
            // Pressing again empties the line at once, although the sign-in also empties the error message.
            press(form)
            compare(errorText.text, "")
            compare(content.currentIndex, 1)
            tryVerify(() => button.enabled, 30000)
            compare(errorText.text, LoginPageCpp.errorMessage)
            tryCompare(errorText, "text", "", 15000)
            verify(!part(form, "passwordEdit").isError)
        } else {
            compare(errorText.text, "")
            tryVerify(() => AccountsTestPeer.currentIdentity() === identity, 30000, "default account")
        }
        const log = LoginTest.stopLogCapture()
        verify(log.indexOf(data.password) < 0, "the password stays out of the log")
    }

    function test_errorAfterFieldsEmptied() {
        const form = makeForm()
        typeInto(form, "usernameEdit", "nobody-here")
        typeInto(form, "passwordEdit", "nothing")
        states = []
        press(form)
        part(form, "usernameEdit").text = ""
        part(form, "passwordEdit").text = ""
        tryVerify(() => part(form, "connectionButton").enabled, 30000)
        verify(LoginPageCpp.errorMessage.length > 0)
        compare(part(form, "signInErrorText").text, "")
    }

    function test_keys() {
        const form = makeForm()
        const usernameEdit = part(form, "usernameEdit")
        const passwordEdit = part(form, "passwordEdit")
        typeInto(form, "usernameEdit", user)
        keyClick(Qt.Key_Return)
        verify(passwordEdit.activeFocus)
        // Enter in the password field presses the button: here it reports the missing password.
        states = []
        keyClick(Qt.Key_Enter)
        compare(part(form, "password").errorMessage, "Please enter a password")
        compare(part(form, "username").errorMessage, "")
        compare(states, [])
    }

    function test_accessibleNames() {
        const form = makeForm()
        compare(part(form, "usernameEdit").Accessible.name, "Username mandatory")
        compare(part(form, "passwordEdit").Accessible.name, "Password mandatory")
        compare(part(form, "connectionButton").Accessible.name, "Connection")
        compare(part(form, "username").label, "Username")
        compare(part(form, "password").label, "Password")
    }
}
