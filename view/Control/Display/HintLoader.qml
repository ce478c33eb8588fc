import QtQuick

// A hover hint made the first time it is wanted and kept from then on: most controls are never hovered. It fills
// the item the hint belongs to, which places the hint; the hint reads its settings from here, through its parent.
Loader {
    property string hintName
    property string text
    property int delay: 800
    // Whether the hint is wanted now: shown, after its delay, while true.
    property bool shown: false

    anchors.fill: parent
    active: shown
    onLoaded: active = true
    sourceComponent: ToolTip {
        readonly property HintLoader host: parent as HintLoader
        objectName: host ? host.hintName : ""
        text: host ? host.text : ""
        delay: host ? host.delay : 800
        visible: !!host && host.shown
    }
}
