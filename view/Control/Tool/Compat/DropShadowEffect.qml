import QtQuick

// A drop shadow of `source`, drawn with the source on top: the source's coverage blurred over `blur` pixels and
// moved by the offsets, in `shadowColor` at `shadowOpacity`. It reaches beyond its own bounds by the blur and the
// offsets. Its shader is compiled with the application, so drawing it loads no shader compiler.
Item {
    id: effect

    property Item source
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real blur: 0
    property real horizontalOffset: 0
    property real verticalOffset: 0

    // Taps a side of the blur's kernel: one a pixel of blur, at most the shader's four.
    readonly property int kernelRadius: Math.min(4, Math.round(Math.max(0, blur)))
    // The margin around the source that the shadow may reach, and a pixel for the filtering of its edge.
    readonly property real padding: Math.ceil(Math.max(0, blur))
                                    + Math.ceil(Math.max(Math.abs(horizontalOffset), Math.abs(verticalOffset))) + 1

    ShaderEffectSource {
        id: sourceTexture
        x: -effect.padding
        y: -effect.padding
        width: effect.width + 2 * effect.padding
        height: effect.height + 2 * effect.padding
        sourceItem: effect.source
        sourceRect: Qt.rect(x, y, width, height)
        visible: false
    }

    ShaderEffect {
        readonly property Item source: sourceTexture
        readonly property color color: Qt.rgba(effect.shadowColor.r, effect.shadowColor.g, effect.shadowColor.b,
                                               effect.shadowColor.a * effect.shadowOpacity)
        readonly property vector2d texel: Qt.vector2d(1 / Math.max(1, width), 1 / Math.max(1, height))
        readonly property vector2d offset: Qt.vector2d(effect.horizontalOffset, effect.verticalOffset)
        readonly property real spacing: effect.kernelRadius > 0 ? effect.blur / effect.kernelRadius : 0
        // The deviation the blur's radius calls for, never zero.
        readonly property real deviation: Math.max(0.00001, (Math.max(0, effect.blur) + 1) / 3.3333)
        readonly property real kernelRadius: effect.kernelRadius

        x: sourceTexture.x
        y: sourceTexture.y
        width: sourceTexture.width
        height: sourceTexture.height
        fragmentShader: "qrc:/data/shaders/dropShadow.frag.qsb"
    }
}
