import QtQuick
import QtTest
import Vorlane 1.0
import SettingsCpp 1.0
import SettingsTest 1.0

PromptTestCase {
    id: testCase
    name: "CallPage"
    visible: true
    when: windowShown
    width: 1200
    height: 900

    readonly property string domain: "@quickcalls.test"
    readonly property int incomingReceived: 1
    readonly property int streamsRunning: 8
    property var page: null
    property bool meetingsDisabled: false

    SignalSpy { id: noticeSpy; signalName: "informationShown" }
    SignalSpy { id: forwardSpy; signalName: "goToCallForwardSettings" }

    Component {
        id: pageComponent
        CallPage {
            width: 1200
            height: 900
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
        verify(UtilsTest.signIn())
        verify(CallTest.startPeer("dave"))
        verify(CallTest.startPeer("gina"))
        noticeSpy.target = UtilsTest.mainWindow()
        meetingsDisabled = SettingsCpp.disableMeetingsFeature
    }

    function init() {
        // The group entry shows only with meetings; an account without a conference server turns them off.
        SettingsCpp.disableMeetingsFeature = false
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        noticeSpy.clear()
        tryCompare(SettingsCpp, "disableMeetingsFeature", false, 15000)
        page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.listStackView)
        withoutSlides(page.rightPanelStackView)
        tryVerify(() => page.historyPane !== null, 15000)
        tryCompare(history(), "loading", false, 15000)
        // Laid out before the first click.
        waitForItemPolished(page.historyPane)
    }

    function cleanup() {
        SettingsCpp.disableMeetingsFeature = meetingsDisabled
        CallTest.endAllCalls()
        // What the library said of the calls reaches this thread first: a loaded machine can hold it past the test.
        const settled = CallTest.settledCount
        CallTest.settle()
        tryVerify(() => CallTest.settledCount > settled, 15000)
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        // The window would close itself a moment after the last call and would take up the next one: closed now.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 30000)
    }

    function history() {
        return page.historyPane.listView
    }

    function pane(name) {
        return page.listStackView.currentItem && page.listStackView.currentItem.objectName === name
            ? page.listStackView.currentItem : null
    }

    function stackNames() {
        const names = []
        for (let i = 0; i < page.listStackView.depth; ++i)
            names.push(page.listStackView.get(i).objectName)
        return names.join(",")
    }

    // Clicks and waits until the stack has settled.
    function clickAndSettle(item) {
        verify(item !== null)
        mouseClick(item)
        tryCompare(page.listStackView, "busy", false, 5000)
    }

    function settle() {
        tryCompare(page.listStackView, "busy", false, 5000)
    }

    function historyPart(name) {
        return findChild(page.historyPane, name)
    }

    // An answered call from the application to the peer, ended again.
    function answeredCall(user) {
        verify(CallTest.callPeer(user))
        CallTest.peerAnswers(user)
        tryVerify(() => CallTest.peerCallState(user) === streamsRunning, 15000)
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }

    function typeInto(searchBar, text) {
        const field = findChild(searchBar, "searchTextField")
        field.forceActiveFocus()
        field.text = text
        return field
    }

    function deleteAllFromMenu(accept) {
        // A list that just filled shows the search bar: the click waits for the pane's column to lay it out below
        // the title row, or it lands on the bar still standing over the menu button.
        waitForItemPolished(historyPart("historySearchBar").parent)
        mouseClick(historyPart("removeHistory"))
        const entry = findChild(historyPart("removeHistory").popup.contentItem, "deleteHistoryButton")
        tryVerify(() => entry.visible, 15000)
        mouseClick(entry)
        tryCompare(page.deleteHistoryPopup, "opened", true, 15000)
        mouseClick(accept ? page.deleteHistoryPopup.firstButton : page.deleteHistoryPopup.secondButton)
        tryCompare(page.deleteHistoryPopup, "visible", false, 15000)
    }

    function test_1_deletingTheHistoryShowsTheEmptyState() {
        answeredCall("dave")
        tryVerify(() => history().count > 0, 15000)
        // An inserted row reaches the view's count notification when the view lays out.
        waitForItemPolished(history())
        verify(historyPart("historySearchBar").visible)
        verify(!historyPart("historyEmptyText").visible)
        compare(page.showDefaultItem, false)
        verify(page.selectedRowHistoryGui !== null)

        // Cancelling changes nothing.
        const rows = history().count
        deleteAllFromMenu(false)
        compare(history().count, rows)

        deleteAllFromMenu(true)
        tryCompare(history(), "count", 0, 15000)
        tryCompare(page, "showDefaultItem", true, 15000)
        const empty = historyPart("historyEmptyText")
        verify(empty.visible)
        compare(empty.text, "No call in history")
        verify(!historyPart("historySearchBar").visible)
        compare(page.selectedRowHistoryGui, null)
        compare(page.rightPanelStackView.currentItem.objectName, "emptySelection")

        // While the list loads, neither the empty text nor the empty state shows.
        history().model.reload()
        compare(history().loading, true)
        verify(!empty.visible)
        compare(page.showDefaultItem, false)
        tryCompare(history(), "loading", false, 15000)
        verify(empty.visible)
        compare(page.showDefaultItem, true)

        // The empty state's button opens the new-call pane.
        mouseClick(findChild(page, "noItemButton"))
        compare(page.shownList, "newCall")
        compare(stackNames(), "historyListItem,newCallItem")
    }

    function test_2_searchWithoutMatchKeepsTheField() {
        answeredCall("gina")
        tryVerify(() => history().count > 0, 15000)
        // Filtered at once: the empty result is under test here, not the typing delay.
        historyPart("historySearchBar").searchDelay = 0
        typeInto(historyPart("historySearchBar"), "no such name")
        tryCompare(history(), "count", 0, 15000)
        // The reload after the call may still come: the text shows once the list has settled.
        const empty = historyPart("historyEmptyText")
        tryVerify(() => empty.visible, 15000)
        compare(history().loading, false)
        compare(empty.text, "No result found…")
        verify(historyPart("historySearchBar").visible)
        compare(page.showDefaultItem, false)
        // Enter in the history's field places no call while no new-call pane is in front.
        keyClick(Qt.Key_Return)
        wait(0)
        compare(AppCpp.calls.haveCall, false)
    }

    function test_3_selectionRebuildsTheRightPane() {
        answeredCall("dave")
        // The call's own row on top and selected, so that the row below is another entry.
        tryVerify(() => history().count >= 2 && history().model.getAt(0).core.remoteAddress.indexOf("dave") >= 0,
                  15000)
        tryVerify(() => !history().newestRowPending && history().currentIndex === 0 && !!page.selectedRowHistoryGui
                  && page.selectedRowHistoryGui.core === history().model.getAt(0).core, 15000)
        const first = page.rightPanelStackView.currentItem
        const firstEntry = page.selectedRowHistoryGui
        verify(firstEntry !== null)
        history().currentIndex = 1
        verify(page.selectedRowHistoryGui !== null)
        verify(page.selectedRowHistoryGui !== firstEntry)
        verify(page.rightPanelStackView.currentItem !== first)
        compare(page.rightPanelStackView.depth, 1)
    }

    function test_4_stackOfPanes() {
        compare(stackNames(), "historyListItem")
        clickAndSettle(historyPart("newCallButton"))
        compare(stackNames(), "historyListItem,newCallItem")
        // Nothing while a new-call pane is in front.
        page.goToNewCall()
        settle()
        compare(stackNames(), "historyListItem,newCallItem")
        // The group entry of the form.
        clickAndSettle(findChild(pane("newCallItem"), "groupCreationButton"))
        compare(stackNames(), "historyListItem,newCallItem,groupCallItem")
        compare(page.shownList, "groupCall")
        page.goToNewCall()
        settle()
        compare(stackNames(), "historyListItem,newCallItem,groupCallItem,newCallItem")
        clickAndSettle(findChild(pane("newCallItem"), "backToHistoryButton"))
        compare(stackNames(), "historyListItem,newCallItem,groupCallItem")
        clickAndSettle(findChild(pane("groupCallItem"), "backGroupCallButton"))
        compare(stackNames(), "historyListItem,newCallItem")
        clickAndSettle(findChild(pane("newCallItem"), "groupCreationButton"))
        // Hiding the page replaces the group-call pane; the new-call pane beneath stays.
        page.visible = false
        settle()
        compare(stackNames(), "historyListItem,newCallItem,historyListItem")
        page.visible = true
        compare(page.shownList, "history")
        page.goToCallHistory()
        settle()
        compare(page.listStackView.depth, 3)
    }

    function test_5_callForwardBanner_data() {
        return [
            { tag: "voicemail", address: "voicemail", disabled: false, text: "Forward calls to: Voicemail" },
            { tag: "address", address: "sip:desk@quickcalls.test", disabled: false,
                text: "Forward calls to: sip:desk@quickcalls.test" },
            { tag: "turned off", address: "voicemail", disabled: true, text: "" },
            { tag: "no destination", address: "", disabled: false, text: "" }
        ]
    }

    function test_5_callForwardBanner(data) {
        const address = SettingsCpp.callForwardToAddress
        const disabled = SettingsCpp.disableCallForward
        SettingsCpp.callForwardToAddress = data.address
        SettingsCpp.disableCallForward = data.disabled
        const banner = historyPart("callForwardBanner")
        // The settings answer through the library.
        tryCompare(SettingsCpp, "callForwardToAddress", data.address, 15000)
        tryCompare(SettingsCpp, "disableCallForward", data.disabled, 15000)
        compare(banner.visible, data.text.length > 0)
        if (banner.visible) {
            compare(banner.text, data.text)
            forwardSpy.target = page
            forwardSpy.clear()
            mouseClick(banner)
            compare(forwardSpy.count, 1)
        }
        SettingsCpp.callForwardToAddress = address
        SettingsCpp.disableCallForward = disabled
        tryCompare(SettingsCpp, "callForwardToAddress", address, 15000)
        tryCompare(SettingsCpp, "disableCallForward", disabled, 15000)
    }

    function openGroupPane() {
        page.goToNewCall()
        settle()
        clickAndSettle(findChild(pane("newCallItem"), "groupCreationButton"))
        const group = pane("groupCallItem")
        verify(group !== null)
        group.addParticipantsLayout.selectedParticipants = ["sip:dave" + domain, "sip:gina" + domain]
        return group
    }

    function test_6_groupCallRefusals_data() {
        return [
            { tag: "no name, registered", name: "", registered: true, notice: "A name must be provided for the call" },
            { tag: "no name, not registered", name: "", registered: false,
                notice: "A name must be provided for the call" },
            { tag: "name, not registered", name: "Weekly", registered: false, notice: "You are not connected" }
        ]
    }

    function test_6_groupCallRefusals(data) {
        const group = openGroupPane()
        group.groupName.text = data.name
        if (!data.registered) {
            verify(UtilsTest.setBobRegistered(false))
            tryCompare(page, "isRegistered", false, 15000)
        }
        mouseClick(group.groupCallButton)
        tryCompare(noticeSpy, "count", 1, 15000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], data.notice)
        compare(noticeSpy.signalArguments[0][2], false)
        compare(page.shownList, "groupCall")
        verify(UtilsTest.setBobRegistered(true))
        tryCompare(page, "isRegistered", true, 15000)
    }

    function test_7_groupCallInvitesBothPeers() {
        const group = openGroupPane()
        group.groupName.text = "Weekly"
        mouseClick(group.groupCallButton)
        tryVerify(() => CallTest.peerCallState("dave") === incomingReceived
                  && CallTest.peerCallState("gina") === incomingReceived, 30000)
        compare(noticeSpy.count, 0)
    }

    // The typed address is called from the new-call pane in front, by Enter in its field or the pad's call key.
    function test_8_typedAddressPlacesACall_data() {
        return [
            { tag: "enter", user: "dave", pad: false },
            { tag: "pad", user: "gina", pad: true }
        ]
    }

    function test_8_typedAddressPlacesACall(data) {
        page.goToNewCall()
        settle()
        const form = findChild(pane("newCallItem"), "callContactsList")
        typeInto(form.searchBar, "sip:" + data.user + domain)
        if (data.pad)
            page.numericPadPopupItem.launchCall()
        else
            keyClick(Qt.Key_Return)
        tryVerify(() => CallTest.peerCallState(data.user) === incomingReceived, 15000)
        tryCompare(AppCpp.calls, "haveCall", true, 15000)
    }

    // A new-call pane left beneath the history keeps its text but places no call for the history's field.
    function test_9_hiddenNewCallPanePlacesNoCall() {
        page.goToNewCall()
        settle()
        const form = findChild(pane("newCallItem"), "callContactsList")
        typeInto(form.searchBar, "sip:dave" + domain)
        clickAndSettle(findChild(pane("newCallItem"), "groupCreationButton"))
        page.goToCallHistory()
        settle()
        compare(stackNames(), "historyListItem,newCallItem,historyListItem")
        const field = findChild(historyPart("historySearchBar"), "searchTextField")
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        page.numericPadPopupItem.launchCall()
        // A call to the other peer shows that the requests have been handled.
        page.goToNewCall()
        settle()
        typeInto(findChild(pane("newCallItem"), "callContactsList").searchBar, "sip:gina" + domain)
        keyClick(Qt.Key_Return)
        tryVerify(() => CallTest.peerCallState("gina") === incomingReceived, 15000)
        // The list takes the call a moment after the peer has it: once it shows it, it holds that call alone.
        tryVerify(() => AppCpp.calls.currentCall !== null
                  && AppCpp.calls.currentCall.core.remoteAddress.indexOf("gina") >= 0, 15000)
        compare(AppCpp.calls.count, 1)
    }
}
