import QtQuick
import QtTest

TestCase {
    id: testCase
    name: "ImageProviders"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: imageComponent
        Image {
            asynchronous: true
            cache: false
        }
    }

    function loadImage(source, sourceSize, x) {
        const image = createTemporaryObject(imageComponent, testCase,
                                            { x: x || 0, sourceSize: sourceSize, source: source })
        verify(image)
        tryVerify(function() { return image.status === Image.Ready || image.status === Image.Error }, 5000)
        return image
    }

    function test_iconColourQueryTints() {
        const plain = loadImage("image://internal/phone.svg", Qt.size(64, 64), 0)
        const tinted = loadImage("image://internal/phone.svg?color=%23FF0000", Qt.size(64, 64), 100)
        compare(tinted.status, Image.Ready)
        compare(tinted.implicitWidth, 64)
        // The window is opaque white: the icon's own drawing shows black, its transparent parts show white.
        const plainGrab = grabImage(plain)
        const tintedGrab = grabImage(tinted)
        let drawn = 0
        let clear = 0
        for (let y = 0; y < 64; y += 2) {
            for (let x = 0; x < 64; x += 2) {
                const own = plainGrab.pixel(x, y)
                const pixel = tintedGrab.pixel(x, y)
                if (own.r < 0.02 && own.g < 0.02 && own.b < 0.02) {
                    ++drawn
                    fuzzyCompare(pixel.r, 1, 0.02)
                    fuzzyCompare(pixel.g, 0, 0.02)
                    fuzzyCompare(pixel.b, 0, 0.02)
                } else if (own.r > 0.98 && own.g > 0.98 && own.b > 0.98) {
                    ++clear
                    verify(pixel.r > 0.98 && pixel.g > 0.98 && pixel.b > 0.98, "transparency is kept at " + x + "," + y)
                }
            }
        }
        verify(drawn > 0)
        verify(clear > 0)
    }

    function test_missingIconGivesFallback() {
        const fallback = loadImage("image://internal/warning-circle.svg", Qt.size(48, 48), 0)
        const missing = loadImage("image://internal/does-not-exist.svg?color=%2300FF00", Qt.size(48, 48), 100)
        compare(missing.status, Image.Ready)
        compare(missing.implicitWidth, 48)
        const expected = grabImage(fallback)
        const actual = grabImage(missing)
        verify(actual.equals(expected), "the fallback picture is served, untinted")
    }

    function test_thumbnailTurnedUpright() {
        // The helper is a context property of the test set-up.
        const path = imageTestHelper.writeExifJpeg(400, 300, 6) // qmllint disable unqualified
        verify(path.length > 0)
        const thumbnail = loadImage("image://thumbnail/" + path, Qt.size(-1, -1))
        compare(thumbnail.status, Image.Ready)
        compare(thumbnail.implicitWidth, 213)
        compare(thumbnail.implicitHeight, 285)
    }

    function test_thumbnailOutsideItsFoldersIsRefused() {
        const thumbnail = loadImage("image://thumbnail/" + String(Qt.resolvedUrl("tst_Images.qml")).replace("file://", ""),
                                    Qt.size(-1, -1))
        compare(thumbnail.status, Image.Error)
    }
}
