import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest 1.0

// The incoming-call window over real calls from peer cores.
PromptTestCase {
    id: testCase
    name: "NotificationReceivedCall"
    when: windowShown

    readonly property int incomingReceived: 1
    readonly property int streamsRunning: 8
    // vorlane::Reason::Declined, the peer's view of a 603 answer.
    readonly property int declinedReason: 3
    readonly property string domain: "@quickcalls.test"

    property var shownAtAccept: null
    property var videoAtAccept: null

    Component {
        id: cardComponent
        NotificationReceivedCall {}
    }

    Connections {
        id: acceptWatch
        target: null
        ignoreUnknownSignals: true
        function onLAccept(withVideo) {
            const window = CallTest.callsWindow()
            testCase.shownAtAccept = window !== null && window.visible && window.call ? window.call.core : null
            testCase.videoAtAccept = withVideo
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        acceptWatch.target = null
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }

    // The application's handle of the ringing call from that peer.
    function ringingFrom(user) {
        verify(CallTest.peerCalls(user))
        let handle = null
        tryVerify(() => {
            const calls = AppCpp.calls
            for (let row = 0; row < calls.count; ++row) {
                const candidate = calls.data(calls.index(row, 0), 0)
                if (candidate && candidate.core.remoteAddress === "sip:" + user + domain
                        && candidate.core.state === incomingReceived) {
                    handle = candidate
                    return true
                }
            }
            return false
        }, 15000)
        return handle
    }

    function shownCard(call, name) {
        const card = createTemporaryObject(cardComponent, testCase, {
            notificationData: { call: call, displayName: name, remoteAddress: call ? call.core.remoteAddress : "" }
        })
        card.show()
        tryVerify(() => findChild(card.contentItem, "acceptButton") !== null
                  && findChild(card.contentItem, "acceptButton").visible, 15000)
        return card
    }

    // The content popup's item: the ancestor of a content item that lies in the window's overlay.
    function popupItemOf(card, item) {
        while (item.parent && item.parent.parent !== card.contentItem)
            item = item.parent
        return item
    }

    function test_cardShowsTheCallerInAFixedWidth() {
        const call = ringingFrom("alice")
        const card = shownCard(call, "alice")
        compare(card.call, call)
        compare(card.state, incomingReceived)
        compare(card.width, Utils.getSizeWithScreenRatio(400))
        const content = popupItemOf(card, findChild(card.contentItem, "acceptButton"))
        compare(card.height, content.height)
        verify(content.height > Utils.getSizeWithScreenRatio(120))
        compare(findChild(card.contentItem, "callerName").text, "Alice")
        compare(findChild(card.contentItem, "callerAvatar").call, call)

        // A long name stays on one line within the window less the paddings.
        const name = findChild(card.contentItem, "callerName")
        const height = card.height
        card.notificationData = { call: call, displayName: "Maximilian Alexander von Hohenzollern-Sigmaringen der Ältere" }
        compare(card.width, Utils.getSizeWithScreenRatio(400))
        tryVerify(() => name.truncated && name.width <= card.width - Utils.getSizeWithScreenRatio(64), 15000)
        compare(name.lineCount, 1)
        compare(card.height, height)
    }

    function test_acceptOpensTheCallWindowBeforeAnswering() {
        const call = ringingFrom("alice")
        const card = shownCard(call, "alice")
        shownAtAccept = null
        videoAtAccept = null
        acceptWatch.target = call.core
        mouseClick(findChild(card.contentItem, "acceptButton"))
        compare(shownAtAccept, call.core)
        compare(videoAtAccept, false)
        tryCompare(call.core, "state", streamsRunning, 15000)
        tryVerify(() => CallTest.peerCallState("alice") === streamsRunning, 15000)
        // Answered, the call left the incoming state: the card closed by itself.
        compare(card.visible, false)
    }

    function test_declineEndsTheCallersCallAsDeclined() {
        const call = ringingFrom("carol")
        const card = shownCard(call, "carol")
        mouseClick(findChild(card.contentItem, "declineButton"))
        tryVerify(() => CallTest.peerCallReason("carol") === declinedReason, 15000)
        tryCompare(card, "visible", false, 15000)
    }

    function test_cardClosesWhenTheCallerCancelsNotOnAStatusChange() {
        const call = ringingFrom("alice")
        const card = shownCard(call, "alice")
        card.status = 2
        compare(card.visible, true)
        CallTest.peerEnds("alice")
        tryCompare(card, "visible", false, 15000)
        // Closing only hides the window.
        verify(card.contentItem !== null)
    }

    function test_withoutCallTheButtonsChangeNothing() {
        const windowBefore = CallTest.callsWindow()
        const visibleBefore = windowBefore !== null && windowBefore.visible
        const card = shownCard(null, "")
        compare(card.call, null)
        mouseClick(findChild(card.contentItem, "acceptButton"))
        mouseClick(findChild(card.contentItem, "declineButton"))
        compare(CallTest.callsWindow(), windowBefore)
        compare(windowBefore !== null && windowBefore.visible, visibleBefore)
        compare(card.visible, true)
        compare(AppCpp.calls.haveCall, false)
    }
}
