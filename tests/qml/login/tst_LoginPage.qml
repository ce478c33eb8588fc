import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0

// The account assistant's first page: its back button and groups, the remote provisioning dialog against a local
// https server, and the sign-in of an account of the assistant's own service against the registrar.
FrameTestCase {
    id: testCase
    name: "LoginPage"
    width: 1500
    height: 1000
    visible: true
    when: windowShown

    readonly property string user: "leonie"
    readonly property string rightPassword: "Le0nie-right"
    property string identity: ""
    property var states: []

    Component {
        id: pageComponent
        LoginPage {
            width: 1480
            height: 980
        }
    }
    Component { id: spyComponent; SignalSpy {} }

    Connections {
        target: LoginPageCpp
        function onRegistrationStateChanged() {
            testCase.states.push(LoginPageCpp.registrationState)
        }
    }

    function setting(name, value) {
        SettingsCpp[name] = value
        tryCompare(SettingsCpp, name, value, 5000)
    }

    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase)
        rendered(page)
        return page
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        identity = LoginTest.addServiceUser(user, rightPassword)
    }

    function init() {
        setting("assistantHideThirdPartyAccount", false)
        setting("assistantHideCreateAccount", false)
        states = []
    }

    function cleanupTestCase() {
        AccountsTestPeer.removeIdentity(identity)
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) < 0, 30000)
    }

    function test_backAndGroups() {
        const page = makePage()
        const back = findChild(page, "backButton")
        const left = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "goBack" })
        // Hidden, it keeps its place and takes no click.
        compare(back.opacity, 0)
        verify(!back.enabled)
        mouseClick(back)
        compare(left.count, 0)
        page.showBackButton = true
        compare(back.opacity, 1)
        mouseClick(back)
        compare(left.count, 1)

        const sip = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "useSIPButtonClicked" })
        const register = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "goToRegister" })
        mouseClick(findChild(page, "thirdPartyButton"))
        compare(sip.count, 1)
        mouseClick(findChild(page, "registerButton"))
        compare(register.count, 1)

        const provisioning = findChild(page, "remoteProvisioningButton")
        const below = provisioning.mapToItem(page, 0, 0).y
        setting("assistantHideThirdPartyAccount", true)
        setting("assistantHideCreateAccount", true)
        verify(!findChild(page, "thirdPartyButton").visible)
        verify(!findChild(page, "registerGroup").visible)
        tryVerify(() => provisioning.mapToItem(page, 0, 0).y < below, 5000, "provisioning moves up")
    }

    function test_remoteProvisioning() {
        const page = makePage()
        const dialog = page.provisioningDialog
        mouseClick(findChild(page, "remoteProvisioningButton"))
        tryCompare(dialog, "opened", true)
        const link = findChild(dialog.contentItem, "provisioningLink")
        link.forceActiveFocus()
        link.text = "http://insecure.example/config.xml"
        // Enter does not confirm.
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        mouseClick(findChild(dialog.contentItem, "firstButton"))
        tryCompare(dialog, "visible", false)
        // The link stays for the next opening.
        mouseClick(findChild(page, "remoteProvisioningButton"))
        tryCompare(dialog, "opened", true)
        compare(link.text, "http://insecure.example/config.xml")
        // An http link is refused by the provisioning path.
        const before = ContactTest.mainWindowNotices().length
        mouseClick(findChild(dialog.contentItem, "secondButton"))
        tryCompare(dialog, "visible", false)
        tryVerify(() => ContactTest.mainWindowNotices().length > before, 10000, "refused")
        compare(ContactTest.mainWindowNotices()[before].description,
                "Remote configuration is accepted from an https address or a local file only")

        // A local https link restarts the core with the served file.
        const url = AdvancedSettingsTest.serveProvisioning(
                      "<config><section name=\"ui\"><entry name=\"provisioned_by_login_page\" overwrite=\"true\">yes"
                      + "</entry></section></config>")
        verify(url.startsWith("https://"), url)
        mouseClick(findChild(page, "remoteProvisioningButton"))
        tryCompare(dialog, "opened", true)
        link.text = url
        mouseClick(findChild(dialog.contentItem, "secondButton"))
        tryVerify(() => AdvancedSettingsTest.provisioningRequests() === 1, 30000, "fetched")
        tryVerify(() => AdvancedSettingsTest.coreConfigValue("ui", "provisioned_by_login_page") === "yes", 30000)
        tryCompare(AppCpp, "coreStarted", true, 30000)
    }

    function test_signIn() {
        const page = makePage()
        findChild(page, "usernameEdit").text = user
        findChild(page, "passwordEdit").text = rightPassword
        const button = findChild(page, "connectionButton")
        mousePress(button)
        mouseRelease(button)
        tryVerify(() => states.indexOf(VorlaneEnums.RegistrationState.Ok) >= 0, 30000, "signed in")
        tryVerify(() => AccountsTestPeer.identities().indexOf(identity) >= 0, 30000)
    }
}
