import QtQuick
import QtTest
import Vorlane

// The notice of a team message saved and not yet confirmed: its texts, and its retry, which needs a connection.
TestCase {
    id: testCase
    name: "TolvarPendingTeamMessage"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: noticeComponent
        TolvarPendingTeamMessage {
            width: 500
        }
    }

    function test_notice() {
        const notice = createTemporaryObject(noticeComponent, testCase)
        compare(findChild(notice, "tolvarPendingMessageSummary").text, "Attachment", "no text: the attachment")
        const retry = findChild(notice, "tolvarRetryPendingMessage")
        compare(retry.text, "Retry saved message")
        compare(retry.enabled, Tolvar.connected && !Tolvar.sending)
        verify(notice.implicitHeight > 20)
    }
}
