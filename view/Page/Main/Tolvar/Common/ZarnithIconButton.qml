import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The square icon-only button of the business pages: one interface glyph tinted by the button's state, the
// label as tooltip and accessible name, a destructive (`danger`) and a filled (`accented`) variant.
Basic.ToolButton {
    id: control

    // Interface icon name: an SVG under ":/data/image/" without ".svg".
    property string glyph: ""
    property string label: ""
    property bool danger: false
    property bool accented: false

    readonly property string glyphColor: !enabled ? BusinessPalette.slate_310
                                          : danger ? BusinessPalette.red_539
                                          : accented ? BusinessPalette.grey_0 : BusinessPalette.indigo_482

    implicitWidth: 32
    implicitHeight: 32
    padding: 7
    display: Basic.AbstractButton.IconOnly
    Accessible.role: Accessible.Button
    Accessible.name: label

    Basic.ToolTip.text: label
    Basic.ToolTip.delay: 450
    Basic.ToolTip.visible: hovered && label.length > 0

    contentItem: Image {
        objectName: "glyph"
        // The colour travels percent-encoded: "#" as "%23".
        source: control.glyph.length > 0
                ? "image://internal/" + control.glyph + ".svg?color=" + encodeURIComponent(control.glyphColor)
                : ""
        sourceSize.width: 20
        sourceSize.height: 20
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    background: Rectangle {
        objectName: "background"
        implicitWidth: 32
        implicitHeight: 32
        radius: 8
        color: control.accented && control.enabled ? BusinessPalette.indigo_482
             : control.hovered || control.down ? (control.danger ? BusinessPalette.red_43 : BusinessPalette.slate_55)
             : "transparent"
        border.width: control.activeFocus ? 2 : 0
        border.color: BusinessPalette.indigo_482

        // The keyboard frame is the focus ring.
        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: control.activeFocus
        }
    }
}
