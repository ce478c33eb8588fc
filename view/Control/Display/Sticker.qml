import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import SettingsCpp
import VorlaneScripts

// The tile of one call party, conference device or local account: live video once the video item is ready, an
// avatar card until then or instead, with the ringing, joining, paused and muted marks and a border while the
// device speaks.
Item {
    id: mainItem

    property bool previewEnabled: false
    property CallGui call: null
    property AccountGui account: null
    property ParticipantDeviceGui participantDevice: null
    property bool securityBreach: false
    property alias displayPresence: avatar.displayPresence
    property alias secured: avatar.secured
    property color color: DefaultStyle.grey_0
    property real radius: Utils.getSizeWithScreenRatio(15)
    property string qmlName
    // How long after falling back to an empty frame the video item asks to be rebuilt, in ms.
    property int rendererRetryDelay: 1000

    readonly property var callCore: call ? call.core : null
    readonly property var deviceCore: participantDevice ? participantDevice.core : null
    readonly property var accountCore: account ? account.core : null
    readonly property var conference: callCore ? callCore.conference : null
    readonly property var callState: callCore ? callCore.state : undefined
    readonly property bool callEnded: callState === VorlaneEnums.CallState.End
                                      || callState === VorlaneEnums.CallState.Released

    property bool videoEnabled: (previewEnabled && callCore !== null && callCore.cameraEnabled)
                                || (!previewEnabled && callCore !== null && callCore.remoteVideoEnabled)
                                || (deviceCore !== null && deviceCore.videoEnabled)
    property bool displayAll: call !== null
    property bool mutedStatus: deviceCore ? deviceCore.isMuted
                                          : accountCore !== null && callCore !== null && callCore.isConference
                                            && callCore.microphoneMuted

    readonly property bool displayBorder: deviceCore !== null && deviceCore.isSpeaking
    readonly property alias securityLevel: avatar.securityLevel
    readonly property bool remoteIsPaused: deviceCore ? deviceCore.isPaused
                                                      : previewEnabled ? callState === VorlaneEnums.CallState.Paused
                                                                       : callState === VorlaneEnums.CallState.PausedByRemote
    readonly property var localNameObj: previewEnabled && callCore ? UtilsCpp.getDisplayName(callCore.localAddress) : null
    readonly property string localName: localNameObj && localNameObj.value ? localNameObj.value : ""
    readonly property string displayName: accountCore && accountCore.displayName ? accountCore.displayName
                                          : deviceCore && deviceCore.displayName ? deviceCore.displayName
                                          : callCore ? (previewEnabled ? localName : callCore.remoteName) || ""
                                          : ""
    readonly property var identityAddress: accountCore ? UtilsCpp.getDisplayName(accountCore.identityAddress) : null
    readonly property bool joining: deviceCore !== null
                                    && (deviceCore.state === VorlaneEnums.ParticipantDeviceState.Joining
                                        || deviceCore.state === VorlaneEnums.ParticipantDeviceState.Alerting)
    readonly property bool ringing: accountCore === null
                                    && (callState === VorlaneEnums.CallState.OutgoingInit
                                        || callState === VorlaneEnums.CallState.OutgoingProgress
                                        || callState === VorlaneEnums.CallState.OutgoingRinging
                                        || callState === VorlaneEnums.CallState.OutgoingEarlyMedia
                                        || callState === VorlaneEnums.CallState.IncomingReceived)
    // Off for 1 ms to rebuild the video item when it asks for a new renderer.
    property bool reset: false
    readonly property bool cameraActive: visible && !remoteIsPaused && videoEnabled && !callEnded && !reset
    readonly property bool videoShown: cameraLoader.active && cameraLoader.status === Loader.Ready
                                       && cameraLoader.item !== null
                                       && cameraLoader.item.ready // qmllint disable type
    readonly property alias cameraLoader: cameraLoader

    function shownAddress(address) {
        return SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(address) : address
    }

    width: 200
    height: 300

    onCameraActiveChanged: console.debug("(" + qmlName + ") Camera active " + cameraActive + ", visible=" + visible
                                         + ", videoEnabled=" + videoEnabled + ", reset=" + reset)

    Timer {
        id: resetTimer
        objectName: "resetTimer"
        interval: 1
        triggeredOnStart: true
        // Fires once when started (the video item goes) and once 1 ms later (a new one comes).
        onTriggered: mainItem.reset = !mainItem.reset
    }

    TileShadow {
        objectName: "shadow"
        anchors.fill: background
        radius: background.radius
        shadowColor: DefaultStyle.main1_700
        shadowOpacity: 0.1
        spread: Utils.getSizeWithScreenRatio(8)
    }

    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        radius: mainItem.radius
        color: mainItem.videoShown ? "transparent" : mainItem.color
        // Drawn opaque, not blended: the border above smooths the rounded edge, and a software renderer blends no
        // layer the size of the tile at each frame.
        antialiasing: false

        Item {
            id: noCameraLayout
            objectName: "card"
            anchors.fill: parent
            visible: !mainItem.videoShown

            BusyIndicator {
                objectName: "ringingIndicator"
                visible: mainItem.ringing
                indicatorWidth: Utils.getSizeWithScreenRatio(42)
                indicatorHeight: Utils.getSizeWithScreenRatio(42)
                indicatorColor: DefaultStyle.main1_500_main
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: Utils.getSizeWithScreenRatio(81)
            }

            Item {
                id: centerItem
                objectName: "centerItem"
                visible: !mainItem.remoteIsPaused
                anchors.centerIn: parent
                width: mainItem.conference !== null || (mainItem.callCore !== null && mainItem.callCore.isConference)
                       ? Math.min(mainItem.width, mainItem.height) * 142 / 372
                       : Utils.getSizeWithScreenRatio(120)
                height: width
                // Drawn once into a texture, again only when the avatar changes: the avatar's shadows are effects
                // that a software renderer would otherwise run at each frame of the window. Not while the joining
                // indicator turns, which would redraw the texture at every frame.
                layer.enabled: !mainItem.joining

                Avatar {
                    id: avatar
                    objectName: "avatar"
                    anchors.fill: parent
                    visible: !mainItem.joining
                    account: mainItem.account
                    call: mainItem.previewEnabled ? null : mainItem.call
                    displayNameVal: mainItem.displayName
                    securityBreach: mainItem.securityBreach || securityLevel === VorlaneEnums.SecurityLevel.Unsafe
                }

                ColumnLayout {
                    objectName: "joiningView"
                    anchors.centerIn: parent
                    spacing: Utils.getSizeWithScreenRatio(15)
                    visible: mainItem.joining

                    BusyIndicator {
                        indicatorWidth: Utils.getSizeWithScreenRatio(42)
                        indicatorHeight: Utils.getSizeWithScreenRatio(42)
                        indicatorColor: DefaultStyle.main1_500_main
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Text {
                        objectName: "joiningText"
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(27)
                        Layout.alignment: Qt.AlignHCenter
                        //: "joining…"
                        text: qsTr("conference_participant_joining_text")
                        color: DefaultStyle.main1_700
                        font.pixelSize: Utils.getSizeWithScreenRatio(20)
                        font.weight: 500
                    }
                }
            }

            ColumnLayout {
                objectName: "pausedView"
                anchors.centerIn: parent
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: mainItem.remoteIsPaused

                EffectImage {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: mainItem.width / 8
                    Layout.preferredHeight: mainItem.width / 8
                    imageSource: AppIcons.pause
                    colorizationColor: DefaultStyle.main1_700
                }
                Text {
                    objectName: "pausedText"
                    Layout.alignment: Qt.AlignHCenter
                    //: "Paused"
                    text: qsTr("conference_participant_paused_text")
                    color: DefaultStyle.main1_700
                    font.pixelSize: Utils.getSizeWithScreenRatio(20)
                    font.weight: 500
                }
            }

            ColumnLayout {
                objectName: "nameBlock"
                anchors.top: centerItem.bottom
                anchors.topMargin: Utils.getSizeWithScreenRatio(21)
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0
                visible: mainItem.displayAll && !mainItem.remoteIsPaused && mainItem.conference === null

                Text {
                    objectName: "nameLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Quick.Text.AlignHCenter
                    wrapMode: Quick.Text.NoWrap
                    text: mainItem.displayName
                    color: DefaultStyle.main1_700
                    font.pixelSize: Utils.getSizeWithScreenRatio(22)
                    font.weight: 300
                    font.capitalization: Font.Capitalize
                }
                Text {
                    objectName: "addressLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Quick.Text.AlignHCenter
                    wrapMode: Quick.Text.NoWrap
                    text: mainItem.callCore ? mainItem.shownAddress(mainItem.callCore.remoteAddress) : ""
                    color: DefaultStyle.main1_700
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    font.weight: 300
                }
            }
        }

        CameraLoader {
            id: cameraLoader
            objectName: "cameraLoader"
            anchors.fill: parent
            active: mainItem.cameraActive
            qmlName: mainItem.qmlName
            previewEnabled: mainItem.previewEnabled
            call: mainItem.call
            participantDevice: mainItem.participantDevice
            radius: mainItem.radius
            rendererRetryDelay: mainItem.rendererRetryDelay
            onRendererRequested: resetTimer.restart()
            sourceComponent: Item {
                id: videoPart
                readonly property var slot: parent
                readonly property bool ready: camera.isReady

                CameraGui {
                    id: camera
                    objectName: "camera"
                    anchors.fill: parent
                    visible: false
                    layer.enabled: true
                    qmlName: videoPart.slot ? videoPart.slot.qmlName : ""
                    rendererRetryDelay: videoPart.slot ? videoPart.slot.rendererRetryDelay : 1000
                    isPreview: videoPart.slot ? videoPart.slot.previewEnabled : false
                    call: videoPart.slot ? videoPart.slot.call : null
                    participantDevice: videoPart.slot ? videoPart.slot.participantDevice : null
                    onRequestNewRenderer: {
                        console.debug("Request new renderer for " + qmlName)
                        videoPart.slot.rendererRequested()
                    }
                }
                RoundEffect {
                    objectName: "roundEffect"
                    anchors.fill: parent
                    visible: camera.isReady
                    src: camera
                    radius: videoPart.slot ? videoPart.slot.radius : 0
                    edgeSoftness: 0.9
                    shadowSoftness: 0.5
                }
            }
        }

        // The border above the video, so that a speaking device's shows.
        Rectangle {
            objectName: "border"
            anchors.fill: parent
            radius: mainItem.radius
            color: "transparent"
            border.width: mainItem.displayBorder ? Utils.getSizeWithScreenRatio(3) : Utils.getSizeWithScreenRatio(1)
            border.color: mainItem.displayBorder ? DefaultStyle.main1_500_main : DefaultStyle.main2_200
        }

        Text {
            objectName: "nameLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Utils.getSizeWithScreenRatio(10)
            padding: Utils.getSizeWithScreenRatio(4)
            // At the tile's leading edge: a mirrored layout puts the name on the right, clear of the own preview,
            // which then sits at the bottom left.
            horizontalAlignment: Quick.Text.AlignLeft
            wrapMode: Quick.Text.NoWrap
            maximumLineCount: 1
            elide: Quick.Text.ElideRight
            text: mainItem.shownAddress(mainItem.displayName !== "" ? mainItem.displayName
                                        : mainItem.identityAddress && mainItem.identityAddress.value
                                          ? mainItem.identityAddress.value : "")
            color: DefaultStyle.main1_700
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
            font.weight: 500

            Rectangle {
                objectName: "nameLabelBackground"
                anchors.fill: parent
                z: -1
                radius: Utils.getSizeWithScreenRatio(6)
                color: DefaultStyle.grey_0
                opacity: mainItem.videoShown ? 0.94 : 0
            }
        }
    }

    Rectangle {
        objectName: "mutedMark"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Utils.getSizeWithScreenRatio(8)
        visible: mainItem.mutedStatus
        width: Math.min(Math.round(mainItem.width / 16), Utils.getSizeWithScreenRatio(20))
        height: width
        radius: width / 2
        color: DefaultStyle.grey_0

        EffectImage {
            anchors.fill: parent
            imageSource: AppIcons.microphoneSlash
            colorizationColor: DefaultStyle.main2_500_main
        }
    }

    // The camera reads its settings from its loader: components do not see this file's ids. Qt 6.4 neither casts
    // to an inline component's type nor holds one in a property: the camera part keeps its loader untyped.
    component CameraLoader: Loader {
        property string qmlName
        property bool previewEnabled
        property CallGui call: null
        property ParticipantDeviceGui participantDevice: null
        property real radius
        property int rendererRetryDelay: 1000
        signal rendererRequested
    }
}
