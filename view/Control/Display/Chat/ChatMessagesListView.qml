import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Vorlane
import UtilsCpp
import VorlaneScripts

// The history of one conversation, newest at the bottom, 20 events at a time: message bubbles, event lines and
// ephemeral-setting pills. It opens on the oldest unread message, pages older history in at the top, marks messages
// read, jumps back to the newest, finds messages by text or id, plays voice messages in a chain, shows who is
// writing and the encryption notice, and asks how a message is deleted.
ListView {
    id: mainItem

    property ChatGui chat
    property color backgroundColor
    property bool lastItemVisible: false
    property int lastIndexFoundWithFilter: -1
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property bool loading: false
    readonly property bool isEncrypted: chat !== null && chat.core.isEncrypted
    readonly property bool showEncryptedInfo: {
        const account = AppCpp.currentAccount
        const core = account ? account.core : null
        return core !== null && core.quorinServerUrl !== "" && core.conferenceFactoryAddress !== ""
    }
    property string filterText: ""
    property bool searchForward: true
    // The window showing the list: the main window or the call window.
    readonly property var hostWindow: Window.window
    readonly property bool windowActive: hostWindow ? hostWindow.active : false
    readonly property int unreadCount: chat ? chat.core.unreadMessagesCount : 0
    readonly property alias eventLogProxy: eventLogProxy
    readonly property alias deletionDialog: deletionDialog

    // The row a conversation opened on, placed at the bottom edge again when the first page was too short for that
    // and the page above it comes in; -1 once the view moved otherwise or rows came in below it.
    property int openingRow: -1
    property bool placingOpeningRow: false
    // From a new conversation until its first page is placed: the newest row made before the placing tells
    // nothing of what the view shows, and a view marking its conversation read when that row shows would mark it all.
    property bool opening: false
    property ChatGui countedChat: null

    // Whether the view shows the newest rows at its bottom edge, as last seen at a steady height: the view keeps them
    // there while its height changes (the composer or the strip above it growing or shrinking).
    property bool followsNewest: true
    property real steadyHeight: 0

    // Whether the rows alone are taller than the view. The footer does not count: its size follows this, and with it
    // counted the two would flip each other.
    property bool overflowing: false

    // The next older page is asked for while the view is still a screen or less below the top of the loaded rows, so
    // that it comes in above the view instead of under the user's scrolling; one request per row count.
    property real lastContentY: 0
    property int olderPageAskedAt: -1

    signal showReactionsForMessageRequested(ChatMessageGui chatMessage)
    signal showImdnStatusForMessageRequested(ChatMessageGui chatMessage)
    signal replyToMessageRequested(ChatMessageGui chatMessage)
    signal forwardMessageRequested(ChatMessageGui chatMessage)
    signal editMessageRequested(ChatMessageGui chatMessage)
    signal findIndexWithFilter(bool forward)
    signal searchMessageByIdRequested(string id)
    signal requestHighlight(int indexToHighlight)
    signal requestAutoPlayVoiceRecording(int indexToPlay)

    function updateOverflowing() {
        const rows = contentHeight - (footerItem ? footerItem.height : 0)
        if (overflowing !== rows > height)
            overflowing = rows > height
    }

    function placeOpeningRow() {
        if (openingRow < 0 || openingRow >= count)
            return
        placingOpeningRow = true
        positionViewAtIndex(openingRow, ListView.Beginning)
        placingOpeningRow = false
    }

    function askOlderPage() {
        if (!chat || count === 0 || count === olderPageAskedAt)
            return
        olderPageAskedAt = count
        eventLogProxy.displayMore()
    }

    function markChatRead() {
        if (chat)
            chat.core.lMarkAsRead()
    }

    // The message of a row, null when the row is no message or does not exist.
    function messageAt(row) {
        const event = row >= 0 ? eventLogProxy.getEventAtIndex(row) : null
        return event && event.core ? event.core.chatMessageGui : null
    }

    // The bubble of a made row, null for an event row or a row not made.
    function bubbleAt(row) {
        const loader = itemAtIndex(row) as Loader
        const item = loader ? loader.item : null
        return item instanceof ChatMessage ? item : null
    }

    function showNotice(title, message, success) {
        UtilsCpp.showInformationPopup(title, message, success, hostWindow)
    }

    spacing: Utils.getSizeWithScreenRatio(4)
    verticalLayoutDirection: ListView.BottomToTop
    currentIndex: -1
    highlightFollowsCurrentItem: true
    headerPositioning: ListView.OverlayHeader
    footerPositioning: overflowing ? ListView.InlineFooter : ListView.PullBackFooter
    clip: true

    onContentHeightChanged: updateOverflowing()
    onContentYChanged: {
        // A view held on the row it opened on pages only at the top, where that row is placed again.
        const holdsOpeningRow = placingOpeningRow || openingRow >= 0
        if (!placingOpeningRow)
            openingRow = -1
        if (height === steadyHeight)
            followsNewest = atYEnd
        const upwards = contentY < lastContentY
        lastContentY = contentY
        if (upwards && !loading && !holdsOpeningRow && contentY - originY <= height)
            askOlderPage()
    }
    onCountChanged: {
        if (openingRow >= 0)
            Utils.callLater(mainItem, mainItem.placeOpeningRow)
    }
    onChatChanged: {
        openingRow = -1
        olderPageAskedAt = -1
    }
    onHeightChanged: {
        updateOverflowing()
        if (followsNewest && count > 0 && steadyHeight > 0)
            positionViewAtBeginning()
        steadyHeight = height
    }
    onAtYBeginningChanged: {
        if (atYBeginning && count > 0)
            eventLogProxy.displayMore()
    }
    onAtYEndChanged: {
        if (atYEnd && chat && count > 0 && !opening)
            markChatRead()
    }
    // A count that changes with the conversation itself is no news for the view.
    onUnreadCountChanged: {
        const sameChat = countedChat === chat
        countedChat = chat
        if (sameChat && atYEnd && windowActive && !opening)
            markChatRead()
    }
    onWindowActiveChanged: {
        if (windowActive && atYEnd && chat && !opening)
            markChatRead()
    }
    onFilterTextChanged: {
        lastIndexFoundWithFilter = -1
        if (filterText === "")
            return
        eventLogProxy.filterText = filterText
        eventLogProxy.findIndexCorrespondingToFilter(indexAt(contentX, contentY), true, true)
    }
    onFindIndexWithFilter: forward => {
        if (filterText === "")
            return
        searchForward = forward
        eventLogProxy.findIndexCorrespondingToFilter(currentIndex, forward, false)
    }
    onSearchMessageByIdRequested: id => eventLogProxy.findChatMessageById(id)
    // The bubbles' own requests: the row is made, the view having just been placed on it.
    onRequestHighlight: indexToHighlight => {
        const bubble = bubbleAt(indexToHighlight)
        if (bubble)
            bubble.requestHighlight()
    }
    onRequestAutoPlayVoiceRecording: indexToPlay => {
        const bubble = bubbleAt(indexToPlay)
        if (bubble)
            bubble.requestAutoPlayVoiceRecording()
    }

    model: EventLogProxy {
        id: eventLogProxy
        chatGui: mainItem.chat
        filterText: mainItem.filterText
        initialDisplayItems: 20
        displayItemsStep: 20
        onChatAboutToChange: {
            mainItem.opening = true
            mainItem.lastItemVisible = false
            mainItem.loading = true
        }
        onModelAboutToBeReset: mainItem.loading = true
        onModelReset: mainItem.loading = false
        onModelUpdated: {
            mainItem.loading = false
            const row = findFirstUnreadIndex()
            mainItem.openingRow = row
            mainItem.placeOpeningRow()
            mainItem.opening = false
            const newest = mainItem.itemAtIndex(0)
            mainItem.lastItemVisible = newest ? newest.fullyVisible : false
            markIndexAsRead(row)
        }
        // A row below the opening one moves it.
        onRowsInserted: (parent, first, last) => {
            if (first <= mainItem.openingRow)
                mainItem.openingRow = -1
        }
        onEventInsertedByUser: index => mainItem.positionViewAtIndex(index, ListView.Beginning)
        onIndexWithFilterFound: index => {
            if (index !== -1) {
                mainItem.currentIndex = index
                mainItem.positionViewAtIndex(index, ListView.Center)
                mainItem.requestHighlight(index)
                mainItem.lastIndexFoundWithFilter = index
            } else if (mainItem.lastIndexFoundWithFilter !== -1) {
                mainItem.showNotice(qsTr("popup_info_find_message_title"),
                                    mainItem.searchForward ? qsTr("info_popup_last_result_message")
                                                           : qsTr("info_popup_first_result_message"), false)
                mainItem.positionViewAtIndex(mainItem.lastIndexFoundWithFilter, ListView.Center)
                mainItem.requestHighlight(mainItem.lastIndexFoundWithFilter)
            } else {
                mainItem.showNotice(qsTr("popup_info_find_message_title"), qsTr("info_popup_no_result_message"), false)
            }
        }
        onFoundMessagById: index => {
            if (index === -1)
                return
            mainItem.currentIndex = index
            mainItem.positionViewAtIndex(index, ListView.Center)
            mainItem.requestHighlight(index)
        }
    }

    Button {
        id: jumpButton
        objectName: "jumpButton"
        parent: mainItem
        z: mainItem.z + 3
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(18)
        visible: !mainItem.lastItemVisible && !mainItem.atYEnd
        style: ButtonStyle.main
        icon.source: AppIcons.downArrow
        padding: Utils.getSizeWithScreenRatio(20)
        onClicked: {
            const row = eventLogProxy.findFirstUnreadIndex()
            mainItem.positionViewAtIndex(row, ListView.Contain)
            eventLogProxy.markIndexAsRead(row)
        }
        UnreadNotification {
            objectName: "jumpBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Utils.getSizeWithScreenRatio(-5)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(-5)
            unread: mainItem.unreadCount
        }
    }

    BusyIndicator {
        objectName: "busyIndicator"
        parent: mainItem
        z: mainItem.z + 3
        anchors.centerIn: parent
        visible: mainItem.loading
        width: mainItem.busyIndicatorSize
        height: visible ? mainItem.busyIndicatorSize : 0
        indicatorWidth: mainItem.busyIndicatorSize
        indicatorHeight: mainItem.busyIndicatorSize
        indicatorColor: DefaultStyle.main1_500_main
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the header, footer and delegate components.
    // qmllint disable unqualified
    header: Control.Control {
        id: composing
        objectName: "composingIndicator"
        readonly property string composingName: mainItem.chat ? mainItem.chat.core.composingName : ""
        visible: composingName !== "" && composingName !== undefined
        width: mainItem.width
        height: visible ? composingRow.implicitHeight + topPadding + bottomPadding : 0
        topPadding: Utils.getSizeWithScreenRatio(5)
        bottomPadding: Utils.getSizeWithScreenRatio(5)
        z: mainItem.z + 2
        background: Rectangle { // qmllint disable deferred-property-id
            color: mainItem.backgroundColor
        }
        contentItem: RowLayout { // qmllint disable deferred-property-id
            id: composingRow
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                _address: mainItem.chat ? mainItem.chat.core.composingAddress : ""
            }
            Text {
                objectName: "composingText"
                Layout.fillWidth: true
                // Beside the avatar, also right to left.
                horizontalAlignment: Text.AlignLeft
                font: Typography.p3
                text: qsTr("chat_message_is_writing_info").arg(composing.composingName)
            }
        }
    }

    footer: Item {
        objectName: "encryptionFooter"
        readonly property real topMargin: Utils.getSizeWithScreenRatio(mainItem.overflowing ? 30 : 50)
        width: mainItem.width
        visible: mainItem.chat !== null && !mainItem.loading
        height: notice.visible ? notice.height + topMargin + Utils.getSizeWithScreenRatio(30)
                               : Utils.getSizeWithScreenRatio(30)
        Control.Control {
            id: notice
            objectName: "encryptionNotice"
            visible: mainItem.showEncryptedInfo
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.topMargin
            width: Math.min(implicitWidth, mainItem.width - Utils.getSizeWithScreenRatio(2 * 5))
            padding: Utils.getSizeWithScreenRatio(10)
            background: Rectangle { // qmllint disable deferred-property-id
                color: "transparent"
                border.width: Utils.getSizeWithScreenRatio(2)
                border.color: DefaultStyle.main2_200
                radius: Utils.getSizeWithScreenRatio(10)
            }
            contentItem: RowLayout { // qmllint disable deferred-property-id
                EffectImage {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(23)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(23)
                    imageSource: mainItem.isEncrypted ? AppIcons.lockSimple : AppIcons.lockSimpleOpen
                    colorizationColor: mainItem.isEncrypted ? DefaultStyle.info_500_main : DefaultStyle.warning_700
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(2)
                    Text {
                        objectName: "encryptionTitle"
                        Layout.fillWidth: true
                        font: Typography.p2
                        text: mainItem.isEncrypted ? qsTr("chat_message_list_encrypted_header_title")
                                                   : qsTr("unencrypted_conversation_warning")
                        color: mainItem.isEncrypted ? DefaultStyle.info_500_main : DefaultStyle.warning_700
                    }
                    Text {
                        Layout.fillWidth: true
                        font: Typography.p3
                        color: DefaultStyle.grey_400
                        text: mainItem.isEncrypted ? qsTr("chat_message_list_encrypted_header_message")
                                                   : qsTr("chat_message_list_not_encrypted_header_message")
                    }
                }
            }
        }
    }

    delegate: Loader {
        id: row
        required property var modelData
        required property string eventType
        required property int index
        // Fully inside the visible area, by the row's top measured from the top of the view; a row touching an edge
        // is inside.
        readonly property real yoff: Math.round(y - mainItem.contentY)
        readonly property bool fullyVisible: yoff >= 0 && yoff + height <= mainItem.height
        readonly property real firstRowMargin: index === 0 ? Utils.getSizeWithScreenRatio(30) : 0

        width: mainItem.width
        visible: !mainItem.loading
        sourceComponent: eventType === "chatMessage" ? messageComponent
                         : eventType === "ephemeralEvent" ? ephemeralComponent : eventComponent
        onFullyVisibleChanged: {
            if (index === 0 && !mainItem.opening)
                mainItem.lastItemVisible = fullyVisible
        }
        Component.onCompleted: {
            if (index === 0 && !mainItem.opening)
                mainItem.lastItemVisible = fullyVisible
        }
        // Scrolled far enough for the view to drop the newest row, that row is not visible either.
        Component.onDestruction: {
            if (index === 0)
                mainItem.lastItemVisible = false
        }

        Component {
            id: messageComponent
            ChatMessage {
                id: bubble
                readonly property var messageCore: chatMessage ? chatMessage.core : null
                width: mainItem.width
                chatMessage: row.modelData && row.modelData.core ? row.modelData.core.chatMessageGui : null
                chat: mainItem.chat
                searchedTextPart: mainItem.filterText
                maxWidth: Math.round(mainItem.width * 3 / 4)
                backgroundColor: isRemoteMessage ? DefaultStyle.main2_100 : DefaultStyle.main1_100
                isFirstMessage: eventLogProxy.senderAddressAt(row.index + 1) !== fromAddress
                onShowReactionsForMessageRequested: mainItem.showReactionsForMessageRequested(chatMessage)
                onShowImdnStatusForMessageRequested: mainItem.showImdnStatusForMessageRequested(chatMessage)
                onReplyToMessageRequested: mainItem.replyToMessageRequested(chatMessage)
                onForwardMessageRequested: mainItem.forwardMessageRequested(chatMessage)
                onMessageEditionRequested: mainItem.editMessageRequested(chatMessage)
                onSearchMessageByIdRequested: id => mainItem.searchMessageByIdRequested(id)
                onMessageDeletionRequested: {
                    deletionDialog.chatMessage = chatMessage
                    deletionDialog.open()
                }
                onEndOfVoiceRecordingReached: {
                    const newer = mainItem.messageAt(row.index - 1)
                    if (newer && newer.core.isVoiceRecording)
                        mainItem.requestAutoPlayVoiceRecording(row.index - 1)
                }
                Connections {
                    target: bubble.messageCore
                    function onIsRetractedChanged() {
                        if (bubble.messageCore.isRetracted && bubble.messageCore.isOutgoing)
                            UtilsCpp.showInformationPopup(qsTr("info_toast_deleted_title"),
                                                          qsTr("info_toast_deleted_message"), true)
                    }
                }
            }
        }
        Component {
            id: eventComponent
            Item {
                width: mainItem.width
                height: row.firstRowMargin + eventLine.implicitHeight
                Event {
                    id: eventLine
                    anchors.top: parent.top
                    anchors.topMargin: row.firstRowMargin
                    width: parent.width
                    eventLogGui: row.modelData
                }
            }
        }
        Component {
            id: ephemeralComponent
            Item {
                width: mainItem.width
                height: pill.height + row.firstRowMargin
                EphemeralEvent {
                    id: pill
                    eventLogGui: row.modelData
                }
            }
        }
    }

    Dialog {
        id: deletionDialog
        objectName: "deletionDialog"
        property ChatMessageGui chatMessage
        readonly property var messageCore: chatMessage ? chatMessage.core : null
        parent: mainItem
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(637)
        modal: true
        closePolicy: Control.Popup.CloseOnEscape
        title: qsTr("conversation_dialog_delete_chat_message_title")
        buttons: [
            MediumButton {
                id: forMeButton
                objectName: "forMeButton"
                text: qsTr("conversation_dialog_delete_locally_label")
                style: ButtonStyle.main
                KeyNavigation.left: cancelButton
                KeyNavigation.right: forEveryoneButton.visible ? forEveryoneButton : cancelButton
                onClicked: {
                    if (deletionDialog.messageCore)
                        deletionDialog.messageCore.lDelete()
                    deletionDialog.close()
                }
            },
            MediumButton {
                id: forEveryoneButton
                objectName: "forEveryoneButton"
                text: qsTr("conversation_dialog_delete_for_everyone_label")
                style: ButtonStyle.main
                visible: deletionDialog.messageCore !== null && deletionDialog.messageCore.isOutgoing
                         && deletionDialog.messageCore.isRetractable && !deletionDialog.messageCore.isRetracted
                KeyNavigation.left: forMeButton
                KeyNavigation.right: cancelButton
                onClicked: {
                    if (deletionDialog.messageCore)
                        deletionDialog.messageCore.lRetract()
                    deletionDialog.close()
                }
            },
            MediumButton {
                id: cancelButton
                objectName: "cancelButton"
                text: qsTr("dialog_cancel")
                style: ButtonStyle.secondary
                KeyNavigation.left: forEveryoneButton.visible ? forEveryoneButton : forMeButton
                KeyNavigation.right: forMeButton
                onClicked: deletionDialog.close()
            }
        ]
    }
    // qmllint enable unqualified
}
