import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import UtilsCpp 1.0
import Vorlane 1.0

// The main layout in the application's main window against the in-process fake of the maker's servers: the header
// following the line's real registration, the tab table, the shared messaging page, the service's requests, the
// refresh by tab, the settings return rule and the sign-out.
PromptTestCase {
    id: testCase
    name: "MainLayout"
    when: windowShown

    property var main: null
    property var service: null
    property var layout: null

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 30000)
        main = UtilsCpp.getMainWindow()
        service = MainWindowTest.serviceOf(main)
        noticeSpy.target = main
        tryVerify(() => page() !== null && page().objectName === "tolvarLoginPage", 30000)
    }

    function page() {
        return main.currentPage
    }

    function part(name) {
        return findChild(layout, name)
    }

    function signIn() {
        findChild(page(), "tolvarEmail").text = "demo@zarnith.example"
        findChild(page(), "tolvarPassword").text = "demo-password"
        mouseClick(findChild(page(), "tolvarSignIn"))
        tryVerify(() => page().objectName === "mainPage", 30000)
        layout = page()
    }

    function status() {
        return part("statusLine").text
    }

    // "Registering…" while the registrar does not answer, "Registration failed" once it times out, "Registered" when
    // it answers; New call follows exactly "Registered".
    function test_1_headerFollowsTheRegistration() {
        MainLayoutTest.setLineReachable(false, 120000)
        signIn()
        compare(layout.currentTab, 0)
        // Only the page shown is made; every other page waits for its tab.
        const stack = part("pageStack")
        verify(stack.children[0].item !== null)
        for (let i = 1; i < stack.children.length; ++i)
            compare(stack.children[i].item, null, "page " + i)
        tryCompare(service, "callStatus", "Registering\u2026", 30000)
        verify(status().startsWith("Calls: Registering\u2026   \u00B7   Messages: "), status())
        verify(!part("newCallButton").enabled)
        compare(String(part("statusLine").color), "#66738b")
        compare(part("accountIdentity").extension, "1001")

        MainLayoutTest.setLineReachable(false, 300)
        MainLayoutTest.refreshRegistrations()
        tryCompare(service, "callStatus", "Registration failed", 30000)
        verify(status().startsWith("Calls: Registration failed   \u00B7"), status())
        verify(!part("newCallButton").enabled)

        MainLayoutTest.setLineReachable(true, 30000)
        MainLayoutTest.refreshRegistrations()
        tryCompare(service, "callStatus", "Registered", 30000)
        verify(part("newCallButton").enabled)
        compare(String(part("statusLine").color), "#24634b")
        tryCompare(part("statusLine"), "text", "Calls: Registered   \u00B7   Messages: Connected", 30000)
        compare(noticeSpy.count, 0, "the layout's creation announces nothing")

        mouseClick(part("newCallButton"))
        compare(layout.currentTab, 0)
        compare(part("callPage").shownList, "newCall")
    }

    function test_2_tabs_data() {
        return [
            { tag: "Calls", control: "railEntry0", tab: 0, index: 0, page: "callPage" },
            { tag: "Team chat", control: "railEntry1", tab: 1, index: 1, page: "messagingPage" },
            { tag: "SMS", control: "railEntry2", tab: 2, index: 1, page: "messagingPage" },
            { tag: "Social", control: "railEntry3", tab: 3, index: 2, page: "socialPage" },
            { tag: "Live Chat is the fifth entry", control: "railEntry4", tab: 6, index: 5, page: "liveChatPage" },
            { tag: "Contacts", control: "contactsLink", tab: 4, index: 3, page: "contactPage" },
            { tag: "Settings", control: "tolvarSettings", tab: 5, index: 4, page: "settingsPage" },
            { tag: "AI Assistant", control: "assistantEntry", tab: 7, index: 6, page: "supervisorPage" }
        ]
    }

    function test_2_tabs(data) {
        const control = part(data.control)
        // Without an available assistant the entry takes no room; its page still answers tab 7.
        if (control.visible)
            mouseClick(control)
        else
            layout.currentTab = data.tab
        compare(layout.currentTab, data.tab)
        const stack = part("pageStack")
        compare(stack.currentIndex, data.index)
        const shown = part(data.page)
        verify(shown.visible)
        for (let i = 0; i < stack.children.length; ++i)
            compare(stack.children[i].visible, i === data.index, "only the current page shows")
        // Pages once shown are kept; the messaging page is made on its first tab.
        compare(stack.children[data.index].item, shown)
        const messaging = part("messagingPage")
        compare(messaging ? messaging.sms : false, data.tab === 2)
        verify(stack.children[0].item !== null, "the Calls page stays")
    }

    // Team chat and SMS are one page: the unsent text of the team room survives the switch.
    function test_3_sharedMessagingPage() {
        service.openRoom("302", "Support desk")
        mouseClick(part("railEntry1"))
        const messaging = part("messagingPage")
        const composer = findChild(messaging, "tolvarComposer")
        tryVerify(() => composer.enabled && messaging.selectedTarget === "302", 30000)
        composer.forceActiveFocus()
        composer.insert(0, "hi")
        compare(composer.text, "hi")
        mouseClick(part("railEntry2"))
        compare(part("messagingPage"), messaging)
        verify(messaging.sms)
        compare(messaging.selectedTarget, "", "the team room is not shown on the SMS tab")
        mouseClick(part("railEntry1"))
        verify(!messaging.sms)
        compare(composer.text, "hi")
    }

    // The composer takes the focus only once the event loop has shown the page.
    function test_4_messagingRequestFocusesTheComposer() {
        mouseClick(part("contactsLink"))
        part("refreshButton").forceActiveFocus()
        const composer = findChild(part("messagingPage"), "tolvarComposer")
        composer.focus = false
        service.openSms("(555) 201-3344")
        service.openMessagingRequested(true)
        compare(layout.currentTab, 2)
        verify(!composer.focus, "not in the same turn")
        tryVerify(() => composer.focus, 30000)

        service.openLiveChatRequested()
        compare(layout.currentTab, 6)
        service.openMessagingRequested(false)
        compare(layout.currentTab, 1)
    }

    function test_5_refreshByTab_data() {
        return [
            { tag: "Calls", tab: 0, path: "", rpc: "getAllUsers" },
            { tag: "Social", tab: 3, path: "/app/ad-manager/api/social-posting/inbox", rpc: "" },
            { tag: "Live Chat", tab: 6, path: "/app/api/v2/mobile/livechat/list", rpc: "" },
            { tag: "AI Assistant", tab: 7, path: "", rpc: "getAllUsers" }
        ]
    }

    // Refresh always asks for the line's number again, and reloads what the tab shows. The directory's reload asks
    // for its users as well: its own poll every 30 s, which a slow run meets, asks only for the rooms.
    function test_5_refreshByTab(data) {
        layout.currentTab = data.tab
        // A line-number request still in flight makes the service skip the next one.
        tryVerify(() => !service.busy && MainLayoutTest.pendingRequests(service, "/app/api/v2/provisioning") === 0, 30000)
        const numbers = MainLayoutTest.requestCount("/app/api/v2/provisioning")
        const users = MainLayoutTest.messagingCallCount("getAllUsers")
        const requests = data.path.length > 0 ? MainLayoutTest.requestCount(data.path) : 0
        mouseClick(part("refreshButton"))
        tryVerify(() => MainLayoutTest.requestCount("/app/api/v2/provisioning") > numbers, 30000)
        if (data.rpc.length > 0)
            tryVerify(() => MainLayoutTest.messagingCallCount(data.rpc) > users, 30000)
        else
            tryVerify(() => MainLayoutTest.requestCount(data.path) > requests, 30000)
        compare(MainLayoutTest.messagingCallCount("getAllUsers") > users, data.rpc.length > 0,
                "the directory reloads only outside Social and Live Chat")
    }

    // A missed call of the line shows on the Calls entry; a press in the window resets it only while the Calls tab
    // is the one shown.
    function test_6_missedCallsBadge() {
        const calls = part("railEntry0")
        mouseClick(part("railEntry1"))
        compare(SettingsCpp.getLastActiveTabIndex(), 1)
        verify(MainLayoutTest.missedCallFromPeer())
        tryCompare(layout, "missedCalls", 1, 30000)
        verify(findChild(calls, "railBadge").visible)
        compare(findChild(findChild(calls, "railBadge"), "unreadCount").text, "1")
        compare(calls.Accessible.name, "Open Calls, 1 missed")
        // The press that opens the Calls tab comes before the tab changes: the count stays.
        mouseClick(calls)
        compare(layout.currentTab, 0)
        compare(SettingsCpp.getLastActiveTabIndex(), 0)
        compare(layout.missedCalls, 1)
        mouseClick(part("accountHeader"))
        tryCompare(layout, "missedCalls", 0, 30000)
        verify(!findChild(calls, "railBadge").visible)
        compare(calls.Accessible.name, "Open Calls")
    }

    // A ringing call shows on the Calls entry, whose press opens it in the calls window; it goes when the caller
    // gives up.
    function test_6_ringingCall() {
        const calls = part("railEntry0")
        const note = findChild(calls, "railNote")
        mouseClick(part("railEntry1"))
        verify(!note.visible)
        verify(MainLayoutTest.ringFromPeer())
        tryCompare(note, "visible", true, 30000)
        compare(calls.Accessible.name, "Open Calls, ringing")
        mouseClick(calls)
        compare(layout.currentTab, 0)
        const window = UtilsCpp.getOrCreateCallsWindow()
        tryCompare(window, "visible", true, 30000)
        compare(window.call.core.state, VorlaneEnums.CallState.IncomingReceived)
        verify(MainLayoutTest.peerHangsUp())
        tryCompare(note, "visible", false, 30000)
        compare(calls.Accessible.name.indexOf("ringing"), -1)
        // The calls window closes with the last call, after its 2.5 s for a call the peer ended: shortened once the
        // ended call has left the list.
        tryCompare(AppCpp.calls, "count", 0, 30000)
        compare(window.autoCloseWindow.interval, 2500)
        window.autoCloseWindow.interval = 1
        tryVerify(() => !window || !window.visible, 30000)
        // The call the peer gave up is a missed one; its count arrives on its own time and is cleared here, so the
        // tests after this one start without it.
        tryCompare(layout, "missedCalls", 1, 30000)
        mouseClick(part("accountHeader"))
        tryCompare(layout, "missedCalls", 0, 30000)
    }

    // 120 unread SMS: the badge stops at "99+", the entry's name keeps the count.
    function test_6_smsBadge() {
        MainLayoutTest.setSmsUnread(120)
        layout.currentTab = 0
        mouseClick(part("refreshButton"))
        tryCompare(service, "smsUnread", 120, 30000)
        const sms = part("railEntry2")
        compare(findChild(findChild(sms, "railBadge"), "unreadCount").text, "99+")
        compare(sms.Accessible.name, "Open SMS, 120 unread")
        compare(part("railEntry0").Accessible.name, "Open Calls")
        verify(!findChild(part("railEntry0"), "railBadge").visible)

        MainLayoutTest.setSmsUnread(0)
        mouseClick(part("refreshButton"))
        tryCompare(service, "smsUnread", 0, 30000)
        verify(!findChild(sms, "railBadge").visible)
        compare(sms.Accessible.name, "Open SMS")
    }

    // Social and Live Chat count what their services' state maps say and follow every change of them.
    function test_6_socialAndLiveChatBadges() {
        const social = part("railEntry3")
        const liveChat = part("railEntry4")
        mouseClick(social)
        tryVerify(() => (service.social.state.unreadCount ?? 0) > 0, 30000, "the inbox fixtures hold unread threads")
        const threads = service.social.state.unreadCount
        tryCompare(findChild(findChild(social, "railBadge"), "unreadCount"), "text", String(threads), 30000)
        compare(social.Accessible.name, "Open Social, " + threads + " unread")

        MainLayoutTest.setLiveChatUnread(120)
        mouseClick(liveChat)
        mouseClick(part("refreshButton"))
        tryCompare(liveChat, "unread", 120, 30000)
        compare(findChild(findChild(liveChat, "railBadge"), "unreadCount").text, "99+")
        compare(liveChat.Accessible.name, "Open Live Chat, 120 unread")

        MainLayoutTest.setLiveChatUnread(0)
        mouseClick(part("refreshButton"))
        tryCompare(liveChat, "unread", 0, 30000)
        verify(!findChild(liveChat, "railBadge").visible)
        compare(liveChat.Accessible.name, "Open Live Chat")
        // The layout's own members survive the services' changes.
        layout.goToNewCall()
        compare(layout.currentTab, 0)
    }

    function test_7_callCreatedShowsTheCallHistory() {
        layout.goToNewCall()
        compare(part("callPage").shownList, "newCall")
        mouseClick(part("contactsLink"))
        main.callCreated()
        compare(layout.currentTab, 0)
        compare(part("callPage").shownList, "history")

        layout.createContact("Ann Lee", "sip:ann@zarnith.example")
        compare(layout.currentTab, 4)
        const editor = part("contactPage").rightPanelStackView.currentItem
        compare(editor.objectName, "contactEdition")
        compare(editor.contact.core.givenName, "Ann")
        compare(editor.contact.core.familyName, "Lee")
        tryVerify(() => editor.contact.core.addresses.length === 1, 5000)
        compare(editor.contact.core.addresses[0].address, "sip:ann@zarnith.example")
        layout.displayContactPage("sip:bob@zarnith.example")
        compare(part("contactPage").initialFriendToDisplay, "sip:bob@zarnith.example")
        layout.scheduleMeeting("Weekly", ["sip:ann@zarnith.example"])
        compare(layout.currentTab, 0)
        compare(part("callPage").shownList, "newCall")
    }

    // Back from Settings saves unsaved changes and shows Calls; without changes it only shows Calls.
    function test_8_settingsBack() {
        mouseClick(part("tolvarSettings"))
        compare(part("settingsPage").rightPanelStackView.currentItem.titleText, "Calls")
        noticeSpy.clear()
        const sections = findChild(part("settingsPage"), "multimediaSettings")
        verify(sections !== null)
        const microphoneTest = findChild(sections, "audioTestSliderTimer")
        verify(microphoneTest.running)
        mouseClick(findChild(part("settingsPage"), "settingsBackButton"))
        compare(layout.currentTab, 0)
        compare(noticeSpy.count, 0)
        // The page stays made behind the Calls tab; its microphone test does not.
        verify(!microphoneTest.running)

        mouseClick(part("tolvarSettings"))
        SettingsCpp.isSaved = false
        mouseClick(findChild(part("settingsPage"), "settingsBackButton"))
        compare(layout.currentTab, 0)
        tryCompare(SettingsCpp, "isSaved", true, 30000)
        tryCompare(noticeSpy, "count", 1, 30000)
        compare(noticeSpy.signalArguments[0][0], "Saved")
    }

    // Leaving Settings by another tab saves a changed setting too: what the page showed is what is saved.
    function test_8_settingsLeftByAnotherTab_data() {
        return [
            { tag: "Social", control: "railEntry3", tab: 3 },
            { tag: "Contacts", control: "contactsLink", tab: 4 }
        ]
    }

    function test_8_settingsLeftByAnotherTab(data) {
        mouseClick(part("tolvarSettings"))
        compare(layout.currentTab, 5)
        noticeSpy.clear()
        const before = SettingsCpp.ipv6Enabled
        SettingsCpp.ipv6Enabled = !before
        compare(SettingsCpp.isSaved, false)
        mouseClick(part(data.control))
        compare(layout.currentTab, data.tab)
        tryCompare(SettingsCpp, "isSaved", true, 30000)
        tryCompare(noticeSpy, "count", 1, 30000)
        compare(SettingsCpp.ipv6Enabled, !before)
        // Back as it was, saved the same way.
        mouseClick(part("tolvarSettings"))
        SettingsCpp.ipv6Enabled = before
        mouseClick(part("railEntry0"))
        tryCompare(SettingsCpp, "isSaved", true, 30000)
    }

    // Signing out destroys the layout with its pages; the next sign-in starts on Calls.
    function test_9_signOutAndInAgain() {
        mouseClick(part("railEntry3"))
        const old = layout
        LoginTest.watch(part("socialPage"))
        mouseClick(part("tolvarSignOut"))
        tryVerify(() => page().objectName === "tolvarLoginPage", 30000)
        tryVerify(() => !LoginTest.watchedAlive(), 30000, "the pages are destroyed with the layout")
        signIn()
        verify(layout !== old)
        compare(layout.currentTab, 0)
        verify(part("callPage").visible)
    }
}
