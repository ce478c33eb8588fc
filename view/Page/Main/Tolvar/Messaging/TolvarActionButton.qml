import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The labelled button of the messaging page and its dialogs: filled when `primary`, framed otherwise.
Basic.Button {
    id: actionButton

    property bool primary: true

    Accessible.role: Accessible.Button
    Accessible.name: text

    implicitHeight: 44
    leftPadding: 18
    rightPadding: 18

    contentItem: Basic.Label {
        text: actionButton.text
        font.pixelSize: 14
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: actionButton.primary ? "white" : actionButton.enabled ? BusinessPalette.navy_804
               : BusinessPalette.slate_406
    }
    background: Rectangle {
        radius: 9
        color: actionButton.primary ? (!actionButton.enabled ? BusinessPalette.slate_398
                                                             : actionButton.down ? BusinessPalette.indigo_614 : BusinessPalette.indigo_482)
                                    : actionButton.hovered ? BusinessPalette.slate_57c : "white"
        border.width: actionButton.activeFocus ? 2 : 1
        border.color: actionButton.activeFocus ? BusinessPalette.indigo_482 : actionButton.primary ? "transparent"
                      : BusinessPalette.slate_157

        // Marks the keyboard focus that the border draws, for the focus walk.
        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: actionButton.activeFocus
        }
    }
}
