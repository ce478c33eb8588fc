import QtQuick
import QtTest
import SettingsCpp
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The Contacts tab over stand-in contacts: the empty states, the stack's shapes, selection from outside (also
// beyond the first page of rows), creation and editing through the editor, the details (actions, addresses,
// company, device trust with the verification call, favourite, share, delete), a read-only directory contact and
// the shared files of a contact's conversation.
TestCase {
    id: testCase
    name: "ContactPage"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property string ben: "sip:ben" + domain
    readonly property string carla: "sip:carla" + domain
    readonly property string dora: "sip:dora" + domain
    readonly property string emil: "sip:emil" + domain
    readonly property string zoe: "sip:zoe.last" + domain
    readonly property string nora: "sip:nora" + domain

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: callSpy; target: Navigation; signalName: "callWithContactRequested" }
    SignalSpy { id: messageSpy; target: Navigation; signalName: "messageToContactRequested" }
    SignalSpy { id: showSpy; target: Navigation; signalName: "contactPageRequested" }
    SignalSpy { id: createSpy; target: Navigation; signalName: "createContactPageRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: pageComponent
        ContactPage {
            width: 1280
            height: 880
        }
    }
    Component {
        id: directoryComponent
        LdapGui {}
    }
    // qmllint enable unqualified

    function fillers() {
        const friends = []
        for (let i = 10; i < 70; ++i)
            friends.push({ "name": "Filler " + i, "addresses": ["sip:filler" + i + domain] })
        return friends
    }

    function seed() {
        const friends = fillers()
        friends.push(
            { "name": "Ben Peer", "givenName": "Ben", "familyName": "Peer", "starred": true,
              "addresses": [ben], "organization": "Peer Labs", "job": "Tester",
              "devices": [{ "address": ben + ";gr=phone", "level": "EndToEndEncryptedAndVerified" },
                          { "address": ben, "level": "EndToEndEncrypted" },
                          { "address": ben + ";gr=tablet", "level": "None" }] },
            { "name": "Carla Rossi", "givenName": "Carla", "familyName": "Rossi", "addresses": [carla],
              "phones": [{ "label": "work", "number": "+39021234567" }], "job": "Engineer" },
            { "name": "Dora Files", "givenName": "Dora", "familyName": "Files", "addresses": [dora] },
            { "name": "Emil Empty", "givenName": "Emil", "familyName": "Empty", "addresses": [emil] },
            { "name": "Zoe Last", "givenName": "Zoe", "familyName": "Last", "addresses": [zoe] },
            { "name": "Nora Note", "givenName": "Nora", "familyName": "Note", "addresses": [nora],
              "presence": "Online", "note": "Back on Monday" })
        compare(ContactTest.seed({
            "users": [{ "user": "ben", "password": "secret" }, { "user": "nora", "password": "secret" }],
            "friends": friends,
            "rooms": [{ "peer": dora, "messages": ["Die Unterlagen"],
                        "files": [{ "kind": "jpeg", "name": "beach.jpg", "width": 64, "height": 48 },
                                  { "kind": "pdf", "name": "report.pdf" }] }]
        }), "")
    }

    function pageOf() {
        const page = createTemporaryObject(pageComponent, testCase)
        waitForRendering(page)
        tryVerify(() => !page.contactList.loading && page.contactList.haveContacts, 30000)
        return page
    }

    function shown(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible
    }

    function type(page, text) {
        findChild(page.searchBar, "searchTextField").text = text
        tryCompare(page.searchBar, "text", text, 5000)
        tryVerify(() => !page.contactList.loading, 30000)
    }

    // The stack's items by object name, bottom first; the shared files answer "sharedFiles".
    function stackShape(page) {
        const stack = page.rightPanelStackView
        const names = []
        for (let i = 0; i < stack.depth; ++i) {
            const item = stack.get(i)
            names.push(item.objectName.length > 0 ? item.objectName : "sharedFiles")
        }
        return names
    }

    function select(page, address) {
        tryVerify(() => page.contactList.selectContact(address) !== -1, 15000)
        tryVerify(() => page.selectedContact !== null && page.selectedContact.core.defaultAddress === address, 5000)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        return page.rightPanelStackView.get(0)
    }

    // Clicks a control of the details, scrolled into view first.
    function clickIn(detail, control) {
        const item = typeof control === "string" ? findChild(detail, control) : control
        const before = detail.flickable.contentY
        Utils.ensureVisibleY(item, detail.flickable)
        // Only a scroll makes a new frame to wait for: without one, the wait ran to its timeout.
        if (detail.flickable.contentY !== before)
            waitForRendering(detail)
        mouseClick(item)
    }

    function notices() {
        const found = []
        for (let i = 0; i < noticeSpy.count; ++i)
            found.push({ "title": noticeSpy.signalArguments[i][1], "text": noticeSpy.signalArguments[i][2] })
        return found
    }

    // Before any contact: the empty states, and the empty state's button opens the editor on a new contact.
    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        const page = createTemporaryObject(pageComponent, testCase)
        waitForRendering(page)
        tryVerify(() => !page.contactList.loading, 30000)
        compare(page.contactList.haveContacts, false)
        verify(page.showDefaultItem)
        compare(findChild(page, "emptyListText").text, "No contact at the moment")
        compare(findChild(page, "noItemButton").text, "Add a contact")
        verify(!page.searchBar.visible)
        verify(shown(page, "contactListEmptyText"))
        compare(findChild(page, "contactListEmptyText").text, "No contact at the moment")

        mouseClick(findChild(page, "noItemButton"))
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        compare(stackShape(page), ["contactEdition"])
        const editor = page.rightPanelStackView.currentItem
        compare(findChild(editor, "editionTitle").text, "New contact")
        compare(findChild(editor, "saveButton").text, "Create")
        compare(editor.contact.core.givenName, "")
        compare(editor.contact.core.addresses.length, 0)
        verify(!page.createContactButton.visible)
        verify(!findChild(page, "contactListColumn").enabled)
        // A new contact asks before it is dropped; nothing stays selected.
        mouseClick(findChild(editor, "closeEditionButton"))
        compare(questionSpy.count, 1)
        questionSpy.signalArguments[0][4](true)
        tryCompare(page.rightPanelStackView, "depth", 0, 5000)
        verify(page.createContactButton.visible)

        // Gone before the seed: each contact the seed adds counts as made here, and a page would open its details.
        let pageGone = false
        page.Component.destruction.connect(() => pageGone = true)
        page.destroy()
        tryVerify(() => pageGone, 5000)
        seed()
        verify(ContactTest.startAnsweringPeer("ben"))
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        for (const spy of [noticeSpy, questionSpy, callSpy, messageSpy, showSpy, createSpy])
            spy.clear()
        SettingsCpp.hideSipAddresses = false
        SettingsCpp.disableChatFeature = false
        SettingsCpp.videoEnabled = true
    }

    // The rows of the table of states, from the left panel's search and the right stack.
    function test_states_data() {
        return [
            { tag: "contacts, nothing selected", search: "", select: "", defaultItem: false, shape: [],
              emptyText: "" },
            { tag: "a search without match", search: "no-such-person", select: "", defaultItem: false, shape: [],
              emptyText: "No result…" },
            { tag: "a contact selected", search: "", select: carla, defaultItem: false, shape: ["contactDetail"],
              emptyText: "" }
        ]
    }

    function test_states(data) {
        const page = pageOf()
        if (data.search.length > 0)
            type(page, data.search)
        if (data.select.length > 0)
            select(page, data.select)
        compare(page.showDefaultItem, data.defaultItem)
        compare(stackShape(page), data.shape)
        verify(page.searchBar.visible)
        compare(shown(page, "contactListEmptyText"), data.emptyText.length > 0)
        if (data.emptyText.length > 0)
            compare(findChild(page, "contactListEmptyText").text, data.emptyText)
        // Favourites come first.
        if (data.search.length === 0)
            compare(page.contactList.favoritesList.count, 1)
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

    // After "Create" the new contact is selected and its details shown, wherever it sorts in a long list, whatever
    // the search field holds, and also without a SIP address.
    function test_createdContactIsSelected_data() {
        return [
            { tag: "sorted beyond the first page", search: "", given: "Zyta", family: "Zorn", user: "zyta.zorn",
              kept: true },
            { tag: "matching the search, sorted last", search: "filler", given: "Filler", family: "99",
              user: "filler99", kept: true },
            { tag: "not matching the search", search: "carla", given: "Ilse", family: "Neu", user: "ilse.neu" },
            { tag: "a phone number alone, sorted beyond the first page", search: "", given: "Zeno", family: "Zett",
              phone: "+4930123456" },
            { tag: "a phone number alone, searched", search: "filler", given: "Filler", family: "98",
              phone: "+4930654321" }
        ]
    }

    function test_createdContactIsSelected(data) {
        const page = pageOf()
        if (data.search !== "")
            type(page, data.search)
        const address = data.user ? "sip:" + data.user + domain : ""
        page.createContact(data.given + " " + data.family, address)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        const editor = page.rightPanelStackView.currentItem
        compare(editor.objectName, "contactEdition")
        if (data.phone)
            editor.contact.core.appendPhoneNumber("work", data.phone)
        tryVerify(() => editor.contact.core.addresses.length + editor.contact.core.phoneNumbers.length === 1, 5000)
        mouseClick(findChild(editor, "saveButton"))
        const fullName = data.given + " " + data.family
        tryVerify(() => page.selectedContact !== null && page.selectedContact.core.fullName === fullName, 15000,
                  "selected " + (page.selectedContact ? page.selectedContact.core.fullName : "none"))
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        compare(stackShape(page), ["contactDetail"])
        tryCompare(findChild(page.rightPanelStackView.get(0), "contactName"), "text", fullName, 5000)
        compare(page.initialFriendToDisplay, "")
        const section = page.contactList.contactsList
        tryVerify(() => section.currentIndex >= 0 && section.itemAtIndex(section.currentIndex) !== null
                  && section.itemAtIndex(section.currentIndex).searchResultItem.core.fullName === fullName, 5000,
                  "current row " + section.currentIndex)
    }

    // createContact splits the name; with the editor open a second request is dropped.
    function test_createContactFillsTheEditor() {
        const page = pageOf()
        page.createContact("Anna Maria von Holt", "sip:anna" + domain)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        const editor = page.rightPanelStackView.currentItem
        compare(editor.objectName, "contactEdition")
        compare(editor.contact.core.givenName, "Anna")
        compare(editor.contact.core.familyName, "Maria von Holt")
        tryVerify(() => editor.contact.core.addresses.length === 1, 5000)
        compare(editor.contact.core.addresses[0].address, "sip:anna" + domain)
        page.createContact("Other Name", "sip:other" + domain)
        compare(page.rightPanelStackView.depth, 1)
        compare(page.rightPanelStackView.currentItem.contact.core.givenName, "Anna")
    }

    // Opening the tab on an address: a stored one is selected, also far down the list; an unknown one opens the
    // editor filled in, and saving it selects the new contact.
    function test_openContactAtAddress() {
        const page = pageOf()
        UtilsCpp.openContactAtAddress(zoe)
        tryCompare(showSpy, "count", 1, 15000)
        page.initialFriendToDisplay = showSpy.signalArguments[0][1]
        tryCompare(page, "initialFriendToDisplay", "", 15000)
        compare(page.selectedContact.core.defaultAddress, zoe)
        compare(stackShape(page), ["contactDetail"])
        // Again, once the selection was cleared: the address was let go, so it works a second time.
        page.contactList.resetSelections()
        tryCompare(page.rightPanelStackView, "depth", 0, 5000)
        page.initialFriendToDisplay = zoe
        tryCompare(page, "initialFriendToDisplay", "", 15000)
        compare(page.selectedContact.core.defaultAddress, zoe)

        const newcomer = "sip:newcomer" + domain
        UtilsCpp.openContactAtAddress(newcomer)
        tryCompare(createSpy, "count", 1, 15000)
        compare(createSpy.signalArguments[0][2], newcomer)
        page.createContact(createSpy.signalArguments[0][1], createSpy.signalArguments[0][2])
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        const editor = page.rightPanelStackView.currentItem
        compare(editor.objectName, "contactEdition")
        editor.contact.core.givenName = "Nora"
        editor.contact.core.familyName = "Newcomer"
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => page.selectedContact !== null && page.selectedContact.core.defaultAddress === newcomer, 15000)
        tryCompare(page, "initialFriendToDisplay", "", 15000)
        compare(stackShape(page), ["contactDetail"])
        tryCompare(findChild(page.rightPanelStackView.get(0), "contactName"), "text", "Nora Newcomer", 5000)
        compare(page.createdContact, null)
    }

    // Edited values that were not saved do not outlive the tab: hiding it puts the stored values back.
    function test_editThenLeaveKeepsTheStoredValues() {
        const page = pageOf()
        const detail = select(page, carla)
        mouseClick(detail.contactLayout.button)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        const editor = page.rightPanelStackView.currentItem
        compare(findChild(editor, "editionTitle").text, "Edit contact")
        compare(findChild(editor, "saveButton").text, "Save")
        editor.contact.core.job = "Astronaut"
        const core = editor.contact.core
        page.visible = false
        compare(page.rightPanelStackView.depth, 0)
        compare(page.selectedContact, null)
        tryCompare(core, "job", "Engineer", 10000)
        page.visible = true
        compare(page.rightPanelStackView.depth, 0)
        const again = select(page, carla)
        compare(findChild(again, "jobText").text, "Engineer")
    }

    // Delete asks first; Escape and Cancel keep the contact; Confirm removes it and the notice follows the removal.
    function test_deleteContact() {
        ContactTest.seed({ "friends": [{ "name": "Gone Soon", "givenName": "Gone", "familyName": "Soon",
                                         "addresses": ["sip:gone" + domain] }] })
        const page = pageOf()
        const detail = select(page, "sip:gone" + domain)
        clickIn(detail, "deleteEntry")
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], "Delete Gone Soon?")
        compare(questionSpy.signalArguments[0][2], "This contact will be permanently deleted.")
        questionSpy.signalArguments[0][4](0)
        compare(noticeSpy.count, 0)
        compare(page.selectedContact.core.defaultAddress, "sip:gone" + domain)

        page.deleteContact(null)
        compare(questionSpy.count, 1)

        clickIn(detail, "deleteEntry")
        questionSpy.signalArguments[1][4](1)
        compare(page.selectedContact, null)
        compare(page.rightPanelStackView.depth, 0)
        tryCompare(noticeSpy, "count", 1, 15000)
        compare(notices()[0], { "title": "Contact deleted", "text": "Gone Soon has been deleted" })
        const lookup = UtilsCpp.findFriendByAddress("sip:gone" + domain)
        tryVerify(() => lookup.value === null || lookup.value === undefined, 15000)
        tryVerify(() => page.contactList.selectContact("sip:gone" + domain) === -1, 15000)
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

    // Three devices, one verified: 33%, the trusted mark and two Verify buttons. The confirmation's Cancel stores
    // nothing; "Do not show again" with Call stores false and places a ZRTP call that the device receives.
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
