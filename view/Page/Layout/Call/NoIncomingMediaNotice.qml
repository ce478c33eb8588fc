import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The notice of a connected call whose audio goes out but none of the peer's comes in (media one way only, as
// behind a router that keeps it out): what the user hears is silence, not a quiet party.
Control.Control {
    id: mainItem

    property var callCore: null
    //: "No audio from %1"
    readonly property string titleText: callCore ? qsTr("call_no_incoming_media_title").arg(callCore.remoteName) : ""
    //: "A router may be keeping the other party's audio from you. A STUN server in the account settings can help."
    readonly property string detailText: qsTr("call_no_incoming_media_detail")

    visible: callCore !== null && callCore.incomingMediaMissing
    leftPadding: Utils.getSizeWithScreenRatio(12)
    rightPadding: Utils.getSizeWithScreenRatio(12)
    topPadding: Utils.getSizeWithScreenRatio(6)
    bottomPadding: Utils.getSizeWithScreenRatio(6)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: titleText + ". " + detailText

    background: Rectangle {
        color: DefaultStyle.main1_100
        border.color: DefaultStyle.danger_500_main
        border.width: Utils.getSizeWithScreenRatio(1)
        radius: Utils.getSizeWithScreenRatio(10)
    }
    contentItem: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(10)
        EffectImage {
            objectName: "noIncomingMediaIcon"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            Layout.alignment: Qt.AlignTop
            imageSource: AppIcons.warningCircle
            colorizationColor: DefaultStyle.danger_500_main
        }
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(2)
            Text {
                objectName: "noIncomingMediaTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                color: DefaultStyle.danger_500_main
                font: Typography.p2
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: mainItem.titleText
            }
            Text {
                objectName: "noIncomingMediaDetail"
                Layout.fillWidth: true
                Layout.maximumWidth: Utils.getSizeWithScreenRatio(420)
                horizontalAlignment: Text.AlignLeft
                color: DefaultStyle.main2_600
                font: Typography.p3
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: mainItem.detailText
            }
        }
    }
}
