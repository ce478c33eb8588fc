import QtQuick
import QtTest
import Vorlane

// One attachment of a team chat or SMS draft: its size by kind, its texts and its accessible name.
TestCase {
    id: testCase
    name: "TolvarAttachmentCard"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: cardComponent
        TolvarAttachmentCard {}
    }

    function test_kinds_data() {
        return [
            {tag: "image", media: {kind: "image", name: "a.png", sizeText: "1 KB"}, height: 206, name: "Preview a.png"},
            {tag: "document", media: {kind: "pdf", name: "b.pdf"}, height: 78, name: "Preview b.pdf"},
            {tag: "nothing known", media: {}, height: 78, name: "Preview attachment"},
            {tag: "compact", media: {kind: "image"}, compact: true, height: 104, name: "Preview attachment"}
        ]
    }

    function test_kinds(data) {
        const card = createTemporaryObject(cardComponent, testCase, {media: data.media, compact: data.compact === true})
        compare(card.implicitHeight, data.height)
        compare(card.implicitWidth, data.compact ? 158 : 280)
        compare(card.Accessible.name, data.name)
    }
}
