import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The form that names a new group and picks its participants: a header with a return and a create button, the
// required subject and the participant picker. It only reports; its owner checks the subject and acts.
FocusScope {
    id: mainItem

    property alias addParticipantsLayout: addParticipantsLayout
    property alias groupNameItem: groupNameItem
    property alias groupName: groupName
    property string formTitle
    property string createGroupButtonText
    property int selectedParticipantsCount: 0

    readonly property alias backGroupCallButton: backGroupCallButton
    readonly property alias groupCallButton: groupCallButton

    signal returnRequested
    signal groupCreationRequested

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(10)

            Button {
                id: backGroupCallButton
                objectName: "backGroupCallButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                style: ButtonStyle.noBackgroundOrange
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Return"
                Accessible.name: qsTr("return_accessible_name")
                KeyNavigation.down: groupName
                KeyNavigation.left: groupCallButton
                KeyNavigation.right: groupCallButton
                onClicked: mainItem.returnRequested()
            }
            Text {
                objectName: "formTitle"
                Layout.fillWidth: true
                text: mainItem.formTitle
                color: DefaultStyle.main1_500_main
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: Utils.getSizeWithScreenRatio(18)
                font.weight: Typography.h4.weight
            }
            SmallButton {
                id: groupCallButton
                objectName: "groupCallButton"
                Layout.rightMargin: Utils.getSizeWithScreenRatio(21)
                style: ButtonStyle.main
                text: mainItem.createGroupButtonText
                enabled: mainItem.selectedParticipantsCount !== 0
                KeyNavigation.down: addParticipantsLayout
                KeyNavigation.left: backGroupCallButton
                KeyNavigation.right: backGroupCallButton
                onClicked: mainItem.groupCreationRequested()
            }
        }

        FormItemLayout {
            id: groupNameItem
            objectName: "groupNameItem"
            Layout.fillWidth: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
            Layout.topMargin: Utils.getSizeWithScreenRatio(18)
            //: "Group name"
            label: qsTr("group_start_dialog_subject_hint")
            //: "Required"
            labelIndication: qsTr("required")
            enableErrorText: true
            mandatory: false
            contentItem: TextField {
                id: groupName
                objectName: "groupName"
                width: groupNameItem.width
                height: Utils.getSizeWithScreenRatio(49)
                focus: true
                isError: groupNameItem.errorMessage.length > 0
                //: "Group name"
                Accessible.name: qsTr("group_start_dialog_subject_hint")
                KeyNavigation.down: addParticipantsLayout
            }
        }

        AddParticipantsForm {
            id: addParticipantsLayout
            objectName: "addParticipantsLayout"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(15)
            focus: true
            onSelectedParticipantsCountChanged: mainItem.selectedParticipantsCount = selectedParticipantsCount
        }
    }
}
