pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import EnumsToStringCpp
import VorlaneScripts

// The call window's top strip: direction or pause icon, status text, duration, the meeting's date in the waiting
// room, the encryption row (opens the encryption panel) and the quality button (opens the statistics panel); a
// banner in its middle while the user shares the screen or the call is recorded, with its stop button; a notice
// beside the quality button while the peer's audio does not arrive.
Item {
    id: mainItem

    property CallGui call: null
    property ConferenceGui conference: null
    property var callState: call ? call.core.state : VorlaneEnums.CallState.Idle
    // The central item is the meeting's waiting room; `meeting` is the room's meeting then.
    property bool inWaitingRoom: false
    property ConferenceInfoGui meeting: null
    // Keyboard: the side panel takes Tab while visible, else the control bar's first button; Backtab its last.
    property bool sidePanelVisible: false
    property var firstButtonInBottomTab: null
    property var lastButtonInBottomTab: null

    readonly property var callCore: call ? call.core : null
    readonly property bool ended: callState === VorlaneEnums.CallState.End
                                  || callState === VorlaneEnums.CallState.Released
    readonly property bool paused: (callCore !== null && callCore.paused)
                                   || callState === VorlaneEnums.CallState.Paused
                                   || callState === VorlaneEnums.CallState.PausedByRemote
    readonly property bool connected: callState === VorlaneEnums.CallState.Connected
                                      || callState === VorlaneEnums.CallState.StreamsRunning
    readonly property bool isScreenSharing: conference !== null && conference.core.isLocalScreenSharing
    readonly property bool isRecordingHere: callCore !== null && callCore.recording
    readonly property alias callStatusText: callStatusText
    readonly property alias securityStateLayout: securityStateLayout
    readonly property alias openStatisticPanelButton: openStatisticPanelButton
    readonly property alias screenSharingOrRecordBanner: screenSharingOrRecordBanner

    signal encryptionPanelToggled
    signal statisticsPanelToggled

    implicitHeight: Math.max(Utils.getSizeWithScreenRatio(25), headerRow.implicitHeight)

    function unansweredText() {
        return callCore ? qsTr("call_dir").arg(EnumsToStringCpp.dirToString(callCore.dir)) : ""
    }

    // A new call reads "Outgoing call"/"Incoming call" again until it connects; a new handle of the same call,
    // or a moment without handle, is no new call.
    property var shownCallCore: null
    onCallCoreChanged: {
        if (!callCore || callCore === shownCallCore)
            return
        shownCallCore = callCore
        callStatusText.remoteName = Qt.binding(unansweredText)
        if (callCore.state === VorlaneEnums.CallState.Connected
                || callCore.state === VorlaneEnums.CallState.StreamsRunning)
            callStatusText.remoteName = callCore.remoteName
    }
    onCallStateChanged: {
        if (connected && callCore)
            callStatusText.remoteName = callCore.remoteName
        // Rebuilt from scratch at every state.
        callStatusIconLoader.active = false
        callStatusIconLoader.active = true
    }

    RowLayout {
        id: headerRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Utils.getSizeWithScreenRatio(10)

        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            ComponentSlot {
                id: callStatusIconLoader
                objectName: "callStatusIconLoader"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                Layout.alignment: Qt.AlignTop
                sourceComponent: EffectImage {
                    objectName: "callStatusIcon"
                    anchors.fill: parent
                    imageSource: mainItem.inWaitingRoom || (mainItem.callCore && !mainItem.ended && !mainItem.paused
                                                            && mainItem.conference)
                                 ? AppIcons.videoconference
                                 : !mainItem.callCore ? AppIcons.meeting
                                 : mainItem.ended ? AppIcons.endCall
                                 : mainItem.paused ? AppIcons.pause
                                 : mainItem.callCore.dir === VorlaneEnums.CallDir.Outgoing ? AppIcons.arrowUpRight
                                 : AppIcons.arrowDownLeft
                    colorizationColor: !mainItem.callCore || mainItem.paused || mainItem.ended || mainItem.conference
                                       ? DefaultStyle.danger_500_main
                                       : mainItem.callCore.dir === VorlaneEnums.CallDir.Outgoing
                                         ? DefaultStyle.info_500_main : DefaultStyle.success_500_main
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(6)
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Text {
                        id: callStatusText
                        objectName: "callStatusText"
                        property string remoteName
                        color: DefaultStyle.main1_700
                        font.pixelSize: Typography.h3.pixelSize
                        font.weight: Typography.h3.weight
                        text: mainItem.inWaitingRoom ? (mainItem.meeting ? mainItem.meeting.core.subject : "")
                              : mainItem.ended ? qsTr("call_ended")
                              : mainItem.callCore && mainItem.paused
                                ? (mainItem.conference ? qsTr("conference_paused")
                                   : mainItem.callState === VorlaneEnums.CallState.PausedByRemote
                                     ? qsTr("call_paused_by_remote") : qsTr("call_paused"))
                              : mainItem.conference ? mainItem.conference.core.subject
                              : mainItem.callCore ? remoteName : ""
                    }
                    Rectangle {
                        objectName: "durationSeparator"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(2)
                        Layout.fillHeight: true
                        Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                        Layout.bottomMargin: Utils.getSizeWithScreenRatio(2)
                        visible: mainItem.callCore !== null && mainItem.connected
                        color: DefaultStyle.main1_700
                    }
                    Text {
                        objectName: "durationText"
                        visible: mainItem.connected
                        color: DefaultStyle.main1_700
                        font.pixelSize: Typography.h3.pixelSize
                        font.weight: Typography.h3.weight
                        text: mainItem.callCore ? UtilsCpp.formatElapsedTime(mainItem.callCore.duration) : ""
                    }
                    Text {
                        id: conferenceDate
                        objectName: "conferenceDate"
                        Layout.leftMargin: Utils.getSizeWithScreenRatio(14)
                        color: DefaultStyle.main1_700
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                        font.capitalization: Font.Capitalize
                        text: mainItem.inWaitingRoom && mainItem.meeting ? mainItem.meeting.core.startEndDateString : ""
                    }
                }
                RowLayout {
                    id: securityStateLayout
                    objectName: "securityStateLayout"
                    readonly property int encryption: mainItem.callCore ? mainItem.callCore.encryption
                                                                        : VorlaneEnums.MediaEncryption.None
                    readonly property bool zrtpUnverified: mainItem.callCore !== null
                                                           && (mainItem.callCore.isMismatch
                                                               || !mainItem.callCore.tokenVerified)
                    // Icon, tint, text and text colour by the first case that applies.
                    readonly property var look: mainItem.conference
                        ? [AppIcons.lockKey, DefaultStyle.info_500_main,
                           mainItem.callCore
                           && mainItem.callCore.conferenceSecurityLevel === VorlaneEnums.ConferenceSecurityLevel.EndToEnd
                           ? qsTr("conference_end_to_end_encrypted") : qsTr("conference_srtp_point_to_point_encrypted")]
                        : encryption === VorlaneEnums.MediaEncryption.Srtp
                        ? [AppIcons.lockSimple, DefaultStyle.info_500_main, qsTr("call_srtp_point_to_point_encrypted")]
                        : encryption === VorlaneEnums.MediaEncryption.Zrtp && zrtpUnverified
                        ? [AppIcons.warningCircle, DefaultStyle.warning_600, qsTr("call_zrtp_sas_validation_required")]
                        : encryption === VorlaneEnums.MediaEncryption.Zrtp
                        ? [AppIcons.lockKey, DefaultStyle.info_500_main, qsTr("call_zrtp_end_to_end_encrypted")]
                        : encryption === VorlaneEnums.MediaEncryption.None
                        ? [AppIcons.lockSimpleOpen, DefaultStyle.main1_700, qsTr("call_not_encrypted")]
                        : [AppIcons.lockSimpleOpen, DefaultStyle.main1_700, qsTr("call_waiting_for_encryption_info")]
                    readonly property bool waiting: encryptionStatusText.text === qsTr("call_waiting_for_encryption_info")

                    visible: mainItem.callCore !== null && mainItem.callCore.isStarted
                             && encryption !== VorlaneEnums.MediaEncryption.None && !mainItem.ended
                    spacing: Utils.getSizeWithScreenRatio(5)
                    BusyIndicator {
                        objectName: "encryptionBusyIndicator"
                        visible: securityStateLayout.waiting
                        indicatorColor: DefaultStyle.main1_700
                        indicatorWidth: Utils.getSizeWithScreenRatio(15)
                        indicatorHeight: Utils.getSizeWithScreenRatio(15)
                    }
                    EffectImage {
                        objectName: "encryptionIcon"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(15)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(15)
                        visible: mainItem.callCore !== null
                        imageSource: securityStateLayout.look[0]
                        colorizationColor: securityStateLayout.look[1]
                    }
                    Text {
                        id: encryptionStatusText
                        objectName: "encryptionStatusText"
                        text: securityStateLayout.look[2]
                        color: securityStateLayout.look[1]
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: Utils.getSizeWithScreenRatio(400)
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: mainItem.encryptionPanelToggled()
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
        NoIncomingMediaNotice {
            objectName: "noIncomingMediaNotice"
            Layout.maximumWidth: Utils.getSizeWithScreenRatio(460)
            callCore: mainItem.connected ? mainItem.callCore : null
        }
        Button {
            id: openStatisticPanelButton
            objectName: "openStatisticPanelButton"
            readonly property int quality: mainItem.callCore ? mainItem.callCore.quality : 0
            // An ended call has no quality left to show nor statistics to open.
            visible: !mainItem.ended && mainItem.callState !== VorlaneEnums.CallState.Error
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(40)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(30)
            style: ButtonStyle.noBackgroundLightBorder
            icon.width: Utils.getSizeWithScreenRatio(32)
            icon.height: Utils.getSizeWithScreenRatio(32)
            icon.source: quality >= 4 ? AppIcons.cellSignalFull
                       : quality >= 3 ? AppIcons.cellSignalMedium
                       : quality >= 2 ? AppIcons.cellSignalLow
                       : AppIcons.cellSignalNone
            contentImageColor: quality >= 2 ? DefaultStyle.main1_700 : DefaultStyle.danger_500_main
            //: "Open statistic panel"
            Accessible.name: qsTr("open_statistic_panel_accessible_name")
            onClicked: mainItem.statisticsPanelToggled()
            // Every bar, faint, under the ones the quality fills: a weak signal reads as bars, not as a lone dot.
            EffectImage {
                objectName: "signalBarsBackdrop"
                anchors.centerIn: parent
                width: openStatisticPanelButton.icon.width
                height: openStatisticPanelButton.icon.height
                z: -0.5
                imageSource: AppIcons.cellSignalFull
                colorizationColor: DefaultStyle.grey_300
            }
            Keys.onTabPressed: event => {
                if (mainItem.sidePanelVisible) {
                    nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                } else if (mainItem.firstButtonInBottomTab) {
                    mainItem.firstButtonInBottomTab.forceActiveFocus(Qt.TabFocusReason)
                } else {
                    event.accepted = false
                    return
                }
                event.accepted = true
            }
            Keys.onBacktabPressed: event => {
                if (mainItem.lastButtonInBottomTab) {
                    mainItem.lastButtonInBottomTab.forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                } else {
                    event.accepted = false
                }
            }
        }
    }

    Control.Control {
        id: screenSharingOrRecordBanner
        objectName: "screenSharingOrRecordBanner"
        anchors.centerIn: parent
        visible: mainItem.callCore !== null
                 && (mainItem.conference ? mainItem.conference.core.isRecording || mainItem.isScreenSharing
                                         : mainItem.callCore.recording || mainItem.callCore.remoteRecording)
        readonly property bool isScreenSharing: mainItem.isScreenSharing
        readonly property color tint: isScreenSharing ? DefaultStyle.main1_700 : DefaultStyle.danger_500_main
        leftPadding: Utils.getSizeWithScreenRatio(14)
        rightPadding: Utils.getSizeWithScreenRatio(14)
        topPadding: Utils.getSizeWithScreenRatio(6)
        bottomPadding: Utils.getSizeWithScreenRatio(6)
        background: Rectangle {
            color: DefaultStyle.main1_100
            radius: Utils.getSizeWithScreenRatio(10)
        }
        contentItem: RowLayout {
            spacing: Utils.getSizeWithScreenRatio(85)
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(15)
                EffectImage {
                    objectName: "bannerIcon"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    imageSource: screenSharingOrRecordBanner.isScreenSharing ? AppIcons.screencast : AppIcons.recordFill
                    colorizationColor: screenSharingOrRecordBanner.tint
                }
                Text {
                    objectName: "bannerText"
                    color: screenSharingOrRecordBanner.tint
                    font: Typography.b1
                    text: !mainItem.callCore ? ""
                          : screenSharingOrRecordBanner.isScreenSharing ? qsTr("conference_user_is_sharing_screen")
                          : mainItem.callCore.recording
                            ? (mainItem.conference ? qsTr("conference_user_is_recording") : qsTr("call_user_is_recording"))
                          : mainItem.conference ? qsTr("conference_remote_is_recording")
                          : qsTr("call_remote_recording").arg(mainItem.callCore.remoteName)
                }
            }
            MediumButton {
                objectName: "bannerStopButton"
                visible: screenSharingOrRecordBanner.isScreenSharing || mainItem.isRecordingHere
                style: ButtonStyle.mainLightBorder
                text: screenSharingOrRecordBanner.isScreenSharing ? qsTr("call_stop_screen_sharing")
                                                                  : qsTr("call_stop_recording")
                Accessible.name: screenSharingOrRecordBanner.isScreenSharing ? qsTr("stop_screen_sharing_accessible_name")
                                                                             : qsTr("stop_recording_accessible_name")
                // Acts on press, not on release.
                onPressed: {
                    if (screenSharingOrRecordBanner.isScreenSharing)
                        mainItem.conference.core.lToggleScreenSharing()
                    else if (mainItem.callCore)
                        mainItem.callCore.lStopRecording()
                }
            }
        }
    }
}
