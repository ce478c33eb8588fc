pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// A ring radio button in its caller's colour, with a drop shadow while hovered or focused.
Control.RadioButton {
    id: mainItem

    // Named as the security card's; not shown here.
    property string title
    property string contentText
    property string imgUrl
    property bool checkOnClick: true
    // Unset, the ring takes the main colour.
    property color color: DefaultStyle.main1_500_main
    property real indicatorSize: Utils.getSizeWithScreenRatio(16)
    property bool shadowEnabled: activeFocus || hovered

    // The base control's naming by its text, also for a screen reader started after the control.
    Accessible.name: text

    indicator: IndicatorShape {}

    MouseArea {
        objectName: "cursorArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    component IndicatorShape: Item {
        implicitWidth: mainItem.indicatorSize
        implicitHeight: mainItem.indicatorSize
        // At the control's start edge, whatever the padding.
        x: mainItem.mirrored ? mainItem.width - width : 0
        anchors.verticalCenter: parent.verticalCenter

        RadioRing {
            id: backgroundArea
            objectName: "backgroundArea"
            anchors.fill: parent
            color: "transparent"
            border.width: Utils.getSizeWithScreenRatio(2)
            ringColor: mainItem.color
            checked: mainItem.checked
        }
        DropShadowEffect {
            anchors.fill: backgroundArea
            source: backgroundArea
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }
}
