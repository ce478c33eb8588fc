import QtQuick

// Loads one effect over an image item, only while it is wanted. The loaded effect reads the image and its settings
// from here, through its parent: a component loaded by a Loader cannot be bound to the ids of its file in Qt 6.4.
Loader {
    property Item effectSource
    property color effectColor: "black"
    property real effectOpacity: 1.0
}
