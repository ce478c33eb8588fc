import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest

FrameTestCase {
    id: testCase
    name: "EmojiModel"
    width: 200
    height: 100
    visible: true
    when: windowShown

    EmojiModel {
        id: picker
        iconsPath: "image://emoji/emojiSvgs/"
        iconsType: ".svg"
    }

    Component {
        id: imageComponent
        Image {
            asynchronous: true
            cache: false
        }
    }

    function loadImage(source, x) {
        const image = createTemporaryObject(imageComponent, testCase,
                                            { x: x, sourceSize: Qt.size(48, 48), source: source })
        verify(image)
        tryVerify(function() { return image.status === Image.Ready || image.status === Image.Error }, 5000)
        return image
    }

    function test_searchAppliesTheSkinTone() {
        const found = Array.from(picker.search("wav", 2))
        verify(found.indexOf("image://emoji/emojiSvgs/1f44b-1f3fd.svg") >= 0, found.join(" "))
        verify(found.indexOf("image://emoji/emojiSvgs/1f44b.svg") < 0)
        compare(picker.search("WAV", 2).length, 0)
    }

    function test_categoriesOfThePicker() {
        const shown = ["Smileys & Emotion", "People & Body", "Animals & Nature", "Food & Drink", "Activities",
                       "Travel & Places", "Objects", "Symbols", "Flags"]
        for (const category of shown)
            verify(picker.count(category) > 0, category)
        compare(picker.count("Nowhere"), 0)
        compare(picker.path("Smileys & Emotion", 0), "image://emoji/emojiSvgs/1f600.svg")
    }

    function test_tonedPictureLoads() {
        const toned = loadImage("image://emoji/emojiSvgs/1f44b-1f3fd.svg", 0)
        compare(toned.status, Image.Ready)
        verify(toned.implicitWidth > 0)
        // Not the warning picture of a missing emoji.
        const missing = loadImage("image://emoji/emojiSvgs/0000.svg", 100)
        rendered(toned)
        const picture = grabImage(toned)
        verify(!picture.equals(grabImage(missing)))
        let drawn = 0
        for (let y = 0; y < 48; y += 4)
            for (let x = 0; x < 48; x += 4)
                if (!Qt.colorEqual(picture.pixel(x, y), "white"))
                    ++drawn
        verify(drawn > 10, drawn)
    }
}
