import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// One message of the assistant transcript: the operator's own text shown as plain text in the rich text view, the
// assistant's reply as the supervisor formats it, the time, and the buttons under it.
TestCase {
    id: testCase
    name: "ZarnithSupervisorMessageRow"
    width: 800
    height: 400
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    SupervisorPageRules {
        id: pageRules
    }

    Component {
        id: rowComponent
        ZarnithSupervisorMessageRow {
            width: 700
            index: 0
            service: stub
            rules: pageRules
        }
    }

    SignalSpy {
        id: menuSpy
        signalName: "menuRequested"
    }

    function test_ownTextIsNoMarkup() {
        const row = createTemporaryObject(rowComponent, testCase,
                                          {message: {id: "m1", role: "user", text: "<b>bold</b> & <a href='x'>link</a>"}})
        const body = findChild(row, "assistantRichText-m1")
        // What shows is the text as typed, its markup included, with no link.
        compare(body.getText(0, body.length), "<b>bold</b> & <a href='x'>link</a>")
        compare(body.linkAt(20, 20), "")
    }

    function test_replyAndButtons() {
        stub.calls = []
        const row = createTemporaryObject(rowComponent, testCase,
                                          {message: {id: "m2", role: "assistant", text: "Done", actions: ["a1"],
                                                     createdAt: "2026-12-19T09:05:00"}})
        compare(findChild(row, "assistantRichText-m2").text.indexOf("Done") >= 0, true)
        verify(findChild(row, "supervisorMessageTime").text.length > 0)
        mouseClick(findChild(row, "supervisorReviewAction"))
        compare(stub.named("action"), ["action:a1"])
        menuSpy.target = row
        menuSpy.clear()
        mouseClick(findChild(row, "supervisorMessageActions"))
        compare(menuSpy.count, 1)
        verify(!row.mine)
        verify(row.hasText)
    }

    function test_emptyTextHasNoBubble() {
        const row = createTemporaryObject(rowComponent, testCase, {message: {id: "m3", role: "assistant", text: " "}})
        verify(!findChild(row, "supervisorTextBubble-m3").visible)
        verify(!findChild(row, "supervisorCopyMessage").visible)
        compare(row.messageTime(""), "")
        compare(row.messageTime("not a time"), "")
    }
}
