import QtQuick
import QtTest

// The business glyphs of the icon catalogue and the small drawings beside the emoji catalogue: present, and
// the drawings in their grey.
TestCase {
    id: testCase
    name: "TolvarGlyphs"
    width: 200
    height: 100
    visible: true
    when: windowShown

    Component {
        id: imageComponent
        Image {
            cache: false
        }
    }

    function test_resource_data() {
        return [
            {tag: "social-facebook", source: "qrc:/data/image/social-facebook.svg", grey: false},
            {tag: "social-instagram", source: "qrc:/data/image/social-instagram.svg", grey: false},
            {tag: "social-tiktok", source: "qrc:/data/image/social-tiktok.svg", grey: false},
            {tag: "livechat", source: "qrc:/data/image/livechat.svg", grey: false},
            {tag: "reaction", source: "qrc:/data/tolvar-emoji/reaction.svg", grey: true},
            {tag: "more", source: "qrc:/data/tolvar-emoji/more.svg", grey: true},
            {tag: "chevron", source: "qrc:/data/tolvar-emoji/chevron.svg", grey: true}
        ]
    }

    function test_resource(data) {
        const image = createTemporaryObject(imageComponent, testCase, {source: data.source})
        verify(image)
        tryVerify(function() { return image.status === Image.Ready || image.status === Image.Error })
        compare(image.status, Image.Ready)
        compare(image.implicitWidth, data.grey ? 24 : 256)
        if (!data.grey)
            return
        // Drawn in #7A8597 on the white window.
        const grab = grabImage(image)
        let drawn = 0
        for (let y = 0; y < 24; ++y) {
            for (let x = 0; x < 24; ++x) {
                const pixel = grab.pixel(x, y)
                if (Math.abs(pixel.r - 0x7A / 255) < 0.02 && Math.abs(pixel.g - 0x85 / 255) < 0.02
                        && Math.abs(pixel.b - 0x97 / 255) < 0.02)
                    ++drawn
            }
        }
        verify(drawn > 3, data.tag + " has " + drawn + " grey pixels")
    }
}
