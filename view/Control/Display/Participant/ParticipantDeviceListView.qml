pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The devices of the participants of a call's conference, this user's last; rows without actions.
ListView {
    id: mainItem

    property CallGui call: null
    property bool displayNameCapitalization: true

    height: contentHeight
    Layout.preferredHeight: contentHeight
    visible: contentHeight > 0
    clip: true
    rightMargin: Utils.getSizeWithScreenRatio(5)
    spacing: Utils.getSizeWithScreenRatio(5)
    currentIndex: -1

    model: ParticipantDeviceProxy {
        currentCall: mainItem.call
    }

    delegate: Item {
        id: row
        required property var model
        readonly property var modelData: model["$modelData"]
        required property int index
        readonly property var deviceCore: modelData.core
        objectName: "participantDeviceRow" + index
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(56)

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                id: avatar
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: row.deviceCore.address
                secured: avatar.securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
                shadowEnabled: false
            }
            Text {
                objectName: "deviceName"
                Layout.fillWidth: true
                text: mainItem.displayNameCapitalization ? UtilsCpp.capitalizeWords(row.deviceCore.displayName)
                                                         : row.deviceCore.displayName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }
}
