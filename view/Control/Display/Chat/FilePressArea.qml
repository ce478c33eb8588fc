import QtQuick
import UtilsCpp

// The mouse area of a file view: the left button only, acting on the press; the pointing hand while the mouse
// is over it, also as the application's override cursor (a cursor set inside a Loader does not take). The
// override is popped once for each push, also when the area goes away under the mouse.
MouseArea {
    id: mainItem

    property bool cursorPushed: false

    function releaseCursor() {
        if (!cursorPushed)
            return
        cursorPushed = false
        UtilsCpp.restoreGlobalCursor()
    }

    hoverEnabled: true
    acceptedButtons: Qt.LeftButton
    cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
    onEntered: {
        if (cursorPushed)
            return
        cursorPushed = true
        UtilsCpp.setGlobalCursor(Qt.PointingHandCursor)
    }
    onExited: releaseCursor()
    onVisibleChanged: if (!visible) releaseCursor()
    onEnabledChanged: if (!enabled) releaseCursor()
    Component.onDestruction: releaseCursor()
}
