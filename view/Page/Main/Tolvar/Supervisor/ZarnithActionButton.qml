import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The assistant page's text button: primary, danger, flat or secondary.
Basic.Button {
    id: button

    property bool primary: false
    property bool danger: false

    implicitHeight: flat ? 28 : 40
    implicitWidth: Math.max(36, label.implicitWidth + (flat ? 16 : 28))
    leftPadding: flat ? 8 : 14
    rightPadding: flat ? 8 : 14
    Accessible.name: text
    contentItem: Quick.Text { // qmllint disable deferred-property-id
        id: label
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.weight: Font.DemiBold
        font.pixelSize: button.flat ? 12 : 14
        color: !button.enabled ? BusinessPalette.slate_310 : button.primary ? "white"
               : button.danger ? BusinessPalette.red_510 : BusinessPalette.indigo_482
    }
    background: Rectangle {
        radius: 10
        color: button.flat ? (button.hovered ? BusinessPalette.slate_65b : "transparent")
               : button.primary ? (button.enabled ? BusinessPalette.indigo_482 : BusinessPalette.slate_80b)
               : button.danger ? BusinessPalette.red_29b
               : button.hovered ? BusinessPalette.slate_39 : "white"
        border.width: button.activeFocus ? 2 : button.flat ? 0 : 1
        border.color: button.danger ? BusinessPalette.red_127 : BusinessPalette.slate_108
    }
}
