import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0
import "seed.js" as Seed

PromptTestCase {
    id: testCase
    name: "AddParticipantsForm"
    visible: true
    when: windowShown
    width: 600
    height: 900

    property string ownAddress

    // The item before the form in the focus chain.
    Rectangle {
        id: before
        objectName: "before"
        width: 20
        height: 20
        activeFocusOnTab: true
    }

    Component {
        id: formComponent
        AddParticipantsForm {
            y: 30
            width: 500
            height: 600
        }
    }
    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }

    SignalSpy { id: countSpy; signalName: "selectedParticipantsCountChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        ownAddress = UtilsTest.defaultAccountIdentity()
        compare(ContactTest.seedOnce("contactlist", Seed.description(ownAddress)), "")
    }

    function makeForm(properties) {
        // The focus checks need the test's window active: a window the core's start showed may have taken it.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        const form = createTemporaryObject(formComponent, testCase, properties || {})
        verify(form)
        // The rows around the page come 250 ms after the results; the tests wait for them, a moment is enough.
        compare(form.contactList.rowCacheDelay, 250)
        form.contactList.rowCacheDelay = 10
        tryVerify(() => !form.contactList.loading && form.contactList.contactsList.count > 0, 30000)
        const list = form.contactList
        for (const section of [list.favoritesList, list.contactsList, list.suggestionsList])
            waitForItemPolished(section)
        rendered(form)
        // Back at the top once the results are in: the view scrolls there, animated.
        tryCompare(list, "contentY", 0, 5000)
        // The rows around the page are made a moment after the results: a click must not race them.
        tryVerify(() => list._cacheRows, 5000)
        return form
    }

    function cells(form) {
        const grid = form.participantList
        const found = []
        for (let index = 0; index < grid.count; ++index)
            found.push(grid.itemAtIndex(index))
        return found
    }

    function rowOf(section, address) {
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item && item.searchResultItem.core.defaultAddress === address)
                return item
        }
        return null
    }

    // Clicks the contact row of an address once the list has scrolled it into view. Rows exist only where the list
    // shows them, and a late search result scrolls the list back to the top: the row is looked up again after each
    // frame, and clicked only when that frame shows it whole.
    function choose(form, address) {
        const list = form.contactList
        const section = list.contactsList
        for (let attempt = 0; attempt < 50; ++attempt) {
            const index = section.model.findFriendIndexByAddress(address)
            verify(index >= 0 && index < section.count, address)
            const made = section.revealIndex(index)
            verify(made, address)
            list.contentY = Math.min(made.mapToItem(list.contentItem, 0, 0).y, list.contentHeight - list.height)
            // A frame after the scroll: the rows it moved under the pointer have taken their hover.
            rendered(list)
            const row = rowOf(section, address)
            if (row === null)
                continue
            const top = row.mapToItem(list, 0, 0).y
            if (top < 0 || top + row.height > list.height)
                continue
            // Still there a frame later: nothing moves it between the press and the release.
            rendered(list)
            if (rowOf(section, address) === row && row.mapToItem(list, 0, 0).y === top) {
                mouseClick(row)
                return
            }
        }
        fail("the row of " + address + " never stayed in view")
    }

    // Searched at once: the typing delay is the search bar's own test's.
    function type(form, text) {
        form.searchBar.searchDelay = 0
        const field = findChild(form.searchBar, "searchTextField")
        field.text = text
        tryCompare(form.searchBar, "text", text, 5000)
    }

    function test_emptyForm() {
        const form = makeForm()
        compare(form.selectedParticipantsCount, 0)
        verify(!form.participantList.visible)
        verify(!findChild(form.participantList, "countText").visible)
        form.forceActiveFocus()
        verify(findChild(form.searchBar, "searchTextField").activeFocus)
        compare(form.contactList.showMe, false)
        compare(form.contactList.multiSelectionEnabled, true)
    }

    function test_countLine_data() {
        return [
            { tag: "one", preset: ["sip:a@quickcalls.test"], text: "1 selected participant" },
            { tag: "two", preset: ["sip:a@quickcalls.test", "sip:b@quickcalls.test"], text: "2 selected participants" }
        ]
    }

    function test_countLine(data) {
        const form = makeForm({ selectedParticipants: data.preset })
        compare(form.selectedParticipantsCount, data.preset.length)
        const count = findChild(form.participantList, "countText")
        verify(count.visible)
        compare(count.text, data.text)
        compare(form.contactList.selectedContacts, data.preset)
    }

    function test_presetTwiceRemovedTogether_data() {
        return [{ tag: "first cell", cell: 0 }, { tag: "second cell", cell: 1 }]
    }

    function test_presetTwiceRemovedTogether(data) {
        const twice = Seed.contactAddress(3)
        const form = makeForm({ selectedParticipants: [twice, "sip:other@quickcalls.test", twice] })
        tryCompare(form.participantList, "count", 3, 5000)
        const twiceCells = cells(form).filter(cell => cell.modelData === twice)
        compare(twiceCells.length, 2)
        mouseClick(findChild(twiceCells[data.cell], "removeButton"))
        tryCompare(form, "selectedParticipants", ["sip:other@quickcalls.test"], 5000)
        compare(form.contactList.selectedContacts, ["sip:other@quickcalls.test"])
    }

    function test_clickAddsThenRemovesAfterTheEventLoop() {
        const form = makeForm({ selectedParticipants: ["sip:preset@quickcalls.test"] })
        countSpy.target = form
        const address = Seed.contactAddress(4)
        choose(form, address)
        // The form's list trails the contact list's until the event loop runs.
        compare(form.selectedParticipants, ["sip:preset@quickcalls.test"])
        compare(form.contactList.selectedContacts, ["sip:preset@quickcalls.test", address])
        tryCompare(form, "selectedParticipants", ["sip:preset@quickcalls.test", address], 5000)
        compare(form.selectedParticipantsCount, 2)
        compare(countSpy.count, 1)
        tryCompare(form.participantList, "count", 2, 5000)

        // The same row again: as before, and one more count change only.
        choose(form, address)
        tryCompare(form, "selectedParticipants", ["sip:preset@quickcalls.test"], 5000)
        wait(0)
        compare(countSpy.count, 2)
    }

    function test_presetAddressOtherThanTheDefault() {
        // Not the row's default address: the row is not chosen, and choosing it adds its default address.
        const address = Seed.contactAddress(5)
        const other = address.replace("sip:", "sips:")
        const form = makeForm({ selectedParticipants: [other] })
        tryVerify(() => rowOf(form.contactList.contactsList, address) !== null, 5000)
        const row = rowOf(form.contactList.contactsList, address)
        verify(!findChild(row, "isSelectedCheck").visible)
        choose(form, address)
        tryCompare(form, "selectedParticipants", [other, address], 5000)
    }

    function test_meetingParticipantsJoinAfterThePreset() {
        const meeting = createTemporaryObject(meetingComponent, testCase)
        const participants = [Seed.contactAddress(6), Seed.contactAddress(8), "sip:guest@quickcalls.test"]
        meeting.core.addParticipants(participants)
        const form = makeForm({ selectedParticipants: [Seed.contactAddress(8)], conferenceInfoGui: meeting })
        const expected = [Seed.contactAddress(8), participants[0], participants[1], participants[2]]
        tryCompare(form, "selectedParticipants", expected, 5000)
        compare(form.selectedParticipantsCount, 4)
        tryCompare(form.participantList, "count", 4, 5000)
    }

    function test_gridStopsAtAThirdAndScrolls() {
        const many = []
        for (let index = 0; index < 40; ++index)
            many.push("sip:guest" + index + "@quickcalls.test")
        const form = makeForm({ selectedParticipants: many })
        tryVerify(() => form.participantList.contentHeight > form.height / 3, 5000)
        compare(form.participantList.height, form.height / 3)
        verify(findChild(form.participantList, "participantScrollBar").visible)
    }

    function test_ownAddressNeverOffered() {
        const form = makeForm()
        type(form, ownAddress)
        tryVerify(() => !form.contactList.loading, 30000)
        const list = form.contactList
        for (const section of [list.favoritesList, list.contactsList, list.suggestionsList])
            verify(rowOf(section, ownAddress) === null)
    }

    function test_emptyListTexts() {
        const form = makeForm()
        const empty = findChild(form, "emptyListText")
        verify(!empty.visible)
        // Not even read as an address.
        type(form, "no such person")
        tryVerify(() => !form.contactList.loading && form.contactList.count === 0, 30000)
        verify(empty.visible)
        compare(empty.text, "No result found…")
    }

    function test_keys() {
        const form = makeForm({ selectedParticipants: ["sip:a@quickcalls.test", "sip:b@quickcalls.test"] })
        tryCompare(form.participantList, "count", 2, 5000)
        // Up in the search bar goes to the grid; Up on the first cell leaves the form.
        form.searchBar.forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(form.participantList.activeFocus)
        compare(form.participantList.currentIndex, 0)
        keyClick(Qt.Key_Right)
        compare(form.participantList.currentIndex, 1)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Up)
        verify(before.activeFocus)

        // Down in the search bar goes to the contact list.
        form.searchBar.forceActiveFocus()
        keyClick(Qt.Key_Down)
        verify(form.contactList.favoritesList.headerItem.activeFocus)
        keyClick(Qt.Key_Down)
        verify(form.contactList.favoritesList.itemAtIndex(0).activeFocus)
        keyClick(Qt.Key_Space)
        tryCompare(form, "selectedParticipantsCount", 3, 5000)
    }

    function test_upWithoutParticipantsLeavesTheForm() {
        const form = makeForm()
        form.searchBar.forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(before.activeFocus)
    }
}
