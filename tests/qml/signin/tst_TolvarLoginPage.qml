import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// The business sign-in page on its own, against the fake of the maker's servers: the code sign-in with its input
// rules and countdown, the brand panel's threshold, the form's width and scrolling; then the identity block and
// the brand mark.
PromptTestCase {
    id: testCase
    name: "TolvarLoginPage"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    property var page: null

    Component {
        id: pageComponent
        TolvarLoginPage {}
    }

    Component {
        id: identityComponent
        TolvarAccountIdentity {
            width: 200
        }
    }

    Component {
        id: brandComponent
        ZarnithBrand {}
    }

    function init() {
        // The keys reach the fields of the active window only.
        activateWindow()
        page = createTemporaryObject(pageComponent, testCase, { width: testCase.width, height: testCase.height })
        waitForItemPolished(page)
    }

    function cleanup() {
        // The reset also ends a running countdown.
        tryCompare(Tolvar, "busy", false, 30000)
        Tolvar.signOut()
    }

    function part(name) {
        return findChild(page, name)
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // The panel names the system the program runs on, not the one it is made for.
    function test_platformCaption() {
        const texts = []
        const walk = item => {
            for (const child of Array.from(item.children)) {
                if (child.text !== undefined)
                    texts.push(String(child.text))
                walk(child)
            }
        }
        walk(page)
        verify(texts.indexOf("ZARNITH FOR LINUX") >= 0, texts.filter(text => text.startsWith("ZARNITH")).join())
        verify(texts.indexOf("ZARNITH FOR WINDOWS") < 0)
    }

    function test_codeField_data() {
        return [
            { tag: "typed digits with blanks, dash and a letter", text: "12-34 56a7", typed: true, code: "123456" },
            { tag: "pasted letters only", text: "abcdef", typed: false, code: "" },
            { tag: "pasted too many digits", text: "9876543210", typed: false, code: "987654" },
            { tag: "five digits", text: "1 2 3 4 5", typed: false, code: "12345" }
        ]
    }

    function test_codeField(data) {
        page.loginMode = "verification"
        const field = part("tolvarLoginCode")
        if (data.typed)
            typeInto(field, data.text)
        else
            field.text = data.text
        compare(field.text, data.code)
        compare(part("tolvarSignIn").text, "Verify and sign in")
        compare(part("tolvarSignIn").enabled, data.code.length === 6)
    }

    function test_emailRule_data() {
        return [
            { tag: "plain address", email: "a@b.co", valid: true },
            { tag: "blanks around", email: "  a@b.co ", valid: true },
            { tag: "no at sign", email: "ab.co", valid: false },
            { tag: "dot first after at", email: "a@.co", valid: false },
            { tag: "dot last", email: "a@b.", valid: false },
            { tag: "two at signs", email: "a@b@c.co", valid: false },
            { tag: "blank inside", email: "a b@c.co", valid: false }
        ]
    }

    // The rule holds in the code request only; the password sign-in takes any address with a password.
    function test_emailRule(data) {
        part("tolvarEmail").text = data.email
        compare(page.emailValid, data.valid)
        mouseClick(part("tolvarLoginMode-request"))
        compare(page.loginMode, "request")
        compare(part("tolvarSignIn").text, "Send login code")
        compare(part("tolvarSignIn").enabled, data.valid)
        mouseClick(part("tolvarLoginMode-password"))
        part("tolvarPassword").text = "x"
        verify(part("tolvarSignIn").enabled)
    }

    function test_modeSwitchKeepsTheAddress() {
        part("tolvarEmail").text = "ann@zarnith.example"
        part("tolvarPassword").text = "secret"
        mouseClick(part("tolvarLoginMode-request"))
        compare(part("tolvarEmail").text, "ann@zarnith.example")
        compare(part("tolvarPassword").text, "")
        verify(!part("tolvarPassword").visible)
        verify(part("tolvarEmail").activeFocus)
        verify(part("tolvarLoginMode-request").checked)
        verify(!part("tolvarLoginMode-password").checked)
    }

    // A code request changes to the verification form; the countdown runs through "Change email".
    function test_codeRequestAndCountdown() {
        mouseClick(part("tolvarLoginMode-request"))
        part("tolvarEmail").text = "  Demo@Zarnith.EXAMPLE "
        part("tolvarEmail").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(part("tolvarSignIn").text, "Sending\u2026")
        tryCompare(page, "loginMode", "verification", 30000)
        verify(part("tolvarLoginCode").activeFocus)
        compare(part("tolvarSubtitle").text, "Enter the six-digit code sent to demo@zarnith.example.")
        verify(!part("tolvarEmail").visible)
        verify(!part("tolvarLoginMode-password").visible)
        const resend = part("tolvarResendCode")
        const first = Tolvar.loginCodeResendSeconds
        verify(first === 60 || first === 59, first)
        compare(resend.text, "Resend in " + first + "s")
        verify(!resend.enabled)
        tryCompare(resend, "text", "Resend in " + (first - 1) + "s", 5000)

        // A wrong code is refused by the server; the field is emptied and the form stays.
        typeInto(part("tolvarLoginCode"), "111111")
        keyClick(Qt.Key_Return)
        compare(part("tolvarLoginCode").text, "")
        tryCompare(Tolvar, "busy", false, 30000)
        compare(part("tolvarError").text, "That code is invalid or expired. Request a new code and try again.")
        compare(page.loginMode, "verification")

        mouseClick(part("tolvarChangeEmail"))
        compare(page.loginMode, "request")
        compare(part("tolvarError").text, "")
        const seconds = Tolvar.loginCodeResendSeconds
        verify(seconds > 0 && seconds <= 60)
        verify(/^Send code in [0-9]+s$/.test(part("tolvarSignIn").text), part("tolvarSignIn").text)
        verify(!part("tolvarSignIn").enabled)
        part("tolvarEmail").forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(!Tolvar.busy, "Enter sends nothing while the countdown runs")
    }

    // A request refused for too many attempts stays on the request form and counts down before the next one.
    function test_codeRequestRefused() {
        mouseClick(part("tolvarLoginMode-request"))
        part("tolvarEmail").text = "agent@limited.example"
        mouseClick(part("tolvarSignIn"))
        tryCompare(Tolvar, "busy", false, 30000)
        compare(part("tolvarError").text, "Too many sign-in attempts. Please wait before trying again.")
        compare(page.loginMode, "request")
        verify(Tolvar.loginCodeResendSeconds > 0)
        verify(/^Send code in [0-9]+s$/.test(part("tolvarSignIn").text), part("tolvarSignIn").text)
        verify(!part("tolvarSignIn").enabled)
    }

    function test_codeSignIn() {
        mouseClick(part("tolvarLoginMode-request"))
        part("tolvarEmail").text = "demo@zarnith.example"
        mouseClick(part("tolvarSignIn"))
        tryCompare(page, "loginMode", "verification", 30000)
        LoginTest.startLogCapture()
        typeInto(part("tolvarLoginCode"), "246810")
        mouseClick(part("tolvarSignIn"))
        compare(part("tolvarSignIn").text, "Signing in\u2026")
        verify(!part("tolvarRememberLogin").enabled)
        tryCompare(Tolvar, "signedIn", true, 30000)
        verify(LoginTest.stopLogCapture().indexOf("246810") < 0, "the code stays out of the log")
    }

    function test_brandPanel_data() {
        return [
            { tag: "849 px: no panel", width: 849, shown: false },
            { tag: "850 px: 43 %", width: 850, shown: true }
        ]
    }

    function test_brandPanel(data) {
        page.width = data.width
        const panel = part("tolvarBrandPanel")
        const scroll = part("tolvarFormScroll")
        compare(panel.visible, data.shown)
        const panelWidth = data.shown ? data.width * 0.43 : 0
        tryVerify(() => Math.abs(scroll.width - (data.width - panelWidth)) < 1, 5000, "form area " + scroll.width)
        if (data.shown)
            fuzzyCompare(panel.width, panelWidth, 1)
    }

    function test_formWidth_data() {
        return [
            { tag: "narrow area keeps 240", width: 260, form: 240 },
            { tag: "between the bounds", width: 400, form: 352 },
            { tag: "wide area stops at 390", width: 800, form: 390 }
        ]
    }

    function test_formWidth(data) {
        page.width = data.width
        const form = part("tolvarForm")
        tryVerify(() => Math.abs(form.width - data.form) < 1, 5000, "form " + form.width)
    }

    // The remember box's mark is the interface's own icon, shown while the box is checked.
    function test_rememberMark() {
        const box = part("tolvarRememberLogin")
        const mark = part("tolvarRememberLoginMark")
        verify(box.checked)
        verify(mark.visible)
        verify(String(mark.imageSource).startsWith("image://internal/"), String(mark.imageSource))
        tryCompare(mark, "isImageReady", true)
        mouseClick(box)
        verify(!box.checked)
        verify(!mark.visible)
    }

    // The error grows the form downwards: the title keeps its place.
    function test_errorLeavesTheTitleInPlace() {
        const title = part("tolvarTitle")
        const before = title.mapToItem(page, 0, 0).y
        part("tolvarEmail").text = "agent@limited.example"
        part("tolvarPassword").text = "wrong"
        mouseClick(part("tolvarSignIn"))
        tryVerify(() => part("tolvarError").visible, 30000)
        waitForItemPolished(part("tolvarForm"))
        compare(title.mapToItem(page, 0, 0).y, before)
    }

    // A low page scrolls vertically only.
    function test_lowPageScrolls() {
        page.width = 600
        page.height = 300
        waitForItemPolished(page)
        const scroll = part("tolvarFormScroll")
        const flick = scroll.contentItem
        verify(flick.contentHeight > scroll.height)
        fuzzyCompare(flick.contentWidth, scroll.availableWidth, 1)
        compare(scroll.Basic.ScrollBar.horizontal.policy, Basic.ScrollBar.AlwaysOff)
        flick.contentY = 50
        compare(flick.contentY, 50)
    }

    function test_identity_data() {
        return [
            { tag: "empty name", name: "", number: "", extension: "", shownName: "Zarnith", lines: 2, ext: "" },
            { tag: "blank name kept", name: "   ", number: "", extension: "1001", shownName: "   ", lines: 2,
              ext: "Extension 1001" },
            { tag: "with caller id", name: "Ann", number: "+1 555 0100", extension: "1001", shownName: "Ann",
              lines: 3, ext: "Extension 1001" }
        ]
    }

    function test_identity(data) {
        const block = createTemporaryObject(identityComponent, testCase,
                                            { displayName: data.name, activeNumber: data.number,
                                              extension: data.extension })
        const name = findChild(block, "tolvarAccountName")
        const caller = findChild(block, "tolvarCallerId")
        const ext = findChild(block, "tolvarExtension")
        compare(name.text, data.shownName)
        compare(caller.visible, data.lines === 3)
        compare(caller.Accessible.name, "Caller ID " + data.number)
        compare(ext.text, data.ext)
        verify(ext.height > 0, "an empty extension line keeps its height")
    }

    // Markup in a name shows literally, and a long name is cut, not wrapped.
    function test_identityPlainText() {
        const block = createTemporaryObject(identityComponent, testCase,
                                            { displayName: "<b>Ann</b> " + "very long name ".repeat(10) })
        const name = findChild(block, "tolvarAccountName")
        compare(name.textFormat, Text.PlainText)
        verify(name.truncated)
        compare(name.lineCount, 1)
    }

    function test_brandMark() {
        const brand = createTemporaryObject(brandComponent, testCase, { markSize: 34, pixelSize: 24 })
        const symbol = findChild(brand, "zarnithSymbol")
        compare(symbol.width, 34)
        compare(symbol.height, 34)
        compare(symbol.sourceSize.width, 68)
        compare(symbol.sourceSize.height, 68)
        tryCompare(symbol, "status", Image.Ready, 15000)
        const word = findChild(brand, "zarnithWord")
        compare(word.text, "Zarnith")
        compare(word.color, "#ffffff")
        compare(word.font.pixelSize, 24)
    }
}
