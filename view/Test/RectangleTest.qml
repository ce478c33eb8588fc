import QtQuick
import VorlaneScripts

// A translucent rectangle whose fill and border colours are drawn at random once, when it is made.
Rectangle {
    function genRandomColor() {
        return Utils.genRandomColor()
    }

    opacity: 0.2
    border.width: 2
    Component.onCompleted: {
        color = genRandomColor()
        border.color = genRandomColor()
    }
}
