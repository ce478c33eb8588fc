import QtQuick
import QtTest
import Vorlane 1.0

// The emoji and label helpers of the service singleton over the generated catalogue: a rich-text Text draws the
// picture from the resources.
TestCase {
    id: testCase
    name: "TolvarEmoji"
    width: 200
    height: 60
    visible: true
    when: windowShown

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: richTextComponent
        Text {
            textFormat: Text.RichText
            color: "black"
        }
    }

    // Pixels of clearly warm colour (the yellow of a hand), which black text on white never has.
    function warmPixels(item) {
        const grab = grabImage(item)
        let count = 0
        for (let y = 0; y < grab.height; ++y) {
            for (let x = 0; x < grab.width; ++x) {
                const pixel = grab.pixel(x, y)
                if (pixel.r - pixel.b > 0.3)
                    ++count
            }
        }
        return count
    }

    function test_richTextDrawsThePicture() {
        const rich = Tolvar.emojiText("<b>hi</b> 👋")
        const source = Tolvar.emojiImage("👋")
        verify(source.startsWith("qrc:/data/tolvar-emoji/images/"), source)
        compare(rich, "&lt;b&gt;hi&lt;/b&gt; <img src=\"" + source + "\" width=\"22\" height=\"22\" alt=\"👋\" />")

        const text = createTemporaryObject(richTextComponent, testCase, { text: rich })
        verify(text)
        tryVerify(function() { return text.implicitWidth >= 22 && text.implicitHeight >= 22 })
        tryVerify(function() { return warmPixels(text) > 40 }, 5000, "the picture is drawn")

        // Without a picture the same text draws nothing warm.
        text.text = Tolvar.emojiText("<b>hi</b> x")
        tryVerify(function() { return warmPixels(text) === 0 })
    }

    function test_helpersReachTheCatalogue() {
        const rows = Tolvar.emojiSearch("WAVING HAND", "People & Body", 3)
        verify(rows.length >= 2)
        for (let i = 0; i < rows.length; ++i) {
            verify(rows[i].tone === 0 || rows[i].tone === 3, rows[i].name)
            compare(rows[i].source, Tolvar.emojiImage(rows[i].emoji))
        }
        compare(Tolvar.emojiImage(""), "")
        compare(Tolvar.emojiImage("no emoji"), "")
        verify(Tolvar.emojiText("🇩🇪", 30).indexOf("width=\"30\" height=\"30\"") > 0)
        compare(Tolvar.messageDay("not a time"), "")
        compare(Tolvar.messageDate("not a time"), "")
        compare(Tolvar.messageDay(new Date().toISOString()), "Today")
        compare(Tolvar.providerReceipt(" Delivered "), "Delivered")
        compare(Tolvar.providerReceipt("bounced"), "")
    }
}
