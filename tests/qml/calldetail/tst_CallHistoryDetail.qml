import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsCpp 1.0
import SettingsTest 1.0
import VorlaneScripts 1.0

// The call-history detail over real calls of the application's core: a contact of its own list with a presence and
// two addresses, a telephone address, an address whose user part is a name, and meetings with and without chat;
// the business service signs in at the local fake of the maker's servers.
PromptTestCase {
    id: testCase
    name: "CallHistoryDetail"
    visible: true
    when: windowShown
    width: 800
    height: 900

    readonly property string domain: "history-qml.test"
    readonly property string carla: "sip:carla@" + domain
    readonly property string phone: "sip:+15551234567@" + domain
    readonly property string anna: "sip:anna.lind@" + domain
    readonly property string wrongNumber: "sip:+15550000000@" + domain
    property var pane: null

    // What the views ask through the navigation object; calls asked of the test's window go on to the application's
    // main window.
    QtObject {
        id: requests
        property var contactPages: []
        property var calls: []
    }
    Connections {
        target: Navigation
        function onContactPageRequested(window, address) {
            requests.contactPages = requests.contactPages.concat([address])
        }
        function onCallWithContactRequested(window, contact, videoEnabled, parentItem) {
            if (window !== testCase.Window.window)
                return
            requests.calls = requests.calls.concat([{ contact: contact, video: videoEnabled, parentItem: parentItem }])
            UtilsTest.mainWindow().startCallWithContact(contact, videoEnabled, parentItem)
        }
    }

    // The page's confirmation for one correspondent.
    QtObject {
        id: deleteForUser
        property int opened: 0
        signal accepted
        function open() {
            ++opened
        }
    }

    CallHistoryProxy {
        id: history
    }

    Item {
        id: area
        anchors.fill: parent
    }

    Component {
        id: paneComponent
        CallHistoryDetail {
            anchors.fill: parent
        }
    }
    Component {
        id: layoutComponent
        CallHistoryLayout {
            width: 600
        }
    }
    Component {
        id: pageComponent
        CallPage {
            anchors.fill: parent
        }
    }
    Component {
        id: conversationComponent
        CallHistoryConversation {
            anchors.fill: parent
        }
    }

    SignalSpy { id: createContactSpy; signalName: "createContactRequested" }
    SignalSpy { id: updatedSpy; signalName: "listViewUpdated" }
    SignalSpy { id: chatSpy; signalName: "conferenceChatDisplayRequested" }
    SignalSpy { id: messagingSpy; target: Tolvar; signalName: "openMessagingRequested" }
    SignalSpy { id: backSpy; signalName: "backButtonPressed" }

    function init() {
        requests.contactPages = []
        requests.calls = []
        deleteForUser.opened = 0
        createContactSpy.clear()
        updatedSpy.clear()
        chatSpy.clear()
        messagingSpy.clear()
        backSpy.clear()
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 15000)
    }

    function cleanup() {
        if (pane)
            pane.destroy()
        pane = null
    }

    function part(name) {
        return findChild(pane, name)
    }

    // The newest entry of the history with that remote address, or the meeting with that subject.
    function entry(addressOrSubject) {
        for (let row = 0; row < history.count; ++row) {
            const gui = history.getAt(row)
            if (gui.core.remoteAddress === addressOrSubject || gui.core.displayName === addressOrSubject)
                return gui
        }
        return null
    }

    function showPane(addressOrSubject) {
        const gui = entry(addressOrSubject)
        verify(gui !== null, addressOrSubject)
        pane = paneComponent.createObject(area, { callHistoryGui: gui, deleteForUserPopup: deleteForUser })
        createContactSpy.target = pane
        updatedSpy.target = pane
        chatSpy.target = pane
        return pane
    }

    function openMenu() {
        const button = part("detailOptions")
        mouseClick(button)
        tryVerify(() => button.popup.opened, 5000)
        return button
    }

    function test_01_messageNeedsSignInAndPhoneNumber() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        pane = layoutComponent.createObject(area, { specificAddress: phone })
        const message = findChild(pane, "tolvarCallHistoryMessageButton")
        compare(pane.smsNumber, "15551234567")
        verify(!message.enabled)

        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryCompare(message, "enabled", true, 5000)
        pane.specificAddress = anna
        compare(pane.smsNumber, "")
        verify(!message.enabled)
    }

    // The history of this test: seeded after the sign-in, whose line would otherwise become the default account.
    function test_02_realHistory() {
        tryVerify(() => Tolvar.lineIdentity !== "", 30000)
        compare(ContactTest.seed({
            "domain": domain,
            "accounts": [{ "user": "me", "default": true, "conferenceFactory": true }],
            "friends": [{ "name": "Carla Work", "givenName": "Carla", "familyName": "Work",
                          "addresses": [carla, "sip:carla.mobile@" + domain], "presence": "Busy" }],
            "callLogs": [{ "peer": phone, "outgoing": true, "status": "Success", "daysAgo": 1, "time": "10:00",
                           "duration": 65 },
                         { "peer": carla, "kind": "missed" }, { "peer": phone, "kind": "missed" },
                         { "peer": phone, "kind": "outgoing" }, { "peer": anna, "kind": "outgoing" },
                         // Failed before it rang: the address was incomplete (the library's reason 17).
                         { "peer": wrongNumber, "outgoing": true, "status": "Aborted", "daysAgo": 2, "time": "09:30",
                           "duration": 0, "reason": 17 }],
            "meetings": [{ "subject": "Planning", "peer": anna, "chat": true },
                         { "subject": "Standup", "peer": anna, "chat": false }]
        }), "")
        tryCompare(history, "count", 8, 15000)
        SettingsCpp.disableMeetingsFeature = false
        tryCompare(SettingsCpp, "disableMeetingsFeature", false, 5000)
    }

    function test_03_contactEntry() {
        SettingsCpp.hideSipAddresses = false
        showPane(carla)
        const layout = part("contactDetail")
        tryCompare(layout, "isLocalFriend", true, 15000)
        compare(part("contactNameText").text, "Carla Work")
        compare(part("addressText").text, carla)
        verify(part("addressText").visible)
        const presence = part("presenceText")
        verify(presence.visible)
        compare(presence.text, layout.contact.core.presenceStatus)
        compare(String(presence.color), String(layout.contact.core.presenceColor))
        SettingsCpp.hideSipAddresses = true
        tryCompare(part("addressText"), "text", "carla", 5000)
        SettingsCpp.hideSipAddresses = false

        openMenu()
        const show = part("addContactButton")
        compare(show.text, "Show contact")
        compare(String(show.icon.source), String(AppIcons.adressBook))
        mouseClick(show)
        verify(!part("detailOptions").popup.visible)
        compare(requests.contactPages, [carla])
        compare(createContactSpy.count, 0)
    }

    // Rows of the calls with this address: kind, mark and date colour by status, duration.
    function test_04_callsWithThisAddress() {
        showPane(phone)
        const list = part("detailListView")
        tryCompare(list, "count", 3, 15000)
        verify(part("callsPane").visible)
        // Centred below the head, as high as its rows while they fit.
        const slot = part("detailControl")
        const calls = part("callsWithAddress")
        compare(slot.width, part("contactDetail").width)
        compare(calls.x + calls.width / 2, slot.width / 2)
        tryCompare(list, "height", list.contentHeight, 5000)
        verify(!part("callsScrollBar").visible)
        tryVerify(() => list.itemAtIndex(2) !== null, 5000)
        const yesterday = list.itemAtIndex(2)
        compare(findChild(yesterday, "durationText").text, "1min 5s")
        compare(findChild(yesterday, "dateText").text, "Yesterday | 10:00")
        compare(findChild(yesterday, "callKindText").text, "Outgoing call")
        const missed = list.itemAtIndex(1)
        compare(findChild(missed, "callKindText").text, "Missed call")
        compare(String(findChild(missed, "statusIcon").imageSource), String(AppIcons.arrowDownLeft))
        verify(Qt.colorEqual(findChild(missed, "dateText").color, DefaultStyle.danger_500_main))
        verify(/^Today \| \d\d:\d\d$/.test(findChild(missed, "dateText").text), findChild(missed, "dateText").text)
        const outgoing = list.itemAtIndex(0)
        compare(findChild(outgoing, "callKindText").text, "Outgoing call")
        verify(Qt.colorEqual(findChild(outgoing, "dateText").color, DefaultStyle.main2_500_main))
        compare(findChild(outgoing, "durationText").text,
                UtilsCpp.formatElapsedTime(outgoing.entry.duration, false))
    }

    // A call that failed names its reason where a call that ran shows its duration.
    function test_04_failedCallNamesItsReason() {
        showPane(wrongNumber)
        const list = part("detailListView")
        tryCompare(list, "count", 1, 15000)
        tryVerify(() => list.itemAtIndex(0) !== null, 5000)
        const failed = list.itemAtIndex(0)
        compare(failed.entry.reasonText, "Incomplete address")
        compare(findChild(failed, "callKindText").text, "Outgoing call")
        const reason = findChild(failed, "durationText")
        compare(reason.text, "Incomplete address")
        verify(Qt.colorEqual(reason.color, DefaultStyle.danger_500_main))
        // A call that ran shows its duration, in the usual colour.
        compare(entry(carla).core.reasonText, "")
    }

    function test_05_otherAddressOffersAddToContacts() {
        showPane(phone)
        const layout = part("contactDetail")
        compare(layout.contact, null)
        verify(!part("presenceText").visible)
        compare(part("contactNameText").text, entry(phone).core.displayName)
        openMenu()
        const add = part("addContactButton")
        compare(add.text, "Add to contacts")
        compare(String(add.icon.source), String(AppIcons.plusCircle))
        mouseClick(add)
        compare(createContactSpy.count, 1)
        compare(createContactSpy.signalArguments[0][0], layout.contactName)
        compare(createContactSpy.signalArguments[0][1], phone)
        compare(requests.contactPages, [])
    }

    function test_06_messageOpensTheSmsConversation() {
        showPane(phone)
        const message = part("tolvarCallHistoryMessageButton")
        verify(message.enabled)
        mouseClick(message)
        compare(messagingSpy.count, 1)
        compare(messagingSpy.signalArguments[0][0], true)
        compare(Tolvar.activeTarget, "15551234567")
        verify(Tolvar.activeSms)
        // The messaging page shows the conversation, which loads it from the server.
        Tolvar.setConversationVisible(true)
        tryVerify(() => JSON.stringify(MessagingTest.lastParams("getSmsMessagesV2")).indexOf("15551234567") >= 0,
                  30000)
        Tolvar.setConversationVisible(false)
        cleanup()
        showPane(anna)
        verify(!part("tolvarCallHistoryMessageButton").enabled)
    }

    function test_07_videoCallFollowsTheSetting() {
        showPane(anna)
        SettingsCpp.videoEnabled = true
        tryCompare(part("videoCallAction"), "visible", true, 5000)
        SettingsCpp.videoEnabled = false
        tryCompare(part("videoCallAction"), "visible", false, 5000)
        verify(part("callAction").visible)
        verify(part("tolvarCallHistoryMessage").visible)
        SettingsCpp.videoEnabled = true
    }

    // Without an address of its own, Call lets the user choose among the contact's addresses over the header.
    function test_08_callOnAContactWithSeveralAddresses() {
        showPane(carla)
        tryVerify(() => part("contactDetail").contact !== null, 15000)
        const contact = part("contactDetail").contact
        cleanup()
        pane = layoutComponent.createObject(area, { contact: contact })
        compare(pane.contactAddress, contact.core.defaultAddress)
        mouseClick(findChild(pane, "callAction").button)
        compare(requests.calls.length, 1)
        compare(requests.calls[0].video, false)
        compare(requests.calls[0].parentItem, pane)
        const chooser = findChild(pane, "addressChooser")
        verify(chooser !== null)
        tryVerify(() => chooser.opened, 5000)
        chooser.close()
    }

    function test_09_copyTheFullAddress() {
        SettingsCpp.hideSipAddresses = true
        showPane(carla)
        const before = ContactTest.mainWindowNotices().length
        openMenu()
        mouseClick(part("copySIPAddressButton"))
        verify(!part("detailOptions").popup.visible)
        compare(UtilsCpp.getClipboardText(), carla)
        tryVerify(() => ContactTest.mainWindowNotices().length === before + 1, 5000)
        const notice = ContactTest.mainWindowNotices()[before]
        compare(notice.title, "SIP address copied")
        compare(notice.description, "The address has been copied to the clipboard")
        verify(notice.isSuccess)
        SettingsCpp.hideSipAddresses = false
    }

    function test_10_menuKeys() {
        showPane(carla)
        const button = openMenu()
        const del = part("deleteHistoryButton")
        const first = part("addContactButton")
        del.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(first.activeFocus)
        keyClick(Qt.Key_Up)
        verify(del.activeFocus)
        keyClick(Qt.Key_Up)
        verify(part("copySIPAddressButton").activeFocus)
        keyClick(Qt.Key_Left)
        tryCompare(button.popup, "visible", false, 5000)
        openMenu()
        first.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Escape)
        tryCompare(button.popup, "visible", false, 5000)
    }

    function test_11_meetingActions() {
        showPane("Planning")
        const layout = part("contactDetail")
        verify(layout.isConference)
        verify(!part("addressText").visible)
        verify(!part("callActionsLayout").visible)
        verify(part("confWithChatLayout").visible)
        verify(!part("joinMeetingButton").visible)
        const conversation = part("conversationAction")
        verify(conversation.visible)
        // Conversation reacts on press.
        mousePress(conversation.button)
        compare(chatSpy.count, 1)
        mouseRelease(conversation.button)
        SettingsCpp.disableChatFeature = true
        tryCompare(conversation, "visible", false, 5000)
        verify(part("joinMeetingAction").visible)
        SettingsCpp.disableChatFeature = false
        SettingsCpp.disableMeetingsFeature = true
        tryCompare(part("confWithChatLayout"), "visible", false, 5000)
        verify(!part("joinMeetingButton").visible)
        verify(!part("callActionsLayout").visible)
        SettingsCpp.disableMeetingsFeature = false
        tryCompare(part("confWithChatLayout"), "visible", true, 5000)

        cleanup()
        showPane("Standup")
        verify(!part("confWithChatLayout").visible)
        const join = part("joinMeetingButton")
        verify(join.visible)
        compare(join.style, ButtonStyle.grey)
        compare(join.text, "Join meeting")
    }

    // Join meeting shows the call window with the meeting's waiting room.
    function test_12_joinMeetingOpensTheWaitingRoom() {
        showPane("Standup")
        mouseClick(part("joinMeetingButton"))
        const window = UtilsCpp.getOrCreateCallsWindow()
        verify(window !== null)
        tryCompare(window, "visible", true, 15000)
        tryVerify(() => findChild(window, "waitingRoom") !== null && findChild(window, "waitingRoom").visible, 15000)
        window.close()
    }

    function test_13_conversationSubPane() {
        const meeting = entry("Planning")
        pane = conversationComponent.createObject(area, { callHistory: meeting })
        backSpy.target = pane
        verify(findChild(pane, "chatBackButton").visible)
        tryVerify(() => pane.chat !== null, 15000)
        tryCompare(findChild(pane, "chatTitle"), "text", pane.chat.core.title, 5000)
        // The complete conversation view: its header's actions, and the meeting conversation's messages.
        verify(findChild(pane, "searchInHistoryButton").visible)
        verify(findChild(pane, "detailsPanelButton").visible)
        compare(findChild(pane, "chatMessagesListView").chat, pane.chat)
        mousePress(findChild(pane, "chatBackButton"))
        compare(backSpy.count, 1)
        mouseRelease(findChild(pane, "chatBackButton"))
    }

    // Deleting this correspondent's history removes only its entries, from the views and the core.
    function test_14_deleteHistoryWithThisCorrespondent() {
        showPane(phone)
        const list = part("detailListView")
        tryCompare(list, "count", 3, 15000)
        const others = history.count - 3
        openMenu()
        mouseClick(part("deleteHistoryButton"))
        verify(!part("detailOptions").popup.visible)
        compare(deleteForUser.opened, 1)
        deleteForUser.accepted()
        compare(updatedSpy.count, 1)
        tryCompare(list, "count", 0, 15000)
        tryCompare(history, "count", others, 15000)
        // The view tells its count's change when it lays out its rows, on its next polish.
        tryVerify(() => !part("callsPane").visible, 15000)
        tryVerify(() => ContactTest.callLogCount(phone) === 0, 15000)
        verify(ContactTest.callLogCount(carla) > 0)
        verify(entry(anna) !== null)
    }

    // A pane the stack has just put in place is sized on the next polish.
    function laidOut(item) {
        tryVerify(() => item.width > 0, 5000)
        rendered(item)
    }

    function rowOf(list, addressOrSubject) {
        for (let row = 0; row < list.count; ++row) {
            const gui = list.model.getAt(row)
            if (gui.core.remoteAddress === addressOrSubject || gui.core.displayName === addressOrSubject)
                return row
        }
        return -1
    }

    // In the Calls tab: the selection rebuilds the right pane, a meeting's conversation goes over it until Back, and
    // deleting a correspondent's history rebuilds the pane for the list's current row.
    function test_15_inTheCallsTab() {
        pane = pageComponent.createObject(area)
        tryVerify(() => pane.historyPane !== null, 15000)
        const list = pane.historyPane.listView
        tryCompare(list, "loading", false, 15000)
        tryVerify(() => rowOf(list, anna) >= 0, 15000)
        const stack = pane.rightPanelStackView

        list.currentIndex = rowOf(list, carla)
        let detail = stack.currentItem
        compare(detail.objectName, "callHistoryDetail")
        compare(findChild(detail, "addressText").text, carla)
        list.currentIndex = rowOf(list, "Planning")
        verify(stack.currentItem !== detail)
        detail = stack.currentItem
        compare(detail.callHistoryGui.core.displayName, "Planning")
        compare(stack.depth, 1)

        const conversation = findChild(detail, "conversationAction").button
        laidOut(detail)
        mousePress(conversation)
        compare(stack.depth, 2)
        const chatPane = stack.currentItem
        compare(chatPane.objectName, "callHistoryConversation")
        mouseRelease(conversation)
        tryVerify(() => chatPane.chat !== null, 15000)
        tryCompare(stack, "busy", false, 5000)
        // The meeting's whole conversation, with its composer.
        verify(chatPane.messageSender.visible)
        verify(chatPane.messageSender.enabled)
        mouseClick(findChild(chatPane, "chatBackButton"))
        compare(stack.depth, 1)
        compare(stack.currentItem, detail)
        tryCompare(stack, "busy", false, 5000)

        list.currentIndex = rowOf(list, anna)
        detail = stack.currentItem
        laidOut(detail)
        const menu = findChild(detail, "detailOptions")
        mouseClick(menu)
        tryVerify(() => menu.popup.opened, 5000)
        mouseClick(findChild(detail, "deleteHistoryButton"))
        tryVerify(() => pane.deleteForUserPopup.opened, 5000)
        pane.deleteForUserPopup.accepted()
        pane.deleteForUserPopup.close()
        tryVerify(() => rowOf(list, anna) < 0, 15000)
        tryVerify(() => ContactTest.callLogCount(anna) === 0, 15000)
        tryVerify(() => stack.currentItem !== detail && stack.currentItem.objectName === "callHistoryDetail", 15000)
        compare(stack.currentItem.callHistoryGui.core.remoteAddress, list.model.getAt(list.currentIndex).core.remoteAddress)
        verify(rowOf(list, carla) >= 0)
    }
}
