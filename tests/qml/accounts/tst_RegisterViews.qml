import QtQuick
import QtTest
import UtilsCpp 1.0
import Vorlane 1.0
import SettingsTest 1.0

// The account creation pages: the registration form's checks, terms and answers against the stand-in account
// service, the four-digit code check with typing and pasting, and the security mode choice.
FrameTestCase {
    id: root
    name: "RegisterViews"
    width: 1500
    height: 1000
    visible: true
    when: windowShown

    readonly property int conversions: 2

    Component { id: spyComponent; SignalSpy {} }
    // qmllint disable unqualified
    Component { id: registerComponent; RegisterPage { width: 1480; height: 980 } }
    Component { id: checkingComponent; RegisterCheckingPage { width: 1480; height: 980 } }
    Component { id: securityComponent; SecurityModePage { width: 1480; height: 980 } }
    // qmllint enable unqualified

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
    }

    function page(component) {
        const made = createTemporaryObject(component, root)
        rendered(made)
        return made
    }

    function fill(form, fields) {
        for (const name in fields)
            findChild(form, name).text = fields[name]
    }

    function errors(form) {
        return [findChild(form, "username").errorMessage, findChild(form, "password").errorMessage,
                findChild(form, "phoneNumberInput").errorMessage, findChild(form, "emailItem").errorMessage]
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        AccountsTestPeer.serveAccounts()
        AccountsTestPeer.setAccountCreationAutoValidation(1)
        // The product polls the validation every two seconds; the tests' service validates at the first poll.
        compare(RegisterPageCpp.tokenPollInterval, 2000)
        RegisterPageCpp.tokenPollInterval = 20
    }

    function test_formChecks_data() {
        return [
            { tag: "all empty on the phone tab", tab: 0, fields: {},
                errors: ["Please enter a username", "Please enter a password", "Please enter a phone number", ""] },
            { tag: "equal empty passwords", tab: 0, fields: { usernameEdit: "ann" },
                errors: ["", "Please enter a password", "Please enter a phone number", ""] },
            { tag: "confirmation differs", tab: 1, fields: { usernameEdit: "ann", passwordEdit: "a", confirmEdit: "b",
                    emailEdit: "ann@mail.test" }, errors: ["", "Passwords do not match", "", ""] },
            { tag: "password empty, confirmation not", tab: 1, fields: { usernameEdit: "ann", confirmEdit: "b" },
                errors: ["", "Passwords do not match", "", "Please enter an email"] }
        ]
    }

    function test_formChecks(data) {
        const form = page(registerComponent)
        const asked = spyOn(form, "browserValidationRequested")
        form.tabBar.currentIndex = data.tab
        fill(form, data.fields)
        findChild(form, "termsBox").checked = true
        mouseClick(findChild(form, "createButton"))
        compare(errors(form), data.errors)
        compare(asked.count, 0)
    }

    function test_terms() {
        const form = page(registerComponent)
        const box = findChild(form, "termsBox")
        const create = findChild(form, "createButton")
        const sentence = findChild(form, "termsText")
        verify(!box.checked)
        verify(!create.enabled)
        // The end of the sentence is plain text: it ticks and unticks the box.
        mouseClick(sentence, sentence.width - 3, sentence.height / 2)
        verify(box.checked)
        verify(create.enabled)
        mouseClick(sentence, sentence.width - 3, sentence.height / 2)
        verify(!box.checked)
        // A link opens its page and leaves the box as it was.
        const pages = AccountsTestPeer.openedPages()
        let x = 0
        while (x < sentence.width && sentence.linkAt(x, sentence.height / 2).length === 0)
            x += 2
        verify(x < sentence.width, "a link in the sentence")
        mouseClick(sentence, x + 2, sentence.height / 2)
        tryVerify(() => AccountsTestPeer.openedPages() === pages + 1, 5000, "the page opened")
        verify(!box.checked)
    }

    // Each answer of the service lands where the Part says.
    function test_answerRouting_data() {
        return [
            { tag: "username", field: "username", at: 0 },
            { tag: "password", field: "password", at: 1 },
            { tag: "phone", field: "phone", at: 2 },
            { tag: "email", field: "email", at: 3 },
            { tag: "another field", field: "captcha", at: -1 }
        ]
    }

    function test_answerRouting(data) {
        const form = page(registerComponent)
        RegisterPageCpp.errorInField(data.field, "Refused by the service")
        const expected = ["", "", "", ""]
        if (data.at >= 0)
            expected[data.at] = "Refused by the service"
        compare(errors(form), expected)
        compare(findChild(form, "generalError").text, data.at < 0 ? "Refused by the service" : "")
    }

    function test_byEmailAgainstTheService() {
        const form = page(registerComponent)
        const fields = spyOn(RegisterPageCpp, "errorInField")
        const created = spyOn(RegisterPageCpp, "newAccountCreationSucceed")
        const tokens = AccountsTestPeer.accountServiceRequests(1)
        const pages = AccountsTestPeer.openedPages()
        form.tabBar.currentIndex = 1
        // A taken name: the captcha page opens, the token is converted, the creation refused under the name.
        fill(form, { usernameEdit: "anna", passwordEdit: "views-secret", confirmEdit: "views-secret",
                     emailEdit: "views@mail.test" })
        findChild(form, "termsBox").checked = true
        mouseClick(findChild(form, "createButton"))
        tryVerify(() => fields.count > 0, 15000, "refused")
        compare(findChild(form, "username").errorMessage, fields.signalArguments[0][1])
        compare(AccountsTestPeer.openedPages(), pages + 1)
        // The same address again reuses the token: no captcha page, no token request.
        findChild(form, "usernameEdit").text = "viola"
        mouseClick(findChild(form, "createButton"))
        tryVerify(() => created.count > 0, 15000, "created")
        compare(created.signalArguments[0][1], "views@mail.test")
        compare(AccountsTestPeer.openedPages(), pages + 1)
        compare(AccountsTestPeer.accountServiceRequests(1), tokens + 1)
    }

    function test_phoneValidationNotAvailable() {
        const form = page(registerComponent)
        AccountsTestPeer.setSmsValidationEnabled(false)
        fill(form, { usernameEdit: "hanna", passwordEdit: "hanna-secret", confirmEdit: "hanna-secret" })
        const phone = findChild(findChild(form, "phoneNumberInput"), "numberField")
        phone.text = "0611223344"
        findChild(form, "termsBox").checked = true
        mouseClick(findChild(form, "createButton"))
        tryCompare(form.validationDialog, "opened", true, 15000)
        mouseClick(findChild(form.validationDialog.contentItem, "firstButton"))
        tryCompare(form.validationDialog, "visible", false)
        compare(form.tabBar.currentIndex, 1)
        compare(findChild(form, "usernameEdit").text, "hanna")
        compare(findChild(form, "passwordEdit").text, "hanna-secret")
        AccountsTestPeer.setSmsValidationEnabled(true)
    }

    function typeDigits(checking, digits) {
        findChild(checking, "digit0").forceActiveFocus()
        for (const digit of digits)
            keyClick(digit)
    }

    function test_codeTyped() {
        const checking = page(checkingComponent)
        const sent = spyOn(checking, "sendCode")
        LoginTest.startLogCapture()
        typeDigits(checking, "1234")
        compare(sent.count, 1)
        compare(sent.signalArguments[0][0], "1234")
        compare(checking.code, "")
        verify(findChild(checking, "digit3").activeFocus)
        // Backspace deletes, then moves back through empty cells.
        keyClick(Qt.Key_Backspace)
        compare(findChild(checking, "digit3").text, "")
        verify(findChild(checking, "digit2").activeFocus)
        verify(LoginTest.stopLogCapture().indexOf("1234") < 0, "the code stays out of the log")
    }

    function test_codePasted_data() {
        return [
            { tag: "four digits", clipboard: "1234", cells: "1234", sent: ["1234"] },
            { tag: "six digits", clipboard: "123456", cells: "1234", sent: ["1234"] },
            { tag: "a letter", clipboard: "12a4", cells: "", sent: [] },
            { tag: "a blank", clipboard: "12 4", cells: "", sent: [] },
            { tag: "two digits", clipboard: "12", cells: "12", sent: [] }
        ]
    }

    function test_codePasted(data) {
        const checking = page(checkingComponent)
        const sent = spyOn(checking, "sendCode")
        verify(UtilsCpp.copyToClipboard(data.clipboard))
        LoginTest.startLogCapture()
        findChild(checking, "digit1").forceActiveFocus()
        keyPress(Qt.Key_Control)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        keyRelease(Qt.Key_Control)
        let cells = ""
        for (let i = 0; i < 4; ++i)
            cells += findChild(checking, "digit" + i).text
        compare(cells, data.cells)
        compare(sent.signalArguments.map(args => args[0]), data.sent)
        compare(checking.ctrlIsPressed, false)
        const log = LoginTest.stopLogCapture()
        verify(log.indexOf(data.clipboard) < 0, "the clipboard stays out of the log")
    }

    function test_securityMode() {
        const security = page(securityComponent)
        const chosen = spyOn(security, "modeSelected")
        mouseClick(findChild(security, "continueButton"))
        compare(chosen.signalArguments[0][0], 0)
        mouseClick(findChild(security, "modeCard1"))
        mouseClick(findChild(security, "continueButton"))
        compare(chosen.signalArguments[1][0], 1)
        mouseClick(findChild(security, "modeCard0"))
        mouseClick(findChild(security, "continueButton"))
        compare(chosen.signalArguments[2][0], 0)
    }
}
