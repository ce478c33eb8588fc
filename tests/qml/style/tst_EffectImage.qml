import QtQuick
import QtTest
import Vorlane
import SettingsTest

FrameTestCase {
    id: testCase
    name: "EffectImage"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: effectComponent
        EffectImage {
            width: 48
            height: 48
        }
    }

    function create(properties) {
        return createTemporaryObject(effectComponent, testCase, properties)
    }

    function inner(effect) {
        return effect.children[0]
    }

    function ready(effect) {
        tryCompare(effect, "isImageReady", true, 5000)
        return effect
    }

    function test_source_data() {
        return [
            {tag: "colour text", source: AppIcons.usersThree, color: "#4053C8",
                expected: "image://internal/users-three.svg?color=%234053C8"},
            {tag: "translucent colour value", source: AppIcons.phone, color: Qt.rgba(1, 0, 0, 0.5),
                expected: "image://internal/phone.svg?color=%2380ff0000"},
            {tag: "query already there", source: "image://internal/phone.svg?size=2", color: "red",
                expected: "image://internal/phone.svg?size=2&color=red"},
            {tag: "no colour", source: AppIcons.phone, color: undefined, expected: "image://internal/phone.svg"},
            {tag: "null colour", source: AppIcons.phone, color: null, expected: "image://internal/phone.svg"},
            {tag: "empty colour text", source: AppIcons.phone, color: "", expected: "image://internal/phone.svg?color="},
            {tag: "other image with colour", source: "qrc:/data/image/randomAvatar.png", color: "red",
                expected: "qrc:/data/image/randomAvatar.png"}
        ]
    }

    function test_source(data) {
        const effect = create({imageSource: data.source, colorizationColor: data.color})
        compare(inner(effect).source.toString(), data.expected)
        const internal = data.source.startsWith("image://internal/") && data.color !== undefined && data.color !== null
        compare(effect.internalTint, internal)
    }

    // Every covered pixel shows the tint, at the icon's own coverage: on white, a pixel of coverage c is
    // red 1, green and blue 1 − c.
    function compareTint(tintedGrab, plainGrab, plainInk, label) {
        let covered = 0
        for (let y = 0; y < 48; ++y) {
            for (let x = 0; x < 48; ++x) {
                const pixel = tintedGrab.pixel(x, y)
                verify(pixel.r > 0.97 && Math.abs(pixel.g - pixel.b) < 0.03, label + ": tint at " + x + "," + y)
                if (plainInk) {
                    // The plain icon is drawn black: its red channel is 1 − coverage too.
                    fuzzyCompare(pixel.g, plainGrab.pixel(x, y).r, 0.03)
                }
                if (pixel.g < 0.5)
                    ++covered
            }
        }
        verify(covered > 20, label + " draws something")
    }

    function test_tint_data() {
        return [
            {tag: "internal SVG", source: AppIcons.phone, plainInk: true},
            {tag: "internal PNG", source: AppIcons.avatar, plainInk: false},
            {tag: "resource PNG tinted on screen", source: "qrc:/data/image/randomAvatar.png", plainInk: false},
            {tag: "resource SVG tinted on screen", source: "qrc:/data/image/phone.svg", plainInk: true}
        ]
    }

    function test_tint(data) {
        const plain = ready(create({imageSource: data.source}))
        const tinted = ready(create({imageSource: data.source, colorizationColor: "#FF0000", x: 100}))
        tryVerify(function() { return tinted.status === Image.Ready })
        rendered(tinted)
        compareTint(grabImage(tinted), grabImage(plain), data.plainInk, data.tag)
    }

    function test_falsyColourTintsBlack() {
        const effect = ready(create({imageSource: "qrc:/data/image/phone.svg", colorizationColor: ""}))
        rendered(effect)
        const grab = grabImage(effect)
        for (let y = 0; y < 48; ++y)
            for (let x = 0; x < 48; ++x) {
                const pixel = grab.pixel(x, y)
                verify(Math.abs(pixel.r - pixel.g) < 0.03 && Math.abs(pixel.g - pixel.b) < 0.03)
            }
    }

    function test_missingIconShowsUntintedFallback() {
        const fallback = ready(create({imageSource: "image://internal/warning-circle.svg"}))
        const missing = ready(create({imageSource: "image://internal/does-not-exist.svg", colorizationColor: "#00FF00",
                                         x: 100}))
        rendered(missing)
        const a = grabImage(fallback)
        const b = grabImage(missing)
        for (let y = 0; y < 48; y += 3)
            for (let x = 0; x < 48; x += 3)
                verify(Qt.colorEqual(a.pixel(x, y), b.pixel(x, y)), "fallback at " + x + "," + y)
    }

    function test_emptySource() {
        const effect = create({colorizationColor: "red"})
        compare(effect.status, Image.Null)
        compare(effect.isImageReady, false)
    }

    function hasInk(grab) {
        for (let y = 0; y < 48; ++y)
            for (let x = 0; x < 48; ++x)
                if (grab.pixel(x, y).r < 0.9)
                    return true
        return false
    }

    // While a new source or colour loads, the previous picture stays on screen.
    function test_swapKeepsPicture() {
        const effect = ready(create({imageSource: AppIcons.phone, colorizationColor: "#0000FF"}))
        const retain = inner(effect)
        const sources = [AppIcons.heart, AppIcons.camera, AppIcons.camera, AppIcons.bell]
        const colours = ["#0000FF", "#0000FF", "#000080", "#0000FF"]
        for (let i = 0; i < sources.length; ++i) {
            effect.imageSource = sources[i]
            effect.colorizationColor = colours[i]
            verify(retain.front.visible && retain.front.status === Image.Ready, "a picture stays at step " + i)
            verify(hasInk(grabImage(effect)), "the frame is not empty at step " + i)
            tryVerify(function() {
                verify(retain.front.status === Image.Ready)
                return effect.isImageReady && retain.pending === null
            }, 5000)
        }
        compare(retain.front.source.toString(), "image://internal/bell.svg?color=%230000FF")
    }

    function test_retainOffShowsNewSourceAtOnce() {
        const effect = ready(create({imageSource: AppIcons.phone, retainWhileLoading: false}))
        effect.imageSource = AppIcons.heart
        compare(inner(effect).front.source.toString(), "image://internal/heart.svg")
        ready(effect)
    }

    function test_imageLargerThanItem() {
        const effect = ready(create({imageSource: AppIcons.phone, imageWidth: 80, imageHeight: 60}))
        const image = inner(effect)
        compare(image.width, 80)
        compare(image.height, 60)
        compare(image.x, -16)
        compare(image.y, -6)
        compare(image.sourceSize, Qt.size(80, 60))
    }

    function test_shadow() {
        const effect = ready(create({imageSource: AppIcons.heartFill, colorizationColor: "#FF0000", shadowEnabled: true}))
        const shadowLoader = effect.children[2]
        verify(shadowLoader.visible)
        compare(shadowLoader.z, -1)
        const shadow = shadowLoader.item
        compare(shadow.shadowOpacity, 0.7)
        compare(shadow.blur, 0)
        verify(Qt.colorEqual(shadow.shadowColor, DefaultStyle.grey_1000))
        // The shadow lies under the picture: the grab shows the picture's own colours.
        rendered(effect)
        const grab = grabImage(effect)
        let red = 0
        for (let y = 0; y < 48; ++y)
            for (let x = 0; x < 48; ++x)
                if (grab.pixel(x, y).r > 0.9 && grab.pixel(x, y).g < 0.1)
                    ++red
        verify(red > 20)
        effect.shadowEnabled = false
        verify(!shadowLoader.visible)
    }
}
