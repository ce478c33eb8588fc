pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The meetings: on the left a stack of the list, the creation view and its participant picker; on the right the
// details of the selected meeting, the edit view and its picker. One dialog asks to cancel and delete, or delete.
AbstractMainPage {
    id: mainItem

    property ConferenceInfoGui selectedConference: null
    property bool listHasNoItem: false
    readonly property alias leftPanelStackView: leftPanelStackView
    readonly property alias cancelAndDeleteConfDialog: cancelAndDeleteConfDialog
    readonly property Item listView: leftPanelStackView.depth > 0 ? leftPanelStackView.get(0) : null
    // The list's new-meeting button, where the page's focus goes.
    property Item listNewButton: null
    // A meeting just created, selected in the list once the list holds it.
    property ConferenceInfoGui createdConference: null
    // The list view's search text and loading state, which the default pane follows.
    property string searchText
    property bool listLoading: false

    signal returnRequested()
    signal addParticipantsValidated(var selectedParticipants)

    function forceActiveFocus(reason) {
        const current = leftPanelStackView.currentItem
        if (current && current === listView && listNewButton)
            listNewButton.forceActiveFocus(reason)
    }

    function createPreFilledMeeting(subject, addresses) {
        const meeting = meetingComponent.createObject(mainItem) as ConferenceInfoGui
        selectedConference = meeting
        meeting.core.resetParticipants(addresses)
        meeting.core.subject = subject
        const view = leftPanelStackView.push(createConf, { "conferenceInfoGui": meeting })
        view.forceActiveFocus()
    }

    function editConference(confInfoGui) {
        if (!confInfoGui) {
            const meeting = meetingComponent.createObject(mainItem) as ConferenceInfoGui
            selectedConference = meeting
            const view = leftPanelStackView.push(createConf, { "conferenceInfoGui": meeting })
            view.forceActiveFocus()
        } else {
            selectedConference = confInfoGui
            const view = rightPanelStackView.push(editConf, { "conferenceInfoGui": confInfoGui })
            view.forceActiveFocus()
        }
    }

    // Failure notices of the creation and edit views; false when the meeting cannot be saved.
    function validate(meeting) {
        //: "Error"
        const title = qsTr("information_popup_error_title")
        if (meeting.subject.length === 0 || meeting.participantCount === 0) {
            //: "Please fill the title and select at least one participant"
            UtilsCpp.showInformationPopup(title, qsTr("meeting_schedule_mandatory_field_not_filled_toast"), false)
            return false
        }
        if (meeting.duration <= 0) {
            //: "The end of the conference must be more recent than its beginning"
            UtilsCpp.showInformationPopup(title, qsTr("meeting_schedule_duration_error_toast"), false)
            return false
        }
        return true
    }

    // The loading popup's Cancel during a creation: the creation is abandoned whatever its state (cancelled at once
    // when the meeting has stored data, else as soon as it has) and the creation view closes without a notice.
    function abandonCreation(createView) {
        const meeting = createView.conferenceInfoGui.core
        createView.abandoned = true
        if (meeting.haveModel) {
            meeting.lCancelCreation()
        } else {
            const cancelOnSave = function () {
                meeting.dataSaved.disconnect(cancelOnSave)
                meeting.lCancelCreation()
            }
            meeting.dataSaved.connect(cancelOnSave)
        }
        Navigation.closeLoading()
        if (leftPanelStackView.currentItem === createView)
            leftPanelStackView.pop()
    }

    function updateNoItem(list) {
        listHasNoItem = list.count === 0 || (list.count === 1 && !list.haveCurrentDate)
    }

    noItemButtonText: qsTr("meetings_add")
    //: "No meeting"
    emptyListText: qsTr("meetings_list_empty")
    newItemIconSource: AppIcons.plusCircle
    rightPanelColor: selectedConference ? DefaultStyle.grey_0 : DefaultStyle.grey_100
    showDefaultItem: !!leftPanelStackView.currentItem && leftPanelStackView.currentItem.objectName === "listLayout"
                     && listHasNoItem && searchText.length === 0 && !listLoading
    rightPanelStackTopMargin: Utils.getSizeWithScreenRatio(45)
    rightPanelStackBottomMargin: Utils.getSizeWithScreenRatio(30)
    rightPanelStackView.width: Utils.getSizeWithScreenRatio(393)

    onNoItemButtonPressed: editConference()
    onSelectedConferenceChanged: {
        rightPanelStackView.clear()
        const current = leftPanelStackView.currentItem
        if (current && current.objectName === "createConf")
            return
        if (selectedConference && selectedConference.core && selectedConference.core.haveModel)
            rightPanelStackView.push(meetingDetail, {}, Control.StackView.Immediate)
    }
    onVisibleChanged: {
        if (!visible) {
            leftPanelStackView.clear()
            leftPanelStackView.push(listLayout, {}, Control.StackView.Immediate)
        }
    }

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }

    Dialog {
        id: cancelAndDeleteConfDialog
        objectName: "cancelAndDeleteConfDialog"
        property ConferenceInfoGui confInfoToDelete: null
        property bool cancel: false
        signal cancelRequested()

        //: "Would you like to cancel and delete this meeting?" / "Would you like to delete this meeting?"
        text: cancel ? qsTr("meeting_schedule_cancel_dialog_message") : qsTr("meeting_schedule_delete_dialog_message")
        onCancelRequested: {
            if (confInfoToDelete)
                confInfoToDelete.core.lCancelConferenceInfo()
        }
        onAccepted: {
            if (confInfoToDelete)
                confInfoToDelete.core.lDeleteConferenceInfo()
        }
        buttons: [
            BigButton {
                objectName: "cancelAndDeleteButton"
                visible: cancelAndDeleteConfDialog.cancel
                style: ButtonStyle.main
                //: "Cancel and delete"
                text: qsTr("meeting_schedule_cancel_and_delete_action")
                onClicked: {
                    cancelAndDeleteConfDialog.cancelRequested()
                    cancelAndDeleteConfDialog.accepted()
                    cancelAndDeleteConfDialog.close()
                }
            },
            BigButton {
                objectName: "deleteOnlyButton"
                style: ButtonStyle.main
                //: "Delete only" / "Delete"
                text: cancelAndDeleteConfDialog.cancel ? qsTr("meeting_schedule_delete_only_action")
                                                       : qsTr("meeting_schedule_delete_action")
                onClicked: {
                    cancelAndDeleteConfDialog.accepted()
                    cancelAndDeleteConfDialog.close()
                }
            },
            BigButton {
                objectName: "dialogBackButton"
                style: ButtonStyle.secondary
                //: "Back"
                text: qsTr("back_action")
                onClicked: {
                    cancelAndDeleteConfDialog.rejected()
                    cancelAndDeleteConfDialog.close()
                }
            }
        ]
    }

    leftPanelContent: Control.StackView {
        id: leftPanelStackView
        objectName: "leftPanelStackView"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        clip: true
        initialItem: listLayout
    }

    Component {
        id: listLayout

        FocusScope {
            id: listView
            objectName: "listLayout"
            readonly property alias newConfButton: newConfButton
            Component.onCompleted: mainItem.listNewButton = newConfButton
            readonly property alias conferenceList: conferenceList
            readonly property alias searchBar: searchBar

            // Selects the meeting just created once the list has it.
            function selectCreated() {
                if (!mainItem.createdConference || conferenceList.loading)
                    return
                const row = conferenceList.model.loadUntil(mainItem.createdConference)
                if (row < 0)
                    return
                // Also what the list restores after a reset still under way.
                conferenceList.confToBeSelected = mainItem.createdConference
                mainItem.createdConference = null
                conferenceList.currentIndex = row
            }

            enabled: !(mainItem.rightPanelStackView.currentItem
                       && mainItem.rightPanelStackView.currentItem.objectName === "editConf")
            Control.StackView.onActivated: {
                mainItem.selectedConference = conferenceList.selectedConference
                selectCreated()
            }
            Control.StackView.onDeactivated: mainItem.selectedConference = null

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    spacing: Utils.getSizeWithScreenRatio(16)
                    Quick.Text {
                        objectName: "meetingPageTitle"
                        Layout.fillWidth: true
                        //: "Meetings"
                        text: qsTr("meetings_list_title")
                        textFormat: Quick.Text.PlainText
                        maximumLineCount: 1
                        elide: Quick.Text.ElideRight
                        color: DefaultStyle.main2_700
                        font: Typography.h2
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                    Button {
                        id: newConfButton
                        objectName: "newConfButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                        padding: 0
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.plusCircle
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        //: "New meeting"
                        Accessible.name: qsTr("new_meeting_acccessibility_label")
                        KeyNavigation.down: todayButton
                        onClicked: mainItem.editConference()
                    }
                }
                RowLayout {
                    objectName: "meetingSearchRow"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
                    spacing: Utils.getSizeWithScreenRatio(11)
                    visible: conferenceList.count !== 0 || searchBar.text.length > 0
                    Button {
                        id: todayButton
                        objectName: "scrollToTodayButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                        Layout.preferredHeight: parent.visible ? Utils.getSizeWithScreenRatio(32) : 0
                        padding: 0
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.calendar
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        Accessible.name: qsTr("meetings_list_title")
                        onClicked: conferenceList.scrollToCurrentDate()
                    }
                    SearchBar {
                        id: searchBar
                        objectName: "meetingSearchBar"
                        Layout.fillWidth: true
                        //: "Find meeting"
                        placeholderText: qsTr("meetings_search_hint")
                        KeyNavigation.up: todayButton
                        KeyNavigation.down: conferenceList
                        onTextChanged: mainItem.searchText = text
                    }
                }
                Quick.Text {
                    objectName: "meetingEmptyText"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                    visible: conferenceList.count === 0 && !conferenceList.loading
                    horizontalAlignment: Quick.Text.AlignHCenter
                    verticalAlignment: Quick.Text.AlignTop
                    //: "No result…" / "No meeting"
                    text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found") : qsTr("meetings_empty_list")
                    textFormat: Quick.Text.PlainText
                    wrapMode: Quick.Text.Wrap
                    font: Typography.h4
                    color: DefaultStyle.main2_700
                }
                MeetingListView {
                    id: conferenceList
                    objectName: "conferenceList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(38) - Utils.getSizeWithScreenRatio(24)
                    visible: count > 0 || loading
                    focus: true
                    searchBarText: searchBar.text
                    onCountChanged: {
                        mainItem.updateNoItem(conferenceList)
                        listView.selectCreated()
                    }
                    onHaveCurrentDateChanged: mainItem.updateNoItem(conferenceList)
                    onLoadingChanged: {
                        mainItem.listLoading = loading
                        // After the list's own restore of its selection.
                        if (!loading)
                            Utils.callLater(listView, listView.selectCreated)
                    }
                    onSelectedConferenceChanged: {
                        if (listView.Control.StackView.status === Control.StackView.Active)
                            mainItem.selectedConference = conferenceList.selectedConference
                    }
                    onMeetingDeletionRequested: (confInfo, canCancel) => {
                        cancelAndDeleteConfDialog.confInfoToDelete = confInfo
                        cancelAndDeleteConfDialog.cancel = canCancel
                        cancelAndDeleteConfDialog.open()
                    }
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Escape) {
                            searchBar.forceActiveFocus()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Right && mainItem.rightPanelStackView.currentItem) {
                            mainItem.rightPanelStackView.currentItem.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                    Component.onCompleted: mainItem.updateNoItem(conferenceList)
                }
            }
        }
    }

    Component {
        id: createConf
        MeetingCreateView {
            page: mainItem
            stack: leftPanelStackView
        }
    }

    Component {
        id: editConf

        FocusScope {
            id: editView
            objectName: "editConf"
            property ConferenceInfoGui conferenceInfoGui
            readonly property alias titleField: editTitle
            readonly property alias form: editForm

            function save() {
                const meeting = conferenceInfoGui.core
                if (mainItem.validate(meeting))
                    meeting.save()
            }

            width: Utils.getSizeWithScreenRatio(393)
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

            Connections {
                target: editView.conferenceInfoGui ? editView.conferenceInfoGui.core : null
                function onConferenceSchedulerStateChanged() {
                    const meeting = editView.conferenceInfoGui.core
                    const state = meeting.schedulerState
                    editView.enabled = state !== VorlaneEnums.ConferenceSchedulerState.AllocationPending
                    switch (state) {
                    case VorlaneEnums.ConferenceSchedulerState.Ready:
                        Navigation.closeLoading()
                        mainItem.rightPanelStackView.pop()
                        //: "Saved" / "Meeting updated"
                        UtilsCpp.showInformationPopup(qsTr("saved"), qsTr("meeting_info_updated_toast"), true)
                        break
                    case VorlaneEnums.ConferenceSchedulerState.AllocationPending:
                    case VorlaneEnums.ConferenceSchedulerState.Updating:
                        // Cancel closes the popup: the update already sent goes on and reports its outcome.
                        //: "Meeting update in progress…"
                        Navigation.showLoading(qsTr("meeting_schedule_edit_in_progress"), true,
                                               () => Navigation.closeLoading())
                        break
                    case VorlaneEnums.ConferenceSchedulerState.Error:
                        //: "Failed to update meeting !"
                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                      qsTr("meeting_failed_to_edit_toast"), false)
                        Navigation.closeLoading()
                        break
                    default:
                        break
                    }
                }
                function onSaveFailed() {
                    Navigation.closeLoading()
                }
            }
            Connections {
                target: mainItem
                enabled: !!mainItem.rightPanelStackView.currentItem
                         && mainItem.rightPanelStackView.currentItem.objectName === "addParticipants"
                function onAddParticipantsValidated(selectedParticipants) {
                    editView.conferenceInfoGui.core.resetParticipants(selectedParticipants)
                    mainItem.rightPanelStackView.pop()
                }
            }

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                spacing: 0

                Section {
                    Layout.fillWidth: true
                    content: RowLayout {
                        Layout.fillWidth: true
                        spacing: Utils.getSizeWithScreenRatio(16)
                        MeetingBackButton {
                            id: editBackButton
                            objectName: "editBackButton"
                            KeyNavigation.left: editSaveButton
                            KeyNavigation.right: editTitle
                            KeyNavigation.down: editForm
                            onClicked: {
                                editView.conferenceInfoGui.core.undo()
                                mainItem.rightPanelStackView.pop()
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                imageSource: AppIcons.videoconference
                                colorizationColor: DefaultStyle.main2_600
                            }
                            Quick.TextInput {
                                id: editTitle
                                objectName: "editTitleField"
                                property bool settingText: false
                                Layout.fillWidth: true
                                color: DefaultStyle.main2_600
                                clip: true
                                font.pixelSize: Utils.getSizeWithScreenRatio(20)
                                font.weight: Typography.h4.weight
                                KeyNavigation.left: editBackButton
                                KeyNavigation.right: editSaveButton
                                KeyNavigation.down: editForm
                                Accessible.role: Accessible.EditableText
                                Component.onCompleted: {
                                    settingText = true
                                    text = editView.conferenceInfoGui.core.subject
                                    settingText = false
                                }
                                onActiveFocusChanged: {
                                    if (activeFocus)
                                        selectAll()
                                }
                                onTextChanged: {
                                    if (!settingText)
                                        editView.conferenceInfoGui.core.subject = text
                                }
                            }
                        }
                        SmallButton {
                            id: editSaveButton
                            objectName: "editSaveButton"
                            focus: true
                            style: ButtonStyle.main
                            //: "Save"
                            text: qsTr("save")
                            KeyNavigation.left: editTitle
                            KeyNavigation.right: editBackButton
                            KeyNavigation.down: editForm
                            onClicked: editView.save()
                        }
                    }
                }
                MeetingForm {
                    id: editForm
                    objectName: "editMeetingForm"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    isCreation: false
                    conferenceInfoGui: editView.conferenceInfoGui
                    onAddParticipantsRequested: mainItem.rightPanelStackView.push(addParticipants, {
                        "conferenceInfoGui": editView.conferenceInfoGui,
                        "container": mainItem.rightPanelStackView,
                        "overridenWidth": Utils.getSizeWithScreenRatio(393)
                    })
                }
            }
        }
    }

    Component {
        id: addParticipants
        MeetingParticipantsView {
            onApplied: selectedParticipants => mainItem.addParticipantsValidated(selectedParticipants)
        }
    }

    Component {
        id: meetingDetail

        MeetingDetail {
            page: mainItem
        }
    }
}
