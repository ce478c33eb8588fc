import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The drop shadow and the tint as drawn: a red square of 40 pixels at (60, 60) on white, its effect over it.
FrameTestCase {
    id: testCase
    name: "ShadowEffect"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Rectangle {
        id: paper
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: squareComponent
        Item {
            property alias square: square
            anchors.fill: parent

            Rectangle {
                id: square
                x: 60
                y: 60
                width: 40
                height: 40
                color: "red"
            }
        }
    }

    Component {
        id: shadowComponent
        DropShadowEffect {}
    }

    Component {
        id: tintComponent
        TintEffect {}
    }

    function drawn(effectComponent, properties) {
        const scene = createTemporaryObject(squareComponent, testCase)
        const effect = createTemporaryObject(effectComponent, scene, Object.assign({source: scene.square}, properties))
        effect.anchors.fill = scene.square
        rendered(effect)
        return grabImage(paper)
    }

    // Grey level (the green channel, 1 on white paper) at a point.
    function level(grab, x, y) {
        return grab.pixel(x, y).g
    }

    function test_shadow_data() {
        // `inside` and `outside` list points of the shadow's band and of the bare paper, with the green level each
        // is expected at (within 0.06).
        return [
            {tag: "no blur, no offset: hidden under the square", blur: 0, dy: 0, opacity: 1,
                inside: [], outside: [[80, 58], [80, 101], [58, 80], [101, 80]]},
            {tag: "moved down", blur: 0, dy: 6, opacity: 1,
                inside: [[80, 103, 0], [62, 105, 0]], outside: [[80, 58], [80, 107], [101, 80]]},
            {tag: "moved down at half strength", blur: 0, dy: 6, opacity: 0.5,
                inside: [[80, 103, 0.5]], outside: [[80, 107]]},
            {tag: "moved up and left", blur: 0, dx: -5, dy: -5, opacity: 1,
                inside: [[57, 80, 0], [80, 57, 0]], outside: [[80, 101], [101, 80], [53, 80]]},
            {tag: "blurred over three pixels", blur: 3, dy: 8, opacity: 1,
                inside: [[80, 104, 0]], outside: [[80, 113], [80, 55], [104, 80]]}
        ]
    }

    function test_shadow(data) {
        const grab = drawn(shadowComponent, {shadowColor: "black", shadowOpacity: data.opacity, blur: data.blur,
                                             horizontalOffset: data.dx ?? 0, verticalOffset: data.dy})
        // The square is drawn over its shadow, in its own colour.
        for (const [x, y] of [[61, 61], [80, 80], [98, 98]])
            verify(Qt.colorEqual(grab.pixel(x, y), "red"), data.tag + ": square at " + x + "," + y)
        for (const [x, y, expected] of data.inside)
            fuzzyCompare(level(grab, x, y), expected, 0.06, data.tag + ": shadow at " + x + "," + y)
        for (const [x, y] of data.outside)
            verify(Qt.colorEqual(grab.pixel(x, y), "white"), data.tag + ": paper at " + x + "," + y)
    }

    // A blurred edge fades: lighter with every pixel away from the moved square's edge at 108, none of its steps
    // a jump to the bare paper.
    function test_blurFades() {
        const grab = drawn(shadowComponent, {shadowColor: "black", blur: 3, verticalOffset: 8})
        let previous = level(grab, 80, 104)
        for (let y = 105; y <= 112; ++y) {
            const current = level(grab, 80, y)
            verify(current >= previous - 0.01, "lighter at " + y)
            verify(current - previous < 0.6, "no jump at " + y)
            previous = current
        }
        verify(level(grab, 80, 107) > 0.1 && level(grab, 80, 107) < 0.9, "half shaded at the edge")
    }

    function test_tint_data() {
        return [
            {tag: "opaque", tint: "#0000FF", expected: "#0000FF"},
            {tag: "half transparent, over the red square", tint: Qt.rgba(0, 0, 1, 0.5), expected: Qt.rgba(0.5, 0, 0.5, 1)}
        ]
    }

    // The tint covers the square (drawn beside it here) and leaves the paper around it alone.
    function test_tint(data) {
        const grab = drawn(tintComponent, {tintColor: data.tint})
        const pixel = grab.pixel(80, 80)
        const expected = Qt.color(data.expected)
        fuzzyCompare(pixel.r, expected.r, 0.02, data.tag + ": red")
        fuzzyCompare(pixel.g, expected.g, 0.02, data.tag + ": green")
        fuzzyCompare(pixel.b, expected.b, 0.02, data.tag + ": blue")
        verify(Qt.colorEqual(grab.pixel(58, 58), "white"), data.tag + ": paper")
    }
}
