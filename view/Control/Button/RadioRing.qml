import QtQuick

// The ring of a radio button with its dot: half the ring's size at a quarter offset, shown while checked.
Rectangle {
    id: ring

    property color ringColor
    property bool checked

    radius: width / 2
    border.color: ringColor

    Rectangle {
        objectName: "radioDot"
        x: ring.width / 4
        y: ring.width / 4
        width: ring.width / 2
        height: ring.height / 2
        radius: width / 2
        color: ring.ringColor
        visible: ring.checked
    }
}
