pragma ComponentBehavior: Bound

import QtQuick
import UtilsCpp
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The open group's name and members. The name follows the service's details unless the user is editing it; the
// members are the eligible teammates, checked while kept. A group holding members that cannot be managed here
// (neither the user nor an eligible teammate) cannot be saved, so nobody is dropped behind the user's back.
TolvarMessagingDialog {
    id: dialog

    // The members to keep, as strings; preset by the host before opening.
    property var selected: []
    // Renewed by the host, so that the presence lines move with the page's.
    property double clockTime: UtilsCpp.nowMsecs()
    // The eligible teammates while the dialog shows; read again only when the service's directory changes.
    readonly property var people: visible ? Array.from(Tolvar.users).filter(user => TolvarTeam.eligible(user)) : []
    // The service's group details, each field of its type.
    readonly property var detailValues: details.values
    readonly property string detailsName: detailValues.name
    readonly property bool canRename: detailValues.canRename
    readonly property var unmanaged: Array.from(selected).filter(
                                         id => id !== Tolvar.currentUserId
                                               && !people.some(user => String(user.id) === id))
    readonly property int teammates: Array.from(selected).filter(id => id !== Tolvar.currentUserId).length

    function showDetailsName() {
        nameField.text = detailsName
        nameField.edited = false
    }

    objectName: "tolvarMembersDialog"
    title: "Group details"
    maximumWidth: 500
    maximumHeight: 640

    onAboutToShow: showDetailsName()
    // A user's edit stays while the field holds the focus.
    onDetailsNameChanged: {
        if (!(nameField.activeFocus && nameField.edited))
            showDetailsName()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Basic.TextField {
                id: nameField

                property bool edited: false

                objectName: "tolvarGroupName"
                Layout.fillWidth: true
                placeholderText: "Group name"
                Accessible.name: placeholderText
                maximumLength: 120
                selectByMouse: true
                enabled: dialog.canRename && !Tolvar.messageActionBusy
                onTextEdited: edited = true
            }
            TolvarActionButton {
                objectName: "tolvarRenameGroup"
                text: "Rename"
                enabled: dialog.canRename && nameField.text.trim().length > 0 && !Tolvar.messageActionBusy
                onClicked: Tolvar.renameGroup(nameField.text)
            }
        }
        Basic.Label {
            Layout.fillWidth: true
            text: "Members"
            color: BusinessPalette.navy_804
            horizontalAlignment: Text.AlignLeft
            font.weight: Font.DemiBold
        }
        ListView {
            id: members
            objectName: "tolvarMembersList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            clip: true
            spacing: 4
            model: dialog.people
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            delegate: TolvarTeamMember {
                id: person

                required property var modelData
                readonly property string memberId: String(modelData.id)

                objectName: "tolvarMembersRow-" + memberId
                width: members.width
                height: 72
                member: modelData
                selecting: true
                messagingConnected: Tolvar.connected
                clockTime: dialog.clockTime
                checked: dialog.selected.indexOf(memberId) >= 0
                onClicked: {
                    dialog.selected = TolvarChatTools.toggle(dialog.selected, memberId)
                    // The click toggled the row itself: follow the selection again.
                    checked = Qt.binding(() => dialog.selected.indexOf(person.memberId) >= 0)
                }
            }
        }
        Basic.Label {
            objectName: "tolvarMembersNotice"
            Layout.fillWidth: true
            visible: dialog.unmanaged.length > 0
            text: "This group has members who can’t be changed here, so its members can’t be saved from this dialog."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.red_598
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item {
                Layout.fillWidth: true
            }
            TolvarActionButton {
                objectName: "tolvarMembersCancel"
                primary: false
                text: "Cancel"
                enabled: !Tolvar.messageActionBusy
                onClicked: dialog.close()
            }
            TolvarActionButton {
                objectName: "tolvarSaveMembers"
                text: Tolvar.messageActionBusy ? "Saving…" : "Save members"
                enabled: Tolvar.connected && !Tolvar.messageActionBusy && dialog.teammates >= 2
                         && dialog.unmanaged.length === 0
                onClicked: Tolvar.updateGroupMembers(dialog.selected)
            }
        }
    }

    TypedRowModel {
        id: details
        entry: Tolvar.groupDetails
        fields: ({name: "", canRename: false})
    }
}
