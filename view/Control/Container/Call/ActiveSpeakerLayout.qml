pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// One large tile for the active speaker (the remote party outside conferences) and, with more than two devices
// or while someone shares a screen, a column of the others.
Item {
    id: mainItem

    property CallGui call: null
    readonly property var callCore: call ? call.core : null
    readonly property var conference: callCore ? callCore.conference : null
    readonly property var callState: callCore ? callCore.state : undefined
    readonly property bool callEnded: callState === VorlaneEnums.CallState.End
                                      || callState === VorlaneEnums.CallState.Released
    readonly property bool screenSharing: conference !== null && conference.core.isScreenSharingEnabled
    property ParticipantDeviceProxy participantDevices: ParticipantDeviceProxy {
        id: allDevices
        qmlName: "AS"
        currentCall: mainItem.call
        onCountChanged: console.debug("Device count changed : " + count)
        Component.onCompleted: console.debug("Loaded : " + allDevices)
    }
    readonly property var activeSpeakerDevice: conference ? conference.core.activeSpeakerDevice : null
    readonly property string activeSpeakerAddress: activeSpeakerDevice ? activeSpeakerDevice.core.address : ""
    readonly property bool sideStickersVisible: participantDevices.count > 2 || screenSharing

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
        spacing: Utils.getSizeWithScreenRatio(16)

        Sticker {
            id: activeSpeakerSticker
            objectName: "activeSpeakerTile"
            Layout.fillWidth: true
            Layout.fillHeight: true
            qmlName: "AS"
            // The call window's own colour shows through: a software renderer then fills no layer the size of
            // the tile at every frame.
            color: "transparent"
            previewEnabled: false
            call: mainItem.call
            displayAll: mainItem.conference === null
            participantDevice: mainItem.activeSpeakerDevice
            displayPresence: false
            videoEnabled: participantDevice ? participantDevice.core.videoEnabled
                                            : mainItem.callCore !== null && mainItem.callCore.remoteVideoEnabled
            securityBreach: mainItem.conference === null && mainItem.callCore !== null && mainItem.callCore.isMismatch
        }

        ListView {
            id: sideList
            objectName: "sideStickers"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(300)
            Layout.fillHeight: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
            visible: mainItem.sideStickersVisible
            snapMode: ListView.SnapOneItem
            clip: true
            spacing: 0
            model: mainItem.participantDevices

            delegate: Item {
                id: row

                required property int index
                required property var model
                readonly property var device: model["$modelData"] ? model["$modelData"] : null
                readonly property bool shown: device !== null && !mainItem.callEnded
                                              && (device.core.address !== mainItem.activeSpeakerAddress
                                                  || mainItem.screenSharing)

                width: Utils.getSizeWithScreenRatio(300)
                height: shown ? Utils.getSizeWithScreenRatio(195) : 0
                visible: shown

                Component.onCompleted: console.debug(sideTile.qmlName + " is " + (device ? device.core.address : "-"))

                Sticker {
                    id: sideTile
                    objectName: "sideTile"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: Utils.getSizeWithScreenRatio(180)
                    qmlName: "S_" + row.index
                    previewEnabled: false
                    participantDevice: row.device
                    call: null
                    displayAll: false
                    displayPresence: false
                    videoEnabled: (row.device !== null && row.device.core.videoEnabled)
                                  || (row.index === 0 && mainItem.callCore !== null && mainItem.callCore.cameraEnabled)
                }
            }
        }
    }
}
