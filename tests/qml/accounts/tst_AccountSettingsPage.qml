import QtQuick
import QtQuick.Controls
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import UtilsCpp 1.0
import Vorlane 1.0

// The settings of one account: the "General" page applying each change at once (picture, display name,
// international code, registration, removal, devices from the account service) and the "Account settings" page of
// pending parameters saved with one notice per refused value.
PromptTestCase {
    id: root
    name: "AccountSettingsPage"
    width: 1400
    height: 1000
    visible: true
    when: windowShown

    readonly property string anna: "sip:anna@accounts.test"
    readonly property string cleo: "sip:cleo@accounts.test"

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }

    // qmllint disable unqualified
    Component {
        id: pageComponent
        AccountSettingsPage {
            width: 1380
            height: 980
        }
    }
    // qmllint enable unqualified

    function accountOf(identity) {
        const all = AccountsTestPeer.accounts()
        for (let i = 0; i < all.length; ++i)
            if (all[i].core.identityAddress === identity)
                return all[i]
        return null
    }

    function registered(identity) {
        tryVerify(() => {
                      const account = accountOf(identity)
                      return account !== null && account.core.registrationState === VorlaneEnums.RegistrationState.Ok
                  }, 10000, identity + " registered")
        return accountOf(identity)
    }

    // The page of that account with the family at that index open.
    function openPage(account, family) {
        const page = createTemporaryObject(pageComponent, root, { account: account })
        withoutSlides(page.rightPanelStackView)
        tryVerify(() => page.rightPanelStackView.currentItem !== null && !page.rightPanelStackView.busy, 5000)
        if (family > 0) {
            const first = page.rightPanelStackView.currentItem
            tryVerify(() => findChild(page, "settingsFamily" + family) !== null, 5000, "family listed")
            mouseClick(findChild(page, "settingsFamily" + family))
            tryVerify(() => page.rightPanelStackView.currentItem !== first && !page.rightPanelStackView.busy, 5000)
        }
        rendered(page.rightPanelStackView.currentItem)
        return page
    }

    function layoutOf(page) {
        return page.rightPanelStackView.currentItem
    }

    function answer(accepted) {
        tryCompare(questionSpy, "count", 1, 5000)
        const callback = questionSpy.signalArguments[0][4]
        questionSpy.clear()
        callback(accepted ? 1 : 0)
    }

    function notices(success) {
        const texts = []
        for (let i = 0; i < noticeSpy.count; ++i)
            if (noticeSpy.signalArguments[i][3] === success)
                texts.push(noticeSpy.signalArguments[i][2])
        return texts
    }

    // Types into a parameter field and lets it check the text, as Enter does.
    function enter(layout, name, text) {
        const field = findChild(layout, name)
        verify(field, name)
        field.textField.forceActiveFocus()
        field.textField.selectAll()
        field.textField.text = text
        keyClick(Qt.Key_Return)
        return field
    }

    function save(layout) {
        mouseClick(layout.saveButton)
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        AccountsTestPeer.addAccount("anna")
        AccountsTestPeer.setDefaultAccount("anna")
        registered(anna)
        SettingsCpp.showAccountDevices = true
    }

    function init() {
        noticeSpy.clear()
        questionSpy.clear()
    }

    // A save's answers from the library thread are in before the next test changes the account: a late one marked
    // the next test's change saved.
    function cleanup() {
        verify(AccountsTestPeer.settle(), "the library thread's answers are in")
    }

    function cleanupTestCase() {
        AccountsTestPeer.devicesLeave()
    }

    function test_1_devicesUnavailable() {
        const page = openPage(registered(anna), 0)
        const layout = layoutOf(page)
        tryCompare(findChild(layout, "devicesBusy"), "visible", false, 10000)
        tryVerify(() => notices(false).length > 0, 5000, "error notice")
        compare(notices(false), ["Error retrieving devices : Service unavailable"])
        verify(findChild(layout, "noDeviceText").visible)
    }

    function test_2_devicesListedAndDeleted() {
        AccountsTestPeer.serveAccounts()
        AccountsTestPeer.deviceRegistersAs("anna", "Tolvar-ANDROID/4.2")
        AccountsTestPeer.deviceRegistersAs("anna", "Phone iOS/17")
        tryVerify(() => AccountsTestPeer.registeredDevices("anna") === 3, 10000, "three devices")
        const page = openPage(registered(anna), 0)
        const layout = layoutOf(page)
        tryVerify(() => findChild(layout, "deviceRow2") !== null, 10000, "three rows")
        verify(!findChild(layout, "devicesBusy").visible)
        verify(!findChild(layout, "noDeviceText").visible)
        // The section grows with its rows beside its wrapped heading.
        const content = findChild(findChild(layout, "section1"), "sectionContent")
        tryVerify(() => content.height === content.implicitHeight && content.height > 3 * findChild(layout, "deviceRow0").height,
                  5000, "the section holds its rows")

        let mobiles = 0
        let androidRow = null
        for (let i = 0; i < 3; ++i) {
            const row = findChild(layout, "deviceRow" + i)
            const agent = row.device.userAgent
            const mobile = /android|ios/i.test(agent)
            compare(String(findChild(row, "deviceIcon").imageSource), mobile ? AppIcons.mobile : AppIcons.desktop, agent)
            verify(findChild(row, "deviceTime").visible, agent)
            mobiles += mobile ? 1 : 0
            if (/android/i.test(agent))
                androidRow = row
        }
        compare(mobiles, 2)

        // Cancelled, nothing goes; confirmed, the list is fetched again without the device.
        const name = androidRow.device.deviceName
        mouseClick(findChild(androidRow, "deleteDeviceButton"))
        tryCompare(questionSpy, "count", 1, 5000)
        compare(questionSpy.signalArguments[0][2], "Delete " + name + "?")
        answer(false)
        compare(AccountsTestPeer.registeredDevices("anna"), 3)
        mouseClick(findChild(androidRow, "deleteDeviceButton"))
        answer(true)
        tryVerify(() => findChild(layout, "deviceRow2") === null && findChild(layout, "deviceRow1") !== null, 10000,
                  "two rows")
        for (let j = 0; j < 2; ++j)
            verify(findChild(layout, "deviceRow" + j).device.deviceName !== name)
        compare(notices(false), [])

        // Without the setting, the whole section is absent.
        SettingsCpp.showAccountDevices = false
        verify(!findChild(layout, "section1").visible)
        SettingsCpp.showAccountDevices = true
        verify(findChild(layout, "section1").visible)
    }

    function test_3_picture() {
        const account = registered(anna)
        account.core.pictureUri = ""
        tryCompare(account.core, "pictureUri", "", 5000)
        const layout = layoutOf(openPage(account, 0))
        verify(findChild(layout, "addPictureButton").visible)
        verify(!findChild(layout, "removePictureButton").visible)

        // A file that is not an image changes nothing.
        layout.applyPicture(Qt.resolvedUrl("tst_AccountSettingsPage.qml"))
        compare(account.core.pictureUri, "")

        const dialog = findChild(layout, "pictureDialog")
        dialog.selectedFile = AccountsTestPeer.writePicture("first")
        dialog.accepted()
        tryVerify(() => account.core.pictureUri.length > 0, 5000)
        const first = AccountsTestPeer.avatarPath(account.core.pictureUri)
        verify(UtilsCpp.fileExists(first), first)
        verify(!findChild(layout, "addPictureButton").visible)
        verify(findChild(layout, "editPictureButton").visible)
        verify(findChild(layout, "removePictureButton").visible)
        tryCompare(findChild(layout, "accountAvatar"), "haveAvatar", true)

        mouseClick(findChild(layout, "removePictureButton"))
        tryCompare(account.core, "pictureUri", "", 5000)
        verify(findChild(layout, "addPictureButton").visible)
        tryVerify(() => !UtilsCpp.fileExists(first), 5000, "the stored copy goes")
    }

    function test_4_addressNameAndCode() {
        const account = registered(anna)
        const layout = layoutOf(openPage(account, 0))
        compare(findChild(layout, "sipAddress").text, anna)
        mouseClick(findChild(layout, "copyAddressButton"))
        tryCompare(noticeSpy, "count", 1)
        compare(noticeSpy.signalArguments[0][1], "Copied")
        compare(noticeSpy.signalArguments[0][3], true)

        const field = findChild(layout, "displayNameField")
        const before = account.core.displayName
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        compare(field.text, "")
        wait(0)
        compare(account.core.displayName, before, "an emptied name is not written")
        field.text = "Anna Nowak"
        keyClick(Qt.Key_Return)
        tryCompare(account.core, "displayName", "Anna Nowak", 5000)

        const combo = findChild(layout, "dialPlanCombo")
        const plans = account.core.dialPlans
        verify(plans.length > 2)
        compare(plans[0].text, " ")
        combo.currentIndex = 2
        combo.activated(2)
        tryVerify(() => account.core.dialPlan.text === plans[2].text, 5000, "a country's code")
        combo.currentIndex = 0
        combo.activated(0)
        tryVerify(() => account.core.dialPlan.text === " ", 5000, "no code")
        compare(combo.currentIndex, 0)
    }

    function test_5_failedRegistration() {
        const account = registered(anna)
        const layout = layoutOf(openPage(account, 0))
        const row = findChild(layout, "registrationSwitch")
        // The previous test's changes may have the account register again: the row follows it to "Connected".
        tryCompare(findChild(row, "title"), "text", "Connected", 10000)
        verify(row.checked)
        AccountsTestPeer.showRegistrationState(account, VorlaneEnums.RegistrationState.Failed)
        tryCompare(account.core, "registrationState", VorlaneEnums.RegistrationState.Failed)
        verify(account.core.registerEnabled)
        verify(!row.checked, "a failed registration shows off")
        compare(findChild(row, "title").text, "Error")
        mouseClick(row.switchButton)
        tryCompare(account.core, "registrationState", VorlaneEnums.RegistrationState.Ok, 10000)
        verify(account.core.registerEnabled)
        verify(row.checked)
    }

    function test_6_logOut() {
        AccountsTestPeer.addAccount("cleo")
        const account = registered(cleo)
        const page = openPage(account, 0)
        const removed = createTemporaryObject(spyComponent, root, { target: page, signalName: "accountRemoved" })
        mouseClick(findChild(layoutOf(page), "removeAccountButton"))
        tryCompare(questionSpy, "count", 1, 5000)
        compare(questionSpy.signalArguments[0][2], "Log out of the account?")
        answer(false)
        verify(accountOf(cleo) !== null)
        mouseClick(findChild(layoutOf(page), "removeAccountButton"))
        answer(true)
        tryCompare(removed, "count", 1, 10000)
        tryVerify(() => accountOf(cleo) === null, 10000, "removed from the core")
    }

    Component { id: spyComponent; SignalSpy {} }

    // Texts a field refuses before anything is written.
    function test_7_fieldChecks_data() {
        return [
            { tag: "voicemail server ending with a full stop", field: "mwiServerAddressField",
                property: "mwiServerAddress", text: "sip:voicemail@accounts.test.", error: "Unknown format" },
            { tag: "empty expiry", field: "expireField", property: "expire", text: "", error: "can not be empty" },
            { tag: "letters in the expiry", field: "expireField", property: "expire", text: "12a",
                error: "Unknown format" }
        ]
    }

    function test_7_fieldChecks(data) {
        const account = registered(anna)
        const layout = layoutOf(openPage(account, 1))
        const before = account.core[data.property]
        const field = enter(layout, data.field, data.text)
        compare(field.errorMessage, data.error)
        compare(account.core[data.property], before)
        verify(account.core.isSaved)
        // The message goes as soon as the text changes.
        field.textField.text = field.textField.text + "1"
        compare(field.errorMessage, "")
        account.core.undo()
    }

    function test_8_saveAndRestart() {
        let account = registered(anna)
        let layout = layoutOf(openPage(account, 1))
        // The value already pending writes nothing.
        enter(layout, "expireField", String(account.core.expire))
        verify(account.core.isSaved)
        enter(layout, "expireField", "1800")
        compare(account.core.expire, 1800)
        verify(!account.core.isSaved)
        mouseClick(findChild(layout, "iceSwitch").switchButton)
        mouseClick(findChild(layout, "iceSwitch").switchButton)
        verify(!account.core.isSaved)
        save(layout)
        tryCompare(account.core, "isSaved", true, 5000)
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][2], "Changes saved")
        compare(noticeSpy.signalArguments[0][3], true)

        AccountsTestPeer.restartCore()
        tryCompare(AppCpp, "coreStarted", true, 10000)
        account = registered(anna)
        compare(account.core.expire, 1800)
        layout = layoutOf(openPage(account, 1))
        compare(findChild(layout, "expireField").text, "1800")
    }

    // Values the account refuses on save: one error notice each, escaped, no "Changes saved", and the field
    // returns to the account's value.
    function test_9_refusedOnSave_data() {
        return [
            { tag: "voicemail server", field: "mwiServerAddressField", property: "mwiServerAddress",
                message: "Unable to set voicemail server address, failed creating address from " },
            { tag: "voicemail", field: "voicemailAddressField", property: "voicemailAddress",
                message: "Unable to set voicemail address, failed creating address from " },
            { tag: "registrar", field: "registrarUriField", property: "registrarUri",
                message: "Unable to set server address, failed creating address from " },
            { tag: "outbound proxy", field: "outboundProxyUriField", property: "outboundProxyUri",
                message: "Unable to set outbound proxy uri from address " },
            { tag: "conversation server", field: "conferenceFactoryAddressField", property: "conferenceFactoryAddress",
                message: "Unable to set the conversation server address, failed creating address from " },
            { tag: "meeting server", field: "audioVideoConferenceFactoryAddressField",
                property: "audioVideoConferenceFactoryAddress",
                message: "Unable to set the meeting server address, failed creating address from " }
        ]
    }

    function test_9_refusedOnSave(data) {
        const account = registered(anna)
        const layout = layoutOf(openPage(account, 1))
        const kept = account.core[data.property]
        const field = enter(layout, data.field, "<b>bad")
        compare(account.core[data.property], "<b>bad")
        save(layout)
        tryCompare(account.core, "isSaved", true, 5000)
        // The value read back, which may spell the kept one out (a registrar gains its transport).
        tryVerify(() => field.text === account.core[data.property] && field.text.indexOf("<b>") < 0, 5000,
                  "the field shows the account's value")
        compare(notices(true), [])
        const errors = notices(false)
        compare(errors.length, 1)
        verify(errors[0].startsWith(data.message), errors[0])
        verify(errors[0].indexOf("&lt;b") > 0 && errors[0].indexOf("<b>") < 0, errors[0])
        verify(account.core[data.property].startsWith(kept), account.core[data.property])
    }

    function test_a_leaving_data() {
        return [{ tag: "save", save: true }, { tag: "do not save", save: false }]
    }

    function test_a_leaving(data) {
        const account = registered(anna)
        const page = openPage(account, 1)
        const back = createTemporaryObject(spyComponent, root, { target: page, signalName: "goBack" })
        const before = account.core.stunServer
        enter(layoutOf(page), "stunServerField", "stun.accounts.test")
        verify(!account.core.isSaved)
        mouseClick(findChild(page, "settingsBackButton"))
        tryCompare(questionSpy, "count", 1, 5000)
        compare(questionSpy.signalArguments[0][1], "Unsaved changes")
        compare(back.count, 0)
        answer(data.save)
        compare(back.count, 1)
        tryCompare(account.core, "isSaved", true, 5000)
        tryCompare(account.core, "stunServer", data.save ? "stun.accounts.test" : before, 5000)
        // Nothing pending: Back leaves at once.
        mouseClick(findChild(page, "settingsBackButton"))
        compare(back.count, 2)
        compare(questionSpy.count, 0)
        if (data.save) {
            account.core.stunServer = before
            account.core.save()
            tryCompare(account.core, "isSaved", true, 5000)
        }
    }
}
