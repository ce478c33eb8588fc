import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsCpp 1.0
import SettingsTest 1.0
import VorlaneScripts

// The information panel of a conversation over stand-in rooms among three peer cores: what each kind of conversation
// shows, the group subject, the quick actions, the action groups and a group's participants with their menus.
ChatTestCase {
    id: testCase
    name: "ConversationInfos"
    width: 500
    height: 1100
    visible: true
    when: windowShown

    property var chats: ({})
    property bool meetingsWereDisabled: false

    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: informationSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: contactSpy; target: Navigation; signalName: "contactPageRequested" }
    SignalSpy { id: createSpy; target: Navigation; signalName: "createContactPageRequested" }
    SignalSpy { id: meetingSpy; target: Navigation; signalName: "meetingSchedulingRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: infosComponent
        ConversationInfos {
            width: 460
            height: 1050
        }
    }
    Component {
        id: groupComponent
        ChatInfoActionsGroup {
            width: 400
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        meetingsWereDisabled = SettingsCpp.disableMeetingsFeature
        ChatTest.addContact("frank", "Frank Example")
        verify(ChatTest.peerSends("gina", "hello from gina"))
        verify(ChatTest.peerSends("frank", "hello from frank"))
        verify(ChatTest.peerSendsSecurely("erin", "hello over the server"))
        chats.basic = chatWhere(chat => !chat.isGroupChat && chat.peerAddress === address("gina"))
        chats.contact = chatWhere(chat => !chat.isGroupChat && chat.peerAddress === address("frank"))
        chats.secure = chatWhere(chat => !chat.isGroupChat && !chat.isBasic && chat.peerAddress === address("erin"))
        chats.group = makeGroup("erin", "Kinds", ["frank"], false)
        // A group the user has left: read-only.
        chats.readOnly = makeGroup("gina", "Farewell", ["frank"], false)
        chats.readOnly.core.lLeave()
        tryVerify(() => chats.readOnly.core.isReadOnly, 15000)
    }

    // A group opened by `creator` with bob and the others; bob made admin by the creator when asked.
    function makeGroup(creator, subject, others, bobAdmin) {
        verify(ChatTest.peerSendsToGroup(creator, subject, "welcome to " + subject, others))
        const chat = chatWhere(core => core.isGroupChat && core.title === subject)
        tryVerify(() => chat.core.participantsAddresses.length === others.length + 2, 15000)
        if (bobAdmin) {
            verify(ChatTest.peerSetsAdmin(creator, "bob", true))
            tryVerify(() => chat.core.meAdmin, 15000)
        }
        return chat
    }

    // Laid out, so that clicks land where the items are.
    function infosOf(chat) {
        const infos = createTemporaryObject(infosComponent, testCase, { chatGui: chat })
        rendered(infos)
        return infos
    }

    function visibleRowTexts(group) {
        const texts = []
        const rows = findChildren(group, "actionRow")
        for (const row of rows)
            if (row.visible)
                texts.push(findChild(row, "actionLabel").text)
        return texts.join(" | ")
    }

    function findChildren(item, name) {
        const found = []
        const visit = node => {
            if (node.objectName === name)
                found.push(node)
            for (let index = 0; index < node.children.length; ++index)
                visit(node.children[index])
        }
        visit(item)
        return found
    }

    function rowsOf(infos) {
        const section = findChild(infos, "participantsLoader").item
        const repeater = section ? findChild(section, "participantRows") : null
        const rows = []
        for (let index = 0; repeater && index < repeater.count; ++index)
            rows.push(repeater.itemAt(index))
        return rows
    }

    function rowOf(infos, user) {
        return rowsOf(infos).find(row => row.sipAddress === address(user)) || null
    }

    // The open menu of the user's row. A change of the participants rebuilds the rows, which are laid out a frame
    // later: the click is made again on the row of the moment until its menu opens.
    function menuOf(infos, user) {
        let button = null
        tryVerify(() => {
                      const row = rowOf(infos, user)
                      button = row ? findChild(row, "detailOptions") : null
                      if (!button)
                          return false
                      if (!button.popup.opened)
                          mouseClick(button)
                      return button.popup.opened
                  }, 10000)
        return button
    }

    function menuTexts(button) {
        const texts = []
        for (const name of ["contactEntry", "adminEntry", "copyEntry", "removeEntry"]) {
            const entry = findChild(button.popup.contentItem, name)
            if (entry.visible)
                texts.push(entry.text)
        }
        return texts.join(" | ")
    }

    function test_kinds_data() {
        return [
            { tag: "group", chat: "group", address: "", title: "Kinds", quick: true,
              third: "Schedule a meeting", participants: true,
              other: "Enable ephemeral messages | Leave Chat Room | Delete history" },
            { tag: "one-to-one with a contact", chat: "contact", address: address("frank"), quick: true,
              third: "Show contact", participants: false, other: "Delete history" },
            { tag: "one-to-one over the server, no contact", chat: "secure", address: address("erin"), quick: true,
              third: "Create contact", participants: false, other: "Enable ephemeral messages | Delete history" },
            { tag: "user part only", chat: "basic", hideSip: true, address: "gina", quick: true,
              third: "Create contact", participants: false, other: "Delete history" },
            { tag: "read-only group", chat: "readOnly", address: "", quick: false, third: "Schedule a meeting",
              participants: true, other: "Delete history" },
            { tag: "group without meetings", chat: "group", noMeetings: true, address: "", quick: true,
              third: "", participants: true,
              other: "Enable ephemeral messages | Leave Chat Room | Delete history" }
        ]
    }

    function test_kinds(data) {
        SettingsCpp.hideSipAddresses = data.hideSip === true
        SettingsCpp.disableMeetingsFeature = data.noMeetings === true
        const infos = infosOf(chats[data.chat])
        tryCompare(findChild(infos, "addressLine"), "text", data.address)
        if (data.title)
            compare(findChild(infos, "subjectDisplay").text, data.title)
        const quick = findChild(infos, "quickActions")
        compare(quick.visible, data.quick)
        const third = findChild(infos, "thirdAction")
        tryCompare(third, "visible", data.quick && data.third !== "")
        if (data.third !== "")
            tryCompare(third, "label", data.third, 10000)
        compare(findChild(infos, "participantsLoader").item !== null, data.participants)
        compare(visibleRowTexts(findChild(infos, "otherActionsGroup")), data.other)
        compare(visibleRowTexts(findChild(infos, "mediaGroup")), "Shared medias | Shared documents")
        SettingsCpp.hideSipAddresses = false
        SettingsCpp.disableMeetingsFeature = meetingsWereDisabled
    }

    function test_contactActions() {
        let infos = infosOf(chats.contact)
        tryCompare(findChild(infos, "thirdAction"), "label", "Show contact", 10000)
        tryVerify(() => findChild(infos, "presenceLine").visible)
        contactSpy.clear()
        mouseClick(findChild(infos, "thirdAction").button)
        tryCompare(contactSpy, "count", 1)
        compare(contactSpy.signalArguments[0][1], address("frank"))

        infos = infosOf(chats.basic)
        verify(!findChild(infos, "presenceLine").visible)
        createSpy.clear()
        mouseClick(findChild(infos, "thirdAction").button)
        tryCompare(createSpy, "count", 1)
        compare(createSpy.signalArguments[0][1], "")
        compare(createSpy.signalArguments[0][2], address("gina"))

        SettingsCpp.disableMeetingsFeature = false
        infos = infosOf(chats.group)
        meetingSpy.clear()
        mouseClick(findChild(infos, "thirdAction").button)
        tryCompare(meetingSpy, "count", 1)
        compare(meetingSpy.signalArguments[0][1], "Kinds")
        const invited = meetingSpy.signalArguments[0][2]
        verify(invited.indexOf(address("erin")) >= 0 && invited.indexOf(address("frank")) >= 0, invited)
        SettingsCpp.disableMeetingsFeature = meetingsWereDisabled
    }

    function test_calls_data() {
        return [
            { tag: "group", chat: "group", group: 1, oneOne: 0 },
            { tag: "one-to-one", chat: "contact", group: 0, oneOne: 1 }
        ]
    }

    function test_calls(data) {
        const infos = infosOf(chats[data.chat])
        const groupSpy = createTemporaryObject(spyComponent, testCase, { target: infos, signalName: "groupCall" })
        const oneOneSpy = createTemporaryObject(spyComponent, testCase, { target: infos, signalName: "oneOneCall" })
        mouseClick(findChild(infos, "callAction").button)
        compare(groupSpy.count, data.group)
        compare(oneOneSpy.count, data.oneOne)
        if (data.oneOne)
            compare(oneOneSpy.signalArguments[0][0], false)
    }

    function test_mute() {
        const infos = infosOf(chats.contact)
        const mute = findChild(infos, "muteAction")
        compare(mute.label, "Mute")
        mouseClick(mute.button)
        tryVerify(() => chats.contact.core.muted, 10000)
        compare(mute.label, "Unmute")
        mouseClick(mute.button)
        tryVerify(() => !chats.contact.core.muted, 10000)
        compare(mute.label, "Mute")
    }

    function test_sharedFilesAndEphemeralRows() {
        const infos = infosOf(chats.secure)
        const files = createTemporaryObject(spyComponent, testCase,
                                            { target: infos, signalName: "showSharedFilesRequested" })
        const ephemeral = createTemporaryObject(spyComponent, testCase,
                                                { target: infos, signalName: "ephemeralSettingsRequested" })
        const mediaRows = findChildren(findChild(infos, "mediaGroup"), "actionArea")
        mouseClick(mediaRows[0])
        mouseClick(mediaRows[1])
        compare(files.count, 2)
        compare(files.signalArguments[0][0], true)
        compare(files.signalArguments[1][0], false)
        mouseClick(findChildren(findChild(infos, "otherActionsGroup"), "actionArea")[0])
        compare(ephemeral.count, 1)

        // Turned on elsewhere, the row tells the lifetime.
        const other = findChild(infos, "otherActionsGroup")
        chats.secure.core.ephemeralLifetime = 86400
        tryCompare(chats.secure.core, "ephemeralEnabled", true, 10000)
        const firstLabel = () => findChildren(other, "actionLabel")[0].text
        tryVerify(() => firstLabel() === "Ephemeral messages : " + UtilsCpp.getEphemeralFormatedTime(86400), 10000)
        chats.secure.core.ephemeralLifetime = 0
        tryVerify(() => firstLabel() === "Enable ephemeral messages", 10000)
    }

    function test_subject() {
        const chat = makeGroup("erin", "Subject", [], true)
        const infos = infosOf(chat)
        const title = findChild(infos, "titleLoader").item
        const toggle = findChild(title, "editToggleArea")
        const editor = findChild(title, "subjectEditor")
        const subjectSpy = createTemporaryObject(spyComponent, testCase, { target: chat.core, signalName: "lSetSubject" })
        verify(toggle.visible)

        // Two clicks: the unchanged subject is sent.
        mouseClick(toggle)
        verify(title.isEditingSubject)
        verify(editor.visible)
        mouseClick(toggle)
        verify(!title.isEditingSubject)
        compare(subjectSpy.count, 1)
        compare(subjectSpy.signalArguments[0][0], "Subject")

        // Escape keeps the editor open; Return saves, and no line break enters the subject.
        mouseClick(toggle)
        editor.forceActiveFocus()
        editor.selectAll()
        keyClick(Qt.Key_Escape)
        verify(title.isEditingSubject)
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Less)
        keyClick(Qt.Key_I)
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_G)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_R)
        keyClick(Qt.Key_C)
        keyClick(Qt.Key_Equal)
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Greater)
        keyClick(Qt.Key_Return)
        verify(!title.isEditingSubject)
        compare(subjectSpy.count, 2)
        compare(subjectSpy.signalArguments[1][0], "<img src=x>")
        tryCompare(chat.core, "title", "<img src=x>", 15000)
        // The peer learns of the new subject from its own copy of the room, a moment after this side.
        tryVerify(() => ChatTest.peerGroup("erin").subject === "<img src=x>", 15000) // qmllint disable
        const display = findChild(title, "subjectDisplay")
        compare(display.text, "<img src=x>")
        compare(display.textFormat, Text.PlainText)
    }

    function test_subjectToggleOnlyForAdmins() {
        const infos = infosOf(chats.group)
        verify(!chats.group.core.meAdmin)
        verify(!findChild(findChild(infos, "titleLoader").item, "editToggle").visible)
    }

    function test_leaveAndDeleteHistory() {
        const chat = makeGroup("frank", "Leaving", ["gina"], false)
        const infos = infosOf(chat)
        const other = findChild(infos, "otherActionsGroup")
        const areas = findChildren(other, "actionArea")

        // Delete history: Cancel changes nothing; Confirm clears and tells so.
        questionSpy.clear()
        mouseClick(areas[2])
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], "Delete history ?")
        informationSpy.clear()
        questionSpy.signalArguments[0][4](0)
        mouseClick(areas[2])
        questionSpy.signalArguments[1][4](1)
        tryVerify(() => informationSpy.signalArguments.some(args => args[2] === "Message history has been deleted"),
                  15000)

        // Leave: Cancel keeps the user in; Confirm reaches the room, and the view turns read-only.
        questionSpy.clear()
        mouseClick(areas[1])
        compare(questionSpy.signalArguments[0][1], "Leave Chat Room ?")
        questionSpy.signalArguments[0][4](0)
        verify(!chat.core.isReadOnly)
        mouseClick(areas[1])
        questionSpy.signalArguments[1][4](1)
        tryVerify(() => chat.core.isReadOnly, 15000)
        tryVerify(() => ChatTest.peerGroup("frank").participants.indexOf(address("bob")) < 0, 15000)
        verify(!findChild(infos, "quickActions").visible)
        compare(visibleRowTexts(other), "Delete history")
    }

    function test_actionGroupHeights_data() {
        const entry = shown => ({ icon: AppIcons.trashCan, visible: shown, text: "Row", color: DefaultStyle.main2_600,
                                  showRightArrow: true, action: () => {} })
        return [
            { tag: "two visible rows", entries: [entry(true), entry(true)], rows: 2, lines: 1 },
            { tag: "two hidden, then one visible", entries: [entry(false), entry(false), entry(true)], rows: 1,
              lines: 2 },
            { tag: "none", entries: [], rows: 0, lines: 0 }
        ]
    }

    function test_actionGroupHeights(data) {
        const group = createTemporaryObject(groupComponent, testCase, { title: "Group", entries: data.entries })
        // 113 and 58 at the design size: rows of 56, lines of 1.
        tryCompare(findChild(group, "actionsBox"), "height", data.rows * Utils.getSizeWithScreenRatio(56) + data.lines)
    }

    // Every row but the last has its line under it, 17 in from the start and 30 shorter than the box.
    function test_actionGroupSeparators() {
        const entry = { icon: AppIcons.trashCan, visible: true, text: "Row", color: DefaultStyle.main2_600,
                        showRightArrow: true, action: () => {} }
        const group = createTemporaryObject(groupComponent, testCase, { title: "Group", entries: [entry, entry, entry] })
        const box = findChild(group, "actionsBox")
        const lines = []
        tryVerify(() => {
                      lines.length = 0
                      for (let i = 0; i < 3; ++i)
                          lines.push(findChild(box, "actionSeparator" + i))
                      return lines.every(line => line !== null)
                  }, 5000)
        rendered(group)
        for (let i = 0; i < 2; ++i) {
            verify(lines[i].visible, "line " + i)
            compare(lines[i].height, 1)
            tryCompare(lines[i], "width", box.width - Utils.getSizeWithScreenRatio(30), 5000, "line " + i)
            compare(Math.round(lines[i].mapToItem(box, 0, 0).x), Math.round(Utils.getSizeWithScreenRatio(17)))
        }
        verify(!lines[2].visible)
    }

    function test_actionGroupRow() {
        let clicks = 0
        const group = createTemporaryObject(groupComponent, testCase, {
            title: "Group",
            entries: [{ icon: AppIcons.trashCan, visible: true, text: "Delete history",
                        color: DefaultStyle.danger_500_main, showRightArrow: false, action: () => ++clicks }]
        })
        const row = findChild(group, "actionRow")
        const label = findChild(row, "actionLabel")
        verify(!findChild(row, "rightArrow").visible)
        verify(Qt.colorEqual(label.color, DefaultStyle.danger_500_main))
        compare(label.font.pixelSize, Typography.p1.pixelSize)
        mouseMove(row, row.width / 2, row.height / 2)
        tryCompare(label.font, "pixelSize", Typography.p1b.pixelSize)
        compare(row.height, Utils.getSizeWithScreenRatio(56))
        mouseMove(group, 1, 1)
        tryCompare(label.font, "pixelSize", Typography.p1.pixelSize)
        mouseClick(row)
        compare(clicks, 1)
    }

    function test_participants() {
        const chat = makeGroup("erin", "Team", ["frank"], false)
        const infos = infosOf(chat)
        const section = () => findChild(infos, "participantsLoader").item
        compare(findChild(section(), "participantsTitle").text, "Participants (3)")
        tryCompare(rowsOf(infos), "length", 3)
        // Bob is listed last; only erin, the creator, is an admin.
        compare(rowsOf(infos)[2].sipAddress, address("bob"))
        verify(findChild(rowOf(infos, "erin"), "adminBadge").visible)
        verify(!findChild(rowOf(infos, "bob"), "adminBadge").visible)

        // Not an admin: contact and copy only, no management.
        verify(!findChild(section(), "manageParticipants").visible)
        let menu = menuOf(infos, "frank")
        tryCompare(findChild(menu.popup.contentItem, "contactEntry"), "text", "Show contact", 10000)
        compare(menuTexts(menu), "Show contact | Copy SIP Address")
        menu.close()

        // Made admin: the badge on bob's own row, and the admin entries.
        verify(ChatTest.peerSetsAdmin("erin", "bob", true))
        tryVerify(() => chat.core.meAdmin, 15000)
        tryVerify(() => rowOf(infos, "bob") && findChild(rowOf(infos, "bob"), "adminBadge").visible, 15000)
        verify(findChild(section(), "manageParticipants").visible)
        const manage = createTemporaryObject(spyComponent, testCase,
                                             { target: infos, signalName: "manageParticipantsRequested" })
        mouseClick(findChild(section(), "manageParticipants"))
        compare(manage.count, 1)

        // A change of the participants rebuilds the section, expanded again.
        mouseClick(findChild(section(), "expandButton"))
        verify(!findChild(section(), "participantsBox").visible)
        verify(ChatTest.peerSetsAdmin("erin", "frank", true))
        tryVerify(() => rowOf(infos, "frank") && rowOf(infos, "frank").isAdmin, 15000)
        verify(findChild(section(), "participantsBox").visible)
        verify(findChild(rowOf(infos, "frank"), "adminBadge").visible)

        // Admin rights through the menu reach the room.
        menu = menuOf(infos, "frank")
        // A rebuilt row looks its contact up anew.
        tryVerify(() => menuTexts(menu) === "Show contact | Remove admin rights | Copy SIP Address | Remove participant",
                  10000, menuTexts(menu))
        mouseClick(findChild(menu.popup.contentItem, "adminEntry"))
        verify(!menu.popup.opened)
        tryVerify(() => ChatTest.peerGroup("erin").admins.indexOf(address("frank")) < 0, 15000)
        tryVerify(() => rowOf(infos, "frank") && !rowOf(infos, "frank").isAdmin, 15000)
        menu = menuOf(infos, "frank")
        compare(findChild(menu.popup.contentItem, "adminEntry").text, "Give admin rights")
        mouseClick(findChild(menu.popup.contentItem, "adminEntry"))
        tryVerify(() => ChatTest.peerGroup("erin").admins.indexOf(address("frank")) >= 0, 15000)
        tryVerify(() => rowOf(infos, "frank") && rowOf(infos, "frank").isAdmin, 15000)

        // Removal asks first: refused, nothing is sent; confirmed, frank leaves the room.
        menu = menuOf(infos, "frank")
        questionSpy.clear()
        mouseClick(findChild(menu.popup.contentItem, "removeEntry"))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], "Remove participant ?")
        questionSpy.signalArguments[0][4](0)
        compare(ChatTest.peerGroup("erin").participants.indexOf(address("frank")) >= 0, true)
        menu = menuOf(infos, "frank")
        mouseClick(findChild(menu.popup.contentItem, "removeEntry"))
        questionSpy.signalArguments[1][4](1)
        tryVerify(() => ChatTest.peerGroup("erin").participants.indexOf(address("frank")) < 0, 15000)
        tryVerify(() => findChild(section(), "participantsTitle").text === "Participants (2)", 15000)
    }

    function test_stranger() {
        const chat = makeGroup("gina", "Strangers", [], false)
        const infos = infosOf(chat)
        tryCompare(rowsOf(infos), "length", 2)
        const menu = menuOf(infos, "gina")
        compare(menuTexts(menu), "Add to contacts | Copy SIP Address")
        createSpy.clear()
        mouseClick(findChild(menu.popup.contentItem, "contactEntry"))
        verify(!menu.popup.opened)
        tryCompare(createSpy, "count", 1)
        compare(createSpy.signalArguments[0][1], "")
        compare(createSpy.signalArguments[0][2], address("gina"))
    }

    function test_roomAddressPopup() {
        const infos = infosOf(chats.group)
        const debugButton = findChild(infos, "debugButton")
        mouseClick(findChild(infos, "debugArea"))
        verify(!debugButton.popup.opened)
        mousePress(findChild(infos, "debugArea"), 5, 5, Qt.RightButton)
        tryVerify(() => debugButton.popup.opened, 5000)
        mouseRelease(findChild(infos, "debugArea"), 5, 5, Qt.RightButton)
        compare(findChild(debugButton.popup.contentItem, "roomAddress").text, chats.group.core.chatRoomAddress)
        verify(chats.group.core.chatRoomAddress !== "")
        mouseClick(findChild(debugButton.popup.contentItem, "copyRoomAddress"))
        verify(!debugButton.popup.opened)
    }
    // qmllint enable unqualified
}
