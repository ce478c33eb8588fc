import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The participants of a call's conference, this user last. An administrator sees on every other row a switch for
// the administrator role and a remove button, and below the rows a button to add participants.
ListView {
    id: mainItem

    property CallGui call: null
    // The local participant: the conference's until its own row is made, that row's afterwards. The var keeps the
    // conference's handle alive for the script engine.
    property var conferenceMe: call && call.core.conference ? call.core.conference.core.me : null
    property ParticipantGui me: conferenceMe ? conferenceMe : null
    readonly property bool isMeAdmin: !!me && me.core.isAdmin
    property bool displayNameCapitalization: true

    // What the rows read of the list.
    readonly property alias participants: participantModel
    readonly property real scrollBarWidth: scrollbar.width

    signal addParticipantRequested

    visible: contentHeight > 0
    clip: true
    rightMargin: Utils.getSizeWithScreenRatio(5)
    spacing: Utils.getSizeWithScreenRatio(8)
    currentIndex: -1

    model: ParticipantProxy {
        id: participantModel
        currentCall: mainItem.call
    }

    Control.ScrollBar.vertical: ScrollBar {
        id: scrollbar
        objectName: "participantScrollBar"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        visible: mainItem.contentHeight > mainItem.height
    }

    // The rows and the footer are made in contexts of their own: they reach the list through their attached view.
    delegate: Item {
        id: row
        readonly property ParticipantListView list: ListView.view as ParticipantListView
        required property var model
        readonly property var modelData: model["$modelData"]
        required property int index
        readonly property var participantCore: modelData.core
        objectName: "participantRow" + index
        width: row.list.width
        height: Utils.getSizeWithScreenRatio(56)

        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: row.list.scrollBarWidth + Utils.getSizeWithScreenRatio(5)
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                id: avatar
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: row.participantCore.sipAddress
                secured: avatar.friendSecurityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
                shadowEnabled: false
            }
            Text {
                objectName: "participantName"
                Layout.fillWidth: true
                // Set, so that it mirrors beside the avatar in right-to-left.
                horizontalAlignment: Text.AlignLeft
                text: row.list.displayNameCapitalization ? UtilsCpp.capitalizeWords(row.participantCore.displayName)
                                                         : row.participantCore.displayName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
            Item {
                Layout.fillWidth: true
            }
            RowLayout {
                id: adminGroup
                readonly property bool isMe: row.participantCore.isMe
                // Shown and usable only for an administrator, on the other participants' rows.
                readonly property bool canManage: row.list.isMeAdmin && !isMe
                Layout.alignment: Qt.AlignRight
                spacing: Utils.getSizeWithScreenRatio(26)
                onIsMeChanged: {
                    if (isMe)
                        row.list.me = row.modelData
                }
                Component.onCompleted: {
                    if (isMe)
                        row.list.me = row.modelData
                }
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Text {
                        objectName: "adminLabel"
                        visible: row.list.isMeAdmin || row.participantCore.isAdmin
                        //: "Admin"
                        text: qsTr("meeting_participant_is_admin_label")
                        color: DefaultStyle.main2_400
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: Utils.getSizeWithScreenRatio(300)
                        horizontalAlignment: Text.AlignRight
                    }
                    Switch {
                        id: adminSwitch
                        objectName: "adminSwitch"
                        opacity: adminGroup.canManage ? 1 : 0
                        enabled: adminGroup.canManage
                        // The row's start position; a rebuild after a change shows what the conference reports.
                        Component.onCompleted: checked = row.participantCore.isAdmin
                        onToggled: row.list.participants.setParticipantAdminStatus(row.participantCore, checked)
                    }
                }
                SmallButton {
                    objectName: "removeButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    topInset: Utils.getSizeWithScreenRatio(3)
                    bottomInset: Utils.getSizeWithScreenRatio(3)
                    leftInset: Utils.getSizeWithScreenRatio(3)
                    rightInset: Utils.getSizeWithScreenRatio(3)
                    opacity: adminGroup.canManage ? 1 : 0
                    enabled: adminGroup.canManage
                    style: ButtonStyle.hoveredBackground
                    color: DefaultStyle.main2_100
                    icon.source: AppIcons.closeX
                    //: "Remove %1"
                    Accessible.name: qsTr("meeting_participant_remove_accessible_name").arg(row.participantCore.displayName)
                    onClicked: row.list.participants.removeParticipant(row.participantCore)
                }
            }
        }
    }

    footer: Item {
        id: footerItem
        readonly property ParticipantListView list: ListView.view as ParticipantListView
        objectName: "participantListFooter"
        width: list ? list.width : 0
        height: list && list.isMeAdmin ? addButton.implicitHeight + Utils.getSizeWithScreenRatio(16) : 0
        visible: !!list && list.isMeAdmin
        MediumButton {
            id: addButton
            objectName: "addParticipantsButton"
            anchors.centerIn: parent
            style: ButtonStyle.tertiary
            icon.source: AppIcons.plusCircle
            //: "Add participants"
            text: qsTr("meeting_add_participants_title")
            onClicked: footerItem.list.addParticipantRequested()
        }
    }
}
