import QtQuick

// Draws the texture `src` clipped to a rounded box of corner `radius` (a disc for half the width), with a soft
// edge and a thin grey rim; the picture disc of the avatar and the video tile use it.
ShaderEffect {
    property var src
    property real edge: 0.9
    property real edgeSoftness: 0.9
    property real radius: width / 2
    property real shadowSoftness: 0.5
    property real shadowOffset: 0.01

    fragmentShader: "qrc:/data/shaders/roundEffect.frag.qsb"
}
