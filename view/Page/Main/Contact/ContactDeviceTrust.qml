pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The devices of a contact with their trust: the share of verified devices as a bar, then each device with the trust
// mark or the button that calls it to verify it.
ColumnLayout {
    id: mainItem

    property var contactCore: null
    readonly property alias devicesList: devicesList

    // The device's name as shown, and its address: the verification call goes there.
    signal verifyRequested(string name, string address)

    spacing: Utils.getSizeWithScreenRatio(13)
    Text {
        //: "Trust Level - Verified Devices"
        text: qsTr("contact_dialog_devices_trust_title")
        font: Typography.p2
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "noDeviceText"
        visible: devicesList.count === 0
        //: "No device"
        text: qsTr("contact_details_no_device_found")
        font: Typography.p1
        horizontalAlignment: Text.AlignLeft
    }
    ProgressBar {
        objectName: "trustProgress"
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
        visible: devicesList.count > 0
        value: mainItem.contactCore && devicesList.count > 0
               ? mainItem.contactCore.verifiedDeviceCount / devicesList.count : 0
    }
    ListView {
        id: devicesList
        objectName: "devicesList"
        // Without a highlight of its own the view would grow an empty one to the current row, drawing frames for
        // nothing while it grows.
        highlightFollowsCurrentItem: false
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, Utils.getSizeWithScreenRatio(200))
        visible: count > 0
        clip: true
        spacing: Utils.getSizeWithScreenRatio(16)
        boundsBehavior: Flickable.StopAtBounds
        model: mainItem.contactCore ? mainItem.contactCore.devices : []
        delegate: RowLayout {
            id: deviceRow
            required property var modelData
            required property int index
            readonly property string shownName: modelData.name && modelData.name.length > 0
                                                ? modelData.name
                                                  //: "Unknown device"
                                                : qsTr("contact_device_without_name")
            readonly property bool verified: modelData.securityLevel
                                             === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
            objectName: "deviceRow" + index
            width: devicesList.width
            height: Utils.getSizeWithScreenRatio(30)
            Text {
                objectName: "deviceName"
                Layout.fillWidth: true
                text: deviceRow.shownName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            EffectImage {
                objectName: "deviceTrusted"
                visible: deviceRow.verified
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(22)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(22)
                imageSource: AppIcons.trusted
            }
            SmallButton {
                objectName: "verifyDeviceButton"
                visible: !deviceRow.verified
                style: ButtonStyle.tertiary
                icon.source: AppIcons.warningCircle
                //: "Verify"
                text: qsTr("contact_make_call_check_device_trust")
                //: "Verify %1 device"
                Accessible.name: qsTr("verify_device_accessible_name").arg(deviceRow.shownName)
                onActiveFocusChanged: {
                    if (activeFocus)
                        devicesList.positionViewAtIndex(deviceRow.index, ListView.Contain)
                }
                onClicked: mainItem.verifyRequested(deviceRow.shownName, deviceRow.modelData.address)
            }
        }
    }
}
