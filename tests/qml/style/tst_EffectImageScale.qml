import QtQuick
import QtTest
import Vorlane

// Run once as is and once under QT_SCALE_FACTOR=2: an icon's texture has the size it is shown at, in
// device pixels.
TestCase {
    id: testCase
    name: "EffectImageScale"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: effectComponent
        EffectImage {
            width: 24
            height: 20
        }
    }

    function test_textureFollowsDevicePixels() {
        const ratio = Screen.devicePixelRatio
        const effect = createTemporaryObject(effectComponent, testCase, {imageSource: "image://sizeprobe/icon"})
        tryCompare(effect, "isImageReady", true, 5000)
        compare(imageTestHelper.requestedSize("icon"), Qt.size(24 * ratio, 20 * ratio)) // qmllint disable unqualified
        // Drawn at its logical size.
        compare(effect.children[0].front.paintedWidth, 24)
        compare(effect.children[0].front.paintedHeight, 20)
    }
}
