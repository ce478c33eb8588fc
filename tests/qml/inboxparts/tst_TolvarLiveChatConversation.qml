import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The conversation column of the live-chat page: the welcome, the header's texts and controls, the typing line
// and the composer's pending reply.
TestCase {
    id: testCase
    name: "TolvarLiveChatConversationColumn"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    Component {
        id: paneComponent
        TolvarLiveChatConversation {
            width: 900
            height: 650
            service: stub
        }
    }

    SignalSpy {
        id: spy
    }

    function test_welcomeAndHeader() {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(findChild(pane, "livechatWelcome").visible)
        verify(!findChild(pane, "livechatConversation").visible)
        pane.threadId = "c1"
        pane.thread = {id: "c1", site_name: "Shop", assignee_id: 7, status: "resolved"}
        pane.pageState = {availability: {agents: [{id: 7, name: "Sam"}], online: true}, canResolve: true}
        verify(!findChild(pane, "livechatWelcome").visible)
        compare(findChild(pane, "livechatTitle").text, "Website visitor")
        compare(findChild(pane, "livechatAssigneeName").text, "Sam")
        compare(findChild(pane, "livechatTeam").text, "Team available")
        compare(findChild(pane, "livechatResolve").label, "Reopen conversation")
        stub.calls = []
        mouseClick(findChild(pane, "livechatResolve"))
        compare(stub.named("setStatus"), ["setStatus:open"])
        pane.pageState = {availability: {withinHours: false}}
        compare(findChild(pane, "livechatTeam").text, "Outside website hours")
        compare(findChild(pane, "livechatAssigneeName").text, "Unassigned")
    }

    function test_deleteAndTransferAreAsked() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "c1", pageState: {canAssign: true}})
        spy.target = pane
        spy.signalName = "deleteRequested"
        spy.clear()
        mouseClick(findChild(pane, "livechatDelete"))
        compare(spy.count, 1)
        pane.deleteBusy = true
        verify(!findChild(pane, "livechatDelete").enabled)
        spy.signalName = "transferRequested"
        spy.clear()
        mouseClick(findChild(pane, "livechatTransfer"))
        compare(spy.count, 1)
    }

    function test_typingAndPending() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "c1"})
        verify(!findChild(pane, "livechatTyping").visible)
        verify(!findChild(pane, "livechatPending").visible)
        pane.pageState = {visitorTyping: true, pending: true, sending: true}
        verify(findChild(pane, "livechatTyping").visible)
        verify(findChild(pane, "livechatPending").visible)
        compare(findChild(pane, "livechatPendingText").text, "Sending your saved reply…")
        verify(!findChild(pane, "livechatRetry").enabled)
        pane.pageState = {pending: true}
        compare(findChild(pane, "livechatPendingText").text, "Delivery unconfirmed")
        stub.calls = []
        findChild(pane, "livechatRetry").clicked()
        compare(stub.named("retrySend"), ["retrySend:"])
    }

    // A state that arrives before the conversation opens: the composer's buttons stand side by side once it shows.
    function test_composerRowWhenOpened() {
        const pane = createTemporaryObject(paneComponent, testCase, {pageState: {canAttach: true,
                                                                                 composerEnabled: true}})
        pane.threadId = "c1"
        const attach = findChild(pane, "livechatAttach")
        const templates = findChild(pane, "livechatOpenTemplates")
        tryVerify(() => attach.visible && templates.x >= attach.x + attach.width, 5000,
                  "Templates stands after Attach")
        verify(findChild(pane, "livechatLimits").x >= templates.x + templates.width)
    }
}
