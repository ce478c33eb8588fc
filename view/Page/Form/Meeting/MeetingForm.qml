pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// One meeting's fields: title, day, start and end, time zone, description, participants and invitations. Every change
// goes into the meeting at once; saving, undoing and the participant picker belong to the page.
FocusScope {
    id: mainItem

    property bool isCreation: false
    property ConferenceInfoGui conferenceInfoGui: null
    readonly property var meeting: conferenceInfoGui ? conferenceInfoGui.core : null
    // Set while the start-up fills the pickers: a meeting being edited is then left as it is stored.
    property bool startingUp: true
    readonly property bool writes: isCreation || !startingUp
    readonly property alias titleField: confTitle
    readonly property alias dateBox: startDate
    readonly property alias startPicker: startHour
    readonly property alias endPicker: endHour
    readonly property alias timeZoneBox: timeZoneCbox
    readonly property alias descriptionArea: descriptionEdit
    readonly property alias participantList: participantList
    readonly property alias inviteSwitch: inviteSwitch
    readonly property alias durationLabel: durationLabel
    //: "Add a title"
    readonly property string titleHint: qsTr("meeting_schedule_subject_hint")

    signal addParticipantsRequested()

    height: childrenRect.height

    ColumnLayout {
        id: formLayout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Utils.getSizeWithScreenRatio(16)

        Component.onCompleted: {
            endHour.selectedDateTime = mainItem.meeting.endDateTime
            startHour.selectedDateTime = mainItem.meeting.dateTime
            startDate.calendar.selectedDate = mainItem.meeting.dateTime
            mainItem.startingUp = false
        }

        RowLayout {
            objectName: "meetingKindRow"
            Layout.topMargin: Utils.getSizeWithScreenRatio(20)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(20)
            spacing: Utils.getSizeWithScreenRatio(18)
            visible: mainItem.isCreation && !SettingsCpp.disableBroadcastFeature

            KindButton {
                objectName: "meetingKindButton"
                checked: true
                icon.source: AppIcons.videoconference
                //: "Meeting"
                text: qsTr("meeting_schedule_meeting_label")
            }
            KindButton {
                objectName: "webinarKindButton"
                checked: false
                icon.source: AppIcons.slide
                //: "Webinar"
                text: qsTr("meeting_schedule_broadcast_label")
            }
        }

        Section {
            objectName: "titleSection"
            Layout.fillWidth: true
            visible: mainItem.isCreation
            spacing: Utils.getSizeWithScreenRatio(16)
            content: RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                FieldIcon {
                    imageSource: AppIcons.videoconference
                }
                Quick.TextInput {
                    id: confTitle
                    objectName: "meetingTitleField"
                    Layout.fillWidth: true
                    // Texts the form sets itself are not the user's edits.
                    property bool settingText: false
                    function setText(value) {
                        settingText = true
                        text = value
                        settingText = false
                    }
                    focus: true
                    activeFocusOnTab: true
                    color: DefaultStyle.main2_600
                    font.pixelSize: Utils.getSizeWithScreenRatio(20)
                    font.weight: Typography.h3.weight
                    clip: true
                    maximumLength: Math.max(0, Math.floor(width))
                    KeyNavigation.down: startDate
                    Accessible.role: Accessible.EditableText
                    Accessible.name: mainItem.titleHint
                    Component.onCompleted: setText(mainItem.meeting.subject || mainItem.titleHint)
                    onActiveFocusChanged: {
                        if (activeFocus) {
                            if (text === mainItem.titleHint)
                                setText("")
                            else
                                selectAll()
                        } else if (text.length === 0) {
                            setText(mainItem.titleHint)
                        }
                    }
                    onTextChanged: {
                        if (!settingText && mainItem.meeting)
                            mainItem.meeting.subject = text
                    }
                }
            }
        }

        Section {
            objectName: "dateSection"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: [
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    FieldIcon {
                        imageSource: AppIcons.clock
                    }
                    CalendarComboBox {
                        id: startDate
                        objectName: "meetingDateBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        indicator.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "Day"
                        accessibleLabel: qsTr("day_accessible_name")
                        KeyNavigation.up: confTitle
                        KeyNavigation.down: startHour
                        onSelectedDateChanged: {
                            const day = selectedDate
                            if (!day || isNaN(day.getTime()))
                                return
                            const start = UtilsCpp.createDateTime(day, startHour.selectedHour, startHour.selectedMin)
                            const end = UtilsCpp.createDateTime(day, endHour.selectedHour, endHour.selectedMin)
                            if (mainItem.writes) {
                                mainItem.meeting.dateTime = start
                                mainItem.meeting.endDateTime = end
                            }
                            startHour.selectedDateTime = start
                            endHour.selectedDateTime = end
                        }
                    }
                },
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Item {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    }
                    TimeComboBox {
                        id: startHour
                        objectName: "meetingStartPicker"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(94)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "Start time"
                        accessibleLabel: qsTr("start_time_accessible_name")
                        KeyNavigation.up: startDate
                        KeyNavigation.down: timeZoneCbox
                        KeyNavigation.left: endHour
                        KeyNavigation.right: endHour
                        onSelectedDateTimeChanged: {
                            if (!selectedDateTime || clamping)
                                return
                            if (mainItem.writes)
                                mainItem.meeting.dateTime = selectedDateTime
                            endHour.minTime = selectedDateTime
                            endHour.maxTime = UtilsCpp.createDateTime(selectedDateTime, 23, 59)
                            if (mainItem.isCreation)
                                endHour.selectedDateTime = UtilsCpp.addSecs(selectedDateTime, 3600)
                        }
                    }
                    TimeComboBox {
                        id: endHour
                        objectName: "meetingEndPicker"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(94)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        background.visible: mainItem.isCreation
                        contentText.font.weight: mainItem.isCreation ? Font.Bold : Font.Normal
                        //: "End time"
                        accessibleLabel: qsTr("end_time_accessible_name")
                        KeyNavigation.up: startDate
                        KeyNavigation.down: timeZoneCbox
                        KeyNavigation.left: startHour
                        KeyNavigation.right: startHour
                        onSelectedDateTimeChanged: {
                            if (selectedDateTime && !clamping && mainItem.writes)
                                mainItem.meeting.endDateTime = selectedDateTime
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Quick.Text {
                        id: durationLabel
                        objectName: "meetingDurationLabel"
                        readonly property int durationSec: startHour.selectedTimeString && endHour.selectedTimeString
                                                           ? UtilsCpp.secsTo(startHour.selectedTimeString,
                                                                             endHour.selectedTimeString) : 0
                        readonly property int hour: Math.trunc(durationSec / 3600)
                        readonly property int min: Math.trunc((durationSec - hour * 3600) / 60)
                        text: (hour > 0 ? hour + "h" : "") + (min > 0 ? min + "mn" : "")
                        textFormat: Quick.Text.PlainText
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                    }
                },
                ComboBox {
                    id: timeZoneCbox
                    objectName: "meetingTimeZoneBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    // Follows the meeting until the user picks a row.
                    property bool picked: false
                    hoverEnabled: true
                    oneLine: true
                    listView.implicitHeight: Utils.getSizeWithScreenRatio(250)
                    constantImageSource: AppIcons.globe
                    weight: Typography.p2l.weight
                    leftMargin: 0
                    visible: timeZoneProxy.count > 0
                    //: "Timezone"
                    accessibleLabel: qsTr("timezone_accessible_name")
                    background: Rectangle {
                        visible: timeZoneCbox.hovered || timeZoneCbox.down
                        color: DefaultStyle.grey_100
                    }
                    // The row of the meeting's zone, until the user picks one.
                    function followMeeting() {
                        if (!picked)
                            currentIndex = mainItem.meeting && timeZoneProxy.count > 0
                                    ? timeZoneProxy.getIndex(mainItem.meeting.timeZoneModel) : -1
                    }
                    model: TimeZoneProxy {
                        id: timeZoneProxy
                        onCountChanged: timeZoneCbox.followMeeting()
                    }
                    currentIndex: -1
                    Component.onCompleted: followMeeting()
                    Connections {
                        target: mainItem.meeting
                        function onTimeZoneModelChanged() {
                            timeZoneCbox.followMeeting()
                        }
                    }
                    onActivated: picked = true
                    onCurrentIndexChanged: {
                        if (currentIndex < 0 || !mainItem.meeting)
                            return
                        const zone = timeZoneProxy.data(timeZoneProxy.index(currentIndex, 0), Qt.DisplayRole + 1)
                        if (zone && zone !== mainItem.meeting.timeZoneModel)
                            mainItem.meeting.timeZoneModel = zone
                    }
                }
            ]
        }

        Section {
            objectName: "descriptionSection"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                FieldIcon {
                    Layout.alignment: Qt.AlignTop
                    imageSource: AppIcons.note
                }
                TextArea {
                    id: descriptionEdit
                    objectName: "meetingDescription"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(275)
                    leftPadding: Utils.getSizeWithScreenRatio(8)
                    rightPadding: Utils.getSizeWithScreenRatio(8)
                    //: "Add a description"
                    placeholderText: qsTr("meeting_schedule_description_hint")
                    placeholderTextColor: DefaultStyle.main2_600
                    placeholderWeight: Typography.p2l.weight
                    color: DefaultStyle.main2_600
                    font: Typography.p1
                    wrapMode: Quick.TextEdit.WordWrap
                    Component.onCompleted: text = mainItem.meeting.description
                    onEditingFinished: {
                        if (mainItem.meeting)
                            mainItem.meeting.description = text
                    }
                    Keys.onEscapePressed: event => {
                        text = mainItem.meeting.description
                        nextItemInFocusChain().forceActiveFocus()
                        event.accepted = true
                    }
                    Keys.onTabPressed: event => {
                        addParticipantsButton.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        radius: Utils.getSizeWithScreenRatio(4)
                        color: descriptionEdit.hovered || descriptionEdit.activeFocus ? DefaultStyle.grey_100
                                                                                      : "transparent"
                    }
                }
            }
        }

        Section {
            objectName: "participantsSection"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(16)
            content: [
                Button {
                    id: addParticipantsButton
                    objectName: "addParticipantsButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    leftPadding: 0
                    //: "Add participants"
                    Accessible.name: qsTr("meeting_schedule_add_participants_title")
                    background: Rectangle {
                        radius: Utils.getSizeWithScreenRatio(4)
                        color: addParticipantsButton.hovered || addParticipantsButton.activeFocus
                               ? DefaultStyle.grey_100 : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(8)
                        FieldIcon {
                            imageSource: AppIcons.videoconference
                        }
                        Quick.Text {
                            Layout.fillWidth: true
                            text: addParticipantsButton.Accessible.name
                            textFormat: Quick.Text.PlainText
                            font: Typography.p2l
                            color: DefaultStyle.main2_600
                            horizontalAlignment: Quick.Text.AlignLeft
                        }
                    }
                    onClicked: mainItem.addParticipantsRequested()
                },
                ListView {
                    id: participantList
                    objectName: "meetingParticipantList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(contentHeight, Utils.getSizeWithScreenRatio(250))
                    clip: true
                    model: mainItem.meeting ? mainItem.meeting.participants : []
                    Control.ScrollBar.vertical: ScrollBar {
                        id: participantScrollBar
                        objectName: "meetingParticipantScrollBar"
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        visible: participantList.contentHeight > participantList.height
                    }
                    delegate: ParticipantRow {}
                }
            ]
        }

        Switch {
            id: inviteSwitch
            objectName: "meetingInviteSwitch"
            leftPadding: 0
            //: "Send an invitation to participants"
            text: qsTr("meeting_schedule_send_invitations_title")
            checked: mainItem.meeting ? mainItem.meeting.inviteEnabled : false
            onToggled: {
                if (mainItem.meeting)
                    mainItem.meeting.inviteEnabled = checked
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 1
        }
    }

    component FieldIcon: EffectImage {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
        colorizationColor: DefaultStyle.main2_600
    }

    component KindButton: CheckableButton {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(151)
        enabled: false
        autoExclusive: true
        style: ButtonStyle.secondary
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
    }

    component ParticipantRow: RowLayout {
        id: participantRow
        required property var modelData
        required property int index
        readonly property string address: modelData.address
        readonly property var nameObj: UtilsCpp.getDisplayName(address)

        objectName: "meetingParticipant" + index
        width: participantList.width - participantScrollBar.width
        height: Utils.getSizeWithScreenRatio(56)
        spacing: Utils.getSizeWithScreenRatio(16)

        Avatar {
            objectName: "participantAvatar"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            _address: participantRow.address
            shadowEnabled: false
        }
        Quick.Text {
            objectName: "participantName"
            text: participantRow.nameObj && participantRow.nameObj.value ? participantRow.nameObj.value : ""
            textFormat: Quick.Text.PlainText
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
            color: DefaultStyle.main2_600
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "removeParticipantButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            padding: 0
            style: ButtonStyle.noBackgroundOrange
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            Accessible.name: participantRow.nameObj && participantRow.nameObj.value ? participantRow.nameObj.value
                                                                                     : participantRow.address
            onClicked: mainItem.meeting.removeParticipant(participantRow.index)
        }
    }
}
