pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import SettingsCpp
import VorlaneScripts

// What a conversation is and what can be done with it as a whole: avatar, title (a group's subject, editable by an
// administrator), address and presence, the quick actions, a group's participants, the shared files and the other
// actions. The view changes nothing itself: it asks the conversation, its host (signals) or the main window.
ColumnLayout {
    id: mainItem

    property ChatGui chatGui
    readonly property var chatCore: chatGui ? chatGui.core : null
    property var contactObj: chatCore ? UtilsCpp.findFriendByAddress(chatCore.peerAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    readonly property bool isAppFriend: contact !== null && contact.core.isAppFriend
    readonly property bool isGroup: chatCore !== null && chatCore.isGroupChat
    readonly property bool isReadOnly: chatCore !== null && chatCore.isReadOnly
    readonly property string ephemeralTime: chatCore ? UtilsCpp.getEphemeralFormatedTime(chatCore.ephemeralLifetime)
                                                     : ""

    signal ephemeralSettingsRequested
    signal showSharedFilesRequested(bool showMedias)
    signal manageParticipantsRequested
    signal oneOneCall(bool video)
    signal groupCall

    // Runs `action` once the user confirmed the question.
    function confirmThen(title, text, action) {
        Navigation.confirm(title, text, "", confirmed => {
                               if (confirmed)
                                   action()
                           }, mainItem)
    }

    spacing: 0

    Avatar {
        id: avatar
        objectName: "conversationAvatar"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
        contact: mainItem.contact
        _address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
        displayNameVal: mainItem.chatCore ? mainItem.chatCore.avatarUri : ""
        secured: mainItem.chatCore !== null && mainItem.chatCore.isSecured

        // The room's own address, for support: only a right-button press-and-hold opens it.
        PopupButton {
            id: debugButton
            objectName: "debugButton"
            z: 1
            anchors.top: parent.top
            anchors.right: parent.right
            icon.source: ""
            hoverEnabled: false
            popup.contentItem: RowLayout {
                Text {
                    objectName: "roomAddress"
                    text: mainItem.chatCore ? mainItem.chatCore.chatRoomAddress : ""
                    font: Typography.p1
                    color: DefaultStyle.main2_700
                }
                SmallButton {
                    objectName: "copyRoomAddress"
                    icon.source: AppIcons.copy
                    style: ButtonStyle.noBackground
                    onClicked: {
                        UtilsCpp.copyToClipboard(mainItem.chatCore ? mainItem.chatCore.chatRoomAddress : "")
                        debugButton.close()
                    }
                }
            }
            MouseArea {
                objectName: "debugArea"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressAndHold: mouse => {
                    if (mouse.button === Qt.RightButton)
                        debugButton.open()
                }
            }
        }
    }

    ComponentSlot {
        id: titleLoader
        objectName: "titleLoader"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(11)
        Layout.maximumWidth: mainItem.width
        sourceComponent: mainItem.isGroup ? groupTitleContent : oneOneTitleContent
    }

    Text {
        objectName: "addressLine"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        Layout.maximumWidth: mainItem.width
        readonly property string address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
        text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(address) : address
        font: Typography.p3
        color: DefaultStyle.main2_700
    }

    Text {
        objectName: "presenceLine"
        visible: mainItem.contact !== null
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        text: mainItem.contact ? mainItem.contact.core.presenceStatus : ""
        color: mainItem.contact ? mainItem.contact.core.presenceColor : "transparent"
        font: Typography.p3
    }

    RowLayout {
        objectName: "quickActions"
        visible: !mainItem.isReadOnly
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
        Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(110) : 0
        Layout.minimumHeight: visible ? Utils.getSizeWithScreenRatio(110) : 0
        spacing: Utils.getSizeWithScreenRatio(10)

        QuickAction {
            objectName: "callAction"
            button.icon.source: AppIcons.phone
            label: qsTr("one_one_infos_call")
            button.onClicked: {
                if (mainItem.isGroup)
                    mainItem.groupCall()
                else
                    mainItem.oneOneCall(false)
            }
        }
        QuickAction {
            objectName: "muteAction"
            readonly property bool muted: mainItem.chatCore !== null && mainItem.chatCore.muted
            button.icon.source: muted ? AppIcons.bell : AppIcons.bellSlash
            label: muted ? qsTr("one_one_infos_unmute") : qsTr("one_one_infos_mute")
            button.onClicked: mainItem.chatCore.muted = !muted
        }
        QuickAction {
            objectName: "thirdAction"
            visible: !mainItem.isGroup || !SettingsCpp.disableMeetingsFeature
            button.icon.source: mainItem.isGroup ? AppIcons.videoconference
                                                 : mainItem.isAppFriend ? AppIcons.adressBook : AppIcons.plusCircle
            label: mainItem.isGroup ? qsTr("group_infos_meeting")
                                    : mainItem.isAppFriend ? qsTr("one_one_infos_open_contact")
                                                           : qsTr("one_one_infos_create_contact")
            button.onClicked: {
                const chat = mainItem.chatCore
                if (mainItem.isGroup)
                    Navigation.scheduleMeeting(chat.title, chat.participantsAddresses)
                else if (mainItem.isAppFriend)
                    Navigation.displayContactPage(mainItem.contact.core.defaultAddress)
                else
                    Navigation.displayCreateContactPage("", chat.peerAddress)
            }
        }
    }

    Flickable {
        id: body
        objectName: "body"
        Layout.fillWidth: true
        Layout.fillHeight: true
        // As tall as its content when there is room; the spacer below takes the rest.
        Layout.preferredHeight: contentHeight
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        clip: true
        contentWidth: width
        contentHeight: bodyColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: bodyColumn
            width: body.width - (scrollBar.visible ? scrollBar.width : 0) - Utils.getSizeWithScreenRatio(5)
            spacing: 0

            ComponentSlot {
                id: participantsLoader
                objectName: "participantsLoader"
                Layout.fillWidth: true
                active: mainItem.isGroup
                sourceComponent: GroupChatInfoParticipants {
                    title: qsTr("group_infos_participants").arg(mainItem.chatCore.participantsAddresses.length)
                    chatGui: mainItem.chatGui
                    onManageParticipantsRequested: mainItem.manageParticipantsRequested()
                }
                // A new list comes back with a new section: its height follows, and it shows expanded again.
                Connections {
                    target: mainItem.chatCore
                    function onParticipantsChanged() {
                        if (!mainItem.isGroup)
                            return
                        participantsLoader.active = false
                        participantsLoader.active = Qt.binding(() => mainItem.isGroup)
                    }
                }
            }

            ChatInfoActionsGroup {
                objectName: "mediaGroup"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(30)
                title: qsTr("group_infos_media_docs")
                entries: [{
                        "icon": AppIcons.photo,
                        "visible": true,
                        "text": qsTr("group_infos_shared_medias"),
                        "color": DefaultStyle.main2_600,
                        "showRightArrow": true,
                        "action": () => mainItem.showSharedFilesRequested(true)
                    }, {
                        "icon": AppIcons.pdf,
                        "visible": true,
                        "text": qsTr("group_infos_shared_docs"),
                        "color": DefaultStyle.main2_600,
                        "showRightArrow": true,
                        "action": () => mainItem.showSharedFilesRequested(false)
                    }]
            }

            ChatInfoActionsGroup {
                objectName: "otherActionsGroup"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(17)
                title: qsTr("group_infos_other_actions")
                entries: mainItem.isGroup ? groupActions : oneOneActions
                readonly property var groupActions: [{
                        "icon": AppIcons.clockCountDown,
                        "visible": !mainItem.isReadOnly,
                        "text": mainItem.chatCore && mainItem.chatCore.ephemeralEnabled
                                ? qsTr("group_infos_ephemerals") + mainItem.ephemeralTime
                                : qsTr("group_infos_enable_ephemerals"),
                        "color": DefaultStyle.main2_600,
                        "showRightArrow": false,
                        "action": () => mainItem.ephemeralSettingsRequested()
                    }, {
                        "icon": AppIcons.signOut,
                        "visible": !mainItem.isReadOnly,
                        "text": qsTr("group_infos_leave_room"),
                        "color": DefaultStyle.main2_600,
                        "showRightArrow": false,
                        "action": () => mainItem.confirmThen(qsTr("group_infos_leave_room_toast_title"),
                                                             qsTr("group_infos_leave_room_toast_message"),
                                                             () => mainItem.chatCore.lLeave())
                    }, {
                        "icon": AppIcons.trashCan,
                        "visible": true,
                        "text": qsTr("group_infos_delete_history"),
                        "color": DefaultStyle.danger_500_main,
                        "showRightArrow": false,
                        "action": () => mainItem.confirmThen(qsTr("group_infos_delete_history_toast_title"),
                                                             qsTr("group_infos_delete_history_toast_message"),
                                                             () => mainItem.chatCore.lDeleteHistory())
                    }]
                readonly property var oneOneActions: [{
                        "icon": AppIcons.clockCountDown,
                        "visible": !mainItem.isReadOnly && !(mainItem.chatCore && mainItem.chatCore.isBasic),
                        "text": mainItem.chatCore && mainItem.chatCore.ephemeralEnabled
                                ? qsTr("one_one_infos_ephemerals") + mainItem.ephemeralTime
                                : qsTr("one_one_infos_enable_ephemerals"),
                        "color": DefaultStyle.main2_600,
                        "showRightArrow": false,
                        "action": () => mainItem.ephemeralSettingsRequested()
                    }, {
                        "icon": AppIcons.trashCan,
                        "visible": true,
                        "text": qsTr("one_one_infos_delete_history"),
                        "color": DefaultStyle.danger_500_main,
                        "showRightArrow": false,
                        "action": () => mainItem.confirmThen(qsTr("one_one_infos_delete_history_toast_title"),
                                                             qsTr("one_one_infos_delete_history_toast_message"),
                                                             () => mainItem.chatCore.lDeleteHistory())
                    }]
            }
        }
    }

    Item {
        Layout.fillHeight: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
    }

    Component {
        id: oneOneTitleContent
        Text {
            objectName: "oneOneTitle"
            text: mainItem.chatCore && mainItem.chatCore.title ? mainItem.chatCore.title : ""
            font: Typography.p1
            color: DefaultStyle.main2_700
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Component {
        id: groupTitleContent
        RowLayout {
            id: groupTitle
            objectName: "groupTitle"
            property bool isEditingSubject: false
            readonly property bool canEditSubject: mainItem.chatCore !== null && mainItem.chatCore.meAdmin
                                                   && mainItem.chatCore.isGroupChat
            readonly property string subject: mainItem.chatCore && mainItem.chatCore.title ? mainItem.chatCore.title
                                                                                           : ""
            // Sent as typed: no trimming, and an unchanged or empty subject is sent all the same.
            function saveSubject() {
                mainItem.chatCore.lSetSubject(subjectEditor.text)
            }
            function toggleEditing() {
                if (isEditingSubject)
                    saveSubject()
                else
                    subjectEditor.text = Qt.binding(() => groupTitle.subject) // an earlier edit left its text
                isEditingSubject = !isEditingSubject
            }
            spacing: 0

            Item {
                visible: groupTitle.canEditSubject
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(18)
            }
            Rectangle {
                objectName: "subjectBox"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(150)
                Layout.preferredHeight: subjectEditor.contentHeight + 12
                color: "transparent"
                border.width: 1
                border.color: groupTitle.isEditingSubject ? DefaultStyle.main1_500_main : "transparent"
                radius: Utils.getSizeWithScreenRatio(4)

                // A group's subject is remote text: shown as it is, never as markup.
                Text {
                    objectName: "subjectDisplay"
                    visible: !groupTitle.isEditingSubject
                    anchors.fill: parent
                    anchors.margins: 6
                    text: groupTitle.subject
                    font: Typography.p1
                    color: DefaultStyle.main2_700
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                TextEdit {
                    id: subjectEditor
                    objectName: "subjectEditor"
                    visible: groupTitle.isEditingSubject
                    enabled: groupTitle.isEditingSubject
                    anchors.fill: parent
                    anchors.margins: 6
                    text: groupTitle.subject
                    textFormat: TextEdit.PlainText
                    font: Typography.p1
                    color: DefaultStyle.main2_700
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignHCenter
                    verticalAlignment: TextEdit.AlignVCenter
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            groupTitle.toggleEditing()
                            event.accepted = true
                        }
                    }
                }
            }
            Item {
                objectName: "editToggle"
                visible: groupTitle.canEditSubject
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(18)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(18)
                Layout.alignment: Qt.AlignVCenter
                EffectImage {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    imageSource: groupTitle.isEditingSubject ? AppIcons.check : AppIcons.pencil
                    colorizationColor: groupTitle.isEditingSubject ? DefaultStyle.main1_500_main
                                                                   : DefaultStyle.main2_500_main
                }
                MouseArea {
                    objectName: "editToggleArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: groupTitle.toggleEditing()
                }
            }
        }
    }

    component QuickAction: LabelButton {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
        Layout.maximumWidth: Utils.getSizeWithScreenRatio(130)
        Layout.alignment: Qt.AlignTop
        text.Layout.fillWidth: true
        text.horizontalAlignment: Text.AlignHCenter
        text.wrapMode: Text.Wrap
        button.icon.width: Utils.getSizeWithScreenRatio(24)
        button.icon.height: Utils.getSizeWithScreenRatio(24)
    }
}
