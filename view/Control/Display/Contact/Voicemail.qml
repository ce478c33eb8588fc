import QtQuick
import Vorlane
import VorlaneScripts

// The voicemail icon button with its message-waiting mark at the top right: the count of new messages, or a bell
// while messages wait without a count. The holder feeds the state and decides what a click does.
Rectangle {
    id: mainItem

    property int voicemailCount: 0
    property bool showMwi: false
    property real scaleFactor: 1.0

    signal clicked

    color: "transparent"
    width: Utils.getSizeWithScreenRatio(42 * scaleFactor)
    height: Utils.getSizeWithScreenRatio(36 * scaleFactor)
    implicitWidth: width
    implicitHeight: height

    IconButton {
        objectName: "voicemailButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: Utils.getSizeWithScreenRatio(33 * mainItem.scaleFactor)
        height: width
        padding: 0
        style: ButtonStyle.noBackground
        icon.source: AppIcons.voicemail
        icon.width: width
        icon.height: height
        //: "Voicemail"
        Accessible.name: qsTr("voicemail_accessible_name")
        onClicked: mainItem.clicked()
    }
    Text {
        objectName: "voicemailCount"
        anchors.top: parent.top
        anchors.right: parent.right
        width: Utils.getSizeWithScreenRatio(14 * mainItem.scaleFactor)
        height: width
        visible: mainItem.showMwi && mainItem.voicemailCount > 0
        text: mainItem.voicemailCount >= 100 ? "99+" : String(mainItem.voicemailCount)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        color: DefaultStyle.danger_500_main
        font.pixelSize: Typography.p2.pixelSize * mainItem.scaleFactor
        font.weight: Typography.p2.weight
    }
    Rectangle {
        objectName: "voicemailBell"
        anchors.top: parent.top
        anchors.right: parent.right
        width: Utils.getSizeWithScreenRatio(14 * mainItem.scaleFactor)
        height: width
        radius: width / 2
        visible: mainItem.showMwi && mainItem.voicemailCount === 0
        color: DefaultStyle.danger_500_main
        EffectImage {
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(1.5 * mainItem.scaleFactor)
            imageSource: AppIcons.bell
            colorizationColor: DefaultStyle.grey_0
        }
    }
}
