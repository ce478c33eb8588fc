import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

// The call window's side panels opened from the control bar under the real application: the dial pad with DTMF at
// the peer, and the participants of a meeting as administrator and as guest.
PromptTestCase {
    id: testCase
    name: "CallSidePanels"
    when: windowShown

    readonly property int streamsRunning: VorlaneEnums.CallState.StreamsRunning

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
        verify(CallTest.startPeer("alice"))
        verify(CallTest.startPeer("carol"))
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        if (CallTest.callsWindow())
            UtilsCpp.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpy.clear()
    }

    function bar(window) {
        return window.bottomButtonsLayout
    }
    function shownPanel(window) {
        return window.rightPanel.contentLoader.item
    }
    // The call window gets the typed keys of the test case.
    function activate(window) {
        activateWindow(window)
    }

    function connectedWindow() {
        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call !== null && window.callState === streamsRunning, 15000)
        rendered(window.contentItem)
        return window
    }

    function openDialer(window) {
        const b = bar(window)
        mouseClick(b.moreOptionsButton)
        tryCompare(b.moreOptionsButton.popup, "opened", true, 15000)
        // Settled at its place above the button: unmoved over a frame.
        const popup = b.moreOptionsButton.popup
        let last = NaN
        for (let frames = 0; frames < 100 && popup.y !== last; ++frames) {
            last = popup.y
            rendered(window.contentItem)
        }
        compare(popup.y, last)
        mouseClick(findChild(b.moreOptionsMenu, "dialerEntry"))
        tryCompare(b.moreOptionsButton.popup, "visible", false, 15000)
        const panel = shownPanel(window)
        compare(panel.objectName, "dialerPanel")
        return panel
    }

    // Keypad 0 and * reach the peer; main-row digits send nothing; Backspace drops the last shown character only.
    function test_dialPadSendsKeypadDigits() {
        const window = connectedWindow()
        const panel = openDialer(window)
        compare(window.rightPanel.headerTitleText, "Dialer")
        const field = findChild(panel.searchBar, "searchTextField")
        activate(window)
        window.middleItemStackView.forceActiveFocus()
        verify(KeyTest.click(window, Qt.Key_0, Qt.KeypadModifier))
        verify(KeyTest.click(window, Qt.Key_Asterisk, Qt.KeypadModifier))
        tryCompare(field, "text", "0*", 15000)
        tryVerify(() => CallTest.peerDtmfs("alice") === "0*", 15000)
        verify(KeyTest.click(window, Qt.Key_5, Qt.NoModifier))
        verify(KeyTest.click(window, Qt.Key_Enter, Qt.KeypadModifier))
        verify(KeyTest.click(window, Qt.Key_Backspace, Qt.NoModifier))
        compare(field.text, "0")
        // A pad key clicked goes out too.
        verify(KeyTest.click(window, Qt.Key_7, Qt.KeypadModifier))
        tryVerify(() => CallTest.peerDtmfs("alice") === "0*7", 15000)
        compare(field.text, "07")
        // No call was placed by Enter.
        compare(window.callsModel.count, 1)
    }

    // Opened from the menu, the dial pad takes the keypad's keys at once, wherever the focus went with the menu.
    function test_dialPadTakesKeysAfterTheMenu() {
        const window = connectedWindow()
        activate(window)
        const panel = openDialer(window)
        const field = findChild(panel.searchBar, "searchTextField")
        verify(KeyTest.click(window, Qt.Key_5, Qt.KeypadModifier))
        verify(KeyTest.click(window, Qt.Key_9, Qt.KeypadModifier))
        tryCompare(field, "text", "59", 15000)
        tryVerify(() => CallTest.peerDtmfs("alice").endsWith("59"), 15000)
    }

    // The conversation toggle opens the call's conversation: its header in the panel's header, without the call
    // actions, above its messages; a message of the peer raises the toggle's badge.
    function test_chatPanel() {
        const window = connectedWindow()
        const b = bar(window)
        tryVerify(() => window.chat !== null, 15000)
        verify(b.chatPanelButton.visible)
        const badge = findChild(b.chatPanelButton, "unreadBadge")
        verify(CallTest.peerSendsMessage("alice", "during the call"))
        tryVerify(() => badge.unread > 0, 15000)
        mouseClick(b.chatPanelButton)
        const panel = shownPanel(window)
        compare(panel.objectName, "chatPanel")
        verify(window.rightPanel.customHeaderButtons === panel.callHeaderContent)
        verify(panel.activeFocus)
        for (const name of ["callButton", "videoCallButton", "detailsPanelButton", "searchCloseButton"])
            verify(!findChild(panel.callHeaderContent, name).visible, name)
        verify(findChild(panel.callHeaderContent, "searchInHistoryButton").visible)
        compare(findChild(panel.callHeaderContent, "chatTitle").text, window.chat.core.title)
        tryVerify(() => panel.chatMessagesListView.count > 0, 15000)

        // The whole conversation: a text written in the panel reaches the peer.
        verify(panel.messageSender.visible)
        verify(panel.messageSender.enabled)
        verify(panel.messageSender.callOngoing)
        panel.messageSender.text = "written in the call"
        activate(window)
        panel.messageSender.focusTextArea()
        tryVerify(() => panel.messageSender.textArea.activeFocus, 5000)
        keyClick(Qt.Key_Return)
        tryVerify(() => CallTest.peerLastReceived("alice") === "written in the call", 15000)

        // Escape in the conversation closes the side panel.
        activate(window)
        panel.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(window.rightPanel, "visible", false, 5000)
    }

    function meetingWindow(guests) {
        verify(ConferenceTest.meetOnServer("Weekly", guests))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call && window.isConference && window.callState === streamsRunning, 15000)
        return window
    }

    // The participants' button shows once the window knows the call's conference, which may come after its streams.
    function openParticipants(window) {
        const button = bar(window).participantListButton
        tryVerify(() => button.visible && button.enabled, 15000)
        rendered(window.contentItem)
        mouseClick(button)
        tryVerify(() => shownPanel(window) !== null, 5000)
        const panel = shownPanel(window)
        compare(panel.objectName, "participantListPanel")
        return panel
    }

    function row(list, index) {
        return findChild(list, "participantRow" + index)
    }

    // As administrator: switch and remove on the other rows, the add page, and invited peers as pending rows.
    function test_participantsAsAdministrator() {
        const window = meetingWindow(["dana", "erik"])
        const panel = openParticipants(window)
        const list = panel.participantList
        const frame = window.rightPanel
        tryCompare(list, "count", 3, 15000)
        compare(frame.headerTitleText, "Participants (3)")
        tryVerify(() => list.isMeAdmin, 15000)
        tryVerify(() => row(list, 2) !== null, 15000)
        // This user last, without own controls.
        verify(row(list, 2).participantCore.isMe)
        compare(findChild(row(list, 2), "adminSwitch").opacity, 0)
        verify(!findChild(row(list, 2), "removeButton").enabled)
        for (const index of [0, 1]) {
            verify(findChild(row(list, index), "adminSwitch").enabled)
            compare(findChild(row(list, index), "removeButton").opacity, 1)
            verify(findChild(row(list, index), "adminLabel").visible)
        }
        verify(findChild(list, "participantListFooter").visible)
        // The share menu in the frame's header.
        verify(frame.customHeaderButtons)
        compare(frame.customHeaderButtons.objectName, "participantsMenuButton")

        // The switch grants the role; the rebuilt list shows what the conference reports.
        const first = row(list, 0).participantCore
        const firstAddress = first.sipAddress
        verify(!first.isAdmin)
        mouseClick(findChild(row(list, 0), "adminSwitch"))
        tryVerify(() => row(list, 0) && row(list, 0).participantCore.sipAddress === firstAddress
                  && row(list, 0).participantCore.isAdmin, 15000)

        // Remove the other guest at once.
        const removed = row(list, 1).participantCore.sipAddress
        mouseClick(findChild(row(list, 1), "removeButton"))
        tryCompare(list, "count", 2, 15000)
        tryCompare(frame, "headerTitleText", "Participants (2)", 15000)
        verify(row(list, 0).participantCore.sipAddress !== removed)

        // The add page: title, count of the selection, and back with nothing selected.
        verify(findChild(list, "participantListFooter").visible)
        rendered(window.contentItem)
        mouseClick(findChild(list, "addParticipantsButton"))
        tryCompare(panel.participantsStack, "depth", 2, 15000)
        compare(frame.headerStack.currentIndex, 1)
        compare(frame.headerTitleText, "Add participants")
        compare(frame.headerSubtitleText, "0 selected participants")
        frame.validateRequested()
        tryCompare(panel.participantsStack, "depth", 1, 15000)
        compare(frame.headerStack.currentIndex, 0)
        compare(frame.headerSubtitleText, "")
        compare(list.count, 2)

        // Picking a peer: it shows at once as pending and is invited.
        verify(CallTest.startPeer("fay"))
        rendered(window.contentItem)
        mouseClick(findChild(list, "addParticipantsButton"))
        tryCompare(panel.participantsStack, "depth", 2, 15000)
        const page = panel.participantsStack.currentItem
        page.contactList.addContactToSelection("sip:fay@quickcalls.test")
        tryCompare(frame, "headerSubtitleText", "1 selected participant", 15000)
        frame.validateRequested()
        tryCompare(panel.participantsStack, "depth", 1, 15000)
        tryCompare(list, "count", 3, 15000)
        compare(frame.headerTitleText, "Participants (3)")
        tryVerify(() => CallTest.peerCallState("fay") === VorlaneEnums.CallState.IncomingReceived, 15000)
    }

    // As guest: no switch, no remove button, no add button; the title follows who joins and leaves.
    function test_participantsAsGuest() {
        verify(ConferenceTest.hostConference("Standup"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 15000)
        if (!CallTest.callsWindow())
            UtilsCpp.openCallsWindow(AppCpp.calls.currentCall)
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call && window.isConference && window.callState === streamsRunning, 15000)
        const panel = openParticipants(window)
        const list = panel.participantList
        tryCompare(list, "count", 3, 15000)
        compare(window.rightPanel.headerTitleText, "Participants (3)")
        verify(!list.isMeAdmin)
        verify(!findChild(list, "participantListFooter").visible)
        let admins = 0
        for (let i = 0; i < 3; ++i) {
            const r = row(list, i)
            compare(findChild(r, "adminSwitch").opacity, 0)
            verify(!findChild(r, "adminSwitch").enabled)
            verify(!findChild(r, "removeButton").enabled)
            compare(findChild(r, "adminLabel").visible, r.participantCore.isAdmin)
            admins += r.participantCore.isAdmin ? 1 : 0
        }
        compare(admins, 1)

        verify(ConferenceTest.invite("fay"))
        tryCompare(window.rightPanel, "headerTitleText", "Participants (4)", 15000)
        ConferenceTest.leave("fay")
        tryCompare(window.rightPanel, "headerTitleText", "Participants (3)", 15000)
    }

    // "Share meeting link" copies the meeting's address and says so; the menu stays open.
    function test_shareMeetingLink() {
        const window = meetingWindow(["dana"])
        noticeSpy.target = window
        openParticipants(window)
        tryVerify(() => window.rightPanel.customHeaderButtons !== null, 15000)
        const menu = window.rightPanel.customHeaderButtons
        rendered(window.contentItem)
        mouseClick(menu)
        tryCompare(menu.popup, "opened", true, 15000)
        mouseClick(findChild(menu.popup.contentItem, "shareLinkButton"))
        tryVerify(() => CallTest.clipboardText() === window.call.core.conference.core.uri, 15000)
        compare(noticeSpy.count, 1)
        compare(noticeSpy.signalArguments[0][0], "Copied")
        compare(noticeSpy.signalArguments[0][2], true)
        verify(menu.popup.visible)
    }

    // Bob talks to alice and to carol, who answered his call; the window shows the latest.
    function twoCallsWindow() {
        const window = connectedWindow()
        verify(CallTest.callPeer("carol"))
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.IncomingReceived, 15000)
        CallTest.peerAnswers("carol")
        tryVerify(() => CallTest.peerCallState("carol") === streamsRunning, 15000)
        tryVerify(() => window.callsModel.count === 2 && window.call.core.remoteAddress.indexOf("carol") >= 0
                  && window.callState === streamsRunning, 15000)
        rendered(window.contentItem)
        return window
    }

    function confirmation(window) {
        let dialog = null
        tryVerify(() => (dialog = findChild(window.popupLayout, "confirmationPopup")) !== null, 15000)
        return dialog
    }

    // A contact is reached by a blind transfer once confirmed; cancelling leaves the call as it is.
    function test_transferToAContact() {
        const window = connectedWindow()
        UtilsTest.addContact("sip:carol@quickcalls.test", "Carol Weiß")
        let found = null
        tryVerify(() => {
            found = found && found.value ? found : UtilsCpp.findFriendByAddress("sip:carol@quickcalls.test")
            return !!found && !!found.value
        }, 15000)
        const friend = found.value
        const b = bar(window)
        verify(b.transferCallButton.visible)
        mouseClick(b.transferCallButton)
        const panel = shownPanel(window)
        compare(panel.objectName, "callTransferPanel")
        compare(window.rightPanel.headerTitleText, "Transfer " + window.call.core.remoteName + " to…")

        const carolBefore = CallTest.peerCallState("carol")
        panel.form.contactClicked(friend)
        let dialog = confirmation(window)
        compare(dialog.title, "Confirm transfer")
        compare(dialog.text, "You are going to transfer " + window.call.core.remoteName + " to Carol Weiß.")
        dialog.rejected()
        dialog.close()
        tryVerify(() => findChild(window.popupLayout, "confirmationPopup") === null, 15000)
        compare(window.callState, streamsRunning)
        compare(shownPanel(window), panel)
        compare(CallTest.peerCallState("carol"), carolBefore)

        panel.form.contactClicked(friend)
        dialog = confirmation(window)
        dialog.accepted()
        dialog.close()
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.IncomingReceived, 15000)
        // Carol declines the transferred call: the peers are free for the next test.
        CallTest.peerEnds("carol")
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.Released, 15000)
    }

    // The transfer and new-call panels are laid out with their form, whichever panel the side panel showed before.
    function test_panelsAfterAnotherPanel_data() {
        return [
            { tag: "transfer first in an answered call", before: "", name: "callTransferPanel" },
            { tag: "transfer after the conversation", before: "chatPanel", name: "callTransferPanel" },
            { tag: "new call after the dial pad", before: "dialerPanel", name: "newCallPanel" },
            { tag: "transfer after the call list", before: "callListPanel", name: "callTransferPanel" },
            { tag: "new call after the transfer", before: "callTransferPanel", name: "newCallPanel" }
        ]
    }
    function test_panelsAfterAnotherPanel(data) {
        const window = connectedWindow()
        if (data.before === "chatPanel")
            tryVerify(() => window.chat !== null, 15000)
        if (data.before !== "") {
            bar(window).panelRequested(data.before, true)
            compare(shownPanel(window).objectName, data.before)
            rendered(window.contentItem)
        }
        bar(window).panelRequested(data.name, true)
        const panel = shownPanel(window)
        compare(panel.objectName, data.name)
        tryVerify(() => panel.height > 0 && panel.height === window.rightPanel.contentItemHeight, 5000,
                  "panel " + panel.height + " high in " + window.rightPanel.contentItemHeight)
        verify(panel.form.height > 0)
        const field = findChild(panel.form.searchBar, "searchTextField")
        verify(field.visible && field.height > 0)
        activate(window)
        field.forceActiveFocus()
        keyClick(Qt.Key_C)
        keyClick(Qt.Key_A)
        tryCompare(field, "text", "ca", 5000)
    }

    // A contact known by its address only is named by that address in the question.
    function test_transferToAnUnnamedContactNamesItsAddress() {
        const window = connectedWindow()
        UtilsTest.addContact("sip:erin@quickcalls.test", "")
        let found = null
        tryVerify(() => {
            found = found && found.value ? found : UtilsCpp.findFriendByAddress("sip:erin@quickcalls.test")
            return !!found && !!found.value
        }, 15000)
        const friend = found.value
        compare(friend.core.fullName.trim(), "")
        mouseClick(bar(window).transferCallButton)
        const panel = shownPanel(window)
        panel.form.contactClicked(friend)
        const dialog = confirmation(window)
        compare(dialog.text, "You are going to transfer " + window.call.core.remoteName + " to sip:erin@quickcalls.test.")
        dialog.rejected()
        dialog.close()
        tryVerify(() => findChild(window.popupLayout, "confirmationPopup") === null, 15000)
        UtilsTest.removeContact("sip:erin@quickcalls.test")
    }

    // Another ongoing call gets an attended transfer: the two peers talk to each other.
    function test_transferToAnotherCall() {
        const window = twoCallsWindow()
        mouseClick(bar(window).transferCallButton)
        const panel = shownPanel(window)
        const list = panel.form.callList
        tryCompare(list, "count", 1, 15000)
        const other = list.itemAtIndex(0).modelData
        verify(other.core.remoteAddress.indexOf("alice") >= 0)
        panel.form.transferCallToAnotherRequested(other)
        const dialog = confirmation(window)
        compare(dialog.text, "You are going to transfer " + window.call.core.remoteName + " to " + other.core.remoteName
                + ".")
        dialog.accepted()
        dialog.close()
        // Carol is handed to alice: bob's calls end, and the peers' calls run.
        tryCompare(window.callsModel, "haveCall", false, 15000)
        tryVerify(() => CallTest.peerCallState("carol") === streamsRunning, 15000)
        tryVerify(() => CallTest.peerCallState("alice") === streamsRunning, 15000)
    }

    // With two calls the call list offers "Merge all calls", which makes one conference; with one call it does not.
    function test_callListMergesAllCalls() {
        const window = connectedWindow()
        mouseClick(bar(window).callListButton)
        compare(shownPanel(window).objectName, "callListPanel")
        compare(window.rightPanel.headerTitleText, "Call list")
        tryVerify(() => window.rightPanel.customHeaderButtons !== null, 15000)
        verify(!window.rightPanel.customHeaderButtons.visible)
        compare(shownPanel(window).callList.count, 1)
        window.rightPanel.visible = false

        verify(CallTest.callPeer("carol"))
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.IncomingReceived, 15000)
        CallTest.peerAnswers("carol")
        tryVerify(() => window.callsModel.count === 2 && window.callState === streamsRunning, 15000)
        rendered(window.contentItem)
        mouseClick(bar(window).callListButton)
        tryVerify(() => window.rightPanel.customHeaderButtons !== null
                  && window.rightPanel.customHeaderButtons.visible, 15000)
        const menu = window.rightPanel.customHeaderButtons
        tryCompare(shownPanel(window).callList, "count", 2, 15000)
        rendered(window.contentItem)
        menu.open()
        tryCompare(menu.popup, "opened", true, 15000)
        const merge = findChild(menu.popup.contentItem, "mergeAllButton")
        compare(merge.text, "Merge all calls")
        merge.clicked()
        tryVerify(() => window.isConference, 15000)
    }

    // The new-call pad's call button closes the side panel and calls the typed address.
    function test_newCallFromThePad() {
        const window = connectedWindow()
        mouseClick(bar(window).newCallButton)
        const panel = shownPanel(window)
        compare(panel.objectName, "newCallPanel")
        compare(window.rightPanel.headerTitleText, "New call")
        findChild(panel.form.searchBar, "searchTextField").text = "sip:carol@quickcalls.test"
        tryCompare(panel.form.searchBar, "text", "sip:carol@quickcalls.test", 15000)
        panel.numericPad.launchCall()
        verify(!window.rightPanel.visible)
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.IncomingReceived, 15000)
        CallTest.peerEnds("carol")
    }

    // The window's call becoming a conference closes the transfer panel.
    function test_transferPanelClosesInAConference() {
        const window = twoCallsWindow()
        mouseClick(bar(window).transferCallButton)
        compare(shownPanel(window).objectName, "callTransferPanel")
        window.callsModel.lMergeAll()
        tryVerify(() => window.isConference, 15000)
        tryCompare(window.rightPanel, "visible", false, 15000)
        verify(!bar(window).transferCallButton.visible)
    }

    // Panels meant for a one-to-one call close once the window's call becomes a conference; the call list stays.
    function test_panelsOnAConferenceAppearing_data() {
        return [
            { tag: "layout", name: "changeLayoutPanel", closes: true },
            { tag: "screen sharing", name: "screencastPanel", closes: true },
            { tag: "call list", name: "callListPanel", closes: false }
        ]
    }
    function test_panelsOnAConferenceAppearing(data) {
        const window = twoCallsWindow()
        // As the bar asks for it.
        bar(window).panelRequested(data.name, true)
        compare(shownPanel(window).objectName, data.name)
        window.callsModel.lMergeAll()
        tryVerify(() => window.isConference, 15000)
        if (data.closes) {
            tryCompare(window.rightPanel, "visible", false, 15000)
            compare(shownPanel(window), null)
        } else {
            // Settled on the conference: still shown.
            rendered(window.contentItem)
            verify(window.rightPanel.visible)
            compare(shownPanel(window).objectName, data.name)
        }
    }

    // The window moving from its meeting to a plain call closes the participants panel.
    function test_participantsPanelClosesWhenTheCallLeavesTheConference() {
        const window = meetingWindow(["dana"])
        openParticipants(window)
        tryCompare(shownPanel(window).participantList, "count", 2, 15000)
        // A plain call placed from the meeting becomes the window's call.
        verify(CallTest.callPeer("carol"))
        tryVerify(() => CallTest.peerCallState("carol") === VorlaneEnums.CallState.IncomingReceived, 15000)
        CallTest.peerAnswers("carol")
        tryVerify(() => window.call.core.remoteAddress.indexOf("carol") >= 0 && !window.isConference
                  && window.callState === streamsRunning, 15000)
        compare(window.conference, null)
        tryCompare(window.rightPanel, "visible", false, 15000)
        compare(shownPanel(window), null)
    }

    // Whether the window's conference shares the local screen; null while the window's call has none (under load the
    // call was seen once without its conference right after a share stopped).
    function localSharing(window) {
        return window.conference ? window.conference.core.isLocalScreenSharing : null
    }

    // Sharing started from the panel closes it; opened again while sharing it stays for another source.
    function test_sharingStartedClosesTheScreenSharingPanel() {
        const window = meetingWindow(["dana"])
        const b = bar(window)
        tryVerify(() => b.screencastPanelButton.visible, 15000)
        rendered(window.contentItem)
        mouseClick(b.screencastPanelButton)
        let panel = shownPanel(window)
        compare(panel.objectName, "screencastPanel")
        compare(window.rightPanel.headerTitleText, "Share your screen")
        let screens = findChild(panel, "screensLayout")
        tryVerify(() => screens.itemAtIndex(0) !== null, 15000)
        screens.itemAtIndex(0).clicked()
        const share = () => findChild(shownPanel(window), "shareButton")
        tryVerify(() => share().enabled, 15000)
        verify(!panel.isLocalScreenSharing)
        compare(share().text, "Share")
        share().clicked()
        tryVerify(() => localSharing(window) === true, 15000)
        tryCompare(window.rightPanel, "visible", false, 15000)

        rendered(window.contentItem)
        mouseClick(b.screencastPanelButton)
        panel = shownPanel(window)
        compare(panel.objectName, "screencastPanel")
        verify(panel.isLocalScreenSharing)
        compare(share().text, "Stop")
        screens = findChild(panel, "screensLayout")
        tryVerify(() => screens.itemAtIndex(0) !== null, 15000)
        screens.itemAtIndex(0).clicked()
        tryVerify(() => window.call.core.videoSourceDescriptor.core.screenSharingIndex === 0, 15000)
        verify(window.rightPanel.visible)
        compare(shownPanel(window), panel)
        // Stopping keeps the panel too.
        share().clicked()
        tryVerify(() => localSharing(window) === false, 15000)
        verify(window.rightPanel.visible)
        compare(share().text, "Share")
    }
}
