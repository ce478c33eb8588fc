import QtQuick
import QtTest

// The style page of the gallery, as the visual checks show it.
TestCase {
    id: testCase
    name: "StylePage"
    width: 1400
    height: 1200
    visible: true
    when: windowShown

    // The page as what it is, with its own functions.
    readonly property var page: loader.item

    Loader {
        id: loader
        source: "../../gallery/StylePage.qml"
    }

    function itemsOf(root, predicate, out) {
        out = out || []
        if (predicate(root))
            out.push(root)
        for (let i = 0; i < root.children.length; ++i)
            itemsOf(root.children[i], predicate, out)
        return out
    }

    function test_pageShowsTheStyle() {
        tryCompare(loader, "status", Loader.Ready)
        const page = testCase.page
        compare(page.paletteNames().length, 50)
        compare(page.iconNames().length, 163)
        compare(page.presetNames.length, 21)
        const images = itemsOf(page, function(item) { return item.imageSource !== undefined })
        // Every icon and eight samples.
        compare(images.length, 163 + 8)
        tryVerify(function() {
            return images.every(function(image) {
                return image.isImageReady || image.imageSource.toString() === ""
            })
        }, 10000)
        const error = itemsOf(page, function(item) { return item.objectName === "errorText" })[0]
        verify(error.isVisible)
        const empty = itemsOf(page, function(item) { return item.objectName === "emptyText" })[0]
        compare(empty.width, 0)
    }

    function test_presetsDrawTheirWeights() {
        tryCompare(loader, "status", Loader.Ready)
        const texts = itemsOf(loader.item, function(item) {
            return item.preset !== undefined && item.scaleLettersFactor !== undefined
        })
        compare(texts.length, 21)
        for (const text of texts)
            compare(text.font.weight, text.preset.weight, text.text)
    }
}
