import QtQuick

// The transparent top-level window of the desktop notifications: it belongs to no other window, and the children
// its users declare land in one item that fills it. Opening neither shows nor activates it: the creator shows it.
Window {
    id: mainItem

    default property alias _content: content.data
    // Kept for its users; opening never activates the window.
    property bool requestActivate: false
    // Set by open(); nothing resets it.
    property bool _isOpen: false

    signal isOpened
    // Declared for users; the window itself never emits them.
    signal isClosed
    signal dataChanged

    function open() {
        _isOpen = true
        isOpened()
    }

    color: "transparent"
    opacity: 1.0
    objectName: "__internalWindow"
    transientParent: null
    // Read once: a child list announces no change, so a later first child does not rebind the size.
    width: _content.length > 0 ? _content[0].width : 0
    height: _content.length > 0 ? _content[0].height : 0

    on_ContentChanged: dataChanged()

    Item {
        id: content

        property var $parent: mainItem

        anchors.fill: parent
        focus: false
    }
}
