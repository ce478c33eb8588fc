import QtQuick
import Qt5Compat.GraphicalEffects

// Paints every visible pixel of `source` in `tintColor`, keeping the pixel's coverage; a translucent tint
// scales the coverage by its alpha. Stands in for a brightness and colourisation effect pair.
ColorOverlay {
    property color tintColor: "black"

    color: Qt.rgba(tintColor.r, tintColor.g, tintColor.b, 1)
    opacity: tintColor.a
    cached: false
}
