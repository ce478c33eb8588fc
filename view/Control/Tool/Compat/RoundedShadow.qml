import QtQuick

// The drop shadow of a rounded rectangle or a disc of the item's size, without its shape: laid under the shape, it
// looks as `DropShadowEffect` over it, in `shadowColor` at `shadowOpacity`, blurred over `blur` pixels and moved by
// the offsets. It reaches beyond its own bounds by the blur and the offsets. Worked out from the shape's outline, it
// needs no layer: a layer draws its content a second time, into a texture, with the renderer's programs for
// drawing into textures.
Item {
    id: shadow

    property real radius: 0
    property color shadowColor: "black"
    property real shadowOpacity: 1.0
    property real blur: 0
    property real horizontalOffset: 0
    property real verticalOffset: 0

    // Blurs below half a pixel are no blur, as the layered shadow's kernel rounds them away.
    readonly property real deviation: Math.round(Math.max(0, blur)) > 0 ? (Math.max(0, blur) + 1) / 3.3333 : 0
    readonly property real padding: Math.ceil(3 * deviation)
                                    + Math.ceil(Math.max(Math.abs(horizontalOffset), Math.abs(verticalOffset))) + 1

    ShaderEffect {
        readonly property color color: Qt.rgba(shadow.shadowColor.r, shadow.shadowColor.g, shadow.shadowColor.b,
                                               shadow.shadowColor.a * shadow.shadowOpacity)
        readonly property size size: Qt.size(shadow.width, shadow.height)
        readonly property vector2d offset: Qt.vector2d(shadow.horizontalOffset, shadow.verticalOffset)
        readonly property real padding: shadow.padding
        readonly property real radius: shadow.radius
        readonly property real deviation: shadow.deviation

        x: -shadow.padding
        y: -shadow.padding
        width: shadow.width + 2 * shadow.padding
        height: shadow.height + 2 * shadow.padding
        fragmentShader: "qrc:/data/shaders/roundedShadow.frag.qsb"
    }
}
