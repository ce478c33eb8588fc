import QtQuick

// Paints every visible pixel of `source` in `tintColor`, keeping the pixel's coverage; a translucent tint
// scales the coverage by its alpha. Its shader is compiled with the application, so drawing it loads no shader
// compiler.
Item {
    id: effect

    property Item source
    property color tintColor: "black"

    ShaderEffectSource {
        id: sourceTexture
        anchors.fill: parent
        sourceItem: effect.source
        visible: false
    }

    ShaderEffect {
        readonly property Item source: sourceTexture
        readonly property color color: Qt.rgba(effect.tintColor.r, effect.tintColor.g, effect.tintColor.b, 1)

        anchors.fill: parent
        opacity: effect.tintColor.a
        fragmentShader: "qrc:/data/shaders/tint.frag.qsb"
    }
}
