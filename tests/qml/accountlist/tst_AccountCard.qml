import QtQuick
import QtTest
import SettingsCpp
import VorlaneScripts
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.
// qmllint disable type

// The account card over a registered account of the application's core: its status pill and presence popup, the
// custom-status editor, the unread badge, the voicemail button and its marks.
FrameTestCase {
    id: root
    name: "AccountCard"
    visible: true
    when: windowShown
    width: 900
    height: 700

    readonly property string anna: "sip:anna@accounts.test"

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    Component { id: spyComponent; SignalSpy {} }

    // qmllint disable unqualified
    Component {
        id: cardComponent
        Contact {
            width: 600
            height: 70
            style: ButtonStyle.whiteSelected
        }
    }
    Component { id: voicemailComponent; Voicemail {} }
    Component {
        id: editorComponent
        Item {
            width: 240
            height: 240
            property alias editor: editor
            PresenceSetCustomStatus { id: editor; width: 240 }
        }
    }
    Component { id: choiceComponent; Presence { width: 240 } }
    // qmllint enable unqualified

    function accountOf(identity) {
        const all = AccountsTestPeer.accounts()
        for (let i = 0; i < all.length; ++i)
            if (all[i].core.identityAddress === identity)
                return all[i]
        return null
    }

    function registered() {
        tryVerify(() => {
                      const account = accountOf(anna)
                      return account !== null && account.core.registrationState === VorlaneEnums.RegistrationState.Ok
                  }, 15000, "anna registered")
        return accountOf(anna)
    }

    function card() {
        return createTemporaryObject(cardComponent, root, { account: registered() })
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
    }

    // The automatic presence follows the application's windows: Away while none of them is in use. A window's
    // activity may still change while the test waits (the calls window of the voicemail's call closing), so each try
    // reads the windows again.
    function automaticPresence() {
        return AccountsTestPeer.applicationWindowInUse() ? VorlaneEnums.Presence.Online : VorlaneEnums.Presence.Away
    }

    function waitForAutomaticPresence(account) {
        tryVerify(function() { return account.core.presence === automaticPresence() }, 10000,
                  "the automatic presence of the windows' activity")
    }

    // Back to the automatic presence, without a note.
    function automatic(account) {
        if (account.core.presenceNote.length > 0) {
            account.core.presenceNote = ""
            tryCompare(account.core, "presenceNote", "", 10000)
        }
        if (account.core.explicitPresence !== VorlaneEnums.Presence.Undefined) {
            account.core.resetToAutomaticPresence()
            tryCompare(account.core, "explicitPresence", VorlaneEnums.Presence.Undefined, 10000)
        }
        waitForAutomaticPresence(account)
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        AccountsTestPeer.addAccount("anna")
        AccountsTestPeer.setDefaultAccount("anna")
        registered()
    }

    function init() {
        noticeSpy.clear()
        automatic(registered())
    }

    // The presence rows' texts, icons and colours.
    function test_presenceRows_data() {
        return [
            { tag: "online", row: 0, text: "Available", icon: "presenceOnline", color: "account_status_green",
                background: "account_status_background_green" },
            { tag: "away", row: 1, text: "Idle/Away", icon: "presenceAway", color: "account_status_yellow",
                background: "account_status_background_yellow" },
            { tag: "busy", row: 2, text: "Busy", icon: "presenceBusy", color: "account_status_red",
                background: "account_status_background_red" },
            { tag: "do not disturb", row: 3, text: "Do not disturb", icon: "presenceDoNotDisturb",
                color: "account_status_red", background: "account_status_background_red" },
            { tag: "offline", row: 4, text: "Offline", icon: "presenceOffline", color: "account_status_grey",
                background: "account_status_background_grey" }
        ]
    }

    function test_presenceRows(data) {
        const choice = createTemporaryObject(choiceComponent, root, { accountGui: registered() })
        const row = findChild(choice, "presenceRow" + data.row)
        compare(row.text, data.text)
        compare(String(row.icon.source), AppIcons[data.icon])
        compare(Qt.colorEqual(row.textColor, DefaultStyle[data.color]), true)
        compare(Qt.colorEqual(row.hoveredTextColor, DefaultStyle[data.color]), true)
        compare(Qt.colorEqual(row.hoveredColor, DefaultStyle[data.background]), true)
        compare(Qt.colorEqual(row.color, "transparent"), true)
        compare(Qt.colorEqual(row.colorizationColor, DefaultStyle[data.color]), true)
    }

    function test_choosingThePresence() {
        const account = registered()
        const choice = createTemporaryObject(choiceComponent, root, { accountGui: account })
        const chosen = spyOn(choice, "isSet")
        verify(!findChild(choice, "resetRow").visible)
        // The current automatic presence still goes as the user's choice.
        mouseClick(findChild(choice, "presenceRow0"))
        compare(chosen.count, 1)
        tryCompare(account.core, "explicitPresence", VorlaneEnums.Presence.Online, 10000)
        verify(findChild(choice, "resetRow").visible)
        tryVerify(() => AccountsTestPeer.configText().indexOf("explicit_presence") >= 0, 10000, "stored")

        mouseClick(findChild(choice, "presenceRow2"))
        tryCompare(account.core, "presence", VorlaneEnums.Presence.Busy, 10000)
        mouseClick(findChild(choice, "resetButton"))
        compare(chosen.count, 2, "a reset says nothing")
        tryCompare(account.core, "explicitPresence", VorlaneEnums.Presence.Undefined, 10000)
        waitForAutomaticPresence(account)
        verify(!findChild(choice, "resetRow").visible)
    }

    function test_customStatusButtons() {
        const account = registered()
        const choice = createTemporaryObject(choiceComponent, root, { accountGui: account })
        const asked = spyOn(choice, "setCustomStatusClicked")
        const chosen = spyOn(choice, "isSet")
        compare(findChild(choice, "customStatusText").text, "Custom status")
        verify(findChild(choice, "setCustomStatusButton").visible)
        verify(!findChild(choice, "noteActions").visible)
        mouseClick(findChild(choice, "setCustomStatusButton"))
        compare(asked.count, 1)

        // Plain text, never markup.
        account.core.presenceNote = "<b>In a meeting</b>"
        tryCompare(findChild(choice, "customStatusText"), "text", "<b>In a meeting</b>", 10000)
        compare(findChild(choice, "customStatusText").textFormat, Text.PlainText)
        verify(!findChild(choice, "setCustomStatusButton").visible)
        mouseClick(findChild(choice, "editCustomStatusButton"))
        compare(asked.count, 2)
        mouseClick(findChild(choice, "deleteCustomStatusButton"))
        tryCompare(account.core, "presenceNote", "", 10000)
        compare(chosen.count, 0, "Delete keeps the popup open")
    }

    function test_editorLimit() {
        const account = registered()
        compare(account.core.maxPresenceNoteSize, 140)
        const holder = createTemporaryObject(editorComponent, root, { })
        holder.editor.accountGui = account
        const editor = findChild(holder, "noteEditor")
        const save = findChild(holder, "saveNoteButton")
        const counter = findChild(holder, "noteCounter")
        verify(!save.enabled, "an empty text cannot be saved")

        editor.forceActiveFocus()
        editor.text = "x".repeat(139)
        editor.cursorPosition = 10
        keyClick(Qt.Key_A)
        compare(editor.text.length, 140, "the limit is inclusive")
        keyClick(Qt.Key_B)
        compare(editor.text.length, 140)
        compare(editor.cursorPosition, 140, "the cursor at the end")
        compare(counter.text, "140 / 140")

        // A paste past the limit is undone whole.
        editor.text = "x".repeat(130)
        verify(UtilsCpp.copyToClipboard("y".repeat(20)))
        editor.cursorPosition = 130
        editor.paste()
        compare(editor.text, "x".repeat(130))
        // An emoji counts two.
        editor.text = "\u{1F600}"
        compare(counter.text, "2 / 140")

        const saved = spyOn(holder.editor, "isSet")
        editor.text = "Back at two"
        verify(save.enabled)
        mouseClick(save)
        compare(saved.count, 1)
        tryCompare(account.core, "presenceNote", "Back at two", 10000)
    }

    // What the pill shows by registration state.
    function test_pillByRegistration_data() {
        return [
            { tag: "progress", state: VorlaneEnums.RegistrationState.Progress, text: "Connecting…",
                color: "main2_500_main", background: "account_status_background_green", icon: "registrationProgress",
                turning: true },
            { tag: "refreshing", state: VorlaneEnums.RegistrationState.Refreshing, text: "Refreshing…",
                color: "main2_500_main", background: "account_status_background_green", icon: "registrationProgress",
                turning: false },
            { tag: "failed", state: VorlaneEnums.RegistrationState.Failed, text: "Error", color: "danger_500_main",
                background: "account_status_background_red", icon: "registrationError", turning: false },
            { tag: "cleared", state: VorlaneEnums.RegistrationState.Cleared, text: "Disabled", color: "warning_600",
                background: "account_status_background_red", icon: "registrationDeactivated", turning: false },
            { tag: "none", state: VorlaneEnums.RegistrationState.None, text: "Disabled", color: "warning_600",
                background: "account_status_background_red", icon: "registrationDeactivated", turning: false }
        ]
    }

    function test_pillByRegistration(data) {
        const account = registered()
        const shown = card()
        const pill = findChild(shown, "statusPill")
        AccountsTestPeer.showRegistrationState(account, data.state)
        tryCompare(account.core, "registrationState", data.state)
        verify(!pill.enabled)
        compare(findChild(pill, "statusText").text, data.text)
        verify(Qt.colorEqual(findChild(pill, "statusText").color, DefaultStyle[data.color]))
        verify(Qt.colorEqual(findChild(pill, "pillBackground").color, DefaultStyle[data.background]))
        compare(String(findChild(pill, "statusIcon").imageSource), AppIcons[data.icon])
        compare(findChild(pill, "turning").running, data.turning)
        // A press opens nothing: it reaches the pill's place, which asks the account to register again.
        const states = createTemporaryObject(spyComponent, root, { target: account.core,
                                                                   signalName: "registrationStateChanged" })
        mouseClick(pill)
        verify(!pill.popup.visible)
        // The account was registered all along: it refreshes its registration and is registered again.
        tryVerify(() => states.count > 0 && account.core.registrationState === VorlaneEnums.RegistrationState.Ok,
                  10000, "registered again")
    }

    // What the pill shows by presence while registered.
    function test_pillByPresence_data() {
        return [
            { tag: "away", presence: VorlaneEnums.Presence.Away, text: "Idle/Away", color: "account_status_yellow",
                background: "account_status_background_yellow" },
            { tag: "do not disturb", presence: VorlaneEnums.Presence.DoNotDisturb, text: "Do not disturb",
                color: "account_status_red", background: "account_status_background_red" },
            { tag: "offline", presence: VorlaneEnums.Presence.Offline, text: "Offline", color: "account_status_grey",
                background: "account_status_background_grey" },
            { tag: "online", presence: VorlaneEnums.Presence.Online, text: "Available", color: "account_status_green",
                background: "account_status_background_green" }
        ]
    }

    function test_pillByPresence(data) {
        const account = registered()
        const pill = findChild(card(), "statusPill")
        account.core.presence = data.presence
        tryCompare(account.core, "presence", data.presence, 10000)
        // A registration refresh may show for a moment.
        tryVerify(() => pill.enabled, 10000, "registered")
        tryCompare(findChild(pill, "statusText"), "text", data.text)
        verify(Qt.colorEqual(findChild(pill, "statusText").color, DefaultStyle[data.color]))
        verify(Qt.colorEqual(findChild(pill, "pillBackground").color, DefaultStyle[data.background]))
        compare(String(findChild(pill, "statusIcon").imageSource), String(UtilsCpp.getPresenceIcon(data.presence)))
    }

    // In a card too narrow for every part, the pill starts at one x whatever its text and shows its text whole, and
    // the row stays inside the card: the status slot is as wide as the widest text a pill can show, the same in
    // every card, the description's box yields.
    function test_pillStartsAtOneX_data() {
        return [
            { tag: "the account list's card", width: Utils.getSizeWithScreenRatio(517) },
            { tag: "a narrower card", width: 450 }
        ]
    }

    function test_pillStartsAtOneX(data) {
        const account = registered()
        const shown = createTemporaryObject(cardComponent, root, { account: account, width: data.width })
        const pill = findChild(shown, "statusPill")
        const text = findChild(pill, "statusText")
        const settings = findChild(shown, "settingsButton")
        let first = -1
        const check = () => {
            verify(FrameWaits.rendered(shown))
            const x = pill.mapToItem(shown, 0, 0).x
            if (first < 0)
                first = x
            fuzzyCompare(x, first, 0.5, "pill of " + text.text)
            verify(!text.truncated, "the whole text " + text.text)
            verify(pill.mapToItem(shown, 0, pill.height).y <= shown.height, "the pill inside the card")
            verify(settings.mapToItem(shown, settings.width, 0).x <= shown.width, "the settings button inside the card")
        }
        for (const presence of [VorlaneEnums.Presence.Online, VorlaneEnums.Presence.DoNotDisturb,
                                VorlaneEnums.Presence.Away, VorlaneEnums.Presence.Busy]) {
            account.core.presence = presence
            tryCompare(account.core, "presence", presence, 10000)
            tryCompare(text, "text", String(UtilsCpp.getPresenceStatus(presence)))
            check()
        }
        for (const state of [VorlaneEnums.RegistrationState.Progress, VorlaneEnums.RegistrationState.Refreshing,
                             VorlaneEnums.RegistrationState.Failed]) {
            AccountsTestPeer.showRegistrationState(account, state)
            tryCompare(account.core, "registrationState", state)
            tryCompare(text, "text", String(account.core.humaneReadableRegistrationState))
            check()
        }
        AccountsTestPeer.showRegistrationState(account, VorlaneEnums.RegistrationState.Ok)
        tryCompare(account.core, "registrationState", VorlaneEnums.RegistrationState.Ok)
    }

    // Presses the pill until its popup opens: a registration refresh (Refreshing) disables the pill for a moment.
    function openPill(pill) {
        tryVerify(() => {
                      if (!pill.popup.visible && pill.enabled)
                          mouseClick(pill)
                      return pill.popup.opened
                  }, 10000, "the popup opens")
    }

    function test_popupFlow() {
        const account = registered()
        const shown = card()
        const pill = findChild(shown, "statusPill")
        // The pill's width follows its text.
        verify(pill.width > findChild(pill, "statusText").implicitWidth)
        openPill(pill)
        const choice = findChild(pill.popup.contentItem, "presenceChoice")
        verify(choice.visible)
        mouseClick(findChild(choice, "setCustomStatusButton"))
        compare(pill.editCustomStatus, true)
        verify(!choice.visible)
        // Closed while editing, reopened on the choice.
        keyClick(Qt.Key_Escape)
        tryCompare(pill.popup, "visible", false)
        compare(pill.editCustomStatus, false)
        openPill(pill)
        verify(choice.visible)
        // A chosen presence closes it.
        mouseClick(findChild(choice, "presenceRow1"))
        tryCompare(pill.popup, "visible", false)
        tryCompare(account.core, "presence", VorlaneEnums.Presence.Away, 10000)
        tryCompare(findChild(pill, "statusText"), "text", "Idle/Away")

        // Losing the registration closes the popup at once.
        openPill(pill)
        AccountsTestPeer.showRegistrationState(account, VorlaneEnums.RegistrationState.Failed)
        tryCompare(pill.popup, "visible", false)
        AccountsTestPeer.showRegistrationState(account, VorlaneEnums.RegistrationState.Ok)
    }

    // The pill's editor works on the pill's account: it opens on the account's note, and a saved note closes the
    // popup.
    function test_customStatusFromThePill() {
        const account = registered()
        account.core.presenceNote = "Out for lunch"
        tryCompare(account.core, "presenceNote", "Out for lunch", 10000)
        const pill = findChild(card(), "statusPill")
        openPill(pill)
        // With a note, the choice offers to edit it.
        mouseClick(findChild(findChild(pill.popup.contentItem, "presenceChoice"), "editCustomStatusButton"))
        const loader = findChild(pill.popup.contentItem, "customStatusEditor")
        tryVerify(() => loader.item !== null)
        compare(loader.item.accountGui.core, account.core)
        const editor = findChild(loader.item, "noteEditor")
        compare(editor.text, "Out for lunch")

        editor.text = "Back at two"
        mouseClick(findChild(loader.item, "saveNoteButton"))
        tryCompare(pill.popup, "visible", false)
        tryCompare(account.core, "presenceNote", "Back at two", 10000)
    }

    function test_unreadBadge_data() {
        return [
            { tag: "none", count: 0, visible: false, text: "0" },
            { tag: "99", count: 99, visible: true, text: "99" },
            { tag: "100", count: 100, visible: true, text: "99+" }
        ]
    }

    function test_unreadBadge(data) {
        const badge = findChild(card(), "unreadBadge")
        badge.count = data.count
        compare(badge.visible, data.visible)
        compare(findChild(badge, "unreadText").text, data.text)
    }

    function test_unreadFollowsTheAccount() {
        const account = registered()
        const badge = findChild(card(), "unreadBadge")
        const before = account.core.unreadNotifications
        AccountsTestPeer.peerSends("anna", "hello")
        tryVerify(() => account.core.unreadNotifications > before, 10000, "a new message counts")
        verify(badge.visible)
        AccountsTestPeer.markAllAsRead()
        tryCompare(account.core, "unreadNotifications", 0, 10000)
        verify(!badge.visible)
    }

    function test_registrationAskedFromThePill() {
        const account = registered()
        const shown = card()
        account.core.registerEnabled = false
        tryCompare(account.core, "registrationState", VorlaneEnums.RegistrationState.Cleared, 10000)
        mouseClick(findChild(shown, "registerArea"))
        tryCompare(account.core, "registrationState", VorlaneEnums.RegistrationState.Ok, 10000)
        verify(account.core.registerEnabled)
        verify(!findChild(shown, "registerArea").enabled)
    }

    function test_voicemail() {
        const account = registered()
        const shown = card()
        const voicemail = findChild(shown, "voicemail")
        verify(!voicemail.visible)
        // A message-waiting indication without an address shows the button; a click reports the missing address.
        AccountsTestPeer.setMessageWaiting("anna", true, 0)
        tryVerify(() => voicemail.visible, 10000, "messages wait")
        verify(findChild(voicemail, "voicemailBell").visible)
        mouseClick(findChild(voicemail, "voicemailButton"))
        tryCompare(noticeSpy, "count", 1)
        compare(noticeSpy.signalArguments[0][2], "The voicemail URI is not defined.")
        compare(AccountsTestPeer.callsOnCore(), 0)
        AccountsTestPeer.setMessageWaiting("anna", true, 3)
        tryCompare(findChild(voicemail, "voicemailCount"), "text", "3", 10000)
        AccountsTestPeer.setMessageWaiting("anna", false, 0)
        tryVerify(() => !voicemail.visible, 10000, "nothing waits")

        // With an address the click calls it.
        account.core.voicemailAddress = "sip:peer@accounts.test"
        account.core.save()
        tryCompare(account.core, "isSaved", true, 10000)
        tryVerify(() => voicemail.visible, 10000, "an address")
        mouseClick(findChild(voicemail, "voicemailButton"))
        tryVerify(() => AccountsTestPeer.callsOnCore() === 1, 10000, "the voicemail called")
        tryVerify(() => AccountsTestPeer.callsOnPeer() === 1, 10000, "the voicemail rings")
        AccountsTestPeer.peerHangsUp()
        tryVerify(() => AccountsTestPeer.callsOnCore() === 0, 10000, "hung up")
        account.core.voicemailAddress = ""
        account.core.save()
        tryCompare(account.core, "isSaved", true, 10000)
    }

    function test_voicemailMarks_data() {
        return [
            { tag: "no indication", show: false, count: 5, bell: false, number: false },
            { tag: "waiting without count", show: true, count: 0, bell: true, number: false },
            { tag: "one", show: true, count: 1, bell: false, number: true, text: "1" },
            { tag: "99", show: true, count: 99, bell: false, number: true, text: "99" },
            { tag: "100", show: true, count: 100, bell: false, number: true, text: "99+" }
        ]
    }

    function test_voicemailMarks(data) {
        const voicemail = createTemporaryObject(voicemailComponent, root,
                                                { showMwi: data.show, voicemailCount: data.count })
        compare(findChild(voicemail, "voicemailBell").visible, data.bell)
        compare(findChild(voicemail, "voicemailCount").visible, data.number)
        if (data.number)
            compare(findChild(voicemail, "voicemailCount").text, data.text)
    }

    function test_voicemailScale() {
        const full = createTemporaryObject(voicemailComponent, root, { showMwi: true, voicemailCount: 4 })
        const small = createTemporaryObject(voicemailComponent, root,
                                            { showMwi: true, voicemailCount: 4, scaleFactor: 0.7 })
        fuzzyCompare(small.width, full.width * 0.7, 1)
        fuzzyCompare(findChild(small, "voicemailButton").width, findChild(full, "voicemailButton").width * 0.7, 1)
        fuzzyCompare(findChild(small, "voicemailCount").width, findChild(full, "voicemailCount").width * 0.7, 1)
        fuzzyCompare(findChild(small, "voicemailCount").font.pixelSize,
                     findChild(full, "voicemailCount").font.pixelSize * 0.7, 1)
        fuzzyCompare(findChild(small, "voicemailBell").width, findChild(full, "voicemailBell").width * 0.7, 1)
    }

    function test_description() {
        const account = registered()
        const shown = card()
        const address = findChild(shown, "accountAddress")
        compare(address.text, anna)
        SettingsCpp.hideSipAddresses = true
        tryCompare(address, "text", "anna")
        SettingsCpp.hideSipAddresses = false
        tryCompare(address, "text", anna)
        SettingsCpp.hideAccountSettings = true
        tryCompare(findChild(shown, "settingsButton"), "visible", false)
        SettingsCpp.hideAccountSettings = false
        tryCompare(findChild(shown, "settingsButton"), "visible", true)
        compare(findChild(shown, "settingsButton").Accessible.name,
                "Account settings of " + (account.core.displayName || anna))
    }
}
