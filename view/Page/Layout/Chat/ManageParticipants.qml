import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// An admin edits a group's participants: the picker starts on the current ones, Apply hands the whole selection to
// the conversation, a waiting popup covers the room's work, and the page is done once the list has changed.
Rectangle {
    id: mainItem

    property ChatGui chatGui
    readonly property var chatCore: chatGui ? chatGui.core : null
    // The list changed since the page opened: a late success report opens no popup any more.
    property bool isDone: false

    signal done

    color: DefaultStyle.grey_0

    Connections {
        target: mainItem.chatCore
        enabled: mainItem.chatCore !== null
        function onParticipantAddressesChanged(success) {
            if (!success)
                Navigation.showInformation(qsTr("info_popup_error_title"),
                                           qsTr("info_popup_manage_participant_error_message"), false, mainItem)
            else if (!mainItem.isDone)
                Navigation.showLoading(qsTr("manage_participant_waiting_popup"), false, undefined, mainItem)
        }
        function onParticipantsChanged() {
            Navigation.closeLoading(mainItem)
            mainItem.isDone = true
            mainItem.done()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Utils.getSizeWithScreenRatio(17)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
        anchors.topMargin: Utils.getSizeWithScreenRatio(17)
        spacing: Utils.getSizeWithScreenRatio(5)

        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(5)
            BigButton {
                objectName: "manageParticipantsBackButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                onClicked: mainItem.done()
            }
            Text {
                objectName: "manageParticipantsTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: qsTr("group_infos_manage_participants")
                font: Typography.h4
                color: DefaultStyle.main2_600
                maximumLineCount: 1
            }
            MediumButton {
                objectName: "manageParticipantsApplyButton"
                text: qsTr("apply_button_text")
                onClicked: mainItem.chatCore.lSetParticipantsAddresses(manageParticipantsLayout.selectedParticipants)
            }
        }

        AddParticipantsForm {
            id: manageParticipantsLayout
            objectName: "manageParticipantsLayout"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(9)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(17)
            Layout.alignment: Qt.AlignVCenter
            focus: true
            selectedParticipants: mainItem.chatCore ? mainItem.chatCore.participantsAddresses : []
            // Shown again: back to the conversation's list, unapplied edits dropped.
            onVisibleChanged: {
                if (visible && mainItem.chatCore)
                    selectedParticipants = mainItem.chatCore.participantsAddresses
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
