import QtQuick
import QtTest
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
