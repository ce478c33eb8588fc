import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The composer of the social and live-chat pages over a service that records the drafts it is given: the draft
// rule, Enter and its modifiers, the draft's files and the names taken from the prefix.
TestCase {
    id: testCase
    name: "TolvarInboxComposer"
    width: 600
    height: 400
    visible: true
    when: windowShown

    QtObject {
        id: recorder
        property var drafts: []
        function draft(text) {
            drafts = drafts.concat([text])
        }
    }

    Component {
        id: composerComponent
        TolvarInboxComposer {
            width: 560
            prefix: "probe"
            service: recorder
            limitsText: "JPG · 3 MB"
        }
    }

    SignalSpy {
        id: sendSpy
        signalName: "sendRequested"
    }

    function makeComposer(properties) {
        recorder.drafts = []
        const composer = createTemporaryObject(composerComponent, testCase, properties ?? {})
        verify(composer)
        sendSpy.target = composer
        sendSpy.clear()
        return composer
    }

    function test_enterSendsOnlyWhenSendingIsPossible_data() {
        return [
            {tag: "can send", canSend: true, sends: 1},
            {tag: "cannot send", canSend: false, sends: 0}
        ]
    }

    function test_enterSendsOnlyWhenSendingIsPossible(data) {
        const composer = makeComposer({canSend: data.canSend})
        composer.editor.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_Return)
        compare(sendSpy.count, data.sends)
        compare(composer.editor.text, "h", "Enter never breaks the line")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(composer.editor.text, "h\n", "Shift+Enter does")
        compare(sendSpy.count, data.sends)
    }

    function test_draftRule_data() {
        return [
            {tag: "every change", whileFocused: false, typed: ["x"], set: ["x", "from the page"]},
            {tag: "typing only", whileFocused: true, typed: ["x"], set: ["x"]}
        ]
    }

    function test_draftRule(data) {
        const composer = makeComposer({draftWhileFocused: data.whileFocused})
        composer.editor.forceActiveFocus()
        keyClick(Qt.Key_X)
        compare(recorder.drafts, data.typed)
        composer.editor.focus = false
        composer.editor.text = "from the page"
        compare(recorder.drafts, data.set)
        // The service's own draft coming back is no new draft.
        composer.draft = "from the page"
        compare(recorder.drafts, data.set)
    }

    function test_filesAndNames() {
        const composer = makeComposer()
        const files = findChild(composer, "probeDraftFiles")
        verify(!files.visible)
        composer.filesShown = true
        composer.filesText = "2 attachments · Sent separately in order"
        verify(files.visible)
        compare(findChild(composer, "probeDraftFilesText").text, "2 attachments · Sent separately in order")
        verify(!findChild(composer, "probeDraftThumbnail").visible)
        composer.thumbnailShown = true
        verify(findChild(composer, "probeDraftThumbnail").visible)
        for (const name of ["probeComposer", "probeAttach", "probeOpenTemplates", "probeComposerEmoji", "probeLimits",
                            "probeSend", "probeComposerBox"])
            verify(findChild(composer, name), name)
        compare(findChild(composer, "probeLimits").text, "JPG · 3 MB")
        composer.limitsShown = false
        verify(!findChild(composer, "probeLimits").visible)
    }

    function test_sendingAndDisabledButtons() {
        const composer = makeComposer({canSend: true})
        const send = findChild(composer, "probeSend")
        compare(send.text, "Send")
        composer.sending = true
        compare(send.text, "Sending…")
        composer.buttonsEnabled = false
        verify(!findChild(composer, "probeAttach").enabled)
        verify(!findChild(composer, "probeOpenTemplates").enabled)
        verify(!findChild(composer, "probeComposerEmoji").enabled)
    }
}
