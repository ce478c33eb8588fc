import QtQuick
import SettingsCpp
import Vorlane 1.0
import SettingsTest 1.0

// The details of the Contacts tab over stand-in contacts: actions, addresses, company, the presence note, device
// trust with the verification call, favourite, share, a read-only directory contact, the shared files of a
// contact's conversation, the stack's shapes, and the keys of the left panel.
ContactPageCase {
    id: testCase
    name: "ContactPageDetails"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        seedWithPeer()
    }

    // The details of a writable contact: header, actions, addresses, company and job, favourite.
    function test_details() {
        const page = pageOf()
        const detail = select(page, ben)
        compare(findChild(detail, "contactName").text, "Ben Peer")
        compare(findChild(detail, "contactName").textFormat, Text.PlainText)
        verify(detail.contactLayout.button.visible)
        compare(detail.contactLayout.button.text, "Edit")
        for (const name of ["editEntry", "favouriteEntry", "shareEntry", "deleteEntry"])
            verify(shown(detail, name), name)
        compare(findChild(detail, "companyText").text, "Peer Labs")
        compare(findChild(detail, "jobText").text, "Tester")

        // Call, message and video call go through the window.
        const actions = findChild(detail, "bannerActions")
        mouseClick(findChild(actions, "videoCallAction").button)
        compare(callSpy.count, 1)
        compare(callSpy.signalArguments[0][2], true)
        mouseClick(findChild(actions, "messageAction").button)
        compare(messageSpy.count, 1)
        compare(messageSpy.signalArguments[0][1].core.defaultAddress, ben)
        SettingsCpp.disableChatFeature = true
        SettingsCpp.videoEnabled = false
        // Written through the library: the views follow its answer.
        tryVerify(() => !findChild(actions, "messageAction").visible, 5000)
        tryVerify(() => !findChild(actions, "videoCallAction").visible, 5000)
        verify(!shown(detail, "mediaSection"))

        // Favourite follows the library's answer.
        const favourite = findChild(detail, "favouriteEntry")
        compare(favourite.text, "Remove from favorites")
        clickIn(detail, favourite)
        tryCompare(favourite, "text", "Add to favorites", 15000)
        clickIn(detail, favourite)
        tryCompare(favourite, "text", "Remove from favorites", 15000)

        // A contact with only a job shows only that row; numbers follow the addresses.
        select(page, carla)
        verify(!shown(detail, "companyRow"))
        verify(shown(detail, "jobRow"))
        const rows = findChild(detail, "addressList")
        tryCompare(rows, "count", 2, 5000)
        SettingsCpp.hideSipAddresses = true
        tryCompare(findChild(rows.itemAtIndex(0), "addressText"), "text", "carla", 5000)
        compare(findChild(rows.itemAtIndex(1), "addressText").text, "+39021234567")
        compare(findChild(rows.itemAtIndex(1), "addressLabel").text, "work")
    }

    // The note a contact published with its presence is shown, whatever the language it was published in.
    function test_presenceNote() {
        const page = pageOf()
        const detail = select(page, nora)
        tryCompare(detail.contactCore, "presenceNote", "Back on Monday", 15000)
        const layout = detail.contactLayout
        const note = findChild(layout, layout.useVerticalLayout ? "bannerPresenceNote" : "stripPresenceNote")
        tryVerify(() => note.visible, 5000)
        compare(findChild(note, "presenceNoteText").text, "Back on Monday")
    }

    // Three devices, one verified: 33%, the trusted mark and two Verify buttons. The confirmation's Cancel stores
    // nothing; "Do not show again" with Call stores false and places a ZRTP call that the device receives.
    function test_deviceTrust() {
        SettingsCpp.setDisplayDeviceCheckConfirmation(true)
        const page = pageOf()
        const detail = select(page, ben)
        const devices = detail.devicesList
        tryCompare(devices, "count", 3, 15000)
        // The list is as tall as its rows: all three are made.
        tryVerify(() => devices.itemAtIndex(2) !== null, 5000)
        compare(findChild(detail, "trustProgress").innerText, "33%")
        verify(!shown(detail, "noDeviceText"))
        const rowOf = address => {
            for (let i = 0; i < devices.count; ++i)
                if (devices.itemAtIndex(i).modelData.address === address)
                    return devices.itemAtIndex(i)
            return null
        }
        verify(shown(rowOf(ben + ";gr=phone"), "deviceTrusted"))
        verify(!shown(rowOf(ben + ";gr=phone"), "verifyDeviceButton"))
        compare(findChild(rowOf(ben + ";gr=tablet"), "deviceName").text, "tablet")
        verify(shown(rowOf(ben + ";gr=tablet"), "verifyDeviceButton"))

        // Read anew at each use: the device rows may be made again meanwhile (a call changes their security levels).
        const verifyButton = () => findChild(rowOf(ben), "verifyDeviceButton")
        compare(verifyButton().Accessible.name, "Verify ben@quickcalls.test device")
        const popup = page.verifyDevicePopup
        clickIn(detail, verifyButton())
        tryCompare(popup, "opened", true, 5000)
        compare(popup.deviceAddress, ben)
        verify(findChild(popup.contentItem, "dialogText").text.indexOf("\"ben@quickcalls.test\"") > 0)
        mouseClick(findChild(popup.contentItem, "neverDisplayAgainText"))
        verify(findChild(popup.contentItem, "neverDisplayAgainCheckbox").checked)
        mouseClick(findChild(popup.contentItem, "verifyCancelButton"))
        tryCompare(popup, "visible", false, 5000)
        verify(SettingsCpp.getDisplayDeviceCheckConfirmation())
        verify(!ContactTest.currentCall())

        clickIn(detail, verifyButton())
        tryCompare(popup, "opened", true, 5000)
        verify(!findChild(popup.contentItem, "neverDisplayAgainCheckbox").checked)
        mouseClick(findChild(popup.contentItem, "neverDisplayAgainCheckbox"))
        mouseClick(findChild(popup.contentItem, "verifyCallButton"))
        tryCompare(popup, "visible", false, 5000)
        verify(!SettingsCpp.getDisplayDeviceCheckConfirmation())
        let call = null
        tryVerify(() => {
            call = ContactTest.currentCall()
            return !!call && call.core.encryption === VorlaneEnums.MediaEncryption.Zrtp
        }, 15000)
        compare(call.core.remoteAddress, ben)
        tryVerify(() => ContactTest.peerToken() !== "", 15000)
        UtilsTest.endAllCalls()
        tryVerify(() => !ContactTest.currentCall(), 15000)

        // Now Verify calls at once.
        clickIn(detail, verifyButton())
        verify(!popup.visible)
        tryVerify(() => !!ContactTest.currentCall(), 15000)
        UtilsTest.endAllCalls()
        tryVerify(() => !ContactTest.currentCall(), 15000)
        SettingsCpp.setDisplayDeviceCheckConfirmation(true)

        // No device: no bar.
        select(page, emil)
        tryCompare(devices, "count", 0, 5000)
        verify(shown(detail, "noDeviceText"))
        verify(!shown(detail, "trustProgress"))

        // Trust info, and a folded section stays folded for the next contact.
        clickIn(detail, findChild(detail.trustSection, "sectionInfoButton"))
        tryCompare(page.trustInfoDialog, "opened", true, 5000)
        mouseClick(findChild(page.trustInfoDialog.contentItem, "trustInfoOkButton"))
        tryCompare(page.trustInfoDialog, "visible", false, 5000)
        const toggle = detail.trustSection.toggleButton
        compare(toggle.Accessible.name, "Shrink Trust")
        clickIn(detail, toggle)
        compare(toggle.Accessible.name, "Expand Trust")
        select(page, carla)
        verify(!detail.trustSection.expanded)
    }

    // Sharing writes "<given><family>.vcf" and says where; a file that cannot be written says so on the window.
    function test_share() {
        const page = pageOf()
        const detail = select(page, carla)
        clickIn(detail, "shareEntry")
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(notices()[0].title, "VCard created")
        compare(notices()[0].text, "VCard has been saved in " + ContactTest.vcardsFolder() + "/CarlaRossi.vcf")
        compare(ContactTest.readFile(ContactTest.vcardsFolder() + "/CarlaRossi.vcf"),
                page.selectedContact.core.getVCard())

        select(page, dora)
        const before = ContactTest.mainWindowNotices().length
        verify(ContactTest.blockVcardFile("DoraFiles.vcf", true))
        clickIn(detail, "shareEntry")
        verify(ContactTest.blockVcardFile("DoraFiles.vcf", false))
        tryVerify(() => ContactTest.mainWindowNotices().length === before + 1, 5000)
        compare(ContactTest.mainWindowNotices()[before].description, "VCard creation failed")
    }

    // A directory contact is read-only: Share is all it offers.
    function test_readOnlyDirectoryContact() {
        compare(LdapTestServer.error, "")
        verify(LdapTestServer.trustServer())
        const core = createTemporaryObject(directoryComponent, testCase).core
        core.serverUrl = LdapTestServer.url
        core.baseObject = LdapTestServer.baseObject
        core.filter = "(|(cn=*%s*)(uid=*%s*))"
        core.nameAttribute = "cn"
        core.sipAttribute = "mobile"
        core.authMethod = 1
        core.bindDn = LdapTestServer.readerDn
        core.password = LdapTestServer.readerPassword
        core.sipDomain = "other.test"
        tryCompare(core, "sipDomain", "other.test", 5000)
        core.save()
        tryCompare(core, "saved", true, 5000)

        const page = pageOf()
        type(page, "marley")
        tryVerify(() => page.contactList.contactsList.count > 0, 30000)
        page.contactList.contactsList.selectIndex(0)
        tryVerify(() => page.selectedContact !== null, 5000)
        compare(page.selectedContact.core.fullName, "Bob Marley")
        verify(page.selectedContact.core.readOnly)
        tryCompare(page.rightPanelStackView, "depth", 1, 5000)
        const detail = page.rightPanelStackView.get(0)
        verify(!detail.contactLayout.button.visible)
        for (const name of ["editEntry", "favouriteEntry", "deleteEntry"])
            verify(!shown(detail, name), name)
        verify(shown(detail, "shareEntry"))
        LdapTestServer.removeAllDirectories()
    }

    // Shared media and documents of the contact's conversation; an empty conversation, made on opening, shows
    // "No media".
    function test_sharedFiles_data() {
        return [
            { tag: "media", address: dora, button: "showMediaButton", title: "Shared medias", names: ["beach.jpg"] },
            { tag: "documents", address: dora, button: "showDocumentsButton", title: "Shared documents",
              names: ["report.pdf"] },
            { tag: "no media", address: emil, button: "showMediaButton", title: "Shared medias", names: [],
              empty: "No media" }
        ]
    }

    function test_sharedFiles(data) {
        const page = pageOf()
        const detail = select(page, data.address)
        clickIn(detail, data.button)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        const panel = page.rightPanelStackView.currentItem
        compare(findChild(panel, "sharedFilesTitle").text, data.title)
        compare(findChild(panel, "sharedFilesCloseButton").Accessible.name, "Close " + data.title)
        tryVerify(() => panel.chatGui !== null, 15000)
        const grid = panel.filesInfos.grid
        tryVerify(() => !grid.loading && grid.count === data.names.length, 15000)
        for (let i = 0; i < data.names.length; ++i)
            compare(grid.itemAtIndex(i).contentGui.core.name, data.names[i])
        if (data.empty)
            compare(findChild(grid, "noFilesText").text, data.empty)
        mouseClick(findChild(panel, "sharedFilesCloseButton"))
        tryCompare(page.rightPanelStackView, "depth", 1, 5000)
    }

    // The shapes of the stack: details, details with the shared files, the editor above either, and back.
    function test_stackShapes() {
        const page = pageOf()
        const detail = select(page, dora)
        clickIn(detail, "showMediaButton")
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        compare(stackShape(page), ["contactDetail", "sharedFiles"])
        page.editContact(page.selectedContact)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        compare(stackShape(page), ["contactDetail", "sharedFiles", "contactEdition"])
        // With the editor on top, a selection from outside leaves the stack alone.
        page.contactList.selectContact(emil)
        tryCompare(page.selectedContact.core, "defaultAddress", emil, 5000)
        compare(stackShape(page), ["contactDetail", "sharedFiles", "contactEdition"])
        mouseClick(findChild(page.rightPanelStackView.currentItem, "closeEditionButton"))
        tryCompare(page.rightPanelStackView, "depth", 1, 5000)
        compare(stackShape(page), ["contactDetail"])
        compare(page.rightPanelStackView.get(0), detail)
        compare(findChild(detail, "contactName").text, "Emil Empty")
        tryVerify(() => detail.contactLayout.button.activeFocus, 5000)

        // Choosing another contact takes the shared files away.
        clickIn(detail, "showDocumentsButton")
        tryCompare(page.rightPanelStackView, "depth", 2, 5000)
        select(page, carla)
        tryCompare(page.rightPanelStackView, "depth", 1, 5000)
        compare(page.rightPanelStackView.get(0), detail)

        // A new search drops the selection and empties the stack.
        type(page, "carla")
        tryCompare(page.rightPanelStackView, "depth", 0, 5000)
        compare(page.selectedContact, null)
    }

    // Keys of the left panel: the add button, the search field, the list.
    function test_keys() {
        const page = pageOf()
        page.forceActiveFocus(Qt.TabFocusReason)
        verify(page.createContactButton.activeFocus)
        keyClick(Qt.Key_Down)
        verify(findChild(page.searchBar, "searchTextField").activeFocus)
        keyClick(Qt.Key_Up)
        verify(page.createContactButton.activeFocus)
    }
}
