import QtQuick
import QtTest
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contacts settings' CardDAV editor against radicale: the scheme, the synchronisation with a wrong and a right
// password, the store of new contacts, delete.
ContactsSettingsCase {
    id: testCase
    name: "ContactsSettingsCarddav"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    // Add a book at a scheme-less address: stored with https, the button spins until the synchronisation ends,
    // the book's contacts reach the contacts; a wrong password says why; the store switch; Delete.
    function test_6_carddav() {
        compare(CarddavTestServer.error, "")
        verify(CarddavTestServer.trustServer())
        let layout = open()
        let carddav = provider(layout, "carddavProvider")
        tryVerify(() => findChild(carddav, "providerAddButton").visible, 10000)
        clickIn(layout, findChild(carddav, "providerAddButton"))
        let editor = editorOf(layout)
        compare(findChild(editor, "settingsLayoutTitle").text, "Add a CardDAV address book")
        verify(!findChild(editor, "deleteCarddavButton").visible)

        let before = notices().length
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => noticesSince(before).indexOf("Check that all information has been entered.") >= 0, 5000)

        const bare = CarddavTestServer.bookUrl.replace("https://", "")
        fill(editor, "displayNameField", "Team book", "displayName")
        fill(editor, "uriField", bare, "uri")
        fill(editor, "usernameField", CarddavTestServer.user, "username")
        fill(editor, "passwordField", "wrong-password", "password")
        fill(editor, "realmField", CarddavTestServer.realm, "realm")
        clickIn(editor, findChild(editor, "storeNewFriendsSwitch").switchButton)
        verify(editor.model.core.storeNewFriendsInIt)
        // The button as the synchronisation starts.
        const spinning = []
        const record = () => spinning.push(findChild(editor, "saveButton").enabled,
                                           findChild(editor, "saveButtonPages").currentIndex)
        editor.model.core.syncStarted.connect(record)
        before = notices().length
        mouseClick(findChild(editor, "saveButton"))
        compare(editor.model.core.uri, "https://" + bare)
        tryVerify(() => noticesSince(before).length === 1, 30000)
        editor.model.core.syncStarted.disconnect(record)
        compare(spinning, [false, 1])
        verify(!editor.synchronizing)
        const failure = noticesSince(before)[0]
        verify(failure.startsWith("Synchronization error : "), failure)
        verify(failure.length > "Synchronization error : ".length, failure)

        fill(editor, "passwordField", CarddavTestServer.password, "password")
        before = notices().length
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => noticesSince(before).indexOf("The CardDAV address book is synchronized.") >= 0, 30000)
        verify(findChild(editor, "saveButton").enabled)
        compare(CarddavTestServer.newFriendsStore(), "Team book")
        // The book's contacts reach the contact search.
        const search = createTemporaryObject(bookSearchComponent, testCase)
        const ready = createTemporaryObject(spyComponent, testCase, { target: search, signalName: "initialized" })
        tryCompare(ready, "count", 1, 10000)
        search.searchText = "Martin"
        tryVerify(() => {
            for (let row = 0; row < search.count; ++row)
                if (search.getAt(row).core.fullName === "Bob Martin")
                    return true
            return false
        }, 20000, "the book's contact in the search")

        // Back in the list: the row, no Add; the store switch off clears the setting after the next sync.
        mouseClick(findChild(editor, "returnButton"))
        backToList(layout)
        tryCompare(carddav.rows, "count", 1, 10000)
        verify(!findChild(carddav, "providerAddButton").visible)
        compare(findChild(carddav.rows.itemAt(0), "providerTitle").text, "Team book")
        verify(!findChild(carddav.rows.itemAt(0), "providerSwitch").visible)
        clickIn(layout, findChild(carddav.rows.itemAt(0), "providerEditButton"))
        editor = editorOf(layout)
        verify(findChild(editor, "storeNewFriendsSwitch").checked)
        compare(findChild(findChild(editor, "usernameField"), "textField").text, "")
        clickIn(editor, findChild(editor, "storeNewFriendsSwitch").switchButton)
        before = notices().length
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => noticesSince(before).indexOf("The CardDAV address book is synchronized.") >= 0, 30000)
        compare(CarddavTestServer.newFriendsStore(), "")

        mouseClick(findChild(editor, "deleteCarddavButton"))
        compare(questionSpy.signalArguments[0][2], "Delete CardDAV address book?")
        questionSpy.signalArguments[0][4](1)
        backToList(layout)
        tryVerify(() => findChild(carddav, "providerAddButton").visible, 10000)
        compare(carddav.rows.count, 0)
        clickIn(layout, findChild(carddav, "providerAddButton"))
        editor = editorOf(layout)
        compare(editor.model.core.displayName, "")
    }
}
