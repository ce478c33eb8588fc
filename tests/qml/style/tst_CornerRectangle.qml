import QtQuick
import QtTest
import Vorlane
import SettingsTest

FrameTestCase {
    id: testCase
    name: "CornerRectangle"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: cornerComponent
        CornerRectangle {
            width: 80
            height: 60
            color: "#4053C8"
        }
    }

    function isFill(pixel) {
        return Qt.colorEqual(pixel, "#4053C8")
    }

    function test_corners_data() {
        return [
            {tag: "square", radii: {}, rounded: [false, false, false, false]},
            {tag: "all rounded", radii: {radius: 20}, rounded: [true, true, true, true]},
            {tag: "top only", radii: {topLeftRadius: 20, topRightRadius: 20}, rounded: [true, true, false, false]},
            {tag: "one corner over a common radius", radii: {radius: 20, bottomLeftRadius: 0},
                rounded: [true, true, true, false]},
            {tag: "radius beyond half the side", radii: {radius: 500}, rounded: [true, true, true, true]}
        ]
    }

    // Corners in the order top left, top right, bottom right, bottom left.
    function test_corners(data) {
        const shape = createTemporaryObject(cornerComponent, testCase, data.radii)
        rendered(shape)
        const grab = grabImage(shape)
        const corners = [[1, 1], [78, 1], [78, 58], [1, 58]]
        for (let i = 0; i < 4; ++i)
            compare(!isFill(grab.pixel(corners[i][0], corners[i][1])), data.rounded[i], "corner " + i)
        verify(isFill(grab.pixel(40, 30)))
    }
}
