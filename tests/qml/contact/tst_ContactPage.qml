import QtQuick
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0

// The Contacts tab over stand-in contacts: the empty states, selection from outside (also beyond the first page of
// rows), creation, editing and deletion through the editor and the details.
ContactPageCase {
    id: testCase
    name: "ContactPage"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    // Before any contact: the empty states, and the empty state's button opens the editor on a new contact.
    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.rightPanelStackView)
        rendered(page)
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
        seedWithPeer()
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
        // The editor closes once its save has ended, which may come after the selection.
        tryVerify(() => !page.rightPanelStackView.busy && String(stackShape(page)) === "contactDetail", 5000,
                  "stack " + stackShape(page))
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
}
