import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The push button of the social and live-chat pages: a plain-text label on a rounded box, filled when `primary`.
// The pages differ only in their disabled fills and resting border, which `look` may name ("disabledFill",
// "disabledPrimaryFill", "restingBorder").
Basic.Button {
    id: button

    property bool primary: false
    property var look: ({})

    implicitHeight: 38
    leftPadding: 14
    rightPadding: 14
    Accessible.name: text
    contentItem: Basic.Label {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.weight: Font.DemiBold
        font.pixelSize: 12
        color: button.primary ? BusinessPalette.grey_0 : BusinessPalette.navy_737
    }
    background: Rectangle {
        radius: 8
        color: !button.enabled ? (button.primary ? button.look.disabledPrimaryFill ?? BusinessPalette.slate_369
                                                 : button.look.disabledFill ?? BusinessPalette.slate_43b)
             : button.primary ? (button.down ? BusinessPalette.indigo_594 : BusinessPalette.indigo_482)
             : button.hovered ? BusinessPalette.slate_61 : BusinessPalette.grey_0
        border.color: button.primary ? "transparent" : button.activeFocus ? BusinessPalette.indigo_482
                                                                          : button.look.restingBorder ?? BusinessPalette.slate_124b
    }
}
