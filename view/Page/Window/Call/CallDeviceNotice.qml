import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The call window's notice that the call's sound moved to another device without the user choosing it (the one in
// use unplugged, the system's default changed): it names the device that now plays and stays until the user closes
// it or chooses a device.
Control.Control {
    id: mainItem

    property CallGui call
    readonly property var callCore: call ? call.core : null
    readonly property string deviceName: callCore ? callCore.movedAudioDevice : ""
    //: "Sound device changed"
    readonly property string title: qsTr("call_audio_device_moved_title")
    //: "The call now uses %1."
    readonly property string message: qsTr("call_audio_device_moved_message").arg(deviceName)

    visible: deviceName.length > 0
    leftPadding: Utils.getSizeWithScreenRatio(14)
    rightPadding: Utils.getSizeWithScreenRatio(10)
    topPadding: Utils.getSizeWithScreenRatio(6)
    bottomPadding: Utils.getSizeWithScreenRatio(6)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title + " " + message

    background: Rectangle {
        color: DefaultStyle.grey_0
        border.color: DefaultStyle.info_500_main
        border.width: Utils.getSizeWithScreenRatio(1)
        radius: Utils.getSizeWithScreenRatio(10)
    }
    contentItem: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(15)
        EffectImage {
            objectName: "deviceNoticeIcon"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            imageSource: AppIcons.speaker
            colorizationColor: DefaultStyle.info_500_main
        }
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(2)
            Text {
                objectName: "deviceNoticeTitle"
                color: DefaultStyle.info_500_main
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
                text: mainItem.title
            }
            Text {
                objectName: "deviceNoticeText"
                color: DefaultStyle.main1_700
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                textFormat: Text.PlainText
                text: mainItem.message
            }
        }
        Button {
            objectName: "deviceNoticeCloseButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignTop
            style: ButtonStyle.noBackground
            padding: 0
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(20)
            icon.height: Utils.getSizeWithScreenRatio(20)
            //: "Close"
            Accessible.name: qsTr("call_audio_device_moved_close_accessible_name")
            onClicked: {
                if (mainItem.callCore)
                    mainItem.callCore.movedAudioDevice = ""
            }
        }
    }
}
