import QtQuick

// Paints every visible pixel of `source` in `tintColor`, keeping the pixel's coverage; a translucent tint
// scales the coverage by its alpha. Stands in for a brightness and colourisation effect pair; its shader is
// compiled at build.
Item {
    id: effect

    property Item source
    property color tintColor: "black"

    ShaderEffectSource {
        id: capture
        sourceItem: effect.source
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        readonly property ShaderEffectSource source: capture
        readonly property color color: effect.tintColor

        fragmentShader: "qrc:/data/shaders/tint.frag.qsb"
    }
}
