import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorlane

// The frame of the messaging page's confirmation dialogs: modal, centred over the window, white with a light
// border, as wide and high as the window less 32 allows up to `maximumWidth` and `maximumHeight` (0: its content's
// height). Its texts follow the reading direction.
Basic.Dialog {
    id: dialog

    property int maximumWidth: 440
    property int maximumHeight: 0

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: parent ? Math.min(parent.width - 32, maximumWidth) : maximumWidth
    height: maximumHeight <= 0 ? implicitHeight : parent ? Math.min(parent.height - 32, maximumHeight) : maximumHeight

    // The standard header's look without its square background, aligned to the reading direction.
    header: Basic.Label {
        text: dialog.title
        visible: dialog.title.length > 0
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        font.bold: true
        padding: 12
    }
    background: Rectangle {
        color: "white"
        radius: 14
        border.color: BusinessPalette.slate_149
    }
}
