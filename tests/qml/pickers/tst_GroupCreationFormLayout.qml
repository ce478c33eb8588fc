import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0
import "seed.js" as Seed

FrameTestCase {
    id: testCase
    name: "GroupCreationFormLayout"
    visible: true
    when: windowShown
    width: 600
    height: 900

    Component {
        id: formComponent
        GroupCreationFormLayout {
            width: 500
            height: 800
            formTitle: "Group call"
            createGroupButtonText: "Start"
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
        activateWindow()
        const form = createTemporaryObject(formComponent, testCase, properties || {})
        verify(form)
        const list = form.addParticipantsLayout.contactList
        tryVerify(() => !list.loading && list.contactsList.count >= 2, 30000)
        waitForItemPolished(list.contactsList)
        rendered(form)
        return form
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function rowOf(section, address) {
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item && item.searchResultItem.core.defaultAddress === address)
                return item
        }
        return null
    }

    function test_layoutAndTexts() {
        const form = makeForm()
        compare(findChild(form, "formTitle").text, "Group call")
        compare(form.groupCallButton.text, "Start")
        compare(form.backGroupCallButton.Accessible.name, "Return")
        compare(form.groupNameItem.label, "Group name")
        // Laid out from a zero width, the label still shows whole.
        verify(!findChild(form.groupNameItem, "labelText").truncated)
        compare(form.groupNameItem.labelIndication, "Required")
        compare(form.groupNameItem.mandatory, false)
        compare(form.groupName.Accessible.name, "Group name")
        compare(form.addParticipantsLayout.searchBar.placeholderText, "Find contacts")
    }

    function test_longTitleStaysOnOneLine() {
        const form = makeForm({ formTitle: "Gruppenanruf mit allen Kolleginnen und Kollegen der Kundenbetreuungsabteilung" })
        const title = findChild(form, "formTitle")
        compare(title.lineCount, 1)
        verify(title.truncated)
        verify(form.groupCallButton.mapToItem(form, form.groupCallButton.width, 0).x <= form.width)
    }

    function test_createFollowsTheSelection() {
        const form = makeForm()
        const created = spy(form, "groupCreationRequested")
        compare(form.selectedParticipantsCount, 0)
        verify(!form.groupCallButton.enabled)
        verify(findChild(form.groupCallButton, "disabledVeil").visible)
        mouseClick(form.groupCallButton)
        compare(created.count, 0)

        const picker = form.addParticipantsLayout
        mouseClick(rowOf(picker.contactList.contactsList, Seed.alice))
        tryCompare(form, "selectedParticipantsCount", 1, 5000)
        verify(form.groupCallButton.enabled)
        mouseClick(rowOf(picker.contactList.contactsList, Seed.bob))
        tryCompare(form, "selectedParticipantsCount", 2, 5000)
        mouseClick(form.groupCallButton)
        compare(created.count, 1)
        compare(picker.selectedParticipants, [Seed.alice, Seed.bob])

        // Removing the last participant disables the button again.
        picker.contactList.removeSelectedContactByAddress(Seed.alice)
        tryCompare(form, "selectedParticipantsCount", 1, 5000)
        verify(form.groupCallButton.enabled)
        tryVerify(() => picker.participantList.count === 1, 5000)
        mouseClick(findChild(picker.participantList.itemAtIndex(0), "removeButton"))
        tryCompare(form, "selectedParticipantsCount", 0, 5000)
        verify(!form.groupCallButton.enabled)
    }

    function test_returnButton() {
        const form = makeForm()
        const returned = spy(form, "returnRequested")
        mouseClick(form.backGroupCallButton)
        compare(returned.count, 1)
    }

    // Five seconds by default; the test's line lasts 200 ms (a coarse timer may fire a little early).
    function test_subjectErrorShowsForFiveSeconds() {
        const form = makeForm()
        const error = findChild(form.groupNameItem, "errorText")
        compare(error.autoHideInterval, 5000)
        error.autoHideInterval = 200
        for (let round = 0; round < 2; ++round) {
            const setAt = Date.now()
            form.groupNameItem.errorMessage = "A group needs a name"
            verify(form.groupName.isError)
            verify(error.visible && error.text.length > 0)
            tryCompare(form.groupName, "isError", false, 15000)
            verify(Date.now() - setAt >= 190, "shown for " + (Date.now() - setAt) + " ms")
            compare(form.groupNameItem.errorMessage, "")
        }
    }

    function test_keys() {
        const form = makeForm()
        // The picker holds the form's focus: its search field while nobody is selected.
        form.forceActiveFocus()
        verify(form.addParticipantsLayout.searchBar.hasActiveFocus)

        form.backGroupCallButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(form.groupName.activeFocus)
        keyClick(Qt.Key_Down)
        verify(form.addParticipantsLayout.searchBar.hasActiveFocus)

        // Left and Right pass between the two header buttons once the create button is enabled.
        form.backGroupCallButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Right)
        verify(form.backGroupCallButton.activeFocus)
        form.addParticipantsLayout.selectedParticipants = [Seed.bob]
        tryCompare(form, "selectedParticipantsCount", 1, 5000)
        form.backGroupCallButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Right)
        verify(form.groupCallButton.activeFocus)
        keyClick(Qt.Key_Left)
        verify(form.backGroupCallButton.activeFocus)
        form.groupCallButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(form.addParticipantsLayout.activeFocus)
    }

    // Tab from the return button: the disabled create button is passed over; each stop is named for assistive
    // technology.
    function test_tabWalk() {
        const form = makeForm()
        form.backGroupCallButton.forceActiveFocus(Qt.TabFocusReason)
        verify(form.backGroupCallButton.keyboardFocus)
        const stops = []
        for (let step = 0; step < 2; ++step) {
            keyClick(Qt.Key_Tab)
            const item = testCase.Window.activeFocusItem
            verify(item.Accessible.name.length > 0, item.objectName)
            stops.push(item.objectName)
        }
        compare(stops, ["groupName", "searchTextField"])
    }
}
