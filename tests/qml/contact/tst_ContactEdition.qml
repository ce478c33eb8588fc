import QtQuick
import QtTest
import SettingsCpp
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contact header at both arrangements and the contact editor on a stored stand-in friend and on a new contact:
// the save checks, closing with and without changes, address and phone rows, the picture and the keys.
PromptTestCase {
    id: testCase
    name: "ContactEdition"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property string alice: "sip:alice" + domain
    readonly property string aliceElsewhere: "sip:alice@other.example"

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: editorComponent
        ContactEdition {
            width: 900
            height: 880
        }
    }
    Component {
        id: layoutComponent
        ContactLayout {
            height: 600
        }
    }
    Component {
        id: newContactComponent
        FriendGui {}
    }
    Component {
        id: closeSpyComponent
        SignalSpy { signalName: "closeEdition" }
    }
    // qmllint enable unqualified

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seed({
            "domain": "quickcalls.test",
            "friends": [{ "name": "Alice Liddell", "givenName": "Alice", "familyName": "Liddell",
                          "addresses": [alice, { "address": aliceElsewhere, "label": "work" }], "phones": [{ "label": "home", "number": "+33123456789" }],
                          "organization": "Wonderland", "job": "Explorer" }]
        }), "")
    }

    // The editor the rows of test_keys share: they only move the focus, which each row sets first.
    property Item keysEditor: null

    // Gone before the next test begins, as a temporary object is.
    function dropKeysEditor() {
        if (!keysEditor)
            return
        let gone = false
        keysEditor.Component.destruction.connect(() => gone = true)
        keysEditor.destroy()
        keysEditor = null
        tryVerify(() => gone, 5000)
    }

    function cleanupTestCase() {
        dropKeysEditor()
    }

    function init() {
        if (qtest_results.functionName !== "test_keys")
            dropKeysEditor()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        noticeSpy.clear()
        questionSpy.clear()
        SettingsCpp.hideSipAddresses = false
    }

    // The lookup is kept: its answer lives as long as it does.
    property var aliceLookup: null

    function storedAlice() {
        if (!aliceLookup)
            aliceLookup = UtilsCpp.findFriendByAddress(alice)
        tryVerify(() => !!aliceLookup.value, 10000)
        return aliceLookup.value
    }

    function editorOf(contact) {
        const editor = createTemporaryObject(editorComponent, testCase, { contact: contact })
        rendered(editor)
        return editor
    }

    function field(editor, name) {
        return findChild(editor, name)
    }

    function rowField(editor, kind, index) {
        const row = findChild(editor, kind + "Row" + index)
        return row ? row.field : null
    }

    function type(item, text) {
        item.forceActiveFocus()
        for (const c of text)
            keyClick(c)
    }

    function test_headerArrangement_data() {
        return [
            { tag: "at the threshold", delta: 0, vertical: false },
            { tag: "one pixel narrower", delta: -1, vertical: true }
        ]
    }

    // The header switches at its threshold; the note goes with it; a contact without note reserves nothing.
    function test_headerArrangement(data) {
        const contact = storedAlice()
        contact.core.presenceNote = "Back on Monday"
        const sides = 2 * Utils.getSizeWithScreenRatio(64)
        const layout = createTemporaryObject(layoutComponent, testCase, {
            contact: contact, width: Utils.getSizeWithScreenRatio(756) + sides + data.delta
        })
        rendered(layout)
        compare(layout.useVerticalLayout, data.vertical)
        compare(findChild(layout, "bannerPresenceNote").visible, data.vertical)
        compare(findChild(layout, "noteStrip").visible, !data.vertical)
        compare(findChild(layout, "secondLine").visible, data.vertical)
        compare(findChild(layout, "stripPresenceNote").friendGui, contact)

        contact.core.presenceNote = ""
        verify(!findChild(layout, "bannerPresenceNote").visible)
        verify(!findChild(layout, "noteStrip").visible)
        layout.contact = null
        verify(!findChild(layout, "noteStrip").visible)
    }

    function test_saveChecks_data() {
        return [
            { tag: "nothing", given: "", company: "", address: "", error: "name" },
            { tag: "blank first name", given: "   ", company: "", address: "sip:dina" + "@quickcalls.test",
                error: "name" },
            { tag: "a name and no address", given: "Dina", company: "", address: "", error: "address" },
            { tag: "a company and an address", given: "", company: "Acme", address: "sip:acme@quickcalls.test",
                error: "" },
            { tag: "a name and an address saved at once", given: "Dina", company: "",
                address: "sip:dina@quickcalls.test", error: "" }
        ]
    }

    // A new contact: the checks 200 ms after the click, then the save; the address typed and saved at once counts.
    function test_saveChecks(data) {
        const contact = createTemporaryObject(newContactComponent, testCase)
        const editor = editorOf(contact)
        const closed = createTemporaryObject(closeSpyComponent, testCase, { target: editor })
        if (data.given)
            type(field(editor, "givenNameEdit"), data.given)
        if (data.company)
            type(field(editor, "companyTextField"), data.company)
        if (data.address)
            type(field(editor, "newAddressTextField"), data.address)
        // The message stays until it has been read, then goes after 100 ms instead of its own time.
        const message = findChild(editor, "givenNameItem").errorTextItem
        message.autoHideInterval = 600000
        const save = findChild(editor, "saveButton")
        mouseClick(save)
        if (data.error === "name") {
            tryVerify(() => findChild(editor, "givenNameItem").errorMessage.length > 0, 2000)
            compare(findChild(editor, "givenNameItem").errorMessage, "Please enter a first name or a company name")
            verify(Qt.colorEqual(field(editor, "givenNameEdit").backgroundBorderColor, DefaultStyle.danger_500_main))
            verify(!contact.core.isSaved)
            // The message goes by itself (a new interval starts its wait anew).
            message.autoHideInterval = 100
            tryCompare(findChild(editor, "givenNameItem"), "errorMessage", "", 5000)
        } else if (data.error === "address") {
            tryCompare(findChild(editor, "addressesErrorText"), "text", "Please enter a SIP address or phone number",
                       2000)
            verify(!contact.core.isSaved)
        } else {
            tryCompare(closed, "count", 1, 10000)
            compare(closed.signalArguments[0][0], data.address)
            verify(contact.core.isSaved)
            compare(contact.core.addresses.length, 1)
            // Now in the application's friend list.
            const found = UtilsCpp.findFriendByAddress(data.address)
            tryVerify(() => !!found.value, 10000)
            contact.core.remove()
        }
    }

    // Two clicks within the delay run the checks once, the delay after the second.
    function test_doubleClickRunsTheChecksOnce() {
        const contact = createTemporaryObject(newContactComponent, testCase)
        const editor = editorOf(contact)
        const errors = createTemporaryObject(closeSpyComponent, testCase, {
            target: findChild(editor, "givenNameItem"), signalName: "errorMessageChanged"
        })
        const save = findChild(editor, "saveButton")
        mouseClick(save)
        mouseClick(save)
        verify(editor.saveDelay.running)
        tryCompare(errors, "count", 1, 2000)
        verify(!editor.saveDelay.running)
    }

    function test_close_data() {
        return [
            { tag: "unchanged stored contact", stored: true, change: false, asks: false, answer: -1 },
            { tag: "changed stored contact, confirmed", stored: true, change: true, asks: true, answer: 1 },
            { tag: "changed stored contact, cancelled", stored: true, change: true, asks: true, answer: 0 },
            { tag: "new contact, nothing typed", stored: false, change: false, asks: true, answer: 1 }
        ]
    }

    function test_close(data) {
        const contact = data.stored ? storedAlice() : createTemporaryObject(newContactComponent, testCase)
        const editor = editorOf(contact)
        const closed = createTemporaryObject(closeSpyComponent, testCase, { target: editor })
        if (data.change)
            type(field(editor, "jobTextField"), "x")
        mouseClick(findChild(editor, "closeEditionButton"))
        compare(questionSpy.count, data.asks ? 1 : 0)
        if (data.asks)
            questionSpy.signalArguments[0][4](data.answer === 1)
        compare(closed.count, data.answer === 0 ? 0 : 1)
        if (closed.count > 0)
            compare(closed.signalArguments[0][0], "")
        if (data.stored && data.change && data.answer === 1)
            tryCompare(contact.core, "job", "Explorer", 10000)
        if (data.answer === 0) {
            compare(contact.core.job, "Explorerx")
            contact.core.undo()
            tryCompare(contact.core, "job", "Explorer", 10000)
        }
    }

    // Rows of the stored friend: an unchanged user part commits nothing, a changed value keeps its label, an invalid
    // new address adds nothing, the remove button removes.
    function test_rows() {
        const contact = storedAlice()
        SettingsCpp.hideSipAddresses = true
        tryCompare(SettingsCpp, "hideSipAddresses", true, 5000)
        let editor = editorOf(contact)
        tryCompare(findChild(editor, "addressRows"), "count", 2, 5000)
        const elsewhere = rowField(editor, "address", 1)
        compare(elsewhere.text, "alice")
        elsewhere.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(!elsewhere.activeFocus)
        compare(contact.core.addresses[1].address, aliceElsewhere)
        verify(contact.core.isSaved)
        editor.destroy()
        SettingsCpp.hideSipAddresses = false

        editor = editorOf(contact)
        // A changed address keeps its row's label.
        tryCompare(findChild(editor, "addressRows"), "count", 2, 5000)
        compare(findChild(editor, "addressRow1").label, "work")
        compare(findChild(editor, "addressRow0").label, "SIP address")
        const moved = rowField(editor, "address", 1)
        moved.forceActiveFocus()
        moved.selectAll()
        type(moved, "sip:alice@new.example")
        keyClick(Qt.Key_Return)
        tryVerify(() => contact.core.addresses[1].address === "sip:alice@new.example", 5000)
        compare(contact.core.addresses[1].label, "work")
        tryCompare(findChild(editor, "phoneRows"), "count", 1, 5000)
        const phone = rowField(editor, "phone", 0)
        phone.forceActiveFocus()
        phone.selectAll()
        type(phone, "+33987654321")
        keyClick(Qt.Key_Return)
        tryVerify(() => contact.core.phoneNumbers[0].address === "+33987654321", 5000)
        compare(contact.core.phoneNumbers[0].label, "home")
        verify(!contact.core.isSaved)

        // A new number is labelled "Phone"; an invalid address says so and adds no row.
        type(field(editor, "phoneNumberInputTextField"), "+4915112345678")
        keyClick(Qt.Key_Return)
        tryCompare(findChild(editor, "phoneRows"), "count", 2, 5000)
        compare(contact.core.phoneNumbers[1].label, "Phone")
        compare(field(editor, "phoneNumberInputTextField").text, "")
        type(field(editor, "newAddressTextField"), "sip:")
        keyClick(Qt.Key_Return)
        tryCompare(noticeSpy, "count", 1, 10000)
        compare(noticeSpy.signalArguments[0][2], "Invalid address")
        compare(findChild(editor, "addressRows").count, 2)

        mouseClick(findChild(findChild(editor, "phoneRow1"), "removePhoneButton"))
        tryCompare(findChild(editor, "phoneRows"), "count", 1, 5000)
        contact.core.undo()
        tryVerify(() => contact.core.isSaved, 10000)
    }

    // Add copies the picture; Delete empties it; a file that is no picture changes nothing.
    // A refused new address stays in its field with the reason on the error line; mended, it becomes a row.
    function test_refusedAddressKeepsItsText() {
        const contact = storedAlice()
        const editor = editorOf(contact)
        tryCompare(findChild(editor, "addressRows"), "count", 2, 5000)
        const typed = field(editor, "newAddressTextField")
        type(typed, "sip:my friend@zarnith.example")
        keyClick(Qt.Key_Return)
        tryCompare(field(editor, "addressesErrorText"), "text", "A SIP address cannot contain spaces", 10000)
        compare(typed.text, "sip:my friend@zarnith.example")
        compare(findChild(editor, "addressRows").count, 2)

        typed.selectAll()
        type(typed, "sip:myfriend@zarnith.example")
        keyClick(Qt.Key_Return)
        tryCompare(findChild(editor, "addressRows"), "count", 3, 10000)
        compare(typed.text, "")
        contact.core.undo()
        tryVerify(() => contact.core.isSaved, 10000)
    }

    function test_picture() {
        const contact = createTemporaryObject(newContactComponent, testCase)
        const editor = editorOf(contact)
        verify(findChild(editor, "addPictureButton").visible)
        const text = ChatTest.writeSample("text", "not-a-picture.txt")
        editor.choosePicture("file://" + text)
        compare(contact.core.pictureUri, "")
        const photo = ChatTest.writeSample("jpeg", "portrait.jpg", 120, 160, 1)
        editor.choosePicture("file://" + photo)
        // A copy under a new name in the avatar folder, served by the avatar images.
        verify(contact.core.pictureUri.startsWith("image://avatar/"))
        verify(contact.core.pictureUri.indexOf("portrait.jpg") < 0)
        verify(!findChild(editor, "addPictureButton").visible)
        verify(findChild(editor, "editPictureButton").visible)
        verify(findChild(editor, "removePictureButton").visible)
        mouseClick(findChild(editor, "removePictureButton"))
        compare(contact.core.pictureUri, "")
        verify(findChild(editor, "addPictureButton").visible)
    }

    function test_keys_data() {
        return [
            { tag: "add image down", from: "addPictureButton", key: Qt.Key_Down, to: "givenNameEdit" },
            { tag: "first name up", from: "givenNameEdit", key: Qt.Key_Up, to: "addPictureButton" },
            { tag: "first name down", from: "givenNameEdit", key: Qt.Key_Down, to: "nameTextField" },
            { tag: "last name up", from: "nameTextField", key: Qt.Key_Up, to: "givenNameEdit" },
            { tag: "last name down", from: "nameTextField", key: Qt.Key_Down, to: "companyTextField" },
            { tag: "company up", from: "companyTextField", key: Qt.Key_Up, to: "nameTextField" },
            { tag: "company down", from: "companyTextField", key: Qt.Key_Down, to: "jobTextField" },
            { tag: "job up", from: "jobTextField", key: Qt.Key_Up, to: "companyTextField" },
            { tag: "job down", from: "jobTextField", key: Qt.Key_Down, to: "address 0" },
            { tag: "first address up", from: "address 0", key: Qt.Key_Up, to: "jobTextField" },
            { tag: "first address down", from: "address 0", key: Qt.Key_Down, to: "address 1" },
            { tag: "last address down", from: "address 1", key: Qt.Key_Down, to: "newAddressTextField" },
            { tag: "address right", from: "address 0", key: Qt.Key_Right, to: "remove address 0" },
            { tag: "address remove left", from: "remove address 0", key: Qt.Key_Left, to: "address 0" },
            { tag: "address remove down", from: "remove address 0", key: Qt.Key_Down, to: "address 1" },
            { tag: "new address up", from: "newAddressTextField", key: Qt.Key_Up, to: "address 1" },
            { tag: "new address down", from: "newAddressTextField", key: Qt.Key_Down, to: "phone 0" },
            { tag: "first phone up", from: "phone 0", key: Qt.Key_Up, to: "newAddressTextField" },
            { tag: "last phone down", from: "phone 0", key: Qt.Key_Down, to: "phoneNumberInputTextField" },
            { tag: "phone right", from: "phone 0", key: Qt.Key_Right, to: "remove phone 0" },
            { tag: "new phone up", from: "phoneNumberInputTextField", key: Qt.Key_Up, to: "phone 0" },
            { tag: "new phone down", from: "phoneNumberInputTextField", key: Qt.Key_Down, to: "saveButton" },
            { tag: "save up", from: "saveButton", key: Qt.Key_Up, to: "phoneNumberInputTextField" }
        ]
    }

    function keyTarget(editor, name) {
        const parts = name.split(" ")
        if (parts.length === 1)
            return findChild(editor, name)
        const removing = parts[0] === "remove"
        const kind = removing ? parts[1] : parts[0]
        const row = findChild(editor, kind + "Row" + parts[parts.length - 1])
        return removing ? findChild(row, kind === "address" ? "removeAddressButton" : "removePhoneButton") : row.field
    }

    function test_keys(data) {
        if (!keysEditor) {
            keysEditor = editorComponent.createObject(testCase, { contact: storedAlice() })
            rendered(keysEditor)
        }
        const editor = keysEditor
        tryCompare(findChild(editor, "addressRows"), "count", 2, 5000)
        const from = keyTarget(editor, data.from)
        from.forceActiveFocus()
        verify(from.activeFocus)
        keyClick(data.key)
        verify(keyTarget(editor, data.to).activeFocus, data.to)
    }

    // With a picture: Edit and Delete lead to each other; first name up goes to Edit.
    function test_pictureKeys() {
        const contact = createTemporaryObject(newContactComponent, testCase)
        const editor = editorOf(contact)
        editor.choosePicture("file://" + ChatTest.writeSample("jpeg", "keys.jpg", 64, 64, 1))
        const edit = findChild(editor, "editPictureButton")
        const remove = findChild(editor, "removePictureButton")
        edit.forceActiveFocus()
        keyClick(Qt.Key_Right)
        verify(remove.activeFocus)
        keyClick(Qt.Key_Left)
        verify(edit.activeFocus)
        findChild(editor, "givenNameEdit").forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(edit.activeFocus)
    }
}
