import QtQuick
import QtTest
import Vorlane 1.0

// A 100 x 60 target in a 400 x 300 area with a margin of 10.
TestCase {
    id: testCase
    name: "MovableMouseArea"
    visible: true
    when: windowShown
    width: 400
    height: 300

    property double now: 0

    Component {
        id: areaComponent
        Item {
            id: area
            width: 400
            height: 300
            readonly property alias target: target
            readonly property alias mouseArea: mouseArea
            Rectangle {
                id: target
                x: 150
                y: 120
                width: 100
                height: 60
                color: "steelblue"
                MovableMouseArea {
                    id: mouseArea
                    anchors.fill: parent
                    movableArea: area
                    margin: 10
                    drag.target: target
                    clock: () => testCase.now
                }
            }
        }
    }

    SignalSpy { id: resetSpy; signalName: "requestResetPosition" }

    function makeArea() {
        const area = createTemporaryObject(areaComponent, testCase)
        resetSpy.target = area.mouseArea
        resetSpy.clear()
        return area
    }

    // The pointer takes the target at its middle and moves in steps, in the area's coordinates (the target moves).
    function dragBy(area, dx, dy) {
        const x = area.target.x + 50
        const y = area.target.y + 30
        mousePress(area, x, y)
        const steps = 20
        for (let i = 1; i <= steps; ++i)
            mouseMove(area, x + dx * i / steps, y + dy * i / steps)
        mouseRelease(area, x + dx, y + dy)
    }

    function test_dragStopsInsideTheMargin_data() {
        return [
            { tag: "left", dx: -400, dy: 0, x: 10, y: 120 },
            { tag: "right", dx: 400, dy: 0, x: 290, y: 120 },
            { tag: "top", dx: 0, dy: -400, x: 150, y: 10 },
            { tag: "bottom", dx: 0, dy: 400, x: 150, y: 230 },
            { tag: "top left corner", dx: -400, dy: -400, x: 10, y: 10 }
        ]
    }
    function test_dragStopsInsideTheMargin(data) {
        const area = makeArea()
        dragBy(area, data.dx, data.dy)
        compare(area.target.x, data.x)
        compare(area.target.y, data.y)
        compare(area.mouseArea.dragging, false)
    }

    function test_dragFollowsThePointerInside() {
        const area = makeArea()
        dragBy(area, -60, 40)
        // The pointer moved 60 left and 40 down; the target moves with it, give or take the last step.
        verify(Math.abs(area.target.x - 90) <= 3, "x " + area.target.x)
        verify(Math.abs(area.target.y - 160) <= 2, "y " + area.target.y)
    }

    function test_largerTargetSitsAtTheTopLeftMargin() {
        const area = makeArea()
        area.target.width = 390
        area.target.height = 295
        area.mouseArea.updatePosition(0, 0)
        compare(area.target.x, 10)
        compare(area.target.y, 10)
    }

    function wheel(area, delta) {
        mouseWheel(area.mouseArea, 50, 30, 0, delta)
    }

    function test_wheelZooms() {
        const area = makeArea()
        now = 1000
        wheel(area, 120)
        // The very first step: 1 %.
        fuzzyCompare(area.mouseArea.mScale, 1.01, 1e-9)
        fuzzyCompare(area.target.width, 101, 1e-6)
        compare(area.mouseArea.scaled, true)
        // 400 ms later: 1 % again; 40 ms later: 10 %.
        now += 400
        wheel(area, 120)
        fuzzyCompare(area.mouseArea.mScale, 1.01 * 1.01, 1e-9)
        now += 40
        wheel(area, 120)
        fuzzyCompare(area.mouseArea.mScale, 1.01 * 1.01 * 1.1, 1e-9)
    }

    function test_fastWheelUpsDoubleUntilASideFills() {
        const area = makeArea()
        now = 1000
        wheel(area, 120)
        const widths = []
        for (let i = 0; i < 4; ++i) {
            now += 4
            wheel(area, 120)
            widths.push(area.target.width)
        }
        // 101 → 202 → 400 (the width fills the area) → 400, while the height grows on to 300.
        compare(widths, [202, 400, 400, 400])
        compare(area.target.height, 300)
        // Clamped inside the margins: the larger side wins the top-left margin.
        compare(area.target.x, 10)
        compare(area.target.y, 10)
    }

    function test_fastWheelDownGoesToHalf() {
        const area = makeArea()
        now = 1000
        wheel(area, 120)
        now += 2
        wheel(area, -120)
        compare(area.mouseArea.mScale, 0.5)
        compare(area.target.width, 50)
        compare(area.target.height, 30)
        now += 500
        wheel(area, -120)
        compare(area.mouseArea.mScale, 0.5)
    }

    function test_rightClicksRestoreThenAskForReset() {
        const area = makeArea()
        now = 1000
        wheel(area, 120)
        now += 1
        wheel(area, 120)
        verify(area.target.width > 100)
        mouseClick(area.mouseArea, 10, 10, Qt.RightButton)
        compare(area.target.width, 100)
        compare(area.target.height, 60)
        compare(area.mouseArea.scaled, false)
        compare(resetSpy.count, 0)
        mouseClick(area.mouseArea, 10, 10, Qt.RightButton)
        compare(resetSpy.count, 1)
        mouseClick(area.mouseArea, 10, 10, Qt.LeftButton)
        compare(resetSpy.count, 1)
    }
}
