import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The participant management and the ephemeral message settings of a conversation's details panel, over a stand-in
// group of four whose creator made the user an admin.
ChatTestCase {
    id: testCase
    name: "GroupSettingsPages"
    width: 600
    height: 900
    visible: true
    when: windowShown

    property var chat: null
    property int groups: 0

    SignalSpy { id: informationSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: loadingSpy; target: Navigation; signalName: "loadingRequested" }
    SignalSpy { id: loadingCloseSpy; target: Navigation; signalName: "loadingCloseRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: manageComponent
        ManageParticipants {
            width: 560
            height: 860
        }
    }
    Component {
        id: ephemeralComponent
        EphemeralSettings {
            width: 460
            height: 860
        }
    }
    Component {
        id: doneSpyComponent
        SignalSpy { signalName: "done" }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
    }

    // A new group of erin with bob, frank and gina; bob an admin.
    function newGroup() {
        const subject = "Group " + (++groups)
        verify(ChatTest.peerSendsToGroup("erin", subject, "hello", ["frank", "gina"]))
        const found = chatWhere(core => core.isGroupChat && core.title === subject)
        tryVerify(() => found.core.participantsAddresses.length === 4, 15000)
        verify(ChatTest.peerSetsAdmin("erin", "bob", true))
        tryVerify(() => found.core.meAdmin, 15000)
        return found
    }

    function managePage(group) {
        const page = createTemporaryObject(manageComponent, testCase, { chatGui: group })
        rendered(page)
        return page
    }

    function form(page) {
        return findChild(page, "manageParticipantsLayout")
    }

    function sorted(list) {
        const copy = []
        for (let index = 0; index < list.length; ++index)
            copy.push(list[index])
        return copy.sort().join(",")
    }

    function test_manageRemovesAParticipant() {
        const group = newGroup()
        const page = managePage(group)
        const done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        // Every participant preselected, the user included.
        compare(sorted(form(page).selectedParticipants),
                sorted([address("erin"), address("frank"), address("gina"), address("bob")]))

        // Gina's cell taken out through its remove button, then Apply.
        const cells = form(page).participantList
        let removeButton = null
        tryVerify(() => {
                      for (let index = 0; index < cells.count; ++index) {
                          const cell = cells.itemAtIndex(index)
                          if (cell && cell.modelData === address("gina"))
                              removeButton = findChild(cell, "removeButton")
                      }
                      return removeButton !== null
                  })
        mouseClick(removeButton)
        tryVerify(() => form(page).selectedParticipants.length === 3)
        loadingSpy.clear()
        loadingCloseSpy.clear()
        mouseClick(findChild(page, "manageParticipantsApplyButton"))
        tryCompare(done, "count", 1, 15000)
        verify(page.isDone)
        tryVerify(() => ChatTest.peerGroup("erin").participants.indexOf(address("gina")) < 0, 15000)
        verify(loadingCloseSpy.count >= 1)
        // The success report may come before or after the rebuilt list: no popup stays open.
        verify(loadingSpy.count <= loadingCloseSpy.count)
        if (loadingSpy.count > 0)
            compare(loadingSpy.signalArguments[0][1], "Updating participants ...")
        // A success reported after the list was rebuilt opens no popup.
        const popups = loadingSpy.count
        group.core.participantAddressesChanged(true)
        compare(loadingSpy.count, popups)
    }

    function test_manageRefusedAddition() {
        const group = newGroup()
        const page = managePage(group)
        const done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        ChatTest.refuseGroupAddition("hank", true)
        informationSpy.clear()
        form(page).contactList.addContactToSelection(address("hank"))
        tryVerify(() => form(page).selectedParticipants.length === 5)
        mouseClick(findChild(page, "manageParticipantsApplyButton"))
        tryCompare(informationSpy, "count", 1, 15000)
        compare(informationSpy.signalArguments[0][1], "Error")
        compare(informationSpy.signalArguments[0][2], "Error while setting participants !")
        compare(informationSpy.signalArguments[0][3], false)
        // The page stays, with the selection as edited.
        compare(done.count, 0)
        compare(form(page).selectedParticipants.length, 5)
        ChatTest.refuseGroupAddition("hank", false)
    }

    function test_manageOtherwise() {
        const group = newGroup()
        let page = managePage(group)
        let done = createTemporaryObject(doneSpyComponent, testCase, { target: page })

        // Apply with the current participants: nothing happens.
        loadingSpy.clear()
        mouseClick(findChild(page, "manageParticipantsApplyButton"))
        wait(0)
        compare(done.count, 0)
        compare(loadingSpy.count, 0)

        // Back: done, nothing applied.
        form(page).contactList.removeSelectedContactByAddress(address("frank"))
        tryVerify(() => form(page).selectedParticipants.length === 3)
        mouseClick(findChild(page, "manageParticipantsBackButton"))
        compare(done.count, 1)
        compare(group.core.participantsAddresses.length, 4)

        // Another admin's change while the page is open closes it.
        page = managePage(group)
        done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        verify(ChatTest.peerRemovesFromGroup("erin", "frank"))
        tryCompare(done, "count", 1, 15000)
        verify(page.isDone)
    }

    function test_ephemeralRows_data() {
        return [
            { tag: "off", lifetime: 0, rows: ["1 minute", "1 hour", "1 day", "1 week", "Disabled"], marked: 4 },
            { tag: "one day", lifetime: 86400, rows: ["1 minute", "1 hour", "1 day", "1 week", "Disabled"],
              marked: 2 },
            { tag: "three days", lifetime: 259200,
              rows: ["1 minute", "1 hour", "1 day", "1 week", "Disabled", "Custom: 3 days"], marked: 5 },
            { tag: "two hours", lifetime: 7200,
              rows: ["1 minute", "1 hour", "1 day", "1 week", "Disabled", "Custom: 7200 seconds"], marked: 5 }
        ]
    }

    function ephemeralPage() {
        const page = createTemporaryObject(ephemeralComponent, testCase, { chatGui: chat })
        rendered(page)
        return page
    }

    function radios(page) {
        const repeater = findChild(page, "lifetimeRows")
        const result = []
        for (let index = 0; index < repeater.count; ++index)
            result.push(repeater.itemAt(index).radio)
        return result
    }

    function test_ephemeralRows(data) {
        if (!chat)
            chat = newGroup()
        chat.core.ephemeralLifetime = data.lifetime
        tryCompare(chat.core, "ephemeralLifetime", data.lifetime, 15000)
        const page = createTemporaryObject(ephemeralComponent, testCase, { chatGui: chat })
        rendered(page)
        const rows = radios(page)
        compare(rows.map(radio => radio.text), data.rows)
        compare(rows.map(radio => radio.checked).indexOf(true), data.marked)
        compare(rows.filter(radio => radio.checked).length, 1)
        if (data.rows.length === 6) {
            const custom = rows[5]
            verify(!custom.enabled)
            compare(custom.opacity, 0.5)
            // Another pick leaves the custom row in the list, unmarked and still disabled.
            mouseClick(rows[1])
            verify(rows[1].checked)
            verify(!custom.checked && !custom.enabled)
            mouseClick(custom)
            verify(!custom.checked)
            compare(page.selectedLifetime, 3600)
        }
    }

    function test_ephemeralWrites() {
        if (!chat)
            chat = newGroup()
        chat.core.ephemeralLifetime = 0
        tryCompare(chat.core, "ephemeralEnabled", false, 15000)

        // "1 hour", then back: on in the room with 3600 s.
        let page = ephemeralPage()
        let done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        mouseClick(radios(page)[1])
        compare(chat.core.ephemeralLifetime, 0)
        mouseClick(findChild(page, "ephemeralBackButton"))
        compare(done.count, 1)
        tryCompare(chat.core, "ephemeralEnabled", true, 15000)
        compare(chat.core.ephemeralLifetime, 3600)
        tryVerify(() => ChatTest.peerGroup("erin").ephemeral && ChatTest.peerGroup("erin").lifetime === 3600, 15000)

        // The current row, then back: nothing written, done all the same.
        page = ephemeralPage()
        done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        const writes = createTemporaryObject(doneSpyComponent, testCase,
                                             { target: chat.core, signalName: "lSetEphemeralLifetime" })
        mouseClick(radios(page)[1])
        mouseClick(findChild(page, "ephemeralBackButton"))
        compare(done.count, 1)
        compare(writes.count, 0)

        // A pick left without the back button writes nothing.
        page = ephemeralPage()
        mouseClick(radios(page)[0])
        page.destroy()
        wait(0)
        compare(writes.count, 0)

        // Changed elsewhere before a pick: the mark follows; a value of no row marks none and adds none.
        page = ephemeralPage()
        chat.core.ephemeralLifetime = 86400
        tryVerify(() => radios(page)[2].checked, 15000)
        chat.core.ephemeralLifetime = 120
        tryCompare(chat.core, "ephemeralLifetime", 120, 15000)
        compare(radios(page).length, 5)
        compare(radios(page).filter(radio => radio.checked).length, 0)

        // "Disabled", then back: off in the room.
        done = createTemporaryObject(doneSpyComponent, testCase, { target: page })
        mouseClick(radios(page)[4])
        mouseClick(findChild(page, "ephemeralBackButton"))
        compare(done.count, 1)
        tryCompare(chat.core, "ephemeralEnabled", false, 15000)
        tryVerify(() => !ChatTest.peerGroup("erin").ephemeral, 15000)
    }
    // qmllint enable unqualified
}
