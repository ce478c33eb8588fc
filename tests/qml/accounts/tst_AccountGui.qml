import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.
// qmllint disable type

TestCase {
    id: root
    name: "AccountGui"

    readonly property string anna: "sip:anna@accounts.test"
    readonly property string bert: "sip:bert@accounts.test"
    readonly property string cleo: "sip:cleo@accounts.test"

    // The account object of that identity in the application's list, null when absent.
    function accountOf(identity) {
        var all = AccountsTestPeer.accounts()
        for (var i = 0; i < all.length; ++i)
            if (all[i].core.identityAddress === identity)
                return all[i].core
        return null
    }

    function waitForAccounts(identities) {
        tryVerify(function() {
            return JSON.stringify(AccountsTestPeer.identities()) === JSON.stringify(identities)
        }, 10000, "accounts " + identities)
        for (var i = 0; i < identities.length; ++i) {
            var identity = identities[i]
            tryVerify(function() {
                var account = accountOf(identity)
                return account !== null && account.registrationState === VorlaneEnums.RegistrationState.Ok
            }, 10000, identity + " registered")
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        AccountsTestPeer.addAccount("anna")
        AccountsTestPeer.addAccount("bert")
        AccountsTestPeer.setDefaultAccount("bert")
        waitForAccounts([anna, bert])
    }

    function test_1_listFollowsTheCore() {
        compare(AccountsTestPeer.identities(), [anna, bert])
        tryVerify(function() { return AccountsTestPeer.currentIdentity() === bert })

        AccountsTestPeer.addAccount("cleo")
        waitForAccounts([anna, bert, cleo])
        AccountsTestPeer.removeAccount("cleo")
        waitForAccounts([anna, bert])

        var list = AppCpp.accounts
        AccountsTestPeer.restartCore()
        tryVerify(function() { return AccountsTestPeer.listEmptiedOnStop() }, 10000, "emptied on stop")
        tryCompare(AppCpp, "coreStarted", true, 10000)
        waitForAccounts([anna, bert])
        verify(AppCpp.accounts === list, "the same list object")
        tryVerify(function() { return AccountsTestPeer.currentIdentity() === bert })
    }

    function test_2_registrationTexts_data() {
        var cleared = "Account disabled, you will not receive calls or messages."
        return [
            { tag: "None", state: 0, text: "Disabled", explained: cleared, color: "#DBB820",
              icon: "image://internal/registration_deactivated.svg" },
            { tag: "Progress", state: 1, text: "Connecting…", explained: " ", color: "#6C7A87",
              icon: "image://internal/registration_progress.svg" },
            { tag: "Ok", state: 2, text: "Connected", explained: "You are online and reachable.",
              color: "#4FAE80", icon: "" },
            { tag: "Cleared", state: 3, text: "Disabled", explained: cleared, color: "#DBB820",
              icon: "image://internal/registration_deactivated.svg" },
            { tag: "Failed", state: 4, text: "Error", explained: "Connection error, check your settings.",
              color: "#DD5F5F", icon: "image://internal/registration_error.svg" },
            { tag: "Refreshing", state: 5, text: "Refreshing…", explained: " ", color: "#6C7A87",
              icon: "image://internal/registration_progress.svg" }
        ]
    }

    function test_2_registrationTexts(data) {
        var account = AccountsTestPeer.accountAt(0)
        AccountsTestPeer.showRegistrationState(account, data.state)
        compare(account.core.registrationState, data.state)
        compare(account.core.humaneReadableRegistrationState, data.text)
        compare(account.core.humaneReadableRegistrationStateExplained, data.explained)
        verify(Qt.colorEqual(account.core.registrationColor, data.color), "colour " + account.core.registrationColor)
        compare(account.core.registrationIcon.toString(), data.icon)
        AccountsTestPeer.showRegistrationState(account, 2)
    }

    SignalSpy { id: failedSpy; signalName: "setValueFailed" }

    function test_3_editSaveAndUndo() {
        var account = accountOf(anna)
        var expire = account.expire
        account.expire = expire + 100
        account.voicemailAddress = "sip:undo@accounts.test"
        verify(!account.isSaved)
        account.undo()
        tryCompare(account, "expire", expire)
        tryCompare(account, "voicemailAddress", "")
        // Nothing is left to save once the edits are thrown away.
        tryCompare(account, "isSaved", true)

        account.expire = 1800
        account.stunServer = "stun.accounts.test"
        account.iceEnabled = true
        account.avpfEnabled = true
        account.bundleModeEnabled = true
        account.voicemailAddress = "sip:voicemail@accounts.test"
        account.save()
        tryCompare(account, "isSaved", true)

        AccountsTestPeer.restartCore()
        tryVerify(function() { return AccountsTestPeer.listEmptiedOnStop() }, 10000, "emptied on stop")
        tryCompare(AppCpp, "coreStarted", true, 10000)
        waitForAccounts([anna, bert])
        var text = AccountsTestPeer.configText()
        verify(text.indexOf("stun.accounts.test") >= 0, "STUN server in the file")
        verify(text.indexOf("sip:voicemail@accounts.test") >= 0, "voicemail address in the file")
        verify(/=1800\b/.test(text), "expiry in the file")
        account = accountOf(anna)
        compare(account.expire, 1800)
        compare(account.stunServer, "stun.accounts.test")
        compare(account.iceEnabled, true)
        compare(account.avpfEnabled, true)
        compare(account.bundleModeEnabled, true)
        compare(account.voicemailAddress, "sip:voicemail@accounts.test")
        verify(account.isSaved)

        // A route that is no address is refused; the model's route comes back.
        var route = account.outboundProxyUri
        failedSpy.target = account
        failedSpy.clear()
        account.outboundProxyUri = "no address at all <<"
        account.save()
        failedSpy.wait(10000)
        verify(failedSpy.signalArguments[0][0].indexOf("Unable to set outbound proxy uri from address") === 0,
               failedSpy.signalArguments[0][0])
        tryCompare(account, "isSaved", true)
        tryCompare(account, "outboundProxyUri", route)
    }

    SignalSpy { id: resetSpy; signalName: "lResetMissedCalls" }

    function test_4_unreadCountsAndBadge() {
        var account = accountOf(anna)
        AccountsTestPeer.peerSends("anna", "hello anna")
        tryCompare(account, "unreadMessageNotifications", 1, 10000)
        tryVerify(function() { return AccountsTestPeer.badgeCount() === 1 }, 10000, "badge of one message")

        AccountsTestPeer.markAllAsRead()
        tryCompare(account, "unreadMessageNotifications", 0, 10000)
        tryVerify(function() { return AccountsTestPeer.badgeCount() === 0 }, 10000, "badge cleared")
        compare(AccountsTestPeer.unreadOnCore(), 0)

        // A missed call on the default account; a click resets it only on the calls tab.
        var current = accountOf(bert)
        AccountsTestPeer.peerCalls("bert")
        tryVerify(function() { return AccountsTestPeer.callsOnCore() === 1 }, 10000, "ringing")
        AccountsTestPeer.peerHangsUp()
        tryCompare(current, "unreadCallNotifications", 1, 10000)
        tryVerify(function() { return AccountsTestPeer.badgeCount() === 1 }, 10000, "badge of one missed call")
        resetSpy.target = current
        resetSpy.clear()
        AccountsTestPeer.setLastActiveTab(1)
        AccountsTestPeer.clickMainWindow()
        compare(resetSpy.count, 0)
        compare(current.unreadCallNotifications, 1)
        AccountsTestPeer.setLastActiveTab(0)
        AccountsTestPeer.clickOtherWindow()
        compare(resetSpy.count, 0)
        AccountsTestPeer.clickMainWindow()
        compare(resetSpy.count, 1)
        tryCompare(current, "unreadCallNotifications", 0, 10000)
        // Marking everything read also clears the core's own count of missed calls.
        AccountsTestPeer.markAllAsRead()
        tryVerify(function() { return AccountsTestPeer.badgeCount() === 0 }, 10000, "badge cleared")
    }

    function test_5_presence() {
        var a = accountOf(anna), b = accountOf(bert)
        // A call makes every account Busy; its end Away while no window of the application is active (each later
        // state of the ended call asks again), Online with the main window.
        AccountsTestPeer.activateOtherWindow()
        AccountsTestPeer.peerCalls("anna")
        tryCompare(a, "presence", VorlaneEnums.Presence.Busy, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Busy, 10000)
        AccountsTestPeer.peerHangsUp()
        tryCompare(a, "presence", VorlaneEnums.Presence.Away, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Away, 10000)
        AccountsTestPeer.activateMainWindow()
        tryCompare(a, "presence", VorlaneEnums.Presence.Online, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Online, 10000)
        AccountsTestPeer.peerCalls("anna")
        tryCompare(a, "presence", VorlaneEnums.Presence.Busy, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Busy, 10000)
        AccountsTestPeer.peerHangsUp()
        tryCompare(a, "presence", VorlaneEnums.Presence.Online, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Online, 10000)

        // Away while no window of the application is active, Online again with the calls or the main window.
        AccountsTestPeer.activateMainWindow()
        tryVerify(function() { return AccountsTestPeer.mainWindowActive() }, 10000, "main window active")
        AccountsTestPeer.activateOtherWindow()
        tryCompare(a, "presence", VorlaneEnums.Presence.Away, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Away, 10000)
        AccountsTestPeer.activateCallsWindow()
        tryCompare(a, "presence", VorlaneEnums.Presence.Online, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Online, 10000)
        AccountsTestPeer.activateOtherWindow()
        tryCompare(a, "presence", VorlaneEnums.Presence.Away, 10000)
        AccountsTestPeer.activateMainWindow()
        tryCompare(a, "presence", VorlaneEnums.Presence.Online, 10000)
        tryCompare(b, "presence", VorlaneEnums.Presence.Online, 10000)

        // A chosen Busy survives a reload; Busy and Do not disturb ignore activity.
        b.presence = VorlaneEnums.Presence.Busy
        tryCompare(b, "presence", VorlaneEnums.Presence.Busy, 10000)
        AccountsTestPeer.addAccount("cleo")
        waitForAccounts([anna, bert, cleo])
        a = accountOf(anna)
        b = accountOf(bert)
        var c = accountOf(cleo)
        tryCompare(b, "presence", VorlaneEnums.Presence.Busy, 10000)
        compare(b.explicitPresence, VorlaneEnums.Presence.Busy)
        c.resetToAutomaticPresence()
        tryCompare(c, "presence", VorlaneEnums.Presence.Online, 10000)
        a.presence = VorlaneEnums.Presence.DoNotDisturb
        tryCompare(a, "presence", VorlaneEnums.Presence.DoNotDisturb, 10000)
        AccountsTestPeer.activateOtherWindow()
        tryCompare(c, "presence", VorlaneEnums.Presence.Away, 10000)
        compare(a.presence, VorlaneEnums.Presence.DoNotDisturb)
        compare(b.presence, VorlaneEnums.Presence.Busy)
        AccountsTestPeer.activateMainWindow()
        tryCompare(c, "presence", VorlaneEnums.Presence.Online, 10000)
        compare(a.presence, VorlaneEnums.Presence.DoNotDisturb)
        compare(b.presence, VorlaneEnums.Presence.Busy)

        a.resetToAutomaticPresence()
        b.resetToAutomaticPresence()
        tryCompare(a, "explicitPresence", VorlaneEnums.Presence.Undefined, 10000)
        tryCompare(b, "explicitPresence", VorlaneEnums.Presence.Undefined, 10000)
        AccountsTestPeer.removeAccount("cleo")
        waitForAccounts([anna, bert])
    }
}
