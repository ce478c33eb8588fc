pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The square check box: a white check mark on the main colour, its border showing hover, focus and keyboard focus.
Control.CheckBox {
    id: mainItem

    property bool keyboardFocus: FocusHelper.keyboardFocus

    hoverEnabled: enabled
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
        implicitWidth: Utils.getSizeWithScreenRatio(20)
        implicitHeight: Utils.getSizeWithScreenRatio(20)
        x: (mainItem.width - width) / 2
        y: (mainItem.height - height) / 2

        Rectangle {
            id: backgroundArea
            objectName: "backgroundArea"
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(3)
            color: mainItem.checked ? DefaultStyle.main1_500_main : "transparent"
            border.color: mainItem.keyboardFocus ? DefaultStyle.main2_900
                        : mainItem.hovered || mainItem.activeFocus ? DefaultStyle.main1_700
                        : DefaultStyle.main1_500_main
            border.width: mainItem.keyboardFocus || mainItem.hovered || mainItem.activeFocus
                          ? Utils.getSizeWithScreenRatio(3) : Utils.getSizeWithScreenRatio(2)
            EffectImage {
                objectName: "checkMark"
                anchors.fill: parent
                visible: mainItem.checked
                imageSource: AppIcons.check
                colorizationColor: DefaultStyle.grey_0
            }
        }
    }
}
