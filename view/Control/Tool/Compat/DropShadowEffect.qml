import QtQuick
import Qt5Compat.GraphicalEffects

// A drop shadow of `source`, drawn with the source on top.
DropShadow {
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real blur: 0

    color: Qt.rgba(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * shadowOpacity)
    radius: blur
    samples: Math.max(1, Math.round(blur) * 2 + 1)
    horizontalOffset: 0
    verticalOffset: 0
    transparentBorder: true
    cached: false
}
