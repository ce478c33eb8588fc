pragma ComponentBehavior: Bound

import QtQuick
import UtilsCpp
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// Creates a group conversation from at least two eligible teammates, chosen in order. While the service creates
// the group nothing closes the dialog and the choice cannot change; the host closes it on `groupCreated`.
Basic.Dialog {
    id: dialog

    // The ids chosen, as strings, in the order they were chosen.
    property var selected: []
    // Renewed by the host, so that the presence lines move with the page's.
    property double clockTime: UtilsCpp.nowMsecs()
    // The directory while the dialog shows; read again only when the service's list changes.
    readonly property var directory: visible ? Array.from(Tolvar.users) : []
    readonly property var filteredPeople: {
        const query = search.text.trim().toLowerCase()
        return directory.filter(
                    user => TolvarTeam.eligible(user) && TolvarTeam.name(user).toLowerCase().indexOf(query) >= 0)
    }

    // Drops the chosen teammates who left the directory or may no longer join groups; never during a creation.
    function pruneSelection() {
        if (Tolvar.creatingGroup || selected.length === 0)
            return
        const directory = Array.from(Tolvar.users)
        const kept = Array.from(selected).filter(
                       id => directory.some(user => String(user.id) === id && TolvarTeam.eligible(user)))
        if (kept.length !== selected.length)
            selected = kept
    }

    function toggle(id) {
        selected = TolvarChatTools.toggle(selected, id)
        Tolvar.clearGroupError()
    }

    objectName: "tolvarGroupDialog"
    modal: true
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 540) : 540
    height: parent ? Math.min(implicitContentHeight + 48, parent.height - 32) : implicitContentHeight + 48
    padding: 24
    closePolicy: Tolvar.creatingGroup ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape

    onAboutToShow: {
        selected = []
        search.text = ""
        Tolvar.clearGroupError()
    }
    onOpened: search.forceActiveFocus()

    T.Overlay.modal: Rectangle {
        color: BusinessPalette.navy_855_a50
    }
    background: Rectangle {
        color: "white"
        radius: 18
        border.color: BusinessPalette.slate_141
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 42
                Layout.preferredHeight: 42
                Layout.alignment: Qt.AlignTop
                radius: 12
                color: BusinessPalette.slate_41

                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize.width: 24
                    sourceSize.height: 24
                    source: "image://internal/users-three.svg?color=%234053C8"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Basic.Label {
                    Layout.fillWidth: true
                    text: "New group conversation"
                    wrapMode: Text.Wrap
                    color: BusinessPalette.navy_804
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 21
                    font.weight: Font.DemiBold
                }
                Basic.Label {
                    Layout.fillWidth: true
                    text: "Bring your teammates together."
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: BusinessPalette.slate_561
                    font.pixelSize: 13
                }
            }
        }
        Basic.TextField {
            id: search
            objectName: "tolvarGroupSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            padding: 13
            font.pixelSize: 14
            color: BusinessPalette.navy_804
            placeholderText: "Search teammates"
            placeholderTextColor: BusinessPalette.slate_527
            Accessible.name: placeholderText
            selectByMouse: true
            enabled: !Tolvar.creatingGroup
            background: Rectangle {
                color: BusinessPalette.slate_24
                radius: 9
                border.width: search.activeFocus ? 2 : 1
                border.color: search.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_135
            }
        }
        Basic.Label {
            objectName: "tolvarGroupGuidance"
            Layout.fillWidth: true
            text: dialog.directory.length < 2
                  ? "A group needs at least two teammates. You can start a direct chat from the team list."
                  : dialog.selected.length > 0
                    ? dialog.selected.length + " selected · " + (dialog.selected.length + 1) + " members including you"
                    : "Choose at least two teammates. You’re included automatically."
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.slate_561
            font.pixelSize: 13
        }
        ListView {
            id: people
            objectName: "tolvarGroupPeople"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.max(90, Math.min(300, count * 84 - 8))
            clip: true
            spacing: 8
            model: dialog.filteredPeople
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            delegate: TolvarTeamMember {
                id: person

                required property var modelData
                readonly property string memberId: String(modelData.id)

                objectName: "tolvarGroupMember-" + memberId
                width: people.width
                height: 76
                member: modelData
                selecting: true
                messagingConnected: Tolvar.connected
                clockTime: dialog.clockTime
                enabled: !Tolvar.creatingGroup && TolvarTeam.eligible(modelData)
                checked: dialog.selected.indexOf(memberId) >= 0
                onClicked: {
                    dialog.toggle(memberId)
                    // The click toggled the row itself: follow the selection again.
                    checked = Qt.binding(() => dialog.selected.indexOf(person.memberId) >= 0)
                }
            }

            Basic.Label {
                anchors.centerIn: parent
                width: parent.width - 32
                visible: people.count === 0
                text: dialog.directory.length > 0 ? "No teammates match your search." : "No teammates are available yet."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_561
                font.pixelSize: 14
            }
        }
        Basic.Label {
            objectName: "tolvarGroupError"
            Layout.fillWidth: true
            visible: Tolvar.groupError.length > 0 || !Tolvar.connected
            text: Tolvar.groupError.length > 0 ? Tolvar.groupError
                                               : "Messaging disconnected. Your selection is kept while we reconnect."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.red_598
            font.pixelSize: 13
            padding: 12
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            background: Rectangle {
                color: BusinessPalette.red_27
                radius: 9
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: BusinessPalette.slate_82
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            TolvarActionButton {
                objectName: "tolvarGroupCancel"
                primary: false
                text: "Cancel"
                enabled: !Tolvar.creatingGroup
                onClicked: dialog.close()
            }
            Item {
                Layout.fillWidth: true
            }
            TolvarActionButton {
                objectName: "tolvarGroupCreate"
                text: Tolvar.creatingGroup ? "Creating…" : "Create group"
                enabled: Tolvar.connected && !Tolvar.creatingGroup && dialog.selected.length >= 2
                onClicked: Tolvar.createGroup(dialog.selected)
            }
        }
    }
}
