import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import UtilsCpp 1.0
import Vorlane 1.0

// The application's main window against the fake of the maker's servers: the sign-in page until the service is
// signed in, the main layout after, the requests of the application logic, the password dialog, the codec
// proposal, and the single sign-on wait page while a restarted core waits for its remote provisioning.
PromptTestCase {
    id: testCase
    name: "MainWindowFlow"
    when: windowShown

    readonly property string user: "demo@zarnith.example"
    readonly property string password: "demo-password"
    property var main: null
    // The service of the application's engine, which the window follows.
    property var service: null
    property var answers: []
    // The main stack's transitions while a test has taken them off.
    property var mainSlides: null

    SignalSpy { id: noticeSpy; signalName: "informationShown" }
    SignalSpy { id: forceTimeoutSpy; target: AppCpp; signalName: "lForceOidcTimeout" }

    Component {
        id: payloadTypeProxy
        PayloadTypeProxy {}
    }
    Component {
        id: callbackComponent
        QtObject {
            function cb(value) {
                testCase.answers.push(value) // qmllint disable unqualified
            }
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 30000)
        main = UtilsCpp.getMainWindow()
        service = MainWindowTest.serviceOf(main)
        verify(service !== null)
        noticeSpy.target = main
    }

    function init() {
        noticeSpy.clear()
    }

    function cleanup() {
        RegisterPageCpp.tokenPollInterval = 2000
        if (mainSlides)
            restoreSlides(main.stackView, mainSlides)
        mainSlides = null
    }

    function page() {
        return main.currentPage
    }

    function part(name) {
        return findChild(page(), name)
    }

    function notices() {
        return noticeSpy.signalArguments.map(args => args[0] + "|" + args[1] + "|" + args[2])
    }

    function signInThroughPage(email, secret) {
        part("tolvarEmail").text = email
        part("tolvarPassword").text = secret
        mouseClick(part("tolvarSignIn"))
    }

    function test_1_startShowsTheSignInPage() {
        tryVerify(() => page() !== null && page().objectName === "tolvarLoginPage", 30000)
        verify(main.accountProxy !== null)
        verify(main.accountProxy.isInitialized)
        compare(findChild(main.contentItem, "splash").active, false)
        compare(findChild(main.contentItem, "singleSignOnPage").active, false)
        compare(main.title, "Zarnith")
        compare(main.stackView.depth, 1)
    }

    // A refused password empties the password and keeps the address; the right one replaces the page at once.
    function test_2_passwordSignIn() {
        const signInPage = page()
        LoginTest.startLogCapture()
        signInThroughPage("  Demo@zarnith.example ", "not-the-password")
        compare(part("tolvarPassword").text, "")
        compare(part("tolvarSignIn").text, "Signing in\u2026")
        tryCompare(service, "busy", false, 30000)
        compare(page(), signInPage)
        compare(part("tolvarError").text, "Incorrect Tolvar email or password.")
        verify(part("tolvarError").visible)
        compare(part("tolvarEmail").text, "  Demo@zarnith.example ")
        compare(part("tolvarPassword").text, "")

        signInThroughPage(user, password)
        tryVerify(() => page().objectName === "mainPage", 30000)
        verify(!main.stackView.busy, "replaced without transition")
        compare(main.stackView.depth, 1)
        compare(notices().length, 0)
        const log = LoginTest.stopLogCapture()
        verify(log.indexOf("not-the-password") < 0, "the password stays out of the log")
        verify(log.indexOf(password) < 0, "the password stays out of the log")
        tryCompare(service, "callStatus", "Registered", 30000)
    }

    function test_3_requestsReachTheMainLayout() {
        const layout = page()
        main.openMainPage(true)
        compare(page(), layout)
        compare(notices(), ["Connection succeed|You are logged in interoperable mode|true"])

        main.displayChatPage("sip:ann@zarnith.example")
        compare(layout.currentTab, 1)
        main.displayContactPage("sip:ann@zarnith.example")
        compare(layout.currentTab, 4)
        main.callCreated()
        compare(layout.currentTab, 0)
        main.openChat(null)
        compare(layout.currentTab, 1)
        main.goToCallHistory()
        compare(layout.currentTab, 0)
        compare(page(), layout)

        main.transferCallSucceed()
        compare(page(), layout)
        compare(notices()[1], "Call forwarded|Your correspondent has been transferred to the selected contact|true")
    }

    // The application's request for a password opens one dialog; a second request while it is open is ignored.
    function test_4_reauthentication() {
        answers = []
        LoginTest.addAccountWithoutPassword("mira", "Pa55-mira")
        tryVerify(() => main.authenticationPopupOpened, 30000, "dialog opened")
        const dialog = findChild(main, "authenticationDialog")
        verify(dialog !== null)
        tryVerify(() => dialog.opened, 15000)
        compare(dialog.identity, "mira")

        const second = callbackComponent.createObject(testCase)
        compare(main.reauthenticateAccount("mira", "login.test", second), null)
        compare(main.reauthenticateAccount("other", "login.test", second), null)

        LoginTest.startLogCapture()
        findChild(dialog.contentItem, "passwordEdit").text = "Pa55-mira"
        mouseClick(findChild(dialog.contentItem, "connectButton"))
        tryVerify(() => !main.authenticationPopupOpened, 15000, "dialog closed")
        tryVerify(() => findChild(main, "authenticationDialog") === null, 15000, "dialog destroyed")
        tryVerify(() => LoginTest.registrationState("mira") === VorlaneEnums.RegistrationState.Ok, 30000)
        verify(LoginTest.stopLogCapture().indexOf("Pa55-mira") < 0, "the password stays out of the log")
        compare(answers, [], "the refused request's callback is never called")
        LoginTest.removeAccount("mira")
        second.destroy()
    }

    // H264 comes from the system's openh264: there is no codec to download, and the proposal shows nothing.
    function test_5_h264Proposal() {
        main.proposeH264CodecsDownload()
        // Views of the codecs made after the window's are filled after it: once they are, its view was too.
        const offered = payloadTypeProxy.createObject(testCase,
                                                      { filterType: PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable })
        const carried = payloadTypeProxy.createObject(testCase,
                                                      { filterType: PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable })
        tryCompare(carried, "count", 2, 15000)
        compare(offered.count, 0)
        compare(findChild(main.popupLayout, "confirmationPopup"), null)
        carried.destroy()
        offered.destroy()
    }

    function test_6_savedSettings() {
        SettingsCpp.isSaved = false
        compare(notices().length, 0)
        SettingsCpp.isSaved = true
        compare(notices(), ["Saved|Changes have been saved|true"])
    }

    // Signed out, the sign-in page comes back at once; the main layout's requests change nothing.
    // The account assistant as the window wires it: the SIP login page pushed over the login page and popped by its
    // back button; a SIP login that registers brings the main layout back with its notice.
    function test_6_xAccountAssistant() {
        const identity = LoginTest.addServiceUser("sven", "Sv3n-right")
        SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin = false
        tryCompare(SettingsCpp, "assistantGoDirectlyToThirdPartySipAccountLogin", false, 5000)
        // The assistant's pages follow each other without the style's slides.
        mainSlides = withoutSlides(main.stackView)
        main.openAccountAssistant()
        tryVerify(() => page().objectName === "loginPage" && !main.stackView.busy, 10000)
        // Accounts exist: the way back shows.
        verify(main.accountProxy.haveAccount)
        verify(page().showBackButton)
        const depth = main.stackView.depth
        mouseClick(part("thirdPartyButton"))
        tryVerify(() => page().objectName === "sipLoginPage" && !main.stackView.busy, 10000)
        compare(main.stackView.depth, depth + 1)
        verify(page().showBackButton)
        mouseClick(part("backButton"))
        tryVerify(() => page().objectName === "loginPage" && !main.stackView.busy, 10000)

        mouseClick(part("thirdPartyButton"))
        tryVerify(() => page().objectName === "sipLoginPage" && !main.stackView.busy, 10000)
        withoutSlides(page().rootStackView)
        mouseClick(part("continueButton"))
        tryVerify(() => part("formFlickable") !== null && !page().rootStackView.busy, 10000)
        part("usernameEdit").text = "sven"
        part("passwordEdit").text = "Sv3n-right"
        part("domainEdit").text = identity.substring(identity.indexOf("@") + 1)
        mousePress(part("connectionButton"))
        mouseRelease(part("connectionButton"))
        tryVerify(() => page().objectName === "mainPage", 30000, "the main layout")
        tryVerify(() => notices().indexOf("Connection succeed|You are logged in interoperable mode|true") >= 0,
                  10000)
        AccountsTestPeer.removeIdentity(identity)
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) < 0, 30000)
    }

    // An account created from the assistant as the window wires it: the loading popup while the captcha waits, the
    // code check page, a refused code under the cells, the right one back to the sign-in page with its notice.
    function test_6_yRegistration() {
        AccountsTestPeer.serveAccounts()
        AccountsTestPeer.setAccountCreationAutoValidation(1)
        // The product polls the validation every two seconds; the tests' service validates at the first poll.
        compare(RegisterPageCpp.tokenPollInterval, 2000)
        RegisterPageCpp.tokenPollInterval = 20
        mainSlides = withoutSlides(main.stackView)
        main.openAccountAssistant()
        tryVerify(() => page().objectName === "loginPage" && !main.stackView.busy, 10000)
        mouseClick(part("registerButton"))
        tryVerify(() => page().objectName === "registerPage" && !main.stackView.busy, 10000)
        const form = page()
        form.tabBar.currentIndex = 1
        part("usernameEdit").text = "wilma"
        part("passwordEdit").text = "wilma-secret"
        part("confirmEdit").text = "wilma-secret"
        part("emailEdit").text = "wilma@mail.test"
        part("termsBox").checked = true
        mouseClick(part("createButton"))
        const loading = main.loadingPopup
        tryVerify(() => loading.visible, 5000, "the loading popup")
        tryVerify(() => page().objectName === "registerCheckingPage" && !main.stackView.busy, 30000)
        verify(!loading.visible)
        compare(page().address, "wilma@mail.test")
        compare(page().registerWithEmail, true)

        const code = AccountsTestPeer.lastLinkingCode()
        const wrong = code === "0000" ? "1111" : "0000"
        // The cells as typing fills them (the keys would go to the test's own window).
        const enter = digits => {
            for (let i = 3; i >= 0; --i)
                findChild(page(), "digit" + i).text = ""
            for (let i = 0; i < 4; ++i)
                findChild(page(), "digit" + i).text = digits[i]
        }
        enter(wrong)
        tryCompare(page(), "errorMessage", "Invalid code", 10000)
        enter(code)
        tryVerify(() => page().objectName === "tolvarLoginPage", 30000, "back to the sign-in page")
        tryVerify(() => notices().indexOf("Account created|The account has been created. You can now log in.|true") >= 0,
                  10000)
        main.openMainPage()
        tryVerify(() => page().objectName === "mainPage", 10000)
    }

    function test_7_signOut() {
        service.signOut()
        compare(page().objectName, "tolvarLoginPage")
        verify(!main.stackView.busy)
        compare(part("tolvarEmail").text, "", "a new page")

        const signInPage = page()
        main.openMainPage(true)
        main.displayChatPage("sip:ann@zarnith.example")
        compare(page(), signInPage)
        compare(notices().length, 0)
        main.transferCallSucceed()
        compare(page(), signInPage)
        compare(notices(), ["Call forwarded|Your correspondent has been transferred to the selected contact|true"])

        const callback = callbackComponent.createObject(testCase)
        compare(main.reauthenticateAccount("mira", "login.test", callback), null)
        verify(!main.authenticationPopupOpened)
        callback.destroy()
    }

    // A restarted core fetches its provisioning: the wait page covers the window until the core runs again.
    function test_8_singleSignOnWaitPage() {
        verify(MainWindowTest.restartWithHeldProvisioning())
        tryCompare(AppCpp, "coreGlobalState", 4, 30000)
        tryVerify(() => MainWindowTest.heldRequests > 0, 30000)
        const waitPage = findChild(main.contentItem, "singleSignOnPage")
        tryVerify(() => waitPage.item !== null, 15000)
        compare(AppCpp.coreStarted, false)
        compare(main.stackView, null)
        compare(main.accountProxy, null)
        verify(findChild(main.contentItem, "splash").active, "the splash lies beneath")
        verify(waitPage.z >= 0 && waitPage.visible)

        AppCpp.remainingTimeBeforeOidcTimeout = 125000
        compare(findChild(waitPage.item, "oidcTimeLeft").text, "02:05")
        AppCpp.remainingTimeBeforeOidcTimeout = 59000
        compare(findChild(waitPage.item, "oidcTimeLeft").text, "00:59")
        forceTimeoutSpy.clear()
        const cancel = findChild(waitPage.item, "oidcCancel")
        compare(cancel.contentKind, "text", "the button shows its text")
        mouseClick(cancel)
        compare(forceTimeoutSpy.count, 1)

        MainWindowTest.releaseProvisioning()
        tryCompare(AppCpp, "coreStarted", true, 30000)
        tryVerify(() => waitPage.item === null, 15000)
        tryVerify(() => page() !== null && page().objectName === "tolvarLoginPage", 30000)
    }
}
