import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The header of a conversation on its own: what each button asks for by kind of conversation, the details button
// following the panel, the back button, the call window's header without call buttons, and the search bar's keys.
ChatTestCase {
    id: testCase
    name: "ChatViewHeader"
    width: 1000
    height: 300
    visible: true
    when: windowShown

    property var chats: ({})

    Component {
        id: headerComponent
        ChatViewHeader {
            width: 900
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("frank", "hello from frank"))
        chats.single = chatWhere(core => !core.isGroupChat && core.peerAddress === address("frank"))
        verify(ChatTest.peerSendsToGroup("erin", "Header group", "who comes?", ["frank"]))
        chats.group = chatWhere(core => core.isGroupChat && core.title === "Header group")
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
    }

    function headerOf(properties) {
        const header = createTemporaryObject(headerComponent, testCase, properties)
        verify(header)
        rendered(header)
        return header
    }

    function spyOn(header, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: header, signalName: signalName })
    }

    function test_callButtons_data() {
        return [
            { tag: "one-to-one", chat: "single", video: true, button: "callButton", signal: "oneOneCall", args: [false] },
            { tag: "one-to-one video", chat: "single", video: true, button: "videoCallButton", signal: "oneOneCall",
              args: [true] },
            { tag: "group", chat: "group", video: false, button: "callButton", signal: "groupCall", args: [] }
        ]
    }

    function test_callButtons(data) {
        const header = headerOf({ chatCore: chats[data.chat].core })
        compare(findChild(header, "videoCallButton").visible, data.video)
        const spy = spyOn(header, data.signal)
        mouseClick(findChild(header, data.button))
        compare(spy.count, 1)
        for (let i = 0; i < data.args.length; ++i)
            compare(spy.signalArguments[0][i], data.args[i])
    }

    // The details button asks; it shows what the view reports.
    function test_detailsButton() {
        const header = headerOf({ chatCore: chats.single.core })
        const button = findChild(header, "detailsPanelButton")
        const spy = spyOn(header, "detailsToggled")
        mouseClick(button)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], true)
        header.detailsShown = true
        verify(button.checked)
        mouseClick(button)
        compare(spy.count, 2)
        compare(spy.signalArguments[1][0], false)
        header.detailsShown = false
        verify(!button.checked)
    }

    function test_backButton() {
        const header = headerOf({ chatCore: chats.single.core })
        const back = findChild(header, "chatBackButton")
        verify(!back.visible)
        header.backButtonVisible = true
        verify(back.visible)
        const spy = spyOn(header, "backButtonPressed")
        mouseClick(back)
        compare(spy.count, 1)
    }

    // In the call window: no call, video call or details button, and the search in one column.
    function test_inACall() {
        const header = headerOf({ chatCore: chats.single.core, inCall: true })
        for (const name of ["callButton", "videoCallButton", "detailsPanelButton"])
            verify(!findChild(header, name).visible, name)
        verify(findChild(header, "searchInHistoryButton").visible)
        compare(header.searchBarLayout.columns, 1)
        verify(!findChild(header, "searchCloseButton").visible)
    }

    function test_searchKeys() {
        const header = headerOf({ chatCore: chats.single.core })
        const steps = spyOn(header, "searchStep")
        const closed = spyOn(header, "searchClosed")
        mouseClick(findChild(header, "searchInHistoryButton"))
        verify(header.searchBarLayout.visible)
        tryVerify(() => header.searchBar.hasActiveFocus, 5000)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(steps.count, 2)
        compare(steps.signalArguments[0][0], true)
        compare(steps.signalArguments[1][0], false)
        keyClick(Qt.Key_Escape)
        verify(!header.searchBarLayout.visible)
        compare(closed.count, 1)
        compare(header.searchBar.text, "")
        verify(!findChild(header, "searchInHistoryButton").checked)
    }
}
