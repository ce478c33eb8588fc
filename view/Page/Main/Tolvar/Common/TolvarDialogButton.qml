import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The push button of the business dialogs: the Basic look with a frame while it has the keyboard focus.
Basic.Button {
    id: control

    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 40
        color: control.down ? control.palette.mid : control.palette.button
        border.width: control.activeFocus ? 2 : 0
        border.color: BusinessPalette.indigo_482

        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: control.activeFocus
        }
    }
}
