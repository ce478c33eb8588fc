import QtQuick
import QtQuick.Layouts
import Vorlane
import SettingsCpp
import VorlaneScripts

// The room before joining a meeting: the own camera's preview with camera, microphone and device buttons, the
// meeting's subject, Join and Cancel; after Join a joining page with a busy indicator until the window replaces it.
RowLayout {
    id: mainItem

    property alias localVideoEnabled: preview.videoEnabled
    property bool microEnabled: true
    property alias settingsButtonChecked: settingsButton.checked
    property ConferenceInfoGui conferenceInfo: null
    readonly property alias pageIndex: pages.currentIndex

    signal joinConfRequested(string uri)
    signal cancelJoiningRequested
    signal cancelAfterJoinRequested

    objectName: "waitingRoom"

    // With video turned off in the settings nothing is sent, so the preview starts without camera.
    Component.onCompleted: localVideoEnabled = SettingsCpp.videoEnabled

    // The application's accounts: the preview shows the default one's avatar without camera.
    AccountProxy {
        id: accounts
    }

    component RoomButton: CallControl {}
    component RoomText: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        color: DefaultStyle.main1_700
        font.pixelSize: Utils.getSizeWithScreenRatio(30)
        font.weight: Utils.getSizeWithScreenRatio(300)
    }

    RowLayout {
        Layout.alignment: Qt.AlignCenter
        Layout.fillWidth: false
        Layout.fillHeight: false
        spacing: Utils.getSizeWithScreenRatio(100)

        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(31)
            Sticker {
                id: preview
                objectName: "preview"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(558)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(330)
                previewEnabled: true
                qmlName: "WP"
                displayAll: false
                displayPresence: false
                mutedStatus: microButton.checked
                account: accounts.defaultAccount
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(16)
                RoomButton {
                    id: cameraButton
                    objectName: "cameraButton"
                    visible: SettingsCpp.videoEnabled
                    iconUrl: AppIcons.videoCamera
                    checkedIconUrl: AppIcons.videoCameraSlash
                    checked: !mainItem.localVideoEnabled
                    //: "Turn the camera on or off"
                    Accessible.name: qsTr("meeting_waiting_room_camera_accessible_name")
                    onClicked: mainItem.localVideoEnabled = !mainItem.localVideoEnabled
                }
                RoomButton {
                    id: microButton
                    objectName: "microphoneButton"
                    iconUrl: AppIcons.microphone
                    checkedIconUrl: AppIcons.microphoneSlash
                    //: "Mute or unmute the microphone"
                    Accessible.name: qsTr("meeting_waiting_room_microphone_accessible_name")
                    onCheckedChanged: mainItem.microEnabled = !mainItem.microEnabled
                }
                RoomButton {
                    id: settingsButton
                    objectName: "settingsButton"
                    visible: pages.currentIndex === 0
                    iconUrl: AppIcons.verticalDots
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    //: "Audio and video devices"
                    Accessible.name: qsTr("meeting_waiting_room_devices_accessible_name")
                }
                RoomButton {
                    objectName: "speakerButton"
                    visible: pages.currentIndex === 1
                    iconUrl: AppIcons.speaker
                    checkedIconUrl: AppIcons.speakerSlash
                    //: "Mute or unmute the speaker"
                    Accessible.name: qsTr("meeting_waiting_room_speaker_accessible_name")
                }
            }
        }
        StackLayout {
            id: pages
            objectName: "pages"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
            Layout.alignment: Qt.AlignVCenter
            currentIndex: 0

            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(93)
                ColumnLayout {
                    Layout.topMargin: Utils.getSizeWithScreenRatio(54)
                    spacing: 0
                    RoomText {
                        //: "Join :"
                        text: qsTr("meeting_waiting_room_title")
                    }
                    RoomText {
                        objectName: "subject"
                        text: mainItem.conferenceInfo ? mainItem.conferenceInfo.core.subject : ""
                    }
                }
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(5)
                    BigButton {
                        objectName: "joinButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                        style: ButtonStyle.main
                        //: "Join"
                        text: qsTr("meeting_waiting_room_join")
                        onClicked: {
                            settingsButton.checked = false
                            pages.currentIndex = 1
                            mainItem.joinConfRequested(mainItem.conferenceInfo ? mainItem.conferenceInfo.core.uri : "")
                        }
                    }
                    BigButton {
                        objectName: "cancelButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                        style: ButtonStyle.secondary
                        //: "Cancel"
                        text: qsTr("cancel")
                        onClicked: mainItem.cancelJoiningRequested()
                    }
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(37)
                ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(13)
                    RoomText {
                        //: "Connection to meeting"
                        text: qsTr("meeting_waiting_room_joining_title")
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: DefaultStyle.main1_700
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                        //: "You will be joining the meeting in a few moments..."
                        text: qsTr("meeting_waiting_room_joining_subtitle")
                    }
                }
                BusyIndicator {
                    objectName: "joiningIndicator"
                    Layout.alignment: Qt.AlignHCenter
                    indicatorColor: DefaultStyle.main1_500_main
                    indicatorWidth: Utils.getSizeWithScreenRatio(48)
                    indicatorHeight: Utils.getSizeWithScreenRatio(48)
                }
                BigButton {
                    objectName: "cancelJoiningButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.main
                    //: "Cancel"
                    text: qsTr("cancel")
                    onClicked: {
                        settingsButton.checked = false
                        mainItem.cancelAfterJoinRequested()
                    }
                }
            }
        }
    }
}
