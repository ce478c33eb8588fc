pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow around a rounded tile of this item's size: rings that fade outwards, `spread` wide. Only the band
// around the tile is painted and nothing is blurred, so a frame of the window does not blend a texture the size of
// the tile, which in a software renderer cost more than the rest of the frame.
Item {
    id: mainItem

    property real radius: 0
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real spread: 0
    readonly property int rings: Math.max(1, Math.ceil(spread / 2))
    readonly property real ringWidth: spread / rings

    Repeater {
        model: mainItem.spread > 0 ? mainItem.rings : 0

        Rectangle {
            required property int index
            // The ring's outer edge, out from the tile, and its share of the shadow: strongest at the tile.
            readonly property real outer: (index + 1) * mainItem.ringWidth
            readonly property real fade: 1 - (index + 0.5) / mainItem.rings

            x: -outer
            y: -outer
            width: mainItem.width + 2 * outer
            height: mainItem.height + 2 * outer
            radius: mainItem.radius + outer
            color: "transparent"
            border.width: mainItem.ringWidth
            border.color: Qt.rgba(mainItem.shadowColor.r, mainItem.shadowColor.g, mainItem.shadowColor.b,
                                  mainItem.shadowColor.a * mainItem.shadowOpacity * fade * fade)
        }
    }
}
