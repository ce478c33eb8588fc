import QtQuick
import Qt5Compat.GraphicalEffects

// A drop shadow of `source`, drawn with the source on top. The effect is made when the shadow first shows: most
// shadows of the interface start hidden (a button without its shadow, a closed popup), and each effect compiles its
// shaders and holds textures of its own.
Item {
    id: shadow

    property Item source
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real blur: 0
    property real horizontalOffset: 0
    property real verticalOffset: 0
    property bool shown: false

    onVisibleChanged: shown = shown || visible
    Component.onCompleted: shown = visible

    Loader {
        id: effect
        anchors.fill: parent
        active: shadow.shown
        sourceComponent: DropShadow {
            transparentBorder: true
            cached: false
        }
    }
    // Bound from here, and only while the effect exists: bindings inside the loader's component reach this file's ids
    // unbound in Qt 6.4 and outlived a page torn down around them.
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "source"
        value: shadow.source
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "color"
        value: Qt.rgba(shadow.shadowColor.r, shadow.shadowColor.g, shadow.shadowColor.b,
                       shadow.shadowColor.a * shadow.shadowOpacity)
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "radius"
        value: shadow.blur
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "samples"
        value: Math.max(1, Math.round(shadow.blur) * 2 + 1)
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "horizontalOffset"
        value: shadow.horizontalOffset
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: effect.item !== null
        target: effect.item
        property: "verticalOffset"
        value: shadow.verticalOffset
        restoreMode: Binding.RestoreNone
    }
}
