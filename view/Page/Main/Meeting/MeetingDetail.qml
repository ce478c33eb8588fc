pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The details of the meeting page's selected meeting: subject with export, edit and delete, its address to call or
// copy, date and time zone, description, organiser, participants and the join button.
FocusScope {
    id: mainItem

    // The meeting page that shows these details.
    property Item page
    // qmllint disable type
    readonly property ConferenceInfoGui conference: page ? page.selectedConference : null
    readonly property var meeting: conference ? conference.core : null
    readonly property var isMeObj: meeting ? UtilsCpp.isMe(meeting.organizerAddress) : null
    readonly property bool organizedByMe: !!isMeObj && isMeObj.value === true
    readonly property bool isCancelled: !!meeting && meeting.state === VorlaneEnums.ConferenceInfoState.Cancelled
    readonly property alias joinButton: joinButton

    function join() {
        console.info("Join meeting " + meeting.uri)
        const window = UtilsCpp.getOrCreateCallsWindow()
        if (!window)
            return
        window.setupConference(conference)
        UtilsCpp.smartShowWindow(window)
    }

    function copyAddress() {
        //: "Saved" / "Meeting URI copied"
        if (UtilsCpp.copyToClipboard(meeting.uri))
            UtilsCpp.showInformationPopup(qsTr("saved"), qsTr("meeting_address_copied_to_clipboard_toast"), true)
    }

    function requestDeletion() {
        if (!conference)
            return
        const dialog = page.cancelAndDeleteConfDialog
        // qmllint enable type
        dialog.confInfoToDelete = conference
        dialog.cancel = organizedByMe && !isCancelled
        dialog.open()
        deleteButton.close()
    }

    objectName: "meetingDetail"
    width: Utils.getSizeWithScreenRatio(393)
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(30)
        width: Utils.getSizeWithScreenRatio(393)
        visible: !!mainItem.conference
        spacing: Utils.getSizeWithScreenRatio(16)

        Section {
            Layout.fillWidth: true
            content: RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                RowIcon {
                    imageSource: AppIcons.videoconference
                }
                Quick.Text {
                    objectName: "detailSubject"
                    Layout.fillWidth: true
                    text: mainItem.meeting ? mainItem.meeting.subject : ""
                    textFormat: Quick.Text.PlainText
                    maximumLineCount: 1
                    elide: Quick.Text.ElideRight
                    font.pixelSize: Utils.getSizeWithScreenRatio(20)
                    font.weight: Typography.h4.weight
                    color: DefaultStyle.main2_600
                    horizontalAlignment: Quick.Text.AlignLeft
                }
                RoundButton {
                    id: exportButton
                    objectName: "exportIcsButton"
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.calendarPlus
                    //: "Export to ICS"
                    Control.ToolTip.text: qsTr("export_conference_info_ics_tooltip")
                    Accessible.name: Control.ToolTip.text
                    KeyNavigation.up: shareButton
                    KeyNavigation.down: joinButton
                    onClicked: mainItem.meeting.exportConferenceToICS()
                }
                RoundButton {
                    id: editButton
                    objectName: "editMeetingButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    visible: !!mainItem.conference && mainItem.organizedByMe
                    style: ButtonStyle.noBackgroundOrange
                    icon.source: AppIcons.pencil
                    Accessible.name: mainItem.meeting ? mainItem.meeting.subject : ""
                    KeyNavigation.right: deleteButton
                    KeyNavigation.up: joinButton
                    KeyNavigation.down: shareButton
                    onClicked: mainItem.page.editConference(mainItem.conference) // qmllint disable type
                }
                PopupButton {
                    id: deleteButton
                    objectName: "deleteMeetingButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    contentImageColor: DefaultStyle.main1_500_main
                    KeyNavigation.left: editButton.visible ? editButton : null
                    KeyNavigation.up: joinButton
                    KeyNavigation.down: shareButton
                    popup.contentItem: IconLabelButton {
                        objectName: "detailDeleteEntry"
                        style: ButtonStyle.hoveredBackgroundRed
                        icon.source: AppIcons.trashCan
                        //: "Delete meeting"
                        text: qsTr("meeting_info_delete")
                        onClicked: mainItem.requestDeletion()
                    }
                }
            }
        }

        Section {
            Layout.fillWidth: true
            content: ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(15)
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    RowIcon {
                        imageSource: AppIcons.videoCamera
                    }
                    SmallButton {
                        id: linkButton
                        objectName: "meetingLinkButton"
                        Layout.fillWidth: true
                        style: ButtonStyle.noBackground
                        text: mainItem.meeting ? mainItem.meeting.uri : ""
                        underline: true
                        textSize: Typography.p1.pixelSize
                        textWeight: Typography.p1.weight
                        textHAlignment: Quick.Text.AlignLeft
                        KeyNavigation.left: shareButton
                        KeyNavigation.right: shareButton
                        KeyNavigation.up: deleteButton
                        KeyNavigation.down: joinButton
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter
                                    || event.key === Qt.Key_Return) {
                                clicked()
                                event.accepted = true
                            }
                        }
                        onClicked: UtilsCpp.createCall(mainItem.meeting.uri)
                    }
                    RoundButton {
                        id: shareButton
                        objectName: "shareMeetingButton"
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.shareNetwork
                        Accessible.name: qsTr("meeting_address_copied_to_clipboard_toast")
                        KeyNavigation.left: linkButton
                        KeyNavigation.right: linkButton
                        KeyNavigation.up: deleteButton
                        KeyNavigation.down: joinButton
                        onClicked: mainItem.copyAddress()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    RowIcon {
                        imageSource: AppIcons.clock
                    }
                    DetailText {
                        objectName: "detailDate"
                        text: mainItem.meeting ? UtilsCpp.toDateString(mainItem.meeting.dateTime) + " | "
                                                 + UtilsCpp.toDateHourString(mainItem.meeting.dateTime) + " - "
                                                 + UtilsCpp.toDateHourString(mainItem.meeting.endDateTime) : ""
                        font.capitalization: Font.Capitalize
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    RowIcon {
                        imageSource: AppIcons.globe
                    }
                    DetailText {
                        objectName: "detailTimeZone"
                        readonly property var zone: mainItem.meeting ? mainItem.meeting.timeZoneModel : null
                        //: "Timezone"
                        text: zone ? "%1: %2".arg(qsTr("meeting_schedule_timezone_title"))
                                             .arg(zone.displayName + ", " + zone.countryName) : ""
                        font.capitalization: Font.Capitalize
                    }
                }
            }
        }

        Section {
            Layout.fillWidth: true
            visible: !!mainItem.meeting && mainItem.meeting.description.length > 0
            content: RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                RowIcon {
                    Layout.alignment: Qt.AlignTop
                    imageSource: AppIcons.note
                }
                DetailText {
                    objectName: "detailDescription"
                    text: mainItem.meeting ? mainItem.meeting.description : ""
                    wrapMode: Quick.Text.Wrap
                }
            }
        }

        Section {
            Layout.fillWidth: true
            content: RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                RowIcon {
                    imageSource: AppIcons.userRectangle
                }
                Avatar {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    _address: mainItem.meeting ? mainItem.meeting.organizerAddress : ""
                }
                DetailText {
                    objectName: "detailOrganizer"
                    text: mainItem.meeting ? mainItem.meeting.organizerName : ""
                    font.capitalization: Font.Capitalize
                }
            }
        }

        Section {
            objectName: "detailParticipantsSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumHeight: participantList.contentHeight + 1 + Utils.getSizeWithScreenRatio(15)
            visible: participantList.count > 0
            content: RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(8)
                RowIcon {
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    Layout.topMargin: Utils.getSizeWithScreenRatio(20)
                    imageSource: AppIcons.usersTwo
                }
                ListView {
                    id: participantList
                    objectName: "detailParticipantList"
                    // Without a highlight of its own the view would grow an empty one to the current row, drawing frames for
                    // nothing while it grows.
                    highlightFollowsCurrentItem: false
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: mainItem.meeting ? mainItem.meeting.participants : []
                    Control.ScrollBar.vertical: ScrollBar {
                        id: participantScrollBar
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        visible: participantList.contentHeight > participantList.height
                    }
                    delegate: RowLayout {
                        id: participantRow
                        required property var modelData
                        required property int index
                        readonly property string address: modelData.address
                        readonly property var nameObj: UtilsCpp.getDisplayName(address)
                        objectName: "detailParticipant" + index
                        width: participantList.width - participantScrollBar.width - Utils.getSizeWithScreenRatio(5)
                        height: Utils.getSizeWithScreenRatio(56)
                        spacing: Utils.getSizeWithScreenRatio(8)
                        Avatar {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            _address: participantRow.address
                            shadowEnabled: false
                        }
                        DetailText {
                            text: participantRow.nameObj && participantRow.nameObj.value ? participantRow.nameObj.value : ""
                            font.capitalization: Font.Capitalize
                        }
                        Quick.Text {
                            objectName: "organizerLabel"
                            visible: participantRow.address === mainItem.meeting.organizerAddress
                            //: "Organizer"
                            text: qsTr("meeting_info_organizer_label")
                            textFormat: Quick.Text.PlainText
                            color: DefaultStyle.main2_400
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: Utils.getSizeWithScreenRatio(300)
                        }
                    }
                }
            }
        }

        BigButton {
            id: joinButton
            objectName: "joinMeetingButton"
            Layout.fillWidth: true
            visible: !!mainItem.conference && !mainItem.isCancelled
            focus: true
            style: ButtonStyle.main
            //: "Join meeting"
            text: qsTr("meeting_info_join_title")
            KeyNavigation.up: shareButton
            KeyNavigation.down: deleteButton
            onClicked: mainItem.join()
        }

        Item {
            Layout.fillHeight: true
        }
    }

    component RowIcon: EffectImage {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
        colorizationColor: DefaultStyle.main2_600
    }

    component DetailText: Quick.Text {
        Layout.fillWidth: true
        textFormat: Quick.Text.PlainText
        maximumLineCount: wrapMode === Quick.Text.NoWrap ? 1 : 100
        elide: Quick.Text.ElideRight
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
        color: DefaultStyle.main2_600
        horizontalAlignment: Quick.Text.AlignLeft
    }
}
