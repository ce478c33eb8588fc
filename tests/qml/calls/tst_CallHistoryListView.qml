import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts 1.0
import SettingsCpp 1.0
import SettingsTest 1.0
import UtilsCpp 1.0

PromptTestCase {
    id: testCase
    name: "CallHistoryListView"
    visible: true
    when: windowShown
    width: 600
    height: 1000

    readonly property real rowHeight: Utils.getSizeWithScreenRatio(56)
    property var view: null
    property var other: null

    // A page with the confirmation the views listen to.
    Item {
        id: page
        property alias deleteHistoryPopup: deleteDialog
        anchors.fill: parent

        QtObject {
            id: deleteDialog
            signal accepted
        }
        SearchBar {
            id: searchBar
            width: 400
            // Filtered at once: the filters are under test here, not the typing delay.
            searchDelay: 0
        }
        Item {
            id: mirroredArea
            y: 60
            width: 500
            height: 3 * testCase.rowHeight
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
        }
        Item {
            id: listArea
            y: 60
            width: 500
            height: 14 * testCase.rowHeight
        }
    }

    Component {
        id: viewComponent
        CallHistoryListView {
            anchors.fill: parent
        }
    }

    function searchField() {
        return findChild(searchBar, "searchTextField")
    }

    function row(index) {
        return view.itemAtIndex(index)
    }

    function setSearch(text) {
        searchField().text = text
        tryCompare(searchBar, "text", text, 5000)
    }

    function init() {
        // The calls window of a meeting may have taken the activation.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 15000)
    }

    function test_1_realCallsNewestFirst() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(CallHistoryTest.start())
        verify(CallHistoryTest.answeredOutgoing(1))
        verify(CallHistoryTest.missedIncoming())
        verify(CallHistoryTest.declinedIncoming())
        verify(CallHistoryTest.localConference("Planning"))

        view = viewComponent.createObject(listArea, { searchBar: searchBar })
        tryCompare(view, "count", 4, 15000)
        tryCompare(view, "loading", false, 15000)
        // The first rows to arrive select the first row.
        compare(view.currentIndex, 0)
        tryVerify(() => row(3) !== null, 5000)
        compare(findChild(row(0), "displayNameText").text, "Planning")
        compare(findChild(row(1), "displayNameText").text, "peer")
        // Date and time of today's calls.
        verify(/ \| \d\d:\d\d$/.test(findChild(row(3), "dateText").text), findChild(row(3), "dateText").text)
        verify(findChild(row(3), "callButton").visible)
        // A meeting is called back only with meetings turned on.
        compare(findChild(row(0), "callButton").visible, !SettingsCpp.disableMeetingsFeature)
        verify(!findChild(view.headerItem, "historyBusyIndicator").visible)
    }

    function test_2_statusIconsOfRows_data() {
        return [
            { tag: "meeting", row: 0, icon: AppIcons.arrowUpRight, color: DefaultStyle.info_500_main, turn: 0 },
            { tag: "declined incoming", row: 1, icon: AppIcons.arrowElbow, color: DefaultStyle.danger_500_main, turn: 0 },
            { tag: "missed incoming", row: 2, icon: AppIcons.arrowDownLeft, color: DefaultStyle.danger_500_main, turn: 0 },
            { tag: "answered outgoing", row: 3, icon: AppIcons.arrowUpRight, color: DefaultStyle.info_500_main, turn: 0 }
        ]
    }

    function test_2_statusIconsOfRows(data) {
        const icon = findChild(row(data.row), "statusIcon")
        compare(String(icon.imageSource), String(data.icon))
        verify(Qt.colorEqual(icon.colorizationColor, data.color))
        compare(icon.rotation, data.turn)
    }

    function test_3_statusIconsOfEveryStatus_data() {
        const S = VorlaneEnums.CallStatus
        const danger = DefaultStyle.danger_500_main
        return [
            { tag: "declined out", status: S.Declined, out: true, icon: AppIcons.arrowElbow, color: danger, turn: 180 },
            { tag: "declined elsewhere in", status: S.DeclinedElsewhere, out: false, icon: AppIcons.arrowElbow, color: danger, turn: 0 },
            { tag: "aborted out", status: S.Aborted, out: true, icon: AppIcons.arrowElbow, color: danger, turn: 180 },
            { tag: "early aborted in", status: S.EarlyAborted, out: false, icon: AppIcons.arrowElbow, color: danger, turn: 0 },
            { tag: "missed out", status: S.Missed, out: true, icon: AppIcons.arrowUpRight, color: danger, turn: 0 },
            { tag: "missed in", status: S.Missed, out: false, icon: AppIcons.arrowDownLeft, color: danger, turn: 0 },
            { tag: "accepted elsewhere in", status: S.AcceptedElsewhere, out: false, icon: AppIcons.arrowDownLeft, color: DefaultStyle.success_500_main, turn: 0 },
            { tag: "success out", status: S.Success, out: true, icon: AppIcons.arrowUpRight, color: DefaultStyle.info_500_main, turn: 0 }
        ]
    }

    function test_3_statusIconsOfEveryStatus(data) {
        const mark = view.statusIcon(data.status, data.out)
        compare(String(mark.source), String(data.icon))
        verify(Qt.colorEqual(mark.color, data.color))
        compare(mark.rotation, data.turn)
    }

    function test_4_pageSizeFollowsHeight() {
        compare(view.model.initialDisplayItems, 28)
        compare(view.model.displayItemsStep, 42)
        listArea.height = 5 * rowHeight
        compare(view.model.initialDisplayItems, 20)
        compare(view.model.displayItemsStep, 30)
        listArea.height = 14 * rowHeight
        compare(view.model.initialDisplayItems, 28)
    }

    function test_5_filterIsPlainText_data() {
        return [
            { tag: "plus", text: "+", count: 0 },
            { tag: "full stop", text: "p.er", count: 0 },
            { tag: "plus in a word", text: "pe+r", count: 0 },
            { tag: "address", text: "@history-qml.test", count: 4 },
            { tag: "name", text: "PEER", count: 3 },
            { tag: "subject", text: "plan", count: 1 },
            { tag: "star", text: "*", count: 4 },
            { tag: "cleared", text: "", count: 4 }
        ]
    }

    function test_5_filterIsPlainText(data) {
        view.model.maxDisplayItems = 50
        setSearch(data.text)
        tryCompare(view, "count", data.count, 15000)
        tryCompare(view, "loading", false, 15000)
        compare(view.model.maxDisplayItems, view.model.initialDisplayItems)
    }

    function test_6_arrowKeysMoveWithTheKeyboardFrame() {
        view.currentIndex = 0
        view.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(view.currentIndex, 1)
        verify(view.lastFocusByNavigationKeyboard)
        verify(findChild(row(1), "backgroundMouseArea").activeFocus)
        compare(findChild(row(1), "rowBackground").border.width, Utils.getSizeWithScreenRatio(3))
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(view.currentIndex, 3)
        keyClick(Qt.Key_Up)
        compare(view.currentIndex, 2)
        // Right reaches the call-back button, Left comes back to the row.
        keyClick(Qt.Key_Right)
        const callButton = findChild(row(2), "callButton")
        verify(callButton.activeFocus)
        verify(findChild(callButton, "keyboardFocusFrame").visible)
        keyClick(Qt.Key_Left)
        verify(findChild(row(2), "backgroundMouseArea").activeFocus)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(view.currentIndex, 0)
        keyClick(Qt.Key_Up)
        verify(searchBar.hasActiveFocus)
        verify(!view.lastFocusByNavigationKeyboard)
        compare(view.currentIndex, 0)
    }

    function test_7_mousePressShowsNoFrame() {
        mousePress(row(2), 100, 10)
        mouseRelease(row(2), 100, 10)
        compare(view.currentIndex, 2)
        verify(view.activeFocus)
        verify(!view.lastFocusByNavigationKeyboard)
        const background = findChild(row(2), "rowBackground")
        verify(background.visible)
        compare(background.border.width, 0)
        keyClick(Qt.Key_Escape)
        verify(searchBar.hasActiveFocus)
    }

    // Right to left: the avatar at the right edge, the name and date beside it, the call-back button at the left.
    function test_7_mirroredRow() {
        const mirrored = createTemporaryObject(viewComponent, mirroredArea, { searchBar: null })
        tryCompare(mirrored, "count", view.count, 15000)
        tryVerify(() => mirrored.itemAtIndex(1) !== null, 15000)
        const item = mirrored.itemAtIndex(1)
        const avatar = findChild(item, "historyAvatar")
        const name = findChild(item, "displayNameText")
        const date = findChild(item, "dateText")
        const button = findChild(item, "callButton")
        verify(avatar.x + avatar.width > item.width - 20, avatar.x)
        verify(name.x + name.width <= avatar.x, name.x + name.width + " " + avatar.x)
        verify(date.x + date.width <= avatar.x)
        verify(findChild(item, "statusIcon").x > date.x)
        verify(button.x + button.width <= name.x)
        compare(name.effectiveHorizontalAlignment, Text.AlignRight)
    }

    function test_7a_callBackRingsThePeer() {
        const rows = view.count
        const peerRow = row(1)
        compare(findChild(peerRow, "displayNameText").text, "peer")
        // The avatar's initials come from the entry's name.
        tryVerify(() => findChild(peerRow, "initialsText") && findChild(peerRow, "initialsText").text.toUpperCase() === "P",
                  15000)
        // A party that is no contact: the avatar has no contact and no lookup for one.
        verify(!peerRow.entry.hasContact)
        compare(findChild(peerRow, "historyAvatar").contactObj, null)
        // From the row by Right, then Space.
        mouseClick(peerRow, 100, 10)
        keyClick(Qt.Key_Right)
        verify(findChild(peerRow, "callButton").activeFocus)
        keyClick(Qt.Key_Space)
        verify(CallHistoryTest.peerRings())
        // The call back is in the history too.
        tryCompare(view, "count", rows + 1, 15000)
        // The calls window closes a moment after the last call, at once here once the ended call has left the list.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        const window = CallTest.callsWindow()
        if (window) {
            verify([1500, 2500].indexOf(window.autoCloseWindow.interval) >= 0, window.autoCloseWindow.interval)
            window.autoCloseWindow.interval = 1
        }
        tryVerify(() => CallTest.callsWindow() === null, 30000)
    }

    function test_7b_meetingEntryOpensTheWaitingRoom() {
        const disabled = SettingsCpp.disableMeetingsFeature
        SettingsCpp.disableMeetingsFeature = false
        tryCompare(SettingsCpp, "disableMeetingsFeature", false, 15000)
        // Below the call back.
        const meetingRow = row(1)
        compare(findChild(meetingRow, "displayNameText").text, "Planning")
        mouseClick(findChild(meetingRow, "callButton"))
        tryVerify(() => CallTest.callsWindow() !== null && CallTest.callsWindow().visible, 15000)
        const stack = findChild(CallTest.callsWindow().contentItem, "middleItemStackView")
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "waitingRoom", 15000)
        UtilsCpp.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null || !CallTest.callsWindow().visible, 15000)
        SettingsCpp.disableMeetingsFeature = disabled
        tryCompare(SettingsCpp, "disableMeetingsFeature", disabled, 15000)
    }

    // A contact saved for the peer: its rows look it up for the avatar and take its name; removed, they drop both.
    function test_7c_peerRowsFollowItsContact() {
        let index = 0
        while (row(index) && row(index).entry.isConference)
            ++index
        const peerRow = row(index)
        const address = peerRow.entry.remoteAddress
        const avatar = findChild(peerRow, "historyAvatar")
        compare(avatar.contactObj, null)
        UtilsTest.addContact(address, "Paula Peer")
        tryVerify(() => peerRow.entry.hasContact, 15000)
        tryCompare(findChild(peerRow, "displayNameText"), "text", "Paula Peer", 15000)
        tryVerify(() => avatar.contact !== null && avatar.contact.core.fullName === "Paula Peer", 15000)
        UtilsTest.removeContact(address)
        tryVerify(() => !peerRow.entry.hasContact, 15000)
        tryCompare(findChild(peerRow, "displayNameText"), "text", "peer", 15000)
        compare(avatar.contactObj, null)
        compare(avatar.contact, null)
    }

    function test_8_deleteAllEmptiesEveryView() {
        other = viewComponent.createObject(listArea, { searchBar: null, searchText: "peer" })
        tryVerify(() => other.count >= 3, 15000)
        deleteDialog.accepted()
        tryCompare(view, "count", 0, 15000)
        tryCompare(other, "count", 0, 15000)
        tryVerify(() => CallHistoryTest.logs().length === 0, 15000)
        tryCompare(view, "loading", false, 15000)
        compare(view.currentIndex, -1)
    }

    // More rows than a page: the first page, then one more page at the end, up to every row.
    function test_9_pagingOverManyRows() {
        other.destroy()
        other = null
        verify(CallHistoryTest.importLogs(100))
        view.model.reload()
        tryCompare(view, "count", 28, 15000)
        tryCompare(view, "loading", false, 15000)
        view.positionViewAtEnd()
        tryCompare(view, "count", 70, 15000)
        // The new page's rows are made as they come near the view: each shows its own call.
        view.positionViewAtIndex(40, ListView.Contain)
        tryVerify(() => row(40) !== null, 15000)
        let shown = 0
        for (let i = 0; i < view.count; ++i) {
            const item = row(i)
            if (!item)
                continue
            const entry = view.model.getAt(i)
            compare(findChild(item, "dateText").text, UtilsCpp.formatDate(entry.core.date), "row " + i)
            compare(findChild(item, "historyAvatar").displayNameVal, entry.core.displayName)
            ++shown
        }
        verify(shown >= 10, shown)
        view.positionViewAtEnd()
        tryCompare(view, "count", 100, 15000)
        view.positionViewAtEnd()
        compare(view.count, 100)
        // A new filter starts again at the first page.
        setSearch("peer")
        tryCompare(view, "count", 28, 15000)
    }

    // 200 calls that ring and end, ten at a time, while the list is shown: it takes their rows, and builds
    // delegates for what it shows alone.
    function test_9c_manyEndedCallsKeepTheDelegatesBounded() {
        setSearch("")
        tryCompare(view, "loading", false, 15000)
        const before = view.count
        verify(CallHistoryTest.missedIncomingBurst(200, 10))
        tryVerify(() => view.count >= Math.min(before + 200, 28), 30000)
        // The burst returns once its calls ended in the core; their rows, and the rows of logs that changed once
        // more, reach the list on later turns, each moving the current row and making the newest row current on the
        // turn after. A key typed before the last of them met a list still moving.
        tryVerify(() => CallHistoryTest.historyShowsLogs(), 30000, "every ended call listed as it ended")
        tryVerify(() => !view.newestRowPending, 5000)
        tryCompare(view, "loading", false, 15000)
        rendered(view)
        let delegates = 0
        const children = view.contentItem.children
        for (let i = 0; i < children.length; ++i)
            if (children[i].visible && children[i].height > 0)
                ++delegates
        const shown = Math.ceil(view.height / testCase.rowHeight) + 1
        verify(delegates <= 3 * shown, delegates + " delegates for " + shown + " rows shown")
        // The newest call is on top and the list still answers the keyboard.
        view.forceActiveFocus()
        view.currentIndex = 0
        keyClick(Qt.Key_Down)
        compare(view.currentIndex, 1)
    }
}
