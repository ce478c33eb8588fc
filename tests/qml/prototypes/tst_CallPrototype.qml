import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

FrameTestCase {
    id: testCase
    name: "CallPrototype"
    visible: true
    when: windowShown

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
    }

    function openPrototype() {
        const window = createTemporaryQmlObject(
                         "import Vorlane\nCallPrototype { sipDomain: \"quickcalls.test\" }\n", testCase)
        rendered(window.contentItem, 10000)
        return window
    }

    // Without an account the square follows the sign-in attempt: red before it and after a refused password.
    function test_1_statusWithoutAccount() {
        AccountsTestPeer.removeAllAccounts()
        tryVerify(() => AccountsTestPeer.identities().length === 0, 30000, "no account")
        const window = openPrototype()
        const square = findChild(window.contentItem, "statusSquare")
        compare(square.accountCount, 0)
        verify(Qt.colorEqual(square.color, "red"))
        LoginTest.addServiceUser("dora", "Right-pa55")
        LoginPageCpp.login("dora", "Wrong-pa55")
        tryCompare(LoginPageCpp, "registrationState", VorlaneEnums.RegistrationState.Failed, 30000)
        // The refused account goes away again; the square then shows the attempt's state.
        tryCompare(square, "accountCount", 0, 30000)
        compare(square.registrationState, VorlaneEnums.RegistrationState.Failed)
        verify(Qt.colorEqual(square.color, "red"))
        // The stack shows the sign-in form while there is no account.
        tryVerify(() => (findChild(window.contentItem, "stackView").currentItem || {}).objectName === "loginForm",
                  10000, "sign-in form")
    }

    // "Call" places a call to the peer; the strip follows the call the window is given.
    function test_2_callToAnsweringPeer() {
        verify(CallTest.signIn())
        compare(ContactTest.seed({ users: [{ user: "carol", password: "secret" }] }), "")
        verify(ContactTest.startAnsweringPeer("carol"))
        const window = openPrototype()
        const content = window.contentItem
        const square = findChild(content, "statusSquare")
        const strip = findChild(content, "stateStrip")
        tryVerify(() => Qt.colorEqual(square.color, "green"), 15000, "square green")
        tryVerify(() => (findChild(content, "stackView").currentItem || {}).objectName === "accountList", 10000,
                  "account list")
        const field = findChild(content, "usernameToCall")
        field.forceActiveFocus()
        for (const letter of "carol")
            keyClick(letter)
        compare(field.text, "carol")
        mouseClick(findChild(content, "callButton"))
        const list = findChild(content, "callList")
        tryCompare(list, "count", 1, 15000)
        // Listed, but not the window's call: the strip stays red.
        verify(Qt.colorEqual(strip.color, "red"))
        compare(findChild(content, "stateText").text, "State:None")
        tryVerify(() => list.itemAtIndex(0) !== null, 10000, "the call's row")
        const call = list.itemAtIndex(0).modelData
        verify(call.core.remoteAddress.indexOf("carol@quickcalls.test") >= 0)
        window.call = call
        tryVerify(() => Qt.colorEqual(strip.color, "green"), 15000, "strip green")
        CallTest.endAllCalls()
        tryVerify(() => Qt.colorEqual(strip.color, "pink"), 15000, "strip pink")
    }
}
