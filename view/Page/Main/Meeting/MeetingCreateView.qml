import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The creation of a meeting on the meeting page's list side: back (which undoes the changes), the title and
// Create over the meeting form, with the scheduler's progress in the loading popup and its outcome as a notice.
FocusScope {
    id: createView
    objectName: "createConf"
    // The meeting page, which checks the meeting and abandons its creation, and the stack this view is on.
    property var page: null
    property Control.StackView stack: null
    property ConferenceInfoGui conferenceInfoGui
    // Set by the loading popup's Cancel: later states of the abandoned creation show nothing.
    property bool abandoned: false
    readonly property alias form: createForm

    function showProgress() {
        //: "Creation in progress…"
        Navigation.showLoading(qsTr("meeting_schedule_creation_in_progress"), true,
                               () => createView.page.abandonCreation(createView))
    }

    function save() {
        const meeting = conferenceInfoGui.core
        if (!createView.page.validate(meeting))
            return
        meeting.save()
        showProgress()
    }

    Connections {
        target: createView.conferenceInfoGui ? createView.conferenceInfoGui.core : null
        function onConferenceSchedulerStateChanged() {
            if (createView.abandoned)
                return
            const state = createView.conferenceInfoGui.core.schedulerState
            createView.enabled = state !== VorlaneEnums.ConferenceSchedulerState.AllocationPending
            switch (state) {
            case VorlaneEnums.ConferenceSchedulerState.Ready:
                Navigation.closeLoading()
                createView.page.createdConference = createView.conferenceInfoGui
                createView.stack.pop()
                //: "New meeting" / "Meeting successfully created"
                UtilsCpp.showInformationPopup(qsTr("meeting_schedule_title"), qsTr("meeting_info_created_toast"),
                                              true)
                break
            case VorlaneEnums.ConferenceSchedulerState.AllocationPending:
            case VorlaneEnums.ConferenceSchedulerState.Updating:
                createView.showProgress()
                break
            case VorlaneEnums.ConferenceSchedulerState.Error:
                Navigation.closeLoading()
                //: "Failed to create meeting!"
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              qsTr("meeting_failed_to_schedule_toast"), false)
                break
            default:
                Navigation.closeLoading()
            }
        }
        function onSaveFailed() {
            Navigation.closeLoading()
        }
    }
    Connections {
        target: createView.page
        // The picker this view pushed is on top of it.
        enabled: !!createView.stack && !!createView.stack.currentItem
                 && createView.stack.currentItem.objectName === "addParticipants"
        function onAddParticipantsValidated(selectedParticipants) {
            createView.conferenceInfoGui.core.resetParticipants(selectedParticipants)
            createView.stack.pop()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(33)

        RowLayout {
            Layout.fillWidth: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(35)
            spacing: Utils.getSizeWithScreenRatio(5)
            MeetingBackButton {
                id: createBackButton
                objectName: "createBackButton"
                focus: true
                KeyNavigation.right: createButton
                KeyNavigation.down: createForm
                onClicked: {
                    createView.conferenceInfoGui.core.undo()
                    createView.stack.pop()
                }
            }
            Quick.Text {
                Layout.fillWidth: true
                //: "New meeting"
                text: qsTr("meeting_schedule_title")
                textFormat: Quick.Text.PlainText
                color: DefaultStyle.main2_700
                font: Typography.h3
                elide: Quick.Text.ElideRight
                horizontalAlignment: Quick.Text.AlignLeft
            }
            SmallButton {
                id: createButton
                objectName: "createButton"
                style: ButtonStyle.main
                //: "Create"
                text: qsTr("create")
                KeyNavigation.left: createBackButton
                KeyNavigation.down: createForm
                onClicked: createView.save()
            }
        }
        Control.ScrollView {
            id: createScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: createForm.height
            contentWidth: availableWidth
            Control.ScrollBar.vertical: ScrollBar {
                parent: createScroll
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                visible: createScroll.contentHeight > createScroll.height
            }
            MeetingForm {
                id: createForm
                objectName: "createMeetingForm"
                width: createScroll.availableWidth - Utils.getSizeWithScreenRatio(35)
                isCreation: true
                conferenceInfoGui: createView.conferenceInfoGui
                onAddParticipantsRequested: {
                    const picker = createView.stack.push(participantsPicker, {
                        "conferenceInfoGui": createView.conferenceInfoGui,
                        "container": createView.stack,
                        "overridenWidth": createView.stack.width
                    })
                    picker.applied.connect(selected => createView.page.addParticipantsValidated(selected))
                }
            }
        }
    }

    Component {
        id: participantsPicker
        MeetingParticipantsView {}
    }
}
