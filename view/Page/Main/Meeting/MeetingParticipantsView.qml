import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The participant picker a meeting view pushes on its stack: back, the count chosen and Apply over the contact
// search. Back pops it; Apply hands the choice on and the view that pushed it pops it.
FocusScope {
    id: pickerView
    objectName: "addParticipants"
    property int overridenWidth: 0
    property Control.StackView container
    property ConferenceInfoGui conferenceInfoGui
    readonly property alias picker: participantsPicker

    // Apply: the participants chosen, for the view below to take.
    signal applied(var selectedParticipants)

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: pickerView.overridenWidth > 0 ? pickerView.overridenWidth : pickerView.width
        spacing: Utils.getSizeWithScreenRatio(18)

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(4)
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(10)
                MeetingBackButton {
                    id: pickerBackButton
                    objectName: "pickerBackButton"
                    style: ButtonStyle.noBackgroundOrange
                    KeyNavigation.right: applyButton
                    KeyNavigation.down: participantsPicker
                    onClicked: pickerView.container.pop()
                }
                Quick.Text {
                    Layout.fillWidth: true
                    //: "Add participants"
                    text: qsTr("meeting_schedule_add_participants_title")
                    textFormat: Quick.Text.PlainText
                    color: DefaultStyle.main1_500_main
                    maximumLineCount: 1
                    elide: Quick.Text.ElideRight
                    font.pixelSize: Utils.getSizeWithScreenRatio(18)
                    font.weight: Typography.h4.weight
                    horizontalAlignment: Quick.Text.AlignLeft
                }
                SmallButton {
                    id: applyButton
                    objectName: "applyParticipantsButton"
                    enabled: participantsPicker.selectedParticipantsCount > 0
                    focus: enabled
                    style: ButtonStyle.main
                    //: "Apply"
                    text: qsTr("meeting_schedule_add_participants_apply")
                    KeyNavigation.left: pickerBackButton
                    KeyNavigation.down: participantsPicker
                    onClicked: pickerView.applied(participantsPicker.selectedParticipants)
                }
            }
            Quick.Text {
                objectName: "pickerCountLine"
                Layout.fillWidth: true
                Layout.leftMargin: pickerBackButton.width + Utils.getSizeWithScreenRatio(10)
                text: qsTr("group_call_participant_selected", "", participantsPicker.selectedParticipantsCount)
                    .arg(participantsPicker.selectedParticipantsCount)
                textFormat: Quick.Text.PlainText
                color: DefaultStyle.main2_500_main
                maximumLineCount: 1
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Utils.getSizeWithScreenRatio(300)
                horizontalAlignment: Quick.Text.AlignLeft
            }
        }
        AddParticipantsForm {
            id: participantsPicker
            objectName: "meetingParticipantsPicker"
            Layout.fillWidth: true
            Layout.fillHeight: true
            conferenceInfoGui: pickerView.conferenceInfoGui
            participantscSrollBarRightMargin: 0
        }
    }
}
