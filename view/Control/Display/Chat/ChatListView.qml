import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import CustomControls
import UtilsCpp
import Vorlane
import VorlaneScripts

// The SIP conversations of the default account, newest first: avatar, title, a one-line preview or the typing or
// draft notice, the date, status icons, the unread badge and the delivery state of one's own last message; filtered
// by a search text, with a current conversation kept across reloads and a menu per row.
ListView {
    id: mainItem

    property SearchBar searchBar
    property string searchText: searchBar ? searchBar.text : ""
    property bool loading: false
    property alias chatProxy: chatProxy
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property ChatGui currentChatGui: null
    property ChatGui chatToSelect: null
    property ChatGui chatToSelectLater: null
    property bool makingResearch: false
    property int lastMouseContainsIndex: -1
    property var _currentItemY: currentItem ? currentItem.y : 0
    // Filter changes so far, and how many there had been at the last reset: a reset handled after a later change
    // does not answer it.
    property int _filterChanges: 0
    property int _filterChangesAtReset: 0
    // Whether the application's current account could hold encrypted conversations.
    readonly property bool encryptionAvailable: {
        const account = AppCpp.currentAccount
        const core = account ? account.core : null
        return core !== null && core.quorinServerUrl !== "" && core.conferenceFactoryAddress !== ""
    }

    signal chatClicked(ChatGui chat)
    signal markAllAsRead
    signal researchDone

    function selectChat(chatGui, force) {
        let row = chatProxy.findChatIndex(chatGui)
        if (row === -1 && force === true && chatGui) {
            if (chatProxy.addChatInList(chatGui))
                row = chatProxy.findChatIndex(chatGui)
            else
                console.log("could not add chat in list !")
        }
        currentIndex = row
        const found = row >= 0 ? chatProxy.getAt(row) : null
        // The same conversation keeps its handle: a new one would open it anew in the views that show it.
        if (!found || !currentChatGui || found.core !== currentChatGui.core)
            currentChatGui = found
    }

    function moveToCurrentItem() {
        if (currentIndex >= 0)
            Utils.updatePosition(mainItem, mainItem)
    }

    // After a reset or a new order: the remembered conversation, the requested one, or the current one again, found
    // at its new row (the row at the old index may hold another one now; after a reset it is found by its identity, in
    // its new handle). A current conversation a reset took away leaves the row at the current index current. The
    // remembered one waits for the search's own reset while a later search is still to answer (keepLater).
    function reselect(reordered, keepLater) {
        loading = false
        if (chatToSelectLater && keepLater !== true) {
            const later = chatToSelectLater
            chatToSelectLater = null
            selectChat(later)
        } else if (chatToSelect) {
            const requested = chatToSelect
            chatToSelect = null
            selectChat(requested)
        } else {
            if (reordered !== true && chatProxy.findChatIndex(currentChatGui) < 0)
                currentChatGui = currentIndex >= 0 ? chatProxy.getAt(currentIndex) : null
            selectChat(currentChatGui)
        }
    }

    // The date of the last activity: the time alone today, else the day (and year when not this one) and the time.
    function dateText(date) {
        if (!date || isNaN(date.getTime()))
            return ""
        return UtilsCpp.formatDate(date, true, false, UtilsCpp.isCurrentYear(date) ? "dd/MM" : "dd/MM/yy")
    }

    function deliveryIcon(state) {
        switch (state) {
        case VorlaneEnums.ChatMessageState.StateDelivered:
            return AppIcons.envelope
        case VorlaneEnums.ChatMessageState.StateDeliveredToUser:
            return AppIcons.check
        case VorlaneEnums.ChatMessageState.StateNotDelivered:
            return AppIcons.warningCircle
        case VorlaneEnums.ChatMessageState.StateDisplayed:
            return AppIcons.checks
        default:
            return ""
        }
    }

    clip: true
    spacing: Utils.getSizeWithScreenRatio(10)
    currentIndex: -1
    // A bounded cache: rows are built as they come into sight, never all at once.
    cacheBuffer: Math.max(0, height)
    reuseItems: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    Accessible.role: Accessible.List

    onChatToSelectChanged: {
        if (!chatToSelect)
            return
        const requested = chatToSelect
        chatToSelect = null
        selectChat(requested, true)
    }
    onCurrentChatGuiChanged: positionViewAtIndex(currentIndex, ListView.Center)
    onMarkAllAsRead: chatProxy.markAllAsRead()
    onChatClicked: chat => selectChat(chat)
    onActiveFocusChanged: {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = 0
    }
    onCurrentItemChanged: moveToCurrentItem()
    on_CurrentItemYChanged: {
        if (moveAnimation.running && _currentItemY !== 0)
            moveToCurrentItem()
    }

    Behavior on contentY {
        NumberAnimation {
            id: moveAnimation
            duration: 500
            easing.type: Easing.OutExpo
            alwaysRunToEnd: true
        }
    }

    model: ChatProxy {
        id: chatProxy
        filterText: mainItem.searchText
        onFilterTextChanged: {
            ++mainItem._filterChanges
            mainItem.makingResearch = true
            mainItem.chatToSelectLater = mainItem.currentChatGui
        }
        onChatAdded: chat => mainItem.chatToSelect = chat
        onModelAboutToBeReset: mainItem.loading = true
        // The view takes the change in first: the selection follows once it has.
        onModelReset: {
            mainItem._filterChangesAtReset = mainItem._filterChanges
            Utils.callLater(mainItem, mainItem.afterReset)
        }
        onLayoutChanged: Utils.callLater(mainItem, mainItem.reselectReordered)
        onRowsRemoved: Utils.callLater(mainItem, mainItem.afterRowsRemoved)
    }

    function reselectReordered() {
        reselect(true, makingResearch)
    }

    function afterReset() {
        const answered = _filterChangesAtReset === _filterChanges
        reselect(false, !answered)
        if (answered)
            makingResearch = false
        researchDone()
    }

    // The current conversation stays current, with its handle, at its new row. One that went leaves the row now
    // standing where it was current.
    function afterRowsRemoved() {
        if (chatProxy.findChatIndex(currentChatGui) >= 0) {
            selectChat(currentChatGui)
            return
        }
        const row = currentIndex
        currentIndex = -1
        currentIndex = row < count ? row : -1
        currentChatGui = currentIndex >= 0 ? chatProxy.getAt(currentIndex) : null
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the header and delegate components.
    // qmllint disable unqualified
    header: Item {
        width: mainItem.width
        height: busyIndicator.height
        BusyIndicator {
            id: busyIndicator
            objectName: "chatListBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.loading
            height: visible ? mainItem.busyIndicatorSize : 0
            width: mainItem.busyIndicatorSize
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: mainItem.busyIndicatorSize
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    // The sizes of a row, scaled once for the view rather than in every row.
    QtObject {
        id: rowSizes
        readonly property real height: Utils.getSizeWithScreenRatio(63)
        readonly property real avatar: Utils.getSizeWithScreenRatio(45)
        readonly property real sideMargin: Utils.getSizeWithScreenRatio(11)
        readonly property real endMargin: Utils.getSizeWithScreenRatio(9)
        readonly property real spacing: Utils.getSizeWithScreenRatio(10)
        readonly property real lineSpacing: Utils.getSizeWithScreenRatio(5)
        readonly property real icon: Utils.getSizeWithScreenRatio(14)
        readonly property real radius: Utils.getSizeWithScreenRatio(8)
        readonly property real frame: Utils.getSizeWithScreenRatio(3)
    }

    // A row is a few plain items placed by anchors: a long list makes it by the page, so each item and binding
    // counts. The mouse area comes first, under the rest.
    delegate: FocusScope {
        id: row

        required property var modelData
        required property int index
        readonly property var chat: modelData ? modelData.core : null
        readonly property var lastMessage: chat && chat.lastMessage ? chat.lastMessage.core : null
        readonly property int unread: chat ? chat.unreadMessagesCount : 0
        readonly property bool showsNotice: chat !== null && (chat.composingName !== "" || chat.sendingText !== "")
        readonly property bool hovered: mouseArea.containsMouse
        readonly property bool keyboardFocus: mouseArea.keyboardFocus

        objectName: "chatRow" + index
        width: mainItem.width
        height: rowSizes.height
        visible: !mainItem.loading
        Accessible.role: Accessible.ListItem

        MouseArea {
            id: mouseArea
            objectName: "mouseArea"
            property bool keyboardFocus: FocusHelper.keyboardFocus
            anchors.fill: parent
            hoverEnabled: true
            focus: true
            activeFocusOnTab: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            Accessible.name: qsTr("focused_chat_accessible_label").arg(row.chat ? row.chat.title : "")
                .arg(row.unread > 0 ? qsTr("unread_messages_accessible_label").arg(row.unread) : "")
            onContainsMouseChanged: {
                if (containsMouse)
                    mainItem.lastMouseContainsIndex = row.index
                else if (mainItem.lastMouseContainsIndex === row.index)
                    mainItem.lastMouseContainsIndex = -1
            }
            // A row that takes the focus becomes current. One that loses it changes nothing: it loses it when the
            // view releases it, during a reset too, and the view must not change its current row meanwhile.
            onActiveFocusChanged: {
                if (activeFocus)
                    mainItem.currentIndex = row.index
            }
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton) {
                    chatroomPopup.open()
                    return
                }
                console.log("set current", row.index, row.chat ? row.chat.title : "")
                mainItem.chatClicked(row.modelData)
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    mainItem.chatClicked(row.modelData)
                    event.accepted = true
                }
            }

            Rectangle {
                objectName: "highlight"
                anchors.fill: parent
                radius: rowSizes.radius
                opacity: 0.7
                color: mainItem.currentIndex === row.index ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                visible: mainItem.lastMouseContainsIndex === row.index || mainItem.currentIndex === row.index
                         || row.keyboardFocus
                border.color: DefaultStyle.main2_900
                border.width: row.keyboardFocus ? rowSizes.frame : 0
            }
            Rectangle {
                objectName: "focusFrame"
                anchors.fill: parent
                radius: rowSizes.radius
                color: "transparent"
                border.color: DefaultStyle.main2_900
                border.width: rowSizes.frame
                visible: row.keyboardFocus
            }
        }

        ListAvatar {
            id: avatar
            objectName: "avatar"
            readonly property var contactObj: row.chat ? UtilsCpp.findFriendByAddress(row.chat.peerAddress) : null
            anchors.left: parent.left
            anchors.leftMargin: rowSizes.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            width: rowSizes.avatar
            height: rowSizes.avatar
            contact: contactObj && contactObj.value ? contactObj.value : null
            displayNameVal: row.chat ? row.chat.avatarUri : ""
            secured: row.chat ? row.chat.isSecured : false
        }

        Quick.Text {
            id: title
            objectName: "friendAddress"
            anchors.left: avatar.right
            anchors.leftMargin: rowSizes.spacing
            anchors.right: rightColumn.left
            anchors.rightMargin: rowSizes.spacing
            anchors.top: parent.top
            anchors.topMargin: rowSizes.endMargin
            horizontalAlignment: Quick.Text.AlignLeft
            text: row.chat ? row.chat.title : ""
            textFormat: Quick.Text.PlainText
            maximumLineCount: 1
            elide: Quick.Text.ElideRight
            color: DefaultStyle.main2_800
            font.family: DefaultStyle.defaultFont
            font.pixelSize: Typography.p1.pixelSize
            font.weight: row.unread > 0 ? Typography.p2.weight : Typography.p1.weight
        }

        Row {
            id: previewRow
            objectName: "previewRow"
            anchors.left: title.left
            anchors.right: title.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: rowSizes.endMargin
            spacing: rowSizes.lineSpacing
            visible: !row.showsNotice
            Repeater {
                id: previewIcons
                // The kinds of the last message, each a small icon before the preview.
                model: row.lastMessage ? [
                    row.lastMessage.isReply ? AppIcons.reply : "",
                    row.lastMessage.isForward ? AppIcons.forward : "",
                    row.lastMessage.hasFileContent ? AppIcons.paperclip : "",
                    row.lastMessage.isVoiceRecording ? AppIcons.waveform : "",
                    row.lastMessage.isCalendarInvite ? AppIcons.calendarBlank : ""
                ].filter(icon => icon !== "") : []
                delegate: Image {
                    required property string modelData
                    objectName: "previewIcon"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: rowSizes.icon
                    height: rowSizes.icon
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectFit
                    source: Utils.tintedIconSource(modelData, DefaultStyle.main2_500_main)
                }
            }
            Quick.Text {
                id: preview
                objectName: "lastMessageText"
                readonly property bool retracted: row.lastMessage !== null && row.lastMessage.isRetracted
                // What the icons leave; not from its own place, which a mirrored row derives from this width.
                width: Math.max(0, previewRow.width - previewIcons.count * (rowSizes.icon + previewRow.spacing))
                // Mirrored with the row in a right-to-left layout.
                horizontalAlignment: Quick.Text.AlignLeft
                // Remote text, shown as it is; only the program's own deletion notice is in italics.
                text: row.chat ? (retracted ? row.chat.lastMessageText.replace(/<\/?i>/g, "") : row.chat.lastMessageText)
                               : ""
                textFormat: Quick.Text.PlainText
                maximumLineCount: 1
                elide: Quick.Text.ElideRight
                color: DefaultStyle.main2_400
                font.family: DefaultStyle.defaultFont
                font.pixelSize: Typography.p1.pixelSize
                font.weight: row.unread > 0 ? Typography.p2.weight : Typography.p1.weight
                font.italic: retracted
            }
        }

        Quick.Text {
            id: remoteComposingInfo
            objectName: "remoteComposingInfo"
            anchors.left: title.left
            anchors.right: title.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: rowSizes.endMargin
            visible: row.showsNotice
            horizontalAlignment: Quick.Text.AlignLeft
            text: !row.chat ? ""
                  : row.chat.composingName !== "" ? qsTr("chat_message_is_writing_info").arg(row.chat.composingName)
                  : qsTr("chat_message_draft_sending_text").arg(row.chat.sendingText)
            textFormat: Quick.Text.PlainText
            maximumLineCount: 1
            elide: Quick.Text.ElideRight
            color: DefaultStyle.main2_600
            font.family: DefaultStyle.defaultFont
            font.pixelSize: Typography.p3.pixelSize
            font.weight: Typography.p3.weight
            font.italic: row.chat !== null && row.chat.sendingText !== ""
        }

        Column {
            id: rightColumn
            anchors.right: chatroomPopup.visible ? chatroomPopup.left : parent.right
            anchors.rightMargin: rowSizes.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            spacing: rowSizes.lineSpacing
            Quick.Text {
                objectName: "dateText"
                anchors.right: parent.right
                text: row.chat ? mainItem.dateText(row.chat.lastUpdatedTime) : ""
                textFormat: Quick.Text.PlainText
                color: DefaultStyle.main2_500_main
                font.family: DefaultStyle.defaultFont
                font.pixelSize: Typography.p3.pixelSize
                font.weight: Typography.p3.weight
                font.capitalization: Font.Capitalize
            }
            Row {
                objectName: "statusRow"
                anchors.right: parent.right
                spacing: rowSizes.spacing
                layoutDirection: Qt.LeftToRight
                Image {
                    objectName: "ephemeralIcon"
                    visible: row.chat !== null && row.chat.ephemeralEnabled
                    width: visible ? rowSizes.icon : 0
                    height: rowSizes.icon
                    sourceSize.width: rowSizes.icon
                    sourceSize.height: rowSizes.icon
                    source: visible ? Utils.tintedIconSource(AppIcons.clockCountDown, DefaultStyle.main2_400) : ""
                }
                Image {
                    objectName: "unencryptedIcon"
                    visible: row.chat !== null && !row.chat.isEncrypted && mainItem.encryptionAvailable
                    width: visible ? rowSizes.icon : 0
                    height: rowSizes.icon
                    sourceSize.width: rowSizes.icon
                    sourceSize.height: rowSizes.icon
                    source: visible ? Utils.tintedIconSource(AppIcons.lockSimpleOpen, DefaultStyle.warning_700) : ""
                }
                Image {
                    objectName: "mutedIcon"
                    visible: row.chat !== null && row.chat.muted
                    width: visible ? rowSizes.icon : 0
                    height: rowSizes.icon
                    sourceSize.width: rowSizes.icon
                    sourceSize.height: rowSizes.icon
                    source: visible ? Utils.tintedIconSource(AppIcons.bellSlash, DefaultStyle.main2_400) : ""
                }
                UnreadNotification {
                    objectName: "unreadCount"
                    width: visible ? rowSizes.icon : 0
                    height: rowSizes.icon
                    activeFocusOnTab: false
                    unread: row.unread
                    badgeType: qsTr("chat").arg(row.chat ? row.chat.title : "")
                }
                Item {
                    objectName: "deliveryState"
                    // One's own last message keeps the slot, even while it has no icon.
                    visible: row.lastMessage !== null && !row.lastMessage.isRemoteMessage && row.chat
                             && row.chat.lastMessageState !== VorlaneEnums.ChatMessageState.StateIdle
                    width: visible ? rowSizes.icon : 0
                    height: rowSizes.icon
                    Image {
                        objectName: "deliveryIcon"
                        readonly property string icon: row.chat ? mainItem.deliveryIcon(row.chat.lastMessageState) : ""
                        anchors.fill: parent
                        visible: icon !== ""
                        sourceSize.width: rowSizes.icon
                        sourceSize.height: rowSizes.icon
                        source: icon !== "" ? Utils.tintedIconSource(icon, DefaultStyle.main1_500_main) : ""
                    }
                }
            }
        }

        PopupButton {
            id: chatroomPopup
            objectName: "chatroomPopup"
            anchors.right: parent.right
            anchors.rightMargin: rowSizes.sideMargin
            anchors.verticalCenter: parent.verticalCenter
            focus: true
            activeFocusOnTab: true
            focusPolicy: Qt.StrongFocus
            visible: row.hovered || popup.opened || row.keyboardFocus || activeFocus
            enabled: visible
            popup.x: 0
            popup.padding: Utils.getSizeWithScreenRatio(10)
            // Made when first opened: a long list has many rows.
            popup.contentItem: Loader { // qmllint disable deferred-property-id
                active: chatroomPopup.popup.opened || item !== null
                sourceComponent: ColumnLayout {
                    spacing: 0
                    MenuEntry {
                        objectName: "muteEntry"
                        text: row.chat && row.chat.muted ? qsTr("chat_room_unmute") : qsTr("chat_room_mute")
                        icon.source: row.chat && row.chat.muted ? AppIcons.bell : AppIcons.bellSlash
                        onClicked: {
                            if (row.chat)
                                row.chat.muted = !row.chat.muted
                            chatroomPopup.close()
                        }
                    }
                    MenuEntry {
                        objectName: "markAsReadEntry"
                        visible: row.unread !== 0
                        text: qsTr("chat_room_mark_as_read")
                        icon.source: AppIcons.checks
                        onClicked: {
                            if (row.chat)
                                row.chat.lMarkAsRead()
                            chatroomPopup.close()
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        visible: row.chat !== null && row.chat.isGroupChat && !row.chat.isReadOnly
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
                            color: DefaultStyle.main2_400
                        }
                        MenuEntry {
                            objectName: "leaveEntry"
                            text: qsTr("chat_room_leave")
                            icon.source: AppIcons.trashCan
                            style: ButtonStyle.hoveredBackground
                            onClicked: Navigation.confirm(qsTr("chat_list_leave_chat_popup_title"),
                                                          qsTr("chat_list_leave_chat_popup_message"), "",
                                                          confirmed => {
                                                              if (confirmed && row.chat)
                                                                  row.chat.lLeave()
                                                              chatroomPopup.close()
                                                          }, mainItem)
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
                        color: DefaultStyle.main2_400
                    }
                    MenuEntry {
                        objectName: "deleteEntry"
                        text: qsTr("chat_room_delete")
                        icon.source: AppIcons.trashCan
                        style: ButtonStyle.hoveredBackgroundRed
                        onClicked: Navigation.confirm(qsTr("chat_list_delete_chat_popup_title"),
                                                      qsTr("chat_list_delete_chat_popup_message"), "",
                                                      confirmed => {
                                                          if (confirmed && row.chat)
                                                              row.chat.lDelete()
                                                          chatroomPopup.close()
                                                      }, mainItem)
                    }
                }
            }
        }
    }
    // qmllint enable unqualified

    component MenuEntry: IconLabelButton {
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(10)
    }
}
