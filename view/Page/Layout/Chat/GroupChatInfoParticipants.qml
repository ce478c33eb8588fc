pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The collapsible participants of a group conversation: avatar, name and admin badge per row, a menu per row, and
// the entry to the participant management. Changes go through the conversation; the new list comes back from it.
ColumnLayout {
    id: mainItem

    property var title
    property ChatGui chatGui
    readonly property var chatCore: chatGui ? chatGui.core : null
    readonly property bool isGroupEditable: chatCore !== null && chatCore.meAdmin && !chatCore.isReadOnly

    signal manageParticipantsRequested

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "participantsTitle"
            Layout.topMargin: Utils.getSizeWithScreenRatio(5)
            text: mainItem.title
            font: Typography.h4
            color: DefaultStyle.main2_600
        }
        Item {
            Layout.fillWidth: true
        }
        BigButton {
            id: expandButton
            objectName: "expandButton"
            style: ButtonStyle.noBackground
            checkable: true
            checked: true
            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
        }
    }

    Control.Control {
        objectName: "participantsBox"
        visible: expandButton.checked
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        Layout.topMargin: Utils.getSizeWithScreenRatio(9)
        bottomPadding: Utils.getSizeWithScreenRatio(15)
        background: Rectangle {
            anchors.fill: parent
            color: DefaultStyle.grey_100
            radius: Utils.getSizeWithScreenRatio(15)
        }
        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: participantsColumn
        readonly property ColumnLayout participantsColumn: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            Item {
                Layout.topMargin: Utils.getSizeWithScreenRatio(7)
            }
            Repeater {
                objectName: "participantRows"
                // A model, not the conversation's list property: the participant handles of a list made per read
                // belong to nobody, and the script engine could collect one under its row.
                model: ParticipantInfoProxy {
                    chat: mainItem.chatGui
                }
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    readonly property var participantCore: modelData ? modelData.core : null
                    readonly property string sipAddress: participantCore ? participantCore.sipAddress : ""
                    readonly property string displayName: participantCore ? participantCore.displayName : ""
                    readonly property bool isAdmin: participantCore !== null && participantCore.isAdmin
                    readonly property var contactObj: UtilsCpp.findFriendByAddress(sipAddress)
                    readonly property var contact: contactObj && contactObj.value ? contactObj.value : null
                    readonly property bool isAppFriend: contact !== null && contact.core.isAppFriend
                    objectName: "participantRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                    spacing: Utils.getSizeWithScreenRatio(10)

                    Avatar {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                        contact: row.contact
                        _address: row.sipAddress
                        displayNameVal: row.displayName
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(56)
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Utils.getSizeWithScreenRatio(2)
                            Text {
                                objectName: "participantName"
                                Layout.fillWidth: true
                                // Explicit, so that it follows the layout direction rather than the text's.
                                horizontalAlignment: Text.AlignLeft
                                text: row.displayName
                                font: Typography.p1
                                color: DefaultStyle.main2_700
                                maximumLineCount: 1
                            }
                            Text {
                                objectName: "adminBadge"
                                visible: row.isAdmin
                                text: qsTr("group_infos_participant_is_admin")
                                font: Typography.p3
                                color: DefaultStyle.main2_500_main
                            }
                        }
                    }
                    PopupButton {
                        id: detailOptions
                        objectName: "detailOptions"
                        popup.x: width
                        popup.contentItem: FocusScope {
                            implicitWidth: menuColumn.implicitWidth
                            implicitHeight: menuColumn.implicitHeight
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Left || event.key === Qt.Key_Escape) {
                                    detailOptions.close()
                                    event.accepted = true
                                }
                            }
                            ColumnLayout {
                                id: menuColumn
                                anchors.fill: parent
                                spacing: 0
                                MenuEntry {
                                    objectName: "contactEntry"
                                    text: row.isAppFriend ? qsTr("menu_see_existing_contact")
                                                          : qsTr("menu_add_address_to_contacts")
                                    icon.source: row.isAppFriend ? AppIcons.adressBook : AppIcons.plusCircle
                                    onClicked: {
                                        detailOptions.close()
                                        if (row.isAppFriend)
                                            Navigation.displayContactPage(row.sipAddress)
                                        else
                                            Navigation.displayCreateContactPage("", row.sipAddress)
                                    }
                                }
                                MenuEntry {
                                    objectName: "adminEntry"
                                    visible: mainItem.isGroupEditable
                                    text: row.isAdmin ? qsTr("group_infos_remove_admin_rights")
                                                      : qsTr("group_infos_give_admin_rights")
                                    icon.source: AppIcons.profile
                                    onClicked: {
                                        detailOptions.close()
                                        mainItem.chatCore.lToggleParticipantAdminStatus(row.sipAddress)
                                    }
                                }
                                MenuEntry {
                                    objectName: "copyEntry"
                                    text: qsTr("group_infos_copy_sip_address")
                                    icon.source: AppIcons.copy
                                    onClicked: {
                                        detailOptions.close()
                                        UtilsCpp.copyToClipboard(row.sipAddress)
                                    }
                                }
                                Rectangle {
                                    visible: mainItem.isGroupEditable
                                    Layout.fillWidth: true
                                    Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                                    Layout.preferredHeight: 1
                                    color: DefaultStyle.main2_200
                                }
                                MenuEntry {
                                    objectName: "removeEntry"
                                    visible: mainItem.isGroupEditable
                                    text: qsTr("group_infos_remove_participant")
                                    icon.source: AppIcons.trashCan
                                    style: ButtonStyle.hoveredBackgroundRed
                                    onClicked: {
                                        detailOptions.close()
                                        const address = row.sipAddress
                                        const chat = mainItem.chatCore
                                        Navigation.confirm(qsTr("group_infos_remove_participants_toast_title"),
                                                           qsTr("group_infos_remove_participants_toast_message"), "",
                                                           confirmed => {
                                                               if (confirmed && chat)
                                                                   chat.lRemoveParticipant(address)
                                                           }, mainItem)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            MediumButton {
                objectName: "manageParticipants"
                visible: mainItem.isGroupEditable
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
                style: ButtonStyle.secondary
                text: qsTr("group_infos_manage_participants_title")
                icon.source: AppIcons.plusCircle
                onClicked: mainItem.manageParticipantsRequested()
            }
        }
    }

    component MenuEntry: IconLabelButton {
        Layout.fillWidth: true
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
    }
}
