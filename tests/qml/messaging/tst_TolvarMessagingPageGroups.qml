import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The messaging page's group dialogs over the business singleton signed in to the fake: creating a group from
// the team directory (selection rules, the running creation, refusals and a lost connection) and the details of
// an open group (name, members, and a group whose members cannot all be managed here).
PromptTestCase {
    id: testCase
    name: "TolvarMessagingPageGroups"
    width: 1200
    height: 820
    visible: true
    when: windowShown

    readonly property string notConfirmed:
        "The group was not confirmed. Your selection is kept. Check your conversations before trying again."

    Component {
        id: pageComponent
        TolvarMessagingPage {}
    }

    function initTestCase() {
        if (!Tolvar.signedIn)
            Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryVerify(() => Tolvar.signedIn && Tolvar.connected && Tolvar.rooms.length >= 4, 30000)
        // Room 304 as the host's group store knows it.
        MessagingTest.addGroup({id: 304, name: "launch team", roomType: 1, users: [17, 22, 25]})
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase,
                                           {sms: false, width: testCase.width, height: testCase.height})
        verify(page)
        rendered(page)
        return page
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function openGroupDialog(page) {
        const dialog = child(page, "tolvarGroupDialog")
        mouseClick(child(page, "tolvarNewGroup"))
        tryCompare(dialog, "opened", true, 15000)
        return dialog
    }

    // The row of a teammate in a dialog's list, scrolled into view.
    function listRow(list, people, prefix, id) {
        const index = Array.from(people).findIndex(user => String(user.id) === id)
        verify(index >= 0, "no row of " + id)
        // The list gets its height with the dialog's layout.
        tryVerify(() => list.height > 0, 15000)
        list.positionViewAtIndex(index, ListView.Contain)
        tryVerify(() => list.itemAtIndex(index) !== null, 15000)
        const row = list.itemAtIndex(index)
        compare(row.objectName, prefix + id)
        waitForItemPolished(list.contentItem)
        return row
    }

    function member(dialog, id) {
        return listRow(child(dialog.contentItem, "tolvarGroupPeople"), dialog.filteredPeople, "tolvarGroupMember-", id)
    }

    function test_groupSelection() {
        const page = makePage()
        const dialog = openGroupDialog(page)
        const search = child(dialog.contentItem, "tolvarGroupSearch")
        const people = child(dialog.contentItem, "tolvarGroupPeople")
        const guidance = child(dialog.contentItem, "tolvarGroupGuidance")
        const create = child(dialog.contentItem, "tolvarGroupCreate")
        verify(search.activeFocus)
        compare(dialog.selected, [])
        compare(guidance.text, "Choose at least two teammates. You’re included automatically.")
        // The eligible teammates only: neither the user, who may not join groups, nor the system user.
        compare(people.count, 5)
        verify(!findChild(dialog.contentItem, "tolvarGroupError").visible)

        search.text = "  ALI "
        tryCompare(people, "count", 1)
        search.text = "nobody"
        tryCompare(people, "count", 0)
        search.text = ""
        tryCompare(people, "count", 5)

        mouseClick(member(dialog, "21"))
        compare(guidance.text, "1 selected · 2 members including you")
        verify(member(dialog, "21").checked)
        verify(!create.enabled)
        mouseClick(member(dialog, "24"))
        compare(dialog.selected, ["21", "24"])
        compare(guidance.text, "2 selected · 3 members including you")
        verify(create.enabled)
        // A second click removes the teammate again.
        mouseClick(member(dialog, "21"))
        compare(dialog.selected, ["24"])
        verify(!member(dialog, "21").checked)
        verify(!create.enabled)

        // A chosen teammate who leaves the directory is dropped at the next change.
        mouseClick(member(dialog, "25"))
        compare(dialog.selected, ["24", "25"])
        // The open dialog's rows follow the directory.
        MessagingTest.leaveDirectory("25")
        Tolvar.refresh()
        tryCompare(dialog, "selected", ["24"], 30000)
        tryCompare(people, "count", 4, 15000)
        MessagingTest.leaveDirectory("")
        Tolvar.refresh()
        tryVerify(() => Tolvar.users.some(user => String(user.id) === "25"), 30000)
        tryCompare(people, "count", 5, 15000)

        // Reopened: nothing chosen, an empty search.
        search.text = "dana"
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 15000)
        mouseClick(child(page, "tolvarNewGroup"))
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.selected, [])
        compare(search.text, "")
        // A press outside never closes it.
        mouseClick(page, 5, 5)
        verify(dialog.visible)
        mouseClick(child(dialog.contentItem, "tolvarGroupCancel"))
        tryCompare(dialog, "visible", false, 15000)
    }

    function test_groupCreation() {
        const page = makePage()
        const dialog = openGroupDialog(page)
        const create = child(dialog.contentItem, "tolvarGroupCreate")
        const error = child(dialog.contentItem, "tolvarGroupError")
        mouseClick(member(dialog, "22"))
        mouseClick(member(dialog, "23"))

        // Refused by the host: the error box, the selection kept, the dialog open.
        MessagingTest.failGroupCall("createChatGroup", 1)
        mouseClick(create)
        tryCompare(error, "text", notConfirmed, 30000)
        verify(error.visible)
        compare(dialog.selected, ["22", "23"])
        verify(dialog.visible)
        verify(create.enabled)

        // Running: nothing closes the dialog and the choice cannot change; the answer opens the new room.
        MessagingTest.hold("createChatGroup")
        const calls = MessagingTest.callCount("createChatGroup")
        mouseClick(create)
        tryCompare(create, "text", "Creating…", 15000)
        verify(!error.visible)
        verify(!create.enabled)
        verify(!child(dialog.contentItem, "tolvarGroupSearch").enabled)
        verify(!child(dialog.contentItem, "tolvarGroupCancel").enabled)
        verify(!member(dialog, "24").enabled)
        keyClick(Qt.Key_Escape)
        verify(dialog.visible)
        tryVerify(() => MessagingTest.callCount("createChatGroup") > calls, 15000)
        compare(MessagingTest.answerHeld("createChatGroup"), 1)
        tryCompare(dialog, "visible", false, 30000)
        compare(Tolvar.activeSms, false)
        verify(Number(Tolvar.activeTarget) >= 950)
        compare(MessagingTest.lastParams("createChatGroup"), ["22", "23"])
    }

    function test_groupDisconnected() {
        const page = makePage()
        const dialog = openGroupDialog(page)
        const create = child(dialog.contentItem, "tolvarGroupCreate")
        const error = child(dialog.contentItem, "tolvarGroupError")
        mouseClick(member(dialog, "21"))
        mouseClick(member(dialog, "22"))
        verify(create.enabled)

        MessagingTest.setReachable(false)
        tryCompare(Tolvar, "connected", false, 30000)
        verify(error.visible)
        compare(error.text, "Messaging disconnected. Your selection is kept while we reconnect.")
        verify(!create.enabled)
        compare(dialog.selected, ["21", "22"])

        MessagingTest.setReachable(true)
        Tolvar.refresh()
        tryCompare(Tolvar, "connected", true, 30000)
        tryVerify(() => create.enabled, 15000)
        verify(!error.visible)
        compare(dialog.selected, ["21", "22"])
        dialog.close()
    }

    function openDetails(page, room) {
        page.selectRoom(room, "")
        tryCompare(page, "selectedTarget", room, 15000)
        tryVerify(() => Tolvar.historyReady, 30000)
        const menu = child(page, "tolvarConversationActions")
        mouseClick(child(page, "tolvarConversationMenu"))
        tryCompare(menu, "opened", true, 15000)
        // The tile shows once the room's kind is known; click it once the grid has placed it.
        const grid = child(menu.contentItem, "actionMenuGrid")
        tryVerify(() => findChild(grid, "actionMenuTile-members")?.x > 0, 15000)
        mouseClick(child(grid, "actionMenuTile-members"))
        const dialog = child(page, "tolvarMembersDialog")
        tryCompare(dialog, "opened", true, 15000)
        tryVerify(() => String(Tolvar.groupDetails.id) === room, 30000)
        return dialog
    }

    function row(dialog, id) {
        return listRow(child(dialog.contentItem, "tolvarMembersList"), dialog.people, "tolvarMembersRow-", id)
    }

    function test_groupDetails() {
        const page = makePage()
        const dialog = openDetails(page, "304")
        const name = child(dialog.contentItem, "tolvarGroupName")
        const rename = child(dialog.contentItem, "tolvarRenameGroup")
        const save = child(dialog.contentItem, "tolvarSaveMembers")
        compare(dialog.title, "Group details")
        tryCompare(name, "text", "launch team", 15000)
        verify(name.enabled && rename.enabled)
        // Every eligible teammate, the room's members checked.
        compare(child(dialog.contentItem, "tolvarMembersList").count, 5)
        compare(dialog.selected, ["17", "22", "25"])
        verify(row(dialog, "22").checked && row(dialog, "25").checked && !row(dialog, "21").checked)
        verify(!child(dialog.contentItem, "tolvarMembersNotice").visible)
        verify(save.enabled)

        // Fewer than two teammates besides the user: nothing to save.
        mouseClick(row(dialog, "25"))
        compare(dialog.selected, ["17", "22"])
        verify(!row(dialog, "25").checked)
        verify(!save.enabled)

        // The user's edit stays while the field has the focus, even when the details arrive again.
        mouseClick(name)
        name.selectAll()
        keyClick(Qt.Key_Delete)
        for (const letter of "Launch")
            keyClick(letter)
        Tolvar.loadGroupDetails()
        tryVerify(() => String(Tolvar.groupDetails.id) === "304", 30000)
        compare(name.text, "Launch")

        // Members saved: the new teammate is added and the dialog closes.
        mouseClick(row(dialog, "21"))
        compare(dialog.selected, ["17", "22", "21"])
        verify(save.enabled)
        mouseClick(save)
        tryCompare(dialog, "visible", false, 30000)
        compare(MessagingTest.lastParams("addChatGroupUser"), ["304", "21"])
    }

    function test_groupDetailsLimits() {
        const page = makePage()
        // A group whose name may not be changed.
        MessagingTest.setGroupRenamable(false)
        let dialog = openDetails(page, "304")
        const name = child(dialog.contentItem, "tolvarGroupName")
        verify(!name.enabled)
        verify(!child(dialog.contentItem, "tolvarRenameGroup").enabled)
        dialog.close()
        tryCompare(dialog, "visible", false, 15000)
        MessagingTest.setGroupRenamable(true)

        // A member that is no eligible teammate (here the system user): saving is disabled and the dialog says
        // why; nobody is dropped from the group behind the user's back.
        dialog = openDetails(page, "304")
        dialog.selected = ["17", "22", "25", "1"]
        const notice = child(dialog.contentItem, "tolvarMembersNotice")
        const save = child(dialog.contentItem, "tolvarSaveMembers")
        verify(notice.visible)
        verify(!save.enabled)
        mouseClick(row(dialog, "21"))
        compare(dialog.selected, ["17", "22", "25", "1", "21"])
        verify(!save.enabled)
        dialog.close()
    }
}
