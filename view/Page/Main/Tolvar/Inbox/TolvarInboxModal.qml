import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Vorlane

// The modal dialog of the social and live-chat pages, centred over the window and dimming it. The social page's
// dialogs are wider, rounder and carry their title as a large heading (`prominent`); the live-chat page's are
// sized by the page and titled in bold.
Basic.Dialog {
    id: modal

    property bool prominent: true

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: prominent ? 22 : 12
    width: prominent ? (parent ? Math.min(480, parent.width - 32) : 480) : implicitWidth
    T.Overlay.modal: Rectangle {
        color: BusinessPalette.navy_804_a40
    }
    background: Rectangle {
        color: BusinessPalette.grey_0
        radius: modal.prominent ? 16 : 12
        border.color: modal.prominent ? BusinessPalette.slate_127 : BusinessPalette.slate_143
    }
    header: TolvarInboxLabel {
        visible: text.length > 0
        text: modal.title
        padding: modal.prominent ? 22 : 12
        bottomPadding: modal.prominent ? 6 : 12
        font.pixelSize: modal.prominent ? 20 : 14
        font.weight: modal.prominent ? Font.DemiBold : Font.Bold
        elide: Text.ElideRight
    }
}
