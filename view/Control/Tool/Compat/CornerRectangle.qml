import QtQuick
import QtQuick.Shapes

// A rectangle with a radius of its own for each corner; `radius` gives the corners left unset.
Shape {
    id: mainItem

    property color color: "white"
    property real radius: 0
    property real topLeftRadius: radius
    property real topRightRadius: radius
    property real bottomRightRadius: radius
    property real bottomLeftRadius: radius
    property color borderColor: "transparent"
    property real borderWidth: 0

    // Each radius is limited to half of the shorter side, as a rounded rectangle does.
    readonly property real maxRadius: Math.max(0, Math.min(width, height) / 2)
    readonly property real tl: Math.min(Math.max(topLeftRadius, 0), maxRadius)
    readonly property real tr: Math.min(Math.max(topRightRadius, 0), maxRadius)
    readonly property real br: Math.min(Math.max(bottomRightRadius, 0), maxRadius)
    readonly property real bl: Math.min(Math.max(bottomLeftRadius, 0), maxRadius)

    layer.enabled: antialiasing
    layer.samples: 4

    ShapePath {
        fillColor: mainItem.color
        strokeColor: mainItem.borderWidth > 0 ? mainItem.borderColor : "transparent"
        strokeWidth: mainItem.borderWidth > 0 ? mainItem.borderWidth : -1
        startX: mainItem.tl
        startY: 0

        PathLine { x: mainItem.width - mainItem.tr; y: 0 }
        PathArc {
            x: mainItem.width
            y: mainItem.tr
            radiusX: mainItem.tr
            radiusY: mainItem.tr
        }
        PathLine { x: mainItem.width; y: mainItem.height - mainItem.br }
        PathArc {
            x: mainItem.width - mainItem.br
            y: mainItem.height
            radiusX: mainItem.br
            radiusY: mainItem.br
        }
        PathLine { x: mainItem.bl; y: mainItem.height }
        PathArc {
            x: 0
            y: mainItem.height - mainItem.bl
            radiusX: mainItem.bl
            radiusY: mainItem.bl
        }
        PathLine { x: 0; y: mainItem.tl }
        PathArc {
            x: mainItem.tl
            y: 0
            radiusX: mainItem.tl
            radiusY: mainItem.tl
        }
    }
}
