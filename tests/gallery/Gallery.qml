import QtQuick
import QtQuick.Controls.Basic

// The window of the control gallery: one page, optionally mirrored for right-to-left languages.
ApplicationWindow {
    id: window

    property string page
    property bool mirrored: false
    property string language

    readonly property Item pageItem: loader.item

    width: Math.max(320, loader.item ? loader.item.implicitWidth : 0)
    height: Math.max(240, loader.item ? loader.item.implicitHeight : 0)
    title: page
    color: "white"
    visible: true

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        source: window.page ? window.page + ".qml" : ""
        LayoutMirroring.enabled: window.mirrored
        LayoutMirroring.childrenInherit: true
    }
}
