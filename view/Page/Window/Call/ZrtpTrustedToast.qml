import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The call window's note that the call can be trusted, once its security code is checked: it slides in from
// above the window's top edge and out again after four seconds. A conference's calls have no code to check.
Control.Control {
    id: mainItem

    property bool isConference: false
    // How long the note stays in once opened, in ms.
    property int lifetime: 4000
    // How long each slide in or out lasts, in ms.
    property int slideDuration: 1000
    readonly property bool shown: y >= 0

    function open() {
        if (isConference)
            return
        y = Utils.getSizeWithScreenRatio(10) / 2
        autoClose.restart()
    }

    y: -height * 2
    clip: true
    topPadding: Utils.getSizeWithScreenRatio(8)
    bottomPadding: Utils.getSizeWithScreenRatio(8)
    leftPadding: Utils.getSizeWithScreenRatio(50)
    rightPadding: Utils.getSizeWithScreenRatio(50)

    Behavior on y {
        NumberAnimation {
            duration: mainItem.slideDuration
        }
    }

    Timer {
        id: autoClose
        interval: mainItem.lifetime
        repeat: false
        onTriggered: mainItem.y = -mainItem.height * 2
    }

    background: Rectangle {
        color: DefaultStyle.grey_0
        border.color: DefaultStyle.info_500_main
        border.width: Utils.getSizeWithScreenRatio(1)
        radius: Utils.getSizeWithScreenRatio(50)
    }
    contentItem: RowLayout {
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            Layout.fillWidth: true
            fillMode: Image.PreserveAspectFit
            imageSource: AppIcons.trusted
        }
        Text {
            objectName: "trustedText"
            Layout.fillWidth: true
            color: DefaultStyle.info_500_main
            text: qsTr("call_can_be_trusted_toast")
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
        }
    }
}
