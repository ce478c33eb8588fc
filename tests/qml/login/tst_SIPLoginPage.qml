import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0

// The SIP login page of any provider against the switchboard's registrar: the warning step, the form's mandatory
// fields, the transport and domain from the configuration, the login delay, the outcomes; the typed password never
// reaches the log.
FrameTestCase {
    id: testCase
    name: "SIPLoginPage"
    width: 1500
    height: 1000
    visible: true
    when: windowShown

    readonly property string user: "sigrid"
    readonly property string rightPassword: "S1grid-right"
    property string identity: ""
    property string domain: ""
    property var states: []

    Component {
        id: pageComponent
        SIPLoginPage {
            width: 1480
            height: 980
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
        domain = identity.substring(identity.indexOf("@") + 1)
    }

    // The settings object takes a value once the library has it.
    function setting(name, value) {
        SettingsCpp[name] = value
        tryCompare(SettingsCpp, name, value, 5000)
    }

    function init() {
        setting("assistantGoDirectlyToThirdPartySipAccountLogin", false)
        setting("assistantHideThirdPartyAccount", false)
        setting("assistantHideCreateAccount", false)
        setting("assistantThirdPartySipAccountDomain", "")
        setting("assistantThirdPartySipAccountTransport", "TLS")
        states = []
    }

    function cleanupTestCase() {
        AccountsTestPeer.removeIdentity(identity)
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) < 0, 30000)
    }

    function makePage(direct) {
        setting("assistantGoDirectlyToThirdPartySipAccountLogin", direct)
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.rootStackView)
        tryVerify(() => page.rootStackView.currentItem !== null && !page.rootStackView.busy, 5000)
        rendered(page)
        return page
    }

    // The page on its form step.
    function formPage() {
        const page = makePage(true)
        compare(page.rootStackView.currentItem.objectName, "formFlickable")
        return page
    }

    // Messages that stay until the checks have read them; then they go after the given time.
    function holdMessages(items, held) {
        for (const item of items)
            item.autoHideInterval = held ? 600000 : 100
    }

    function fill(page, fields) {
        for (const name in fields)
            findChild(page, name).text = fields[name]
    }

    function press(page) {
        const button = findChild(page, "connectionButton")
        mousePress(button)
        mouseRelease(button)
    }

    function test_steps_data() {
        return [
            { tag: "warning first", direct: false, first: "warningStep" },
            { tag: "form directly", direct: true, first: "formFlickable" }
        ]
    }

    function test_steps(data) {
        const page = makePage(data.direct)
        compare(page.rootStackView.currentItem.objectName, data.first)
        // A later change does not move an existing page.
        setting("assistantGoDirectlyToThirdPartySipAccountLogin", !data.direct)
        compare(page.rootStackView.currentItem.objectName, data.first)
        if (data.direct)
            return
        const registered = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "goToRegister" })
        mouseClick(findChild(page, "createAccountButton"))
        compare(registered.count, 1)
        verify(findChild(page, "warningText").text.indexOf("third-party SIP account") > 0)
        mouseClick(findChild(page, "continueButton"))
        tryVerify(() => page.rootStackView.currentItem.objectName === "formFlickable" && !page.rootStackView.busy)
        compare(page.rootStackView.depth, 1)
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_hiddenGroups() {
        setting("assistantHideThirdPartyAccount", true)
        setting("assistantHideCreateAccount", true)
        const page = makePage(false)
        verify(!findChild(page, "titleGroup").visible)
        verify(!findChild(page, "registerGroup").visible)
        // The warning's own way to registration stays.
        verify(findChild(page, "createAccountButton").visible)
    }

    function test_missingFields_data() {
        return [
            { tag: "all empty", fields: {}, errors: ["Please enter a username", "Please enter a password",
                                                    "Please enter a domain"] },
            { tag: "only the password empty", fields: { usernameEdit: "a", domainEdit: "b" },
                errors: ["", "Please enter a password", ""] },
            { tag: "blanks count as filled", fields: { usernameEdit: " ", passwordEdit: " " },
                errors: ["", "", "Please enter a domain"] }
        ]
    }

    function test_missingFields(data) {
        const page = formPage()
        const messages = ["username", "password", "domain"].map(name => findChild(page, name).errorTextItem)
        holdMessages(messages, true)
        fill(page, data.fields)
        // The check follows the press at once: the delay that joins presses is the login test's.
        findChild(page, "loginDelay").interval = 0
        press(page)
        tryCompare(findChild(page, "loginDelay"), "running", false)
        compare([findChild(page, "username").errorMessage, findChild(page, "password").errorMessage,
                 findChild(page, "domain").errorMessage], data.errors)
        compare(states, [])
        verify(findChild(page, "connectionButton").enabled)
        // The messages go by themselves (a new interval starts their wait anew).
        holdMessages(messages, false)
        tryCompare(findChild(page, "domain"), "errorMessage", "", 5000)
        tryCompare(findChild(page, "password"), "errorMessage", "", 5000)
    }

    function test_transport_data() {
        return [
            { tag: "udp", configured: "udp", index: 1, text: "UDP" },
            { tag: "TLS", configured: "TLS", index: 2, text: "TLS" },
            { tag: "unknown", configured: "sctp", index: -1, text: "" }
        ]
    }

    function test_transport(data) {
        setting("assistantThirdPartySipAccountTransport", data.configured)
        const combo = findChild(formPage(), "transportCbox")
        compare(combo.currentIndex, data.index)
        compare(combo.currentText, data.text)
    }

    function test_domainFollowsTheConfiguration() {
        setting("assistantThirdPartySipAccountDomain", "first.example")
        const page = formPage()
        const field = findChild(page, "domainEdit")
        compare(field.text, "first.example")
        field.text = "typed.example"
        setting("assistantThirdPartySipAccountDomain", "second.example")
        tryCompare(field, "text", "second.example")
    }

    // Against the registrar: a refused password, an unusable registrar, then the right one.
    function test_login_data() {
        return [
            { tag: "wrong password", password: "Wrong-pa55", registrar: "",
                error: "Username and password do not match", badIds: true, state: VorlaneEnums.RegistrationState.Failed },
            { tag: "unusable registrar", password: testCase.rightPassword, registrar: "<b>bad",
                error: "prefix", badIds: false, state: VorlaneEnums.RegistrationState.None },
            { tag: "right password", password: testCase.rightPassword, registrar: "", error: "", badIds: false,
                state: VorlaneEnums.RegistrationState.Ok }
        ]
    }

    function test_login(data) {
        const page = formPage()
        // The error line stays until it has been read, then lasts 100 ms instead of its five seconds.
        findChild(page, "errorText").autoHideInterval = 600000
        fill(page, { usernameEdit: user, passwordEdit: data.password, domainEdit: domain,
                     registrarUriEdit: data.registrar })
        LoginTest.startLogCapture()
        const button = findChild(page, "connectionButton")
        const busy = createTemporaryObject(spyComponent, testCase, { target: button, signalName: "enabledChanged" })
        // Two presses within the delay make one login.
        press(page)
        press(page)
        // Disabled while it waits, enabled again by the outcome.
        tryCompare(busy, "count", 2, 30000)
        verify(button.enabled)
        const log = LoginTest.stopLogCapture()
        compare(log.split("[SIPLoginPage] User: Log in").length - 1, 1)
        verify(log.indexOf(data.password) < 0, "the password stays out of the log")
        compare(findChild(page, "connectionButtonContent").currentIndex, 0)
        if (data.state === VorlaneEnums.RegistrationState.Ok) {
            tryVerify(() => states.indexOf(VorlaneEnums.RegistrationState.Ok) >= 0, 30000)
            tryVerify(() => AccountsTestPeer.identities().indexOf(identity) >= 0, 30000)
            compare(AccountsTestPeer.currentIdentity(), identity)
            return
        }
        const errorText = findChild(page, "errorText")
        if (data.error === "prefix")
            verify(errorText.text.length > 0)
        else
            compare(errorText.text, data.error)
        compare(findChild(page, "usernameEdit").isError, data.badIds)
        compare(findChild(page, "passwordEdit").isError, data.badIds)
        // The error goes after its time, and the fields' error colour with it.
        errorText.autoHideInterval = 100
        tryCompare(errorText, "text", "", 10000)
        verify(!findChild(page, "usernameEdit").isError)
        AccountsTestPeer.removeIdentity(identity)
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) < 0, 30000)
    }
}
