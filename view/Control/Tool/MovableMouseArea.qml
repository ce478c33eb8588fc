import QtQuick
import UtilsCpp

// Drags its target inside `movableArea`, `margin` away from its edges; the wheel zooms the target, faster the
// faster it turns; a right click restores the unzoomed size, a further one asks the owner to put it back home.
MouseArea {
    id: mainItem

    property Item movableArea: Window.window ? Window.window.contentItem : null
    property real margin: 0
    readonly property bool dragging: drag.active
    property int xClicked: 0
    property int yClicked: 0
    property int heightOrigin: 0
    property int widthOrigin: 0
    property double startTime: 0
    property double mScale: 1.0
    property bool scaled: false
    // The time source of the wheel's acceleration, in milliseconds.
    property var clock: function () {
        return UtilsCpp.elapsedMsecs()
    }

    signal requestResetPosition

    function updateScale() {
        const target = drag.target
        if (!target || !movableArea)
            return
        target.height = Math.max(0, Math.min(movableArea.height, heightOrigin * mScale))
        target.width = Math.max(0, Math.min(movableArea.width, widthOrigin * mScale))
        updatePosition(0, 0)
    }

    function updatePosition(dx, dy) {
        const target = drag.target
        if (!target || !movableArea || !target.parent)
            return
        const topLeft = movableArea.mapToItem(target.parent, 0, 0)
        const bottomRight = movableArea.mapToItem(target.parent, movableArea.width, movableArea.height)
        target.x = Math.max(topLeft.x + margin, Math.min(bottomRight.x - target.width - margin, target.x + dx))
        target.y = Math.max(topLeft.y + margin, Math.min(bottomRight.y - target.height - margin, target.y + dy))
    }

    acceptedButtons: Qt.LeftButton | Qt.RightButton
    preventStealing: true
    propagateComposedEvents: true
    hoverEnabled: true
    cursorShape: dragging ? Qt.DragMoveCursor : Qt.ArrowCursor

    onMScaleChanged: updateScale()
    // The grab point is where the button went down: the standard drag keeps the pointer there, so the correction
    // is only what the pointer gained on the target (taking it when the drag becomes active would offset the
    // target by the drag threshold).
    onPressed: mouse => {
        xClicked = Math.trunc(mouse.x)
        yClicked = Math.trunc(mouse.y)
        mouse.accepted = true
    }
    onPositionChanged: mouse => {
        if (dragging)
            updatePosition(mouse.x - xClicked, mouse.y - yClicked)
        mouse.accepted = false
    }
    onClicked: mouse => {
        mouse.accepted = false
        if (mouse.button !== Qt.RightButton)
            return
        if (scaled) {
            scaled = false
            if (mScale === 1.0)
                updateScale()
            else
                mScale = 1.0
        } else {
            requestResetPosition()
        }
    }
    onWheel: wheel => {
        const target = drag.target
        if (!scaled && target) {
            scaled = true
            heightOrigin = target.height
            widthOrigin = target.width
        }
        const now = clock()
        let acceleration = 0.01
        if (startTime !== 0) {
            const delay = now - startTime
            acceleration = delay > 0 ? Math.max(0.01, Math.min(1, 4 / delay)) : 1
        }
        mScale = Math.max(0.5, mScale * (wheel.angleDelta.y > 0 ? 1 + acceleration : 1 - acceleration))
        startTime = now
    }
}
