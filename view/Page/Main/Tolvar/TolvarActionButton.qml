import QtQuick
import QtQuick.Controls.Basic as Basic

// The labelled button of the messaging page and its dialogs: filled when `primary`, framed otherwise.
Basic.Button {
    id: actionButton

    property bool primary: true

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
        color: actionButton.primary ? "white" : actionButton.enabled ? "#142B50" : "#8793A8"
    }
    background: Rectangle {
        radius: 9
        color: actionButton.primary ? (!actionButton.enabled ? "#7E8AB5"
                                                             : actionButton.down ? "#283B9D" : "#4053C8")
                                    : actionButton.hovered ? "#E9EEF8" : "white"
        border.width: actionButton.activeFocus ? 2 : 1
        border.color: actionButton.activeFocus ? "#4053C8" : actionButton.primary ? "transparent" : "#C8D3E6"
    }
}
