import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0

// The conversation list over the application's conversations with stand-in peers: selection across filters and on
// request, dates, the preview and the typing or draft notice, the row menu, and marking everything read.
PromptTestCase {
    id: testCase
    name: "ChatListView"
    width: 500
    height: 700
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: listComponent
        ChatListView {
            width: 450
            height: 600
            Component.onCompleted: chatProxy.model = AppCpp.chats
        }
    }

    Component {
        id: mirroredListComponent
        ChatListView {
            width: 450
            height: 600
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            Component.onCompleted: chatProxy.model = AppCpp.chats
        }
    }

    // On a list of its own: a search must not filter the application's list the other tests read.
    Component {
        id: ownListComponent
        ChatListView {
            width: 450
            height: 600
        }
    }

    SignalSpy { id: researchSpy; signalName: "researchDone" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        verify(ChatTest.signIn())
        for (const user of ["erin", "frank", "gina"])
            verify(ChatTest.peerSends(user, "hello from " + user))
        tryVerify(() => chatWith("erin") && chatWith("frank") && chatWith("gina"), 15000)
    }

    function chatWith(user) {
        const chats = AppCpp.chats
        for (let row = 0; row < chats.count; ++row) {
            const chat = chats.data(chats.index(row, 0), 0)
            if (chat && chat.core.peerAddress === "sip:" + user + domain)
                return chat
        }
        return null
    }

    // Given its model, a list asks the application's list to load again: until that load's reset the rows hold
    // the conversations' former handles, and the reset picks the current row anew. Ready once it has done so.
    function makeList() {
        const former = chatWith("erin").core
        const list = createTemporaryObject(listComponent, testCase)
        verify(list)
        researchSpy.target = list
        researchSpy.clear()
        // The proxy's own reset when it takes the model comes first and is not the load's: the load's rows are new
        // handles, and the view has answered their reset once it is no longer loading.
        tryVerify(() => researchSpy.count >= 1 && list.count >= 3 && !list.loading
                  && chatWith("erin").core !== former, 10000)
        researchSpy.clear()
        return list
    }

    function rowOf(list, user) {
        return rowOfChat(list, chatWith(user))
    }

    function rowOfChat(list, chat) {
        const index = list.chatProxy.findChatIndex(chat)
        list.positionViewAtIndex(index, ListView.Contain)
        let row = null
        tryVerify(() => (row = list.itemAtIndex(index)) !== null, 5000)
        return row
    }

    function test_requestedSelection() {
        const list = makeList()
        const erin = chatWith("erin")
        list.chatToSelect = erin
        compare(list.chatToSelect, null)
        compare(list.currentChatGui.core.identifier, erin.core.identifier)
        compare(list.currentIndex, list.chatProxy.findChatIndex(erin))
        // Twice: selected again, the request cleared again.
        list.currentIndex = -1
        list.chatToSelect = erin
        compare(list.chatToSelect, null)
        compare(list.currentIndex, list.chatProxy.findChatIndex(erin))
    }

    function test_filterKeepsOrDropsTheSelection_data() {
        return [
            { tag: "still listed", filter: "erin", kept: true, early: false },
            { tag: "not listed", filter: "frank", kept: false, early: false },
            // Typed while the list's own first load is on its way: that load's rows are not the search's answer.
            { tag: "still listed, during the first load", filter: "erin", kept: true, early: true },
            { tag: "not listed, during the first load", filter: "frank", kept: false, early: true }
        ]
    }

    // Each wait is for the search's outcome, and the search is taken back whatever happens, as the other tests share
    // the list.
    function test_filterKeepsOrDropsTheSelection(data) {
        let list = null
        if (data.early) {
            list = createTemporaryObject(listComponent, testCase)
            verify(list)
            researchSpy.target = list
            researchSpy.clear()
        } else {
            list = makeList()
        }
        list.chatToSelect = chatWith("erin")
        compare(list.currentChatGui.core.identifier, chatWith("erin").core.identifier)
        list.searchText = data.filter
        try {
            verify(list.makingResearch)
            tryVerify(() => researchSpy.count >= 1 && !list.makingResearch && list.count === 1, 10000)
            if (data.kept) {
                compare(list.currentChatGui.core.identifier, chatWith("erin").core.identifier)
                verify(list.currentIndex >= 0)
            } else {
                compare(list.currentIndex, -1)
                compare(list.currentChatGui, null)
            }
        } finally {
            researchSpy.clear()
            list.searchText = ""
        }
        tryVerify(() => researchSpy.count >= 1 && !list.makingResearch && list.count >= 3, 10000)
    }

    // A search typed before the list got its model applies to that model.
    function test_searchBeforeTheModel() {
        const list = createTemporaryObject(listComponent, testCase, { searchText: "gina" })
        tryVerify(() => list.count === 1 && !list.loading, 10000)
        list.searchText = ""
        tryVerify(() => list.count >= 3 && !list.loading, 10000)
    }

    function test_clickAndKeys() {
        const list = makeList()
        const clicked = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"chatClicked\" }", testCase)
        clicked.target = list
        const row = rowOf(list, "frank")
        mouseClick(row)
        compare(clicked.count, 1)
        compare(list.currentChatGui.core.identifier, chatWith("frank").core.identifier)

        // Tab into a list with no current row: row 0 becomes current, nothing is selected; Space selects it.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        const fresh = makeList()
        compare(fresh.currentIndex, -1)
        fresh.forceActiveFocus(Qt.TabFocusReason)
        compare(fresh.currentIndex, 0)
        compare(fresh.currentChatGui, null)
        fresh.itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(fresh.currentChatGui.core.identifier, fresh.chatProxy.getAt(0).core.identifier)
    }

    // The rows are rebuilt while the current one has the keyboard focus: the row that goes loses the focus in the
    // middle of the view's reset, and the list keeps its current row.
    function test_reloadUnderAFocusedRow() {
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        const list = makeList()
        list.forceActiveFocus(Qt.TabFocusReason)
        list.itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
        const focused = findChild(list.itemAtIndex(0), "mouseArea")
        verify(focused.activeFocus)
        compare(list.currentIndex, 0)
        // A new list asks the application's list to load again: every list over it is reset.
        const reset = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"researchDone\" }", testCase)
        reset.target = list
        makeList()
        tryVerify(() => reset.count >= 1 && list.count >= 3 && !list.loading, 10000)
        compare(list.currentIndex, 0)
    }

    // Seen on Wednesday 16 June 2027 at 10:00.
    function test_dates_data() {
        return [
            { tag: "today", date: new Date(2027, 5, 16, 0, 30), text: "00:30" },
            { tag: "yesterday", date: new Date(2027, 5, 15, 23, 50), text: "Yesterday | 23:50" },
            { tag: "earlier year", date: new Date(2023, 1, 3, 14, 5), text: "03/02/23 | 14:05" },
            { tag: "this year", date: new Date(2027, 0, 2, 14, 5), text: "02/01 | 14:05" }
        ]
    }

    function test_dates(data) {
        const list = makeList()
        ClockTest.setLocal(2027, 6, 16, 10, 0)
        try {
            compare(list.dateText(data.date), data.text)
        } finally {
            ClockTest.reset()
        }
    }

    function test_datesOnHardDays_data() {
        const rows = ClockTest.hardDays()
        return Array.from(rows, row => Object.assign({ tag: row.name }, row))
    }
    // Today's and yesterday's texts and the year where the date changes oddly and far from UTC.
    function test_datesOnHardDays(data) {
        const list = makeList()
        ClockTest.setZone(data.zone)
        Date.timeZoneUpdated()
        ClockTest.set(new Date(data.msecs))
        try {
            const y = data.year, m = data.month - 1, d = data.day
            compare(list.dateText(new Date(y, m, d, 0, 0)), "00:00")
            compare(list.dateText(new Date(y, m, d - 1, 23, 59)), "Yesterday | 23:59")
            const twoBack = new Date(y, m, d - 2, 14, 5)
            const dd = String(twoBack.getDate()).padStart(2, "0")
            const mm = String(twoBack.getMonth() + 1).padStart(2, "0")
            compare(list.dateText(twoBack), twoBack.getFullYear() === y
                    ? dd + "/" + mm + " | 14:05" : dd + "/" + mm + "/" + String(twoBack.getFullYear()).slice(2) + " | 14:05")
        } finally {
            ClockTest.setZone("")
            Date.timeZoneUpdated()
            ClockTest.reset()
        }
    }

    function test_previewIsPlainText() {
        verify(ChatTest.peerSends("gina", "<b>x</b>"))
        tryCompare(chatWith("gina").core, "lastMessageText", "<b>x</b>", 15000)
        const list = makeList()
        const row = rowOf(list, "gina")
        const preview = findChild(row, "lastMessageText")
        compare(preview.text, "<b>x</b>")
        compare(preview.textFormat, Text.PlainText)
        verify(!preview.font.italic)
        // A received last message has no delivery slot.
        verify(!findChild(row, "deliveryState").visible)
    }

    // Right to left, a preview after the icons of a file keeps its width: the window goes on painting.
    function test_previewWithIconsRightToLeft() {
        failOnWarning(/polish\(\) loop/)
        const path = ChatTest.writeSample("pdf", "Rechnung.pdf")
        verify(ChatTest.peerSendsFile("frank", path, true))
        tryVerify(() => chatWith("frank").core.lastMessage !== null
                  && chatWith("frank").core.lastMessage.core.hasFileContent, 15000)
        const list = createTemporaryObject(mirroredListComponent, testCase)
        tryVerify(() => list.count >= 3 && !list.loading, 10000)
        const row = rowOf(list, "frank")
        const previewRow = findChild(row, "previewRow")
        const preview = findChild(row, "lastMessageText")
        waitForItemPolished(list)
        const icons = []
        for (let index = 0; index < previewRow.children.length; ++index)
            if (previewRow.children[index].objectName === "previewIcon")
                icons.push(previewRow.children[index])
        verify(icons.length >= 1)
        compare(preview.width, previewRow.width - icons.length * (icons[0].width + previewRow.spacing))
        // Mirrored: the icons stand at the row's start, its right edge, and the text before them.
        verify(preview.x + preview.width <= icons[icons.length - 1].x + 1)
    }

    // The library counts a conversation's time in seconds: a change in the newest conversation's second may leave
    // the order as it is. Before each change its chat clock moves a second ahead (ChatTest.passChatSecond) rather than
    // the wall clock being waited for: the change is dated after the newest activity of any conversation, also one
    // dated a moment ago that has not moved up yet.
    //
    // The selected conversation stays selected, with the same handle, while the list re-sorts around it and while
    // it moves itself.
    function test_selectionStaysWhenTheListResorts() {
        const list = makeList()
        const users = ["erin", "frank", "gina"].sort((a, b) => list.chatProxy.findChatIndex(chatWith(a))
                                                               - list.chatProxy.findChatIndex(chatWith(b)))
        const oldest = chatWith(users[2])
        list.chatToSelect = oldest
        const selected = list.currentChatGui
        compare(selected.core.identifier, oldest.core.identifier)
        const changes = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"currentChatGuiChanged\" }",
                                                 testCase)
        changes.target = list
        const stays = () => list.currentChatGui !== null && list.currentChatGui.core === oldest.core
                      && list.currentIndex === list.chatProxy.findChatIndex(oldest)

        // Another conversation moves to the top.
        ChatTest.passChatSecond()
        verify(ChatTest.peerSends(users[1], "moving up"))
        tryVerify(() => list.chatProxy.findChatIndex(chatWith(users[1])) === 0, 15000)
        tryVerify(stays, 5000, "selected " + (list.currentChatGui ? list.currentChatGui.core.title : "none"))
        // The selected one moves to the top itself.
        ChatTest.passChatSecond()
        verify(ChatTest.peerSends(users[2], "moving up too"))
        tryVerify(() => list.chatProxy.findChatIndex(oldest) === 0, 15000)
        tryVerify(stays, 5000, "selected " + (list.currentChatGui ? list.currentChatGui.core.title : "none"))
        compare(list.currentChatGui, selected)
        compare(changes.count, 0)
    }

    // A load of the application's list again (here asked by another list) gives every row a new handle: the
    // selected conversation stays selected in its new handle, even while the keyboard stands on another row.
    function test_selectionStaysThroughAReload() {
        const list = makeList()
        const users = ["erin", "frank", "gina"].sort((a, b) => list.chatProxy.findChatIndex(chatWith(a))
                                                               - list.chatProxy.findChatIndex(chatWith(b)))
        const oldest = chatWith(users[2])
        list.chatToSelect = oldest
        compare(list.currentChatGui.core.identifier, oldest.core.identifier)
        list.currentIndex = list.chatProxy.findChatIndex(chatWith(users[0]))
        const former = list.currentChatGui.core
        verify(makeList())
        tryVerify(() => !list.loading && list.chatProxy.getAt(list.chatProxy.findChatIndex(oldest)).core !== former,
                  5000)
        const stays = () => list.currentChatGui !== null && list.currentChatGui.core.identifier === oldest.core.identifier
                      && list.currentIndex === list.chatProxy.findChatIndex(oldest)
        tryVerify(stays, 5000, "selected " + (list.currentChatGui ? list.currentChatGui.core.title : "none"))
    }

    // One's own message dates its conversation and brings it to the top.
    function test_ownMessageMovesItsConversation() {
        const list = makeList()
        const users = ["erin", "frank", "gina"].sort((a, b) => list.chatProxy.findChatIndex(chatWith(a))
                                                               - list.chatProxy.findChatIndex(chatWith(b)))
        const oldest = chatWith(users[2])
        const before = oldest.core.lastUpdatedTime
        ChatTest.passChatSecond()
        oldest.core.lSendTextMessage("my turn")
        tryCompare(oldest.core, "lastMessageText", "my turn", 15000)
        tryVerify(() => oldest.core.lastUpdatedTime.getTime() > before.getTime(), 15000,
                  "dated " + oldest.core.lastUpdatedTime + ", before " + before + ", now " + new Date())
        // At the top, or level with a conversation another test's late message dated in the same second.
        const second = chat => Math.floor(chat.core.lastUpdatedTime.getTime() / 1000)
        tryVerify(() => list.chatProxy.findChatIndex(oldest) === 0
                  || second(list.chatProxy.getAt(0)) === second(oldest), 15000)
    }

    // A message sent through another handle of the conversation (the open conversation's, made before the list
    // loaded its own) dates the list's row too and brings it to the top.
    function test_ownMessageThroughAnotherHandle() {
        const list = createTemporaryObject(ownListComponent, testCase)
        tryVerify(() => list.count >= 3 && !list.loading, 10000)
        const users = ["erin", "frank", "gina"].sort((a, b) => list.chatProxy.findChatIndex(chatWith(a))
                                                               - list.chatProxy.findChatIndex(chatWith(b)))
        const elsewhere = chatWith(users[2])
        const own = list.chatProxy.getAt(list.chatProxy.findChatIndex(elsewhere))
        verify(own.core !== elsewhere.core)
        const before = own.core.lastUpdatedTime
        ChatTest.passChatSecond()
        elsewhere.core.lSendTextMessage("from the other handle")
        tryCompare(own.core, "lastMessageText", "from the other handle", 15000)
        tryVerify(() => own.core.lastUpdatedTime.getTime() > before.getTime(), 15000)
        const second = chat => Math.floor(chat.core.lastUpdatedTime.getTime() / 1000)
        tryVerify(() => list.chatProxy.findChatIndex(own) === 0
                  || second(list.chatProxy.getAt(0)) === second(own), 15000)
    }

    function test_typingAndDraftNotice() {
        const list = makeList()
        const chat = chatWith("erin").core
        chat.sendingText = "half a thought"
        const row = rowOf(list, "erin")
        const notice = findChild(row, "remoteComposingInfo")
        tryVerify(() => notice.visible, 5000)
        compare(notice.text, "Draft : half a thought")
        verify(notice.font.italic)
        verify(!findChild(row, "previewRow").visible)
        chat.composingName = "erin"
        compare(notice.text, "erin is writing…")
        verify(notice.font.italic)
        chat.composingName = ""
        chat.sendingText = ""
        tryVerify(() => !notice.visible, 5000)
        verify(findChild(row, "previewRow").visible)
    }

    function openMenu(list, user, chat) {
        const row = chat ? rowOfChat(list, chat) : rowOf(list, user)
        mouseMove(row, 20, 20)
        const button = findChild(row, "chatroomPopup")
        tryVerify(() => button.visible, 5000)
        mouseClick(button)
        tryCompare(button.popup, "opened", true, 5000)
        tryVerify(() => button.popup.contentItem.item !== null, 5000)
        return button
    }

    // Conversations are marked read only while the main window is active.
    function test_menu() {
        verify(ChatTest.setMainWindowActive(true))
        const list = makeList()
        const chat = chatWith("frank").core
        chat.lMarkAsRead()
        tryCompare(chat, "unreadMessagesCount", 0, 10000)
        let menu = openMenu(list, "frank")
        const entries = menu.popup.contentItem.item
        verify(!findChild(entries, "markAsReadEntry").visible)
        verify(!findChild(entries, "leaveEntry").visible)
        verify(findChild(entries, "deleteEntry").visible)
        const wasMuted = chat.muted
        mouseClick(findChild(entries, "muteEntry"))
        tryCompare(chat, "muted", !wasMuted, 10000)
        // The row may be rebuilt once the conversation changed: its menu is closed or gone.
        tryVerify(() => !menu || !menu.popup || !menu.popup.opened, 5000)
        // The row is looked up again each time: the change may replace it after a first look.
        tryVerify(() => {
            const icon = findChild(rowOf(list, "frank"), "mutedIcon")
            return icon !== null && icon.visible === !wasMuted
        }, 5000)
        chat.muted = wasMuted
        tryCompare(chat, "muted", wasMuted, 10000)

        verify(ChatTest.peerSends("frank", "unread again"))
        tryVerify(() => chat.unreadMessagesCount > 0, 15000)
        menu = openMenu(list, "frank")
        verify(findChild(menu.popup.contentItem.item, "markAsReadEntry").visible)
        menu.close()
    }

    function test_unlistedConversationIsAddedOnRequest() {
        const list = createTemporaryObject(ownListComponent, testCase, { searchText: "erin" })
        tryVerify(() => list.count === 1 && !list.loading, 10000)
        const added = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"chatAdded\" }", testCase)
        added.target = list.chatProxy
        const frank = chatWith("frank")
        compare(list.chatProxy.findChatIndex(frank), -1)
        list.chatToSelect = frank
        tryCompare(added, "count", 1, 5000)
        compare(list.count, 2)
        compare(list.currentChatGui.core.identifier, frank.core.identifier)
        compare(list.chatToSelect, null)
    }

    // A new group, dated after every conversation so far.
    function groupChat(subject) {
        ChatTest.passChatSecond()
        verify(ChatTest.peerSendsToGroup("gina", subject, "welcome to " + subject))
        let found = null
        tryVerify(() => {
            const chats = AppCpp.chats
            for (let row = 0; row < chats.count; ++row) {
                const chat = chats.data(chats.index(row, 0), 0)
                if (chat && chat.core.title === subject)
                    found = chat
            }
            return found !== null
        }, 20000)
        return found
    }

    // Leave and delete ask first; Cancel changes nothing; a confirmed deletion takes the row away and the row moving
    // into its place becomes current.
    function test_leaveAndDeleteAskFirst() {
        const group = groupChat("Ask first")
        const list = makeList()
        tryVerify(() => list.chatProxy.findChatIndex(group) >= 0, 10000)
        list.chatToSelect = group
        const row = list.currentIndex
        verify(row >= 0)
        let menu = openMenu(list, null, group)
        verify(findChild(menu.popup.contentItem.item, "leaveEntry").visible)
        questionSpy.clear()
        mouseClick(findChild(menu.popup.contentItem.item, "leaveEntry"))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], "Leave the conversation ?")
        questionSpy.signalArguments[0][4](0)
        verify(!group.core.isReadOnly)
        compare(list.chatProxy.findChatIndex(group), row)

        menu = openMenu(list, null, group)
        questionSpy.clear()
        mouseClick(findChild(menu.popup.contentItem.item, "deleteEntry"))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], "Delete the conversation ?")
        questionSpy.signalArguments[0][4](1)
        tryCompare(list.chatProxy, "count", list.count, 5000)
        tryVerify(() => list.chatProxy.findChatIndex(group) === -1, 15000)
        // The conversation now in its row is current, or none below the last row. Read once the row is gone: a
        // message arriving meanwhile may re-sort the rows.
        let expected = ""
        tryVerify(() => {
                      const moved = row < list.chatProxy.count ? list.chatProxy.getAt(row) : null
                      const current = list.currentChatGui
                      expected = moved ? moved.core.identifier : ""
                      return moved ? list.currentIndex === row && current !== null
                                     && current.core.identifier === expected
                                   : current === null
                  }, 5000, "current " + (list.currentChatGui ? list.currentChatGui.core.identifier : "none")
                           + " at " + list.currentIndex + ", row " + row + " holds " + expected)
    }

    // Another conversation deleted leaves the selected one selected, with the same handle, at its new row.
    function test_selectionStaysWhenAnotherRowGoes() {
        const group = groupChat("Goes first")
        const list = makeList()
        tryVerify(() => list.chatProxy.findChatIndex(group) >= 0, 10000)
        const users = ["erin", "frank", "gina"].sort((a, b) => list.chatProxy.findChatIndex(chatWith(a))
                                                               - list.chatProxy.findChatIndex(chatWith(b)))
        const oldest = chatWith(users[2])
        verify(list.chatProxy.findChatIndex(group) < list.chatProxy.findChatIndex(oldest))
        list.chatToSelect = oldest
        const selected = list.currentChatGui
        compare(selected.core.identifier, oldest.core.identifier)
        const changes = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"currentChatGuiChanged\" }",
                                                 testCase)
        changes.target = list
        list.chatProxy.getAt(list.chatProxy.findChatIndex(group)).core.lDelete()
        tryVerify(() => list.chatProxy.findChatIndex(group) === -1, 15000)
        tryVerify(() => list.currentIndex === list.chatProxy.findChatIndex(oldest), 5000,
                  "current row " + list.currentIndex + ", selected at " + list.chatProxy.findChatIndex(oldest))
        rendered(list)
        compare(list.currentChatGui, selected)
        compare(changes.count, 0)
    }

    function test_markAllAsRead() {
        // Both already hold unread messages: the wait is for the new ones, which would otherwise arrive after the
        // marking.
        const before = {}
        for (const user of ["erin", "gina"]) {
            before[user] = chatWith(user).core.unreadMessagesCount
            verify(ChatTest.peerSends(user, "more for " + user))
        }
        tryVerify(() => ["erin", "gina"].every(user => chatWith(user).core.unreadMessagesCount > before[user]), 15000,
                  "unread before " + JSON.stringify(before))
        const list = makeList()
        // Activated last: a notice of the arriving messages may have taken the activation meanwhile.
        verify(ChatTest.setMainWindowActive(true))
        list.markAllAsRead()
        tryVerify(() => ["erin", "frank", "gina"].every(user => chatWith(user).core.unreadMessagesCount === 0), 15000)
    }
}
