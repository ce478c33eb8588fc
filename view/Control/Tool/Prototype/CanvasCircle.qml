import QtQuick

// A painted disc; while animated, a dashed ring on its edge whose dashes move by one unit every 200 ms.
Item {
    id: mainItem

    property real size: 150
    property color borderColor
    property color innerColor

    function requestPaint(animated) {
        canvas.animated = animated
        if (animated) {
            timer.restart()
        } else {
            timer.stop()
            canvas.requestPaint()
        }
    }

    width: size
    height: size
    onBorderColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        objectName: "canvas"

        property bool animated: false
        property real offset: 0

        anchors.fill: parent
        onOffsetChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.setLineDash([3, 2])
            ctx.lineWidth = 2
            ctx.lineDashOffset = offset
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, mainItem.size / 2 - 1, 0, 2 * Math.PI)
            ctx.fillStyle = mainItem.innerColor
            ctx.fill()
            if (animated) {
                ctx.strokeStyle = mainItem.borderColor
                ctx.stroke()
            }
        }
    }

    Timer {
        id: timer
        objectName: "ringTimer"
        interval: 200
        repeat: true
        onTriggered: canvas.offset = (canvas.offset + 1) % 360
    }
}
