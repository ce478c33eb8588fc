import QtQuick

// A drop shadow of `source`, drawn with the source on top: the source's coverage moved down by `verticalOffset`
// and blurred by about `blur` pixels (under a pixel, not at all), in `shadowColor` at `shadowOpacity`, reaching
// `blur` pixels past the source's edges. Its shader is compiled at build.
Item {
    id: effect

    property Item source
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real blur: 0
    property real verticalOffset: 0
    readonly property real border: (blur >= 1 ? Math.ceil(blur) : 0) + Math.ceil(Math.abs(verticalOffset))

    ShaderEffectSource {
        id: capture
        sourceItem: effect.source
        // A transparent border the shadow spreads into.
        sourceRect: Qt.rect(-effect.border, -effect.border, effect.width + 2 * effect.border,
                            effect.height + 2 * effect.border)
        visible: false
    }
    ShaderEffect {
        x: -effect.border
        y: -effect.border
        width: effect.width + 2 * effect.border
        height: effect.height + 2 * effect.border
        readonly property ShaderEffectSource source: capture
        readonly property color color: Qt.rgba(effect.shadowColor.r, effect.shadowColor.g, effect.shadowColor.b,
                                                effect.shadowColor.a * effect.shadowOpacity)
        // Taps two thirds of the blur's deviation apart, the deviation a third of the blur and a bit.
        readonly property real deviation: (effect.blur + 1) / 3.3333
        readonly property vector2d spread: effect.blur >= 1 && width > 0 && height > 0
                                           ? Qt.vector2d(deviation / 1.5 / width, deviation / 1.5 / height)
                                           : Qt.vector2d(0, 0)
        readonly property vector2d offset: Qt.vector2d(0, height > 0 ? effect.verticalOffset / height : 0)

        fragmentShader: "qrc:/data/shaders/dropShadow.frag.qsb"
    }
}
