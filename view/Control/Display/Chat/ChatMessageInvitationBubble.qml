pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import SettingsCpp
import UtilsCpp
import VorlaneScripts

// A meeting invitation received in a chat message: its state, day, subject, date with calendar export and time
// range, then its description, participant count and Join.
ColumnLayout {
    id: mainItem

    property ConferenceInfoGui conferenceInfoGui
    property var conferenceInfo: conferenceInfoGui ? conferenceInfoGui.core : null
    property bool linkHovered: false
    readonly property int meetingState: conferenceInfo ? conferenceInfo.state : VorlaneEnums.ConferenceInfoState.New
    readonly property string description: conferenceInfo ? conferenceInfo.description : ""
    readonly property int participantCount: conferenceInfo ? conferenceInfo.participantCount : 0
    readonly property bool detailsShown: description.length > 0 || participantCount > 0
    // The offset of the meeting's zone now, in hours: "+5.5", "0", "-3".
    readonly property string offsetFromUtc: {
        const seconds = conferenceInfo && conferenceInfo.timeZoneModel ? conferenceInfo.timeZoneModel.offsetFromUtc : 0
        const hours = seconds / 3600
        return (hours > 0 ? "+" : "") + hours
    }
    // The description is outside text: escaped and linked by the program's encoder, never read as HTML.
    readonly property var descriptionObj: description.length > 0 ? UtilsCpp.encodeTextToQmlRichFormat(description) : null

    // The mouse event of a click on the lower panel.
    signal mouseEvent(var event)

    function join() {
        const window = UtilsCpp.getOrCreateCallsWindow()
        if (!window)
            return
        if (typeof window.setupConference === "function")
            window.setupConference(mainItem.conferenceInfoGui)
        else
            UtilsCpp.setupConference(mainItem.conferenceInfoGui)
        UtilsCpp.smartShowWindow(window)
    }

    width: Utils.getSizeWithScreenRatio(490)
    spacing: 0

    Control.Control {
        id: infoControl
        objectName: "infoControl"
        Layout.fillWidth: true
        padding: Utils.getSizeWithScreenRatio(16)
        background: Rectangle {
            anchors.fill: parent
            color: DefaultStyle.grey_100
            radius: Utils.getSizeWithScreenRatio(10)
        }
        contentItem: InnerContentLayout {}
    }

    // The two strips cover the panels' inner rounded corners, so that both read as one card.
    Rectangle {
        visible: detailsControl.visible
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
        Layout.topMargin: Utils.getSizeWithScreenRatio(-10)
        z: infoControl.z + 1
        color: DefaultStyle.grey_100
    }
    Rectangle {
        visible: detailsControl.visible
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(-10)
        z: infoControl.z + 1
        color: DefaultStyle.grey_0
    }

    Control.Control {
        id: detailsControl
        objectName: "detailsControl"
        visible: mainItem.detailsShown
        Layout.fillWidth: true
        padding: Utils.getSizeWithScreenRatio(16)
        // The mouse area lies under the content: Join and the description's links take their own clicks.
        background: Rectangle {
            anchors.fill: parent
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(10)

            MouseArea {
                objectName: "detailsMouseArea"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                cursorShape: mainItem.linkHovered ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: mouse => mainItem.mouseEvent(mouse)
            }
        }
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(10)

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                visible: mainItem.description.length > 0
                Text {
                    text: qsTr("ics_bubble_description_title")
                    color: DefaultStyle.main2_800
                    font: Typography.p4
                }
                Text {
                    objectName: "description"
                    Layout.fillWidth: true
                    textFormat: Text.RichText
                    text: mainItem.descriptionObj && mainItem.descriptionObj.value !== undefined
                          ? mainItem.descriptionObj.value : ""
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: DefaultStyle.main2_500_main
                    font: Typography.p4
                    onLinkActivated: link => UtilsCpp.activateLink(link)
                    onHoveredLinkChanged: mainItem.linkHovered = hoveredLink !== ""
                }
            }
            RowLayout {
                objectName: "participantsRow"
                visible: mainItem.participantCount > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                spacing: Utils.getSizeWithScreenRatio(10)
                EffectImage {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                    imageSource: AppIcons.usersTwo
                    colorizationColor: DefaultStyle.main2_600
                }
                Text {
                    objectName: "participantCount"
                    text: qsTr("ics_bubble_participants", "", mainItem.participantCount).arg(mainItem.participantCount)
                    color: DefaultStyle.main2_800
                    font: Typography.p4
                }
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "joinButton"
                    visible: !SettingsCpp.disableMeetingsFeature
                             && mainItem.meetingState !== VorlaneEnums.ConferenceInfoState.Cancelled
                    text: qsTr("ics_bubble_join")
                    onClicked: mainItem.join()
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    component InnerBackgroundShape: Item {
        Rectangle {
            id: dayBackground
            anchors.fill: parent
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(10)
        }
        DropShadowEffect {
            anchors.fill: dayBackground
            source: dayBackground
            shadowColor: DefaultStyle.grey_1000
            shadowOpacity: 0.1
            blur: 0.1
        }
    }

    component InnerContentLayout: ColumnLayout {
        spacing: 0

        Text {
            objectName: "stateLine"
            visible: mainItem.meetingState === VorlaneEnums.ConferenceInfoState.Updated
                     || mainItem.meetingState === VorlaneEnums.ConferenceInfoState.Cancelled
            Layout.fillWidth: true
            text: (mainItem.meetingState === VorlaneEnums.ConferenceInfoState.Cancelled
                   ? qsTr("ics_bubble_meeting_cancelled") : qsTr("ics_bubble_meeting_modified")) + " :"
            color: mainItem.meetingState === VorlaneEnums.ConferenceInfoState.Cancelled
                   ? DefaultStyle.danger_500_main : DefaultStyle.warning_600
            font: Typography.p2
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(10)

            Control.Control {
                id: dayRect
                objectName: "dayRect"
                Layout.alignment: Qt.AlignTop
                topPadding: Utils.getSizeWithScreenRatio(4)
                bottomPadding: Utils.getSizeWithScreenRatio(6)
                leftPadding: Utils.getSizeWithScreenRatio(13)
                rightPadding: Utils.getSizeWithScreenRatio(13)
                background: InnerBackgroundShape {}
                contentItem: ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(2)

                    Text {
                        objectName: "weekday"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: mainItem.conferenceInfo
                              ? Utils.capitalizeFirstLetter(
                                    mainItem.conferenceInfo.dateTime.toLocaleString(Qt.locale(), "ddd"))
                              : ""
                        color: DefaultStyle.main2_500_main
                        font.pixelSize: Typography.p4.pixelSize
                        font.weight: Typography.p4.weight
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(23)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(23)
                        radius: width / 2
                        color: DefaultStyle.main1_500_main

                        Text {
                            objectName: "dayOfMonth"
                            anchors.centerIn: parent
                            text: mainItem.conferenceInfo ? mainItem.conferenceInfo.dateTime.getDate() : ""
                            color: DefaultStyle.grey_0
                            font: Typography.h4
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(-2)

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    EffectImage {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        imageSource: AppIcons.videoconference
                        colorizationColor: DefaultStyle.main2_600
                    }
                    Text {
                        objectName: "subject"
                        Layout.fillWidth: true
                        text: mainItem.conferenceInfo ? mainItem.conferenceInfo.subject : ""
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: DefaultStyle.main2_600
                        font: Typography.p2
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Text {
                        objectName: "longDate"
                        text: mainItem.conferenceInfo
                              ? mainItem.conferenceInfo.dateTime.toLocaleString(Qt.locale(), "dddd d MMMM yyyy")
                              : ""
                        color: DefaultStyle.main2_500_main
                        font: Typography.p4
                    }
                    RoundButton {
                        id: calendarPlusButton
                        objectName: "calendarPlusButton"
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.calendarPlus
                        icon.width: Utils.getSizeWithScreenRatio(16)
                        icon.height: Utils.getSizeWithScreenRatio(16)
                        padding: Utils.getSizeWithScreenRatio(4)
                        onClicked: mainItem.conferenceInfo.exportConferenceToICS()
                    }
                }
                Text {
                    objectName: "timeLine"
                    Layout.fillWidth: true
                    text: mainItem.conferenceInfo
                          ? qsTr("ics_bubble_time_range")
                            .arg(Qt.formatTime(mainItem.conferenceInfo.dateTime, "hh:mm"))
                            .arg(Qt.formatTime(mainItem.conferenceInfo.endDateTime, "hh:mm"))
                            .arg(mainItem.offsetFromUtc)
                          : ""
                    color: DefaultStyle.main2_500_main
                    font: Typography.p4
                }
            }
        }
    }
}
