import QtQuick
import QtTest
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contacts settings' directory lists and LDAP editor against slapd: checks, save, search, enable switch, debug,
// delete.
ContactsSettingsCase {
    id: testCase
    name: "ContactsSettings"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    Component {
        id: ldapListComponent
        LdapProxy {}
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

    // A section dropped from the window while an editor covers it (the page left from an editor) shows again but is
    // no return: it loads nothing, where its reload reached rows whose context was gone and crashed the run.
    function test_4b_droppedSectionLoadsNothing() {
        const opened = openSettled()
        mouseClick(findChild(opened.ldap, "providerAddButton"))
        editorOf(opened.layout)
        verify(!opened.ldap.rows.visible)
        const resets = createTemporaryObject(spyComponent, testCase, { target: opened.ldap.proxyModel,
                                                                       signalName: "modelReset" })
        opened.ldap.parent = null
        verify(opened.ldap.rows.visible)
        // Loads are answered in turn: once a list made now has loaded, a reload asked for above has too.
        const later = createTemporaryObject(ldapListComponent, testCase)
        const laterResets = createTemporaryObject(spyComponent, testCase, { target: later, signalName: "modelReset" })
        tryCompare(laterResets, "count", 1, 10000)
        compare(resets.count, 0, "a reload of the dropped section")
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

    // Once the only server is gone, a new page lists none and offers Add. The pages the earlier tests left went
    // meanwhile, and a renewal one of them had queued ran once it was deleted: the run crashed, now and then.
    function test_6_afterTheDelete() {
        const layout = open()
        const ldap = provider(layout, "ldapProvider")
        compare(ldap.rows.count, 0)
        verify(findChild(ldap, "providerAddButton").visible)
    }
}
