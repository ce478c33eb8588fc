import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest 1.0
import "seed.js" as Seed

FrameTestCase {
    id: testCase
    name: "CreationFormLayout"
    visible: true
    when: windowShown
    width: 600
    height: 900

    Component {
        id: formComponent
        CreationFormLayout {
            width: 500
            height: 800
            startGroupButtonText: "Group call"
        }
    }
    Component {
        id: padComponent
        NumericPadPopup {
            y: 120
            width: 400
        }
    }
    Component {
        id: topComponent
        Rectangle {
            objectName: "topItem"
            implicitHeight: 40
            implicitWidth: 100
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seedOnce("pickers", Seed.description()), "")
    }

    function makeForm(properties) {
        const form = createTemporaryObject(formComponent, testCase, properties || {})
        verify(form)
        const list = form.contactList
        tryVerify(() => !list.loading && list.contactsList.count >= 2 && list.suggestionsList.count >= 1, 30000)
        for (const section of [list.favoritesList, list.contactsList, list.suggestionsList])
            waitForItemPolished(section)
        rendered(form)
        form.forceActiveFocus()
        return form
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function field(form) {
        return findChild(form.searchBar, "searchTextField")
    }

    function indexOf(section, address) {
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item && item.searchResultItem.core.defaultAddress === address)
                return row
        }
        return -1
    }

    function rowOf(section, address) {
        const index = indexOf(section, address)
        return index === -1 ? null : section.itemAtIndex(index)
    }

    function addresses(section) {
        const found = []
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item)
                found.push(item.searchResultItem.core.defaultAddress)
        }
        return found
    }

    function test_defaults() {
        const form = makeForm()
        verify(field(form).activeFocus)
        compare(form.searchBar.placeholderText, "Find contact")
        compare(form.contactList.showContactMenu, false)
        compare(form.contactList.multiSelectionEnabled, false)
        // Favourites, contacts and suggestions, on an empty search.
        compare(addresses(form.contactList.favoritesList), [Seed.alice])
        verify(addresses(form.contactList.suggestionsList).indexOf(Seed.caller) !== -1)
        verify(!findChild(form, "topLayout").visible)
        compare(form.groupCreationButton.Accessible.name, "Group call")
        compare(findChild(form, "groupButtonText").text, "Group call")
        // Without a dial pad the search field offers none.
        verify(!findChild(form.searchBar, "dialerButton").visible)
    }

    function test_typingFiltersAfterTheLastKey() {
        const form = makeForm()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_L)
        const afterL = Date.now()
        // The list still shows everything until the field settles.
        compare(form.contactList.searchBarText, "")
        tryCompare(form.contactList, "searchBarText", "al", 5000)
        verify(Date.now() - afterL >= 300)
        tryVerify(() => !form.contactList.loading && addresses(form.contactList.contactsList).length === 1, 30000)
        compare(addresses(form.contactList.contactsList), [Seed.alice])
        compare(form.contactList.favoritesList.count, 0)
    }

    function test_picks_data() {
        return [
            { tag: "click on a contact", section: "contactsList", address: Seed.alice, key: -1 },
            { tag: "Enter on a contact", section: "contactsList", address: Seed.bob, key: Qt.Key_Enter },
            { tag: "Return on a favourite", section: "favoritesList", address: Seed.alice, key: Qt.Key_Return },
            { tag: "Space on a contact", section: "contactsList", address: Seed.bob, key: Qt.Key_Space },
            { tag: "click on a suggestion", section: "suggestionsList", address: Seed.caller, key: -1 }
        ]
    }

    function test_picks(data) {
        const form = makeForm()
        const clicked = spy(form, "contactClicked")
        const section = form.contactList[data.section]
        const row = rowOf(section, data.address)
        verify(row)
        if (data.key === -1) {
            mouseClick(row)
        } else {
            section.selectIndex(indexOf(section, data.address), Qt.TabFocusReason)
            verify(row.activeFocus)
            keyClick(data.key)
        }
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0].core.defaultAddress, data.address)
    }

    function test_groupButton() {
        const form = makeForm()
        const requested = spy(form, "groupCreationRequested")
        mouseClick(form.groupCreationButton)
        compare(requested.count, 1)
        // An empty caption keeps the button with its icons.
        form.startGroupButtonText = ""
        verify(form.groupCreationButton.visible)
        compare(findChild(form, "groupButtonText").text, "")
        verify(form.groupCreationButton.height > 0)
    }

    function test_keys_data() {
        return [
            { tag: "with the group button", buttonVisible: true },
            { tag: "without the group button", buttonVisible: false }
        ]
    }

    function test_keys(data) {
        const form = makeForm({ startGroupButtonVisible: data.buttonVisible })
        keyClick(Qt.Key_Down)
        if (data.buttonVisible) {
            verify(form.groupCreationButton.activeFocus)
            verify(form.groupCreationButton.keyboardFocus)
            keyClick(Qt.Key_Up)
            verify(field(form).activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
        }
        // The list's first section, then its rows.
        verify(form.contactList.favoritesList.headerItem.activeFocus)
        keyClick(Qt.Key_Down)
        verify(rowOf(form.contactList.favoritesList, Seed.alice).activeFocus)
    }

    function test_listFollowsTheFieldWithoutTheButton() {
        const form = makeForm({ startGroupButtonVisible: false })
        verify(!form.groupCreationButton.visible)
        const fieldBottom = form.searchBar.mapToItem(form, 0, form.searchBar.height).y
        const listTop = form.contactList.mapToItem(form, 0, 0).y
        compare(listTop - fieldBottom, Utils.getSizeWithScreenRatio(38))
    }

    function test_dialPad() {
        const pad = createTemporaryObject(padComponent, testCase)
        const form = makeForm({ numPadPopup: pad })
        const dialer = findChild(form.searchBar, "dialerButton")
        verify(dialer.visible)
        mouseClick(dialer)
        tryCompare(pad, "opened", true, 5000)
        for (const digit of ["5", "5", "5", "0", "1"])
            mouseClick(findChild(pad.numPad, "numPadKey" + digit))
        compare(field(form).text, "55501")
        tryCompare(form.contactList, "searchBarText", "55501", 5000)
        tryVerify(() => !form.contactList.loading && form.contactList.contactsList.count === 0, 30000)
        // The caller whose number holds the digits; the typed address itself may be offered beside it.
        tryVerify(() => addresses(form.contactList.suggestionsList).indexOf(Seed.caller) !== -1, 15000)
        compare(form.contactList.favoritesList.count, 0)

        // Hiding the form closes the pad; showing it again leaves it closed.
        form.visible = false
        tryCompare(pad, "opened", false, 5000)
        form.visible = true
        wait(0)
        verify(!pad.visible)
    }

    function test_topSlot_data() {
        return [
            { tag: "follows the items", own: undefined, shown: true },
            { tag: "owner hides it", own: false, shown: false }
        ]
    }

    function test_topSlot(data) {
        const form = makeForm(data.own === undefined ? {} : { topLayoutVisible: data.own })
        const top = findChild(form, "topLayout")
        const searchTop = form.searchBar.mapToItem(form, 0, 0).y
        compare(searchTop, 0)
        const item = createTemporaryObject(topComponent, null)
        form.topContent.push(item)
        compare(item.parent, top)
        compare(top.visible, data.shown)
        waitForItemPolished(top.parent)
        compare(form.searchBar.mapToItem(form, 0, 0).y > 0, data.shown)
    }

    // Tab from the search field reaches the group button, named by its caption and framed for the keyboard.
    function test_tabWalk() {
        const form = makeForm()
        keyClick(Qt.Key_Tab)
        compare(testCase.Window.activeFocusItem, form.groupCreationButton)
        compare(form.groupCreationButton.Accessible.name, "Group call")
        verify(findChild(form.groupCreationButton, "groupButtonBackground").border.width > 0)
        keyClick(Qt.Key_Backtab)
        verify(field(form).activeFocus)
    }
}
