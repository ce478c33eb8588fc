import QtQuick
import QtQuick.Controls
import QtTest
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contacts settings against slapd and radicale: the directory lists, the LDAP editor (checks, save, search,
// enable switch, debug, delete) and the CardDAV editor (scheme, synchronisation, wrong password, store, delete).
TestCase {
    id: testCase
    name: "ContactsSettings"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: mainNoticeSpy; signalName: "informationShown" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: stackComponent
        StackView {
            width: 1150
            height: 880
        }
    }
    Component {
        id: layoutComponent
        ContactsSettingsLayout {
            titleText: "Contacts"
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: bookSearchComponent
        MagicSearchProxy {
            sourceFlags: VorlaneEnums.MagicSearchSource.Friends | VorlaneEnums.MagicSearchSource.RemoteCardDAV
            filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.CardDAV
        }
    }
    // The contact search of the contacts tab, directories included.
    Component {
        id: searchComponent
        MagicSearchProxy {
            sourceFlags: VorlaneEnums.MagicSearchSource.LdapServers
            filterType: MagicSearchProxy.FilteringTypes.Ldap
        }
    }
    // qmllint enable unqualified

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        compare(LdapTestServer.error, "")
        verify(LdapTestServer.trustServer())
        LdapTestServer.removeAllDirectories()
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 15000)
        mainNoticeSpy.target = UtilsCpp.getMainWindow()
    }

    function init() {
        questionSpy.clear()
    }

    function open() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(layoutComponent, { container: stack })
        waitForRendering(layout)
        return layout
    }

    // A new contacts layout whose LDAP list has loaded (rows made before its load are replaced), and that list.
    function openSettled() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(layoutComponent, { container: stack }, StackView.Immediate)
        const ldap = findChild(layout, "ldapProvider")
        verify(ldap, "the LDAP section made with the layout")
        const resets = createTemporaryObject(spyComponent, testCase, { target: ldap.proxyModel,
                                                                       signalName: "modelReset" })
        tryVerify(() => resets.count >= 1, 10000, "the load of the LDAP list")
        waitForRendering(layout)
        return { layout: layout, ldap: ldap }
    }

    function provider(layout, name) {
        let found = null
        tryVerify(() => (found = findChild(layout, name)) !== null, 5000)
        return found
    }

    // The texts of every notice the main window showed during the test (shown notices go after a while).
    function notices() {
        const texts = []
        for (let i = 0; i < mainNoticeSpy.count; ++i)
            texts.push(mainNoticeSpy.signalArguments[i][1])
        return texts
    }

    // Clicks a control of a settings layout, scrolled into view first. Only a scroll makes a new frame to wait for:
    // without one, the wait ran to its timeout.
    function clickIn(editor, item) {
        const flickable = editor.scrollView.contentItem
        const before = flickable.contentY
        Utils.ensureVisibleY(item, flickable)
        if (flickable.contentY !== before)
            waitForRendering(editor)
        mouseClick(item)
    }

    // The notices shown since `before`.
    function noticesSince(before) {
        return notices().slice(before)
    }

    // Writes a field of an editor as typing would, and waits for the entry to take it.
    function fill(editor, name, text, property) {
        const field = findChild(findChild(editor, name), "textField")
        verify(field, name)
        field.text = text
        if (property)
            tryCompare(editor.model.core, property, text, 5000)
    }

    // Back on the list, its transition over: a stack in transition takes no clicks.
    function backToList(layout) {
        tryVerify(() => layout.container.depth === 1 && !layout.container.busy, 5000, "back on the list")
    }

    function editorOf(layout) {
        const stack = layout.container
        tryVerify(() => stack.depth === 2 && !stack.busy, 5000, "an editor on the settings stack")
        return stack.currentItem
    }

    function test_1_emptyListsShowOnlyAdd() {
        const layout = open()
        const ldap = provider(layout, "ldapProvider")
        const carddav = provider(layout, "carddavProvider")
        compare(ldap.rows.count, 0)
        verify(findChild(ldap, "providerAddButton").visible)
        tryVerify(() => findChild(carddav, "providerAddButton").visible, 10000)
        compare(carddav.rows.count, 0)
    }

    // Add: the checks, the save announced once stored, the row, and the directory in the contact search.
    function test_2_ldapServer() {
        const layout = open()
        mouseClick(findChild(provider(layout, "ldapProvider"), "providerAddButton"))
        const editor = editorOf(layout)
        compare(findChild(editor, "settingsLayoutTitle").text, "Add a LDAP server")
        verify(editor.isNew)
        verify(!findChild(editor, "deleteLdapServerButton").visible)
        // The defaults of a new directory; a zero shows empty.
        compare(findChild(findChild(editor, "minCharactersField"), "textField").text, "")
        compare(findChild(findChild(editor, "limitField"), "textField").text, "50")

        // The library starts a new directory with an example base: without one, nothing is saved.
        compare(findChild(findChild(editor, "baseObjectField"), "textField").text, "dc=example,dc=com")
        let before = notices().length
        fill(editor, "serverUrlField", LdapTestServer.url, "serverUrl")
        fill(editor, "baseObjectField", "", "baseObject")
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => noticesSince(before).length === 1, 5000)
        compare(noticesSince(before)[0], "An error occurred, the LDAP configuration was not saved!")

        fill(editor, "bindDnField", LdapTestServer.readerDn, "bindDn")
        const password = findChild(findChild(editor, "passwordField"), "textField")
        password.text = LdapTestServer.readerPassword
        tryVerify(() => !findChild(password, "idleTimer").running, 5000)
        fill(editor, "baseObjectField", LdapTestServer.baseObject, "baseObject")
        fill(editor, "filterField", "(|(cn=*%s*)(uid=*%s*))", "filter")
        fill(editor, "nameAttributeField", "cn", "nameAttribute")
        fill(editor, "sipAttributeField", "mobile", "sipAttribute")
        fill(editor, "sipDomainField", "tolvar.test", "sipDomain")
        before = notices().length
        mouseClick(findChild(editor, "saveButton"))
        tryVerify(() => noticesSince(before).indexOf("LDAP server has been saved") >= 0, 10000)
        compare(LdapTestServer.directoryDomains(), ["tolvar.test"])
        // The password is write-only: nothing shows it again.
        compare(editor.model.core.password, "")

        mouseClick(findChild(editor, "returnButton"))
        backToList(layout)
        const ldap = provider(layout, "ldapProvider")
        tryCompare(ldap.rows, "count", 1, 10000)
        compare(findChild(ldap.rows.itemAt(0), "providerTitle").text, LdapTestServer.url)

        const search = createTemporaryObject(searchComponent, testCase)
        const ready = createTemporaryObject(spyComponent, testCase, { target: search, signalName: "initialized" })
        tryCompare(ready, "count", 1, 10000)
        search.searchText = "ali"
        tryVerify(() => search.count > 0, 20000)
        const alice = search.getAt(0).core
        compare(alice.fullName, "Alice Liddell")
        verify(alice.readOnly)
    }

    // Number fields take digits only.
    function test_3_numberFields_data() {
        return [
            { tag: "max results", name: "limitField" },
            { tag: "delay", name: "delayField" },
            { tag: "timeout", name: "timeoutField" },
            { tag: "minimum characters", name: "minCharactersField" }
        ]
    }

    function test_3_numberFields(data) {
        const layout = open()
        mouseClick(findChild(provider(layout, "ldapProvider"), "providerAddButton"))
        const editor = editorOf(layout)
        const field = findChild(findChild(editor, data.name), "textField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const key of "1a2b")
            keyClick(key)
        compare(field.text, "12")
    }

    // The switch changes the entry's copy; Save applies it with one notice, a second Save none; leaving drops it.
    function test_4_enableSwitch() {
        let opened = openSettled()
        let layout = opened.layout
        let ldap = opened.ldap
        tryCompare(ldap.rows, "count", 1, 10000)
        let row = ldap.rows.itemAt(0)
        const toggle = findChild(row, "providerSwitch")
        verify(toggle.checked)
        compare(toggle.Accessible.name, "Use the LDAP server " + LdapTestServer.url)
        mouseClick(toggle)
        verify(!row.entry.enabled)
        // Leaving without Save: the directory stays enabled.
        layout.container.destroy()
        opened = openSettled()
        layout = opened.layout
        ldap = opened.ldap
        tryCompare(ldap.rows, "count", 1, 10000)
        row = ldap.rows.itemAt(0)
        tryVerify(() => row.entry.enabled, 5000)

        // A reload makes new entries, unsaved: the first Save announces once per server.
        let before = notices().length
        mouseClick(findChild(layout, "saveButton"))
        tryVerify(() => noticesSince(before).length === 1, 10000)
        compare(noticesSince(before)[0], "Changes have been saved")
        mouseClick(findChild(row, "providerSwitch"))
        verify(!row.entry.enabled)
        before = notices().length
        mouseClick(findChild(layout, "saveButton"))
        tryVerify(() => noticesSince(before).length === 1, 10000)
        before = notices().length
        mouseClick(findChild(layout, "saveButton"))
        wait(0)
        tryVerify(() => row.entry.saved, 5000)
        compare(noticesSince(before).length, 0)
        // Stored disabled: a new list reads it so.
        layout.container.destroy()
        opened = openSettled()
        layout = opened.layout
        ldap = opened.ldap
        tryCompare(ldap.rows, "count", 1, 10000)
        tryVerify(() => !ldap.rows.itemAt(0).entry.enabled, 5000)
        mouseClick(findChild(ldap.rows.itemAt(0), "providerSwitch"))
        mouseClick(findChild(layout, "saveButton"))
        tryVerify(() => ldap.rows.itemAt(0).entry.saved, 10000)
    }

    // Debug applies at once; Delete asks, Cancel keeps, Confirm removes and returns to the list.
    function test_5_editAndDelete() {
        const opened = openSettled()
        const layout = opened.layout
        const ldap = opened.ldap
        tryCompare(ldap.rows, "count", 1, 10000)
        mouseClick(findChild(ldap.rows.itemAt(0), "providerEditButton"))
        const editor = editorOf(layout)
        compare(findChild(editor, "settingsLayoutTitle").text, "Edit a LDAP server")
        verify(findChild(editor, "deleteLdapServerButton").visible)
        const debug = findChild(editor, "debugSwitch")
        clickIn(editor, debug.switchButton)
        tryCompare(editor.model.core, "debug", true, 5000)

        mouseClick(findChild(editor, "deleteLdapServerButton"))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][2], "Delete LDAP server ?")
        questionSpy.signalArguments[0][4](0)
        compare(layout.container.depth, 2)
        compare(LdapTestServer.directoryDomains(), ["tolvar.test"])
        mouseClick(findChild(editor, "deleteLdapServerButton"))
        questionSpy.signalArguments[1][4](1)
        backToList(layout)
        tryVerify(() => LdapTestServer.directoryDomains().length === 0, 10000)
        tryCompare(ldap.rows, "count", 0, 10000)
    }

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
