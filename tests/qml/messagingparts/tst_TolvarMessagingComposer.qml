import QtQuick
import QtTest
import SettingsTest
import Vorlane

// The composer of the team chat and SMS page: Enter and its modifiers, the reply and forward banner, the draft's
// files, and the buttons' conditions.
TestCase {
    id: testCase
    name: "TolvarMessagingComposer"
    width: 800
    height: 500
    visible: true
    when: windowShown

    Component {
        id: composerComponent
        TolvarMessagingComposer {
            width: 700
        }
    }

    SignalSpy {
        id: spy
    }

    function test_enterSends() {
        const composer = createTemporaryObject(composerComponent, testCase)
        spy.target = composer
        spy.signalName = "sendRequested"
        spy.clear()
        composer.editor.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_Return)
        compare(spy.count, 1, "the page decides whether it can send")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(spy.count, 1)
        compare(composer.editor.text, "h\n")
        compare(composer.editor.placeholderText, "Write to your team…")
        composer.sms = true
        compare(composer.editor.placeholderText, "Write a text message…")
    }

    // Yellow pixels of an item drawn alone: a colour emoji face has many, an outline none.
    function yellowPixels(item) {
        const image = grabImage(item)
        let count = 0
        for (let y = 0; y < image.height; ++y) {
            for (let x = 0; x < image.width; ++x) {
                const pixel = image.pixel(x, y)
                if (pixel.r > 0.8 && pixel.g > 0.6 && pixel.b < 0.4)
                    ++count
            }
        }
        return count
    }

    // An emoji from the picker is drawn in colour in the field, as in the sent bubble.
    function test_emojiInColour() {
        const composer = createTemporaryObject(composerComponent, testCase)
        composer.editor.text = "Fine \u{1F600}\u{1F642}"
        verify(FrameWaits.rendered(composer.editor))
        verify(yellowPixels(composer.editor) > 30, "the emoji are drawn as outlines")
    }

    function test_bannerAndFiles() {
        const composer = createTemporaryObject(composerComponent, testCase)
        const banner = findChild(composer, "tolvarDraftBanner")
        verify(!banner.visible)
        composer.replyQuote = "Are we on?"
        verify(banner.visible)
        compare(findChild(composer, "tolvarDraftBannerText").text, "Replying to: Are we on?")
        composer.replyQuote = ""
        composer.forwardedCount = 2
        compare(findChild(composer, "tolvarDraftBannerText").text, "2 forwarded attachments")
        spy.target = composer
        spy.signalName = "bannerClosed"
        spy.clear()
        findChild(composer, "tolvarDraftBannerClose").clicked()
        compare(spy.count, 1)
        verify(!findChild(composer, "tolvarPendingAttachments").visible)
        composer.files = ["file:///tmp/a.png"]
        verify(findChild(composer, "tolvarPendingAttachments").visible)
    }

    function test_buttons() {
        const composer = createTemporaryObject(composerComponent, testCase)
        verify(!findChild(composer, "tolvarAttach").enabled)
        verify(!findChild(composer, "tolvarSendMessage").enabled)
        composer.canAttach = true
        composer.canSend = true
        verify(findChild(composer, "tolvarAttach").enabled)
        verify(findChild(composer, "tolvarRecordVoice").enabled)
        verify(findChild(composer, "tolvarSendMessage").enabled)
        spy.target = composer
        spy.signalName = "templatesRequested"
        spy.clear()
        mouseClick(findChild(composer, "tolvarOpenTemplates"))
        compare(spy.count, 1)
    }
}
