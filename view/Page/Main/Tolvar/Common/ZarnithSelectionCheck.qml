import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The round check at the start of a conversation row in selection mode. It never shows its `text`.
Basic.CheckBox {
    id: control

    padding: 0
    implicitWidth: 26
    implicitHeight: 28
    Accessible.name: "Select conversation"

    indicator: Rectangle {
        objectName: "conversationSelectionCircle"
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: 18
        height: 18
        radius: 9
        opacity: control.enabled ? 1 : 0.5
        color: control.checked ? BusinessPalette.indigo_482 : "white"
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? BusinessPalette.navy_804 : control.checked ? BusinessPalette.indigo_482
                      : BusinessPalette.slate_276

        Quick.Text {
            objectName: "conversationSelectionMark"
            anchors.centerIn: parent
            text: control.checked ? "✓" : ""
            color: "white"
            font.pixelSize: 12
            font.bold: true
        }

        // The keyboard frame is the dark border.
        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: control.activeFocus
        }
    }

    contentItem: Item {}
}
