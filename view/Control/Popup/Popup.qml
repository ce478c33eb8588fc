import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The card popup of the interface: a white rounded card with a soft shadow over a thin coloured underline along
// its bottom edge, and whether the pointer rests on it. Closing never destroys it: its creator decides.
Control.Popup {
    id: mainItem

    property color underlineColor: DefaultStyle.main1_500_main
    property real radius: Utils.getSizeWithScreenRatio(16)
    // The mouse area lies under the content: a child that handles hover itself (a button, and a rich text, which
    // watches its links) takes it.
    readonly property bool backgroundHovered: mouseArea.containsMouse
    property bool hovered: backgroundHovered
    // FocusHelper watches visual items only: on the popup object it stays false.
    property bool keyboardFocus: FocusHelper.keyboardFocus

    // The popup's items live in the window's overlay, outside the item that holds the popup: a content item that
    // binds its LayoutMirroring to this mirrors with that item.
    readonly property bool layoutMirrored: parent ? parent.LayoutMirroring.enabled : false

    padding: 0

    // Assigned by reference: an id inside the object bound to `background` would make that deferred
    // assignment immediate.
    background: cardBackground
    readonly property Item cardBackground: Item {
        width: mainItem.width
        height: mainItem.height

        Rectangle {
            objectName: "underline"
            x: 0
            y: 0
            width: mainItem.width
            // Only a strip shows below the card's bottom edge.
            height: mainItem.height + Utils.getSizeWithScreenRatio(2)
            color: mainItem.underlineColor
            radius: mainItem.radius
        }
        Rectangle {
            id: backgroundItem
            objectName: "backgroundItem"
            width: mainItem.width
            height: mainItem.height
            radius: mainItem.radius
            color: DefaultStyle.grey_0
            border.color: DefaultStyle.grey_0
        }
        DropShadowEffect {
            anchors.fill: backgroundItem
            source: backgroundItem
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: 0.1
        }
        MouseArea {
            id: mouseArea
            objectName: "hoverArea"
            anchors.fill: parent
            hoverEnabled: true
        }
    }
}
