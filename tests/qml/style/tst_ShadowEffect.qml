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
        id: roundedSceneComponent
        Item {
            property alias square: square
            property alias shadow: shadow
            property alias radius: square.radius
            anchors.fill: parent

            RoundedShadow {
                id: shadow
                anchors.fill: square
                radius: square.radius
            }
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

    // The shadow worked out from a rounded shape's outline, laid under it, looks as the layered shadow over it: the
    // same grey level at every point around a disc and a rounded square, for a shadow moved and blurred.
    function test_roundedShadow_data() {
        return [
            {tag: "disc moved down", radius: 20, blur: 0, dx: 0, dy: 6},
            {tag: "disc blurred, moved up and left", radius: 20, blur: 3, dx: -5, dy: -5},
            {tag: "rounded square blurred, moved down", radius: 8, blur: 3, dx: 0, dy: 8},
            {tag: "square, faint, without blur or offset", radius: 0, blur: 0.1, dx: 0, dy: 0, opacity: 0.1},
            {tag: "disc blurred at most, moved right", radius: 20, blur: 4, dx: 4, dy: 0, opacity: 0.5}
        ]
    }

    function test_roundedShadow(data) {
        const settings = {shadowColor: "black", shadowOpacity: data.opacity ?? 1, blur: data.blur,
                          horizontalOffset: data.dx, verticalOffset: data.dy}
        const layered = createTemporaryObject(squareComponent, testCase)
        layered.square.radius = data.radius
        const effect = createTemporaryObject(shadowComponent, layered, Object.assign({source: layered.square}, settings))
        effect.anchors.fill = layered.square
        rendered(effect)
        const expected = grabImage(paper)
        layered.destroy()
        const outlined = createTemporaryObject(roundedSceneComponent, testCase, {radius: data.radius})
        Object.assign(outlined.shadow, settings)
        rendered(outlined.shadow)
        const grab = grabImage(paper)
        // The layered shadow draws the shape again over its own smoothed edge, and an unblurred shadow's edge is
        // the shape's smoothing as drawn into the layer: the pixels of those edges differ.
        const outside = (x, y) => {
            const qx = Math.abs(x + 0.5 - 80) - 20 + data.radius
            const qy = Math.abs(y + 0.5 - 80) - 20 + data.radius
            return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - data.radius
        }
        for (let y = 48; y <= 112; y += 2) {
            for (let x = 48; x <= 112; x += 2) {
                if (Math.abs(outside(x, y)) > 1.5 && (data.blur >= 0.5 || Math.abs(outside(x - data.dx, y - data.dy)) > 1.5))
                    fuzzyCompare(level(grab, x, y), level(expected, x, y), 0.08, data.tag + " at " + x + "," + y)
            }
        }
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
