import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The social page's frame and conversation list over the business singleton signed in to the fake: the compact
// switch, the delayed search, the platform and account filters, the empty texts, the rows and the read scan.
PromptTestCase {
    id: testCase
    name: "TolvarSocialPage"
    width: 1200
    height: 800
    visible: true
    when: windowShown

    readonly property var social: Tolvar.social

    Component {
        id: pageComponent
        TolvarSocialPage {}
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => social.state.signedIn === true, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        SocialTest.setReadOnlyValidation(false)
        // No read mark of the page goes out after the inbox is back to its data set.
        SocialTest.closeThread(social)
        SocialTest.reset()
        social.filters("", "", "")
    }

    // A page of that width, its conversations listed.
    function makePage(width) {
        const page = createTemporaryObject(pageComponent, testCase, {width: width ?? testCase.width,
                                                                      height: testCase.height})
        verify(page)
        // A load that began before the inbox went back to its data set ends first; the next one reads the set.
        tryVerify(() => page.service.state.inboxBusy !== true, 30000)
        page.service.refresh()
        tryVerify(() => page.state.inboxBusy !== true && (page.service.state.threads ?? []).length > 0
                  && (page.state.accounts ?? []).length > 0, 30000)
        rendered(page)
        return page
    }

    function child(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }

    function openThread(page, id) {
        page.service.openThread(id)
        tryVerify(() => page.threadId === id && page.state.historyReady === true, 30000)
    }

    function searches(text) {
        return Array.from(SocialTest.requests("inbox")).filter(request => request.search === text).length
    }

    function test_compactBelow920() {
        const page = makePage(919)
        const list = child(page, "socialListColumn")
        const conversation = child(page, "socialConversationColumn")
        verify(page.compact)
        verify(list.visible)
        verify(!conversation.visible, "no conversation open: the list alone")
        tryCompare(list, "width", 919)

        page.width = 920
        verify(!page.compact)
        tryVerify(() => list.visible && conversation.visible)
        tryCompare(list, "width", 330)

        page.width = 700
        tryVerify(() => list.visible && !conversation.visible)
    }

    function test_compactBackAndClose() {
        const page = makePage(800)
        const list = child(page, "socialListColumn")
        const conversation = child(page, "socialConversationColumn")
        const rows = child(page, "socialThreads")
        tryVerify(() => findChild(rows, "socialThread-t3") !== null)
        mouseClick(findChild(rows, "socialThread-t3"))
        tryVerify(() => conversation.visible && !list.visible)
        tryCompare(page, "threadId", "t3", 30000)

        const back = child(page, "socialBack")
        verify(back.visible)
        rendered(page)
        mouseClick(back)
        tryVerify(() => list.visible && !conversation.visible)
        compare(page.threadId, "t3", "the conversation stays open behind the list")

        // Widening a compact page that shows the list shows both columns again.
        page.width = 1000
        tryVerify(() => list.visible && conversation.visible)
        page.width = 800
        page.showConversation = true
        tryVerify(() => conversation.visible && !list.visible)

        // The open conversation closes: the list comes back by itself. The messages of a deleted conversation stay
        // hidden for the rest of the run (stored by the service): this is one no later test reads messages of, and
        // its history is loaded first so that what is stored does not depend on timing.
        tryVerify(() => page.service.state.historyReady === true && page.service.state.messages.length > 0, 30000)
        page.service.conversationAction(["t3"], "delete")
        tryCompare(page, "threadId", "", 30000)
        tryVerify(() => list.visible && !conversation.visible)
    }

    function test_searchWaitsForTheLastKey() {
        const page = makePage()
        const bar = child(page, "socialConversationSelection")
        bar.toggle("t1")
        verify(bar.selecting)
        SocialTest.clearRequests()

        const search = child(page, "socialSearch")
        search.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(bar.selecting, false, "the first key resets the selection")
        compare(bar.selected.length, 0)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        verify(child(page, "socialSearch").text === "abc")
        tryVerify(() => searches("abc") === 1, 5000)
        compare(searches("a"), 0)
        compare(searches("ab"), 0)
        // Nothing is left to follow the first call.
        verify(!child(page, "socialSearchDelay").running)
        compare(searches("abc"), 1)
    }

    function test_platformResetsTheAccount() {
        const page = makePage()
        const platforms = child(page, "socialPlatformFilter")
        const accounts = child(page, "socialAccountFilter")
        compare(accounts.count, 4, "all accounts while all platforms are chosen")
        accounts.currentIndex = 1
        accounts.activated(1)
        tryVerify(() => Array.from(SocialTest.requests("inbox")).some(request => request.accountId === "acc-fb"), 5000)
        SocialTest.clearRequests()

        platforms.currentIndex = 2
        platforms.activated(2)
        compare(accounts.currentIndex, 0, "back to All accounts")
        compare(accounts.currentValue, "")
        compare(accounts.count, 2, "All accounts and the Instagram one")
        compare(accounts.model[1].value, "acc-ig")
        compare(child(page, "socialSearch").text, "")
        tryVerify(() => Array.from(SocialTest.requests("inbox")).some(request => request.platform === "instagram"
                                                                  && request.accountId === undefined), 5000)
        verify(Array.from(page.service.state.threads).every(row => row.platform === "instagram"))
    }

    function test_emptyTexts_data() {
        return [
            {tag: "no account of the chosen platform", accounts: ["acc-fb", "acc-ig"], platform: 3,
             text: "No TikTok account connected."},
            {tag: "accounts but nothing matches", accounts: ["acc-fb", "acc-ig", "acc-tt"], platform: 0,
             text: "No conversations match these filters."},
            {tag: "no account at all", accounts: [], platform: 0,
             text: "Connect a social account in Tolvar’s web inbox to see conversations here."}
        ]
    }

    function test_emptyTexts(data) {
        const every = [{id: "acc-fb", platform: "facebook", name: "Harbour Bakery"},
                       {id: "acc-ig", platform: "instagram", name: "", username: ""},
                       {id: "acc-tt", platform: "tiktok", name: "Harbour Bakery"}]
        SocialTest.setAccounts(Array.from(every).filter(account => data.accounts.indexOf(account.id) >= 0))
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        tryVerify(() => page.state.inboxBusy !== true && (page.state.accounts ?? []).length === data.accounts.length,
                  30000)
        const platforms = child(page, "socialPlatformFilter")
        platforms.currentIndex = data.platform
        platforms.activated(data.platform)
        const search = child(page, "socialSearch")
        search.text = "nobody by this name"
        page.service.filters(search.text, platforms.currentValue, "")
        const empty = child(page, "socialThreadsEmpty")
        tryVerify(() => page.state.inboxBusy !== true && child(page, "socialThreads").count === 0, 30000)
        tryCompare(empty, "visible", true, 10000)
        compare(empty.text, data.text)
        compare(child(page, "socialEmptyTitle").text,
                data.platform === 3 ? "No TikTok account connected." : "Every conversation, connected.")
    }

    function test_accountWithoutNames() {
        SocialTest.setAccounts([{id: "acc-ig", platform: "instagram", name: "", username: ""},
                                {id: "acc-x", platform: "mastodon"}])
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        tryVerify(() => (page.state.accounts ?? []).length === 2, 30000)
        const accounts = child(page, "socialAccountFilter")
        compare(accounts.model.map(entry => entry.title), ["All accounts", "Instagram", "Social"])
    }

    function test_noEmptyTextWhileLoading() {
        const page = makePage()
        const empty = child(page, "socialThreadsEmpty")
        page.service.filters("nobody by this name", "", "")
        // The load starts at once, and no text shows until it ends.
        verify(page.state.inboxBusy === true || page.service.state.inboxBusy === true)
        verify(!empty.visible || page.state.inboxBusy !== true)
        tryVerify(() => page.state.inboxBusy !== true, 30000)
        tryCompare(empty, "visible", true)
    }

    function test_rows() {
        const page = makePage()
        const rows = child(page, "socialThreads")
        tryVerify(() => findChild(rows, "socialThread-t1") !== null && findChild(rows, "socialThread-t2") !== null)
        const first = findChild(rows, "socialThread-t1")
        compare(findChild(first, "socialThreadTitle").text, "Ann Berg")
        compare(first.Accessible.name, "Ann Berg, Facebook")
        compare(findChild(first, "socialThreadUnread").count, 3)
        verify(findChild(first, "socialThreadTime").text.startsWith("Facebook · "))
        // "unread" true without a count reads 1.
        tryCompare(findChild(findChild(rows, "socialThread-t2"), "socialThreadUnread"), "count", 1, 10000)
        // The preview replaces "Open conversation" once loaded.
        tryVerify(() => findChild(first, "socialThreadPreview").text !== "Open conversation", 30000)
        verify(rows.footerItem)
        const footer = rows.footerItem.children[0]
        compare(footer.objectName, "socialMoreThreads")
        tryCompare(footer, "visible", true)
        compare(footer.text, "Load more conversations")
    }

    function test_pick() {
        const page = makePage()
        const full = []
        for (let i = 0; i < 200; ++i)
            full.push("m" + i)
        page.selected = full
        page.pick("new")
        compare(page.selected.length, 200, "a 201st id is ignored")
        page.pick("m5")
        compare(page.selected.length, 199, "a selected one is still removed")
        verify(page.selected.indexOf("m5") < 0)
        page.pick(7)
        compare(page.selected[page.selected.length - 1], "7")
    }

    function test_activeReactions_data() {
        return [
            {tag: "own first", reactions: {participant: {action: "added", emoji: "❤️", fromMe: false},
                                           self: {action: "added", emoji: "👍", fromMe: true}},
             expected: [{emoji: "👍", mine: true}, {emoji: "❤️", mine: false}]},
            {tag: "both from me: only the own", reactions: {self: {action: "added", emoji: "👍", fromMe: true},
                                                           participant: {action: "added", emoji: "❤️", fromMe: true}},
             expected: [{emoji: "👍", mine: true}]},
            {tag: "removed and empty", reactions: {self: {action: "removed", emoji: "👍", fromMe: true},
                                                  participant: {action: "added", emoji: "", fromMe: false}},
             expected: []},
            {tag: "none", reactions: undefined, expected: []}
        ]
    }

    function test_activeReactions(data) {
        const page = createTemporaryObject(pageComponent, testCase)
        compare(JSON.stringify(page.activeReactions({reactions: data.reactions})), JSON.stringify(data.expected))
    }

    function test_insertTemplate() {
        const page = makePage()
        openThread(page, "t3")
        const composer = child(page, "socialComposer")
        composer.text = "Hello"
        page.composerCursor = 99
        page.insertTemplate(" there")
        compare(composer.text, "Hello there")
        compare(composer.cursorPosition, 11)
        tryCompare(page.state, "draft", "Hello there")
        page.composerCursor = 0
        page.insertTemplate("Hi! ")
        compare(composer.text, "Hi! Hello there")
    }

    function test_readScan() {
        const page = makePage()
        // The page scans what is in view every 700 ms; the test scans more often.
        const scan = child(page, "socialReadScan")
        compare(scan.interval, 700)
        scan.interval = 50
        openThread(page, "t2")
        const messages = child(page, "socialMessages")
        // The history may be ready before its rows reach the service's published state.
        tryVerify(() => page.service.state.messages.length > 0, 10000)
        const rows = page.service.state.messages
        const newest = String(rows[rows.length - 1].id)
        // Once the rows are laid out, the newest one is the last of those in view.
        let ids = []
        tryVerify(() => messages.atYEnd && (ids = page.visibleMessageIds()).length > 0 && ids[ids.length - 1] === newest,
                  10000)
        // The service marks the conversation read once the newest message and the read position are in view.
        tryVerify(() => Array.from(SocialTest.requests("inbox-read")).some(request => request.id === "t2"), 10000)
    }

    function test_readOnlyValidationSendsNoReadMark() {
        SocialTest.setReadOnlyValidation(true)
        const page = makePage()
        tryVerify(() => page.readOnlyValidation)
        const timer = findChild(page, "socialReadScan")
        verify(timer)
        verify(!timer.running)
        SocialTest.clearRequests()
        openThread(page, "t2")
        tryVerify(() => child(page, "socialMessages").count > 0, 10000)
        verify(!timer.running, "no scan after the history arrived")
        compare(SocialTest.requests("inbox-read").length, 0)
    }

    function test_scopeChangeClearsTheFilters() {
        const page = makePage()
        const search = child(page, "socialSearch")
        const platforms = child(page, "socialPlatformFilter")
        search.forceActiveFocus()
        keyClick(Qt.Key_X)
        platforms.currentIndex = 1
        page.selected = ["1"]
        page.selecting = true
        tryVerify(() => searches("x") === 1, 5000)
        SocialTest.clearRequests()

        page.state = Object.assign({}, page.state, {accountScope: "another user"})
        compare(search.text, "")
        compare(platforms.currentIndex, 0)
        compare(child(page, "socialAccountFilter").currentIndex, 0)
        compare(page.selected.length, 0)
        compare(page.selecting, false)
        verify(!child(page, "socialSearchDelay").running, "clearing the field starts no search")
        compare(SocialTest.requests("inbox").length, 0, "no filters call")
    }
}
