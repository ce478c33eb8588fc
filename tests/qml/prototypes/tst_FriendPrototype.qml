import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest

FrameTestCase {
    id: testCase
    name: "FriendPrototype"
    visible: true
    when: windowShown

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (const letter of text)
            keyClick(letter)
    }

    // The row of the listed contact with that given name, or null.
    function rowOf(list, givenName) {
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.contact && row.contact.givenName === givenName)
                return row
        }
        return null
    }

    function test_createListRevertRemove() {
        const window = createTemporaryQmlObject("import Vorlane\nFriendPrototype {}\n", testCase)
        const content = window.contentItem
        rendered(content, 10000)
        const list = findChild(content, "friendList")

        typeInto(findChild(content, "newName"), "Erika")
        typeInto(findChild(content, "newAddress"), "sip:erika@quickcalls.test")
        mouseClick(findChild(content, "createButton"))
        // "Get" searches every stored contact: the new one is among them, with its address.
        mouseClick(findChild(content, "getButton"))
        compare(list.model.searchText, "*")
        let row = null
        tryVerify(() => (row = rowOf(list, "Erika")) !== null, 15000, "the created contact is listed")
        tryCompare(findChild(row, "addressText"), "text", "sip:erika@quickcalls.test", 10000)
        const contact = row.contact
        tryCompare(contact, "isSaved", true, 10000)

        // An unsaved name is undone by "Revert" (the list orders by name: the row may be a new one).
        contact.givenName = "Erik"
        compare(contact.isSaved, false)
        tryVerify(() => (row = rowOf(list, "Erik")) !== null, 15000, "the renamed contact's row")
        mouseClick(findChild(row, "revertButton"))
        // The undo restores the name and the saved state at once; the library's echo of the creation's save may set
        // the name first, without the saved state, so the wait is on the saved state.
        tryCompare(contact, "isSaved", true, 10000)
        compare(contact.givenName, "Erika")

        // "X" removes the contact from the store and the list.
        tryVerify(() => (row = rowOf(list, "Erika")) !== null, 15000, "the contact's row")
        mouseClick(findChild(row, "removeButton"))
        tryVerify(() => rowOf(list, "Erika") === null && rowOf(list, "Erik") === null, 15000, "contact removed")
    }
}
