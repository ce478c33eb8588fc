import QtQuick
import QtQuick.Controls.Basic

// The window of the control gallery: one page, optionally mirrored for right-to-left languages.
ApplicationWindow {
    id: window

    property string page
    property bool mirrored: false
    property string language
    // Pictures show every sample state at once (open popups, forced focus frames); keyboard walks get the page
    // at rest.
    property bool showcase: false

    // The page, with the functions and properties of its own type.
    readonly property var pageItem: loader.item

    width: Math.max(320, pageItem ? pageItem.implicitWidth : 0)
    height: Math.max(240, pageItem ? pageItem.implicitHeight : 0)
    title: page
    color: "white"
    visible: true

    Binding {
        target: loader.item
        property: "showcase"
        value: window.showcase
        when: loader.status === Loader.Ready && "showcase" in loader.item
    }

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        source: window.page ? window.page + ".qml" : ""
        LayoutMirroring.enabled: window.mirrored
        LayoutMirroring.childrenInherit: true
    }
}
