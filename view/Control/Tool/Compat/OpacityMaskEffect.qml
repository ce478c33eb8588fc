import QtQuick

// Draws `source` only where `maskSource` is opaque: each pixel of the source is scaled by the mask's alpha at
// the same place. Both are texture providers of the effect's size (usually ShaderEffectSource items).
ShaderEffect {
    property Item source
    property Item maskSource

    fragmentShader: "qrc:/data/shaders/opacityMask.frag.qsb"
}
