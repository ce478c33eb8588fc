pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import Vorlane
import VorlaneScripts

// Every device of the call's conference in a grid of equal tiles; outside conferences two cells show the call's
// remote party.
Mosaic {
    id: grid

    property CallGui call: null
    readonly property var callCore: call ? call.core : null
    readonly property var conference: callCore ? callCore.conference : null
    readonly property int participantCount: delegateModel.count
    readonly property bool callEnded: callCore !== null && (callCore.state === VorlaneEnums.CallState.End
                                                             || callCore.state === VorlaneEnums.CallState.Released)

    margins: 0
    delegateModel: DelegateModel {
        id: gridModel

        property ParticipantDeviceProxy participantDevices: ParticipantDeviceProxy {
            id: allDevices
            qmlName: "G"
            currentCall: grid.call
            Component.onCompleted: console.debug("Loaded : " + allDevices + " = " + allDevices.count)
        }

        model: grid.callCore && grid.callCore.isConference ? allDevices : [0, 1]
        delegate: Item {
            id: cell

            required property int index
            required property var model
            // The placeholder cells of a call outside conferences have no device.
            readonly property var device: model["$modelData"] ? model["$modelData"] : null

            width: grid.cellWidth - Utils.getSizeWithScreenRatio(10)
            height: grid.cellHeight - Utils.getSizeWithScreenRatio(10)

            onDeviceChanged: {
                if (index < 0)
                    cellTile.enabled = false
            }
            Component.onCompleted: {
                console.debug("grid device :" + (device ? device.core.displayName : "NULL"))
                console.debug(cellTile.qmlName + " is " + (grid.callCore && !grid.callCore.isConference
                                                            ? grid.callCore.remoteAddress
                                                            : device ? device.core.address : "addr_NotDefined"))
            }

            Sticker {
                id: cellTile
                objectName: "gridTile"
                anchors.fill: parent
                visible: !grid.callEnded
                qmlName: "G_" + cell.index
                previewEnabled: false
                participantDevice: cell.device
                call: grid.callCore && !grid.callCore.isConference ? grid.call : null
                account: null
                displayAll: false
                displayPresence: false
                secured: securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
            }
        }
    }
}
