import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The busy icon, turning once every 15 s while the indicator is shown; hidden (also through an ancestor), it
// does not turn.
Item {
    id: mainItem

    property color indicatorColor: DefaultStyle.main1_500_main
    property alias indicatorWidth: busyIndicator.width
    property alias indicatorHeight: busyIndicator.height
    // Whether the icon is turning.
    readonly property alias turning: turn.running

    implicitWidth: busyIndicator.width
    implicitHeight: busyIndicator.height
    width: busyIndicator.width
    height: busyIndicator.height

    Control.BusyIndicator {
        id: busyIndicator
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(60)
        height: width
        running: mainItem.visible
        padding: 0

        contentItem: EffectImage {
            objectName: "busyImage"
            // The drawn icon follows the component's size, not the inner indicator's.
            imageWidth: mainItem.width
            imageHeight: mainItem.height
            imageSource: AppIcons.busyIndicator
            colorizationColor: mainItem.indicatorColor
        }
    }

    RotationAnimator {
        id: turn
        target: busyIndicator.contentItem
        running: busyIndicator.running
        from: 0
        to: 360
        loops: Animation.Infinite
        duration: 15000
    }
}
