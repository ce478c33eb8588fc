import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "AppCpp"

    function test_coreStartsAndVersions() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        compare(AppCpp.coreGlobalState, 2)
        compare(AppCpp.shortApplicationVersion, "1.5.8")
        verify(AppCpp.qtVersion.length > 0)
        verify(AppCpp.sdkVersion.indexOf("5.5.17") === 0)
        compare(AppCpp.localeAsString.length > 0, true)
    }

    function test_conversationListOnceTheCoreRuns() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(function() { return AppCpp.chats !== null }, 5000)
    }

    function test_callListOnceTheCoreRuns() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        verify(AppCpp.calls !== null)
        compare(AppCpp.calls.haveCall, false)
    }

    function test_accountListOnceTheCoreRuns() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(function() { return AppCpp.accounts !== null }, 5000)
        // No account is configured here, so there is no current one.
        compare(AppCpp.currentAccount, null)
    }

    SignalSpy { id: oidcSpy; target: AppCpp; signalName: "remainingTimeBeforeOidcTimeoutChanged" }

    function test_oidcTimeWrittenFromQml() {
        oidcSpy.clear()
        AppCpp.remainingTimeBeforeOidcTimeout = 30
        compare(oidcSpy.count, 1)
        AppCpp.remainingTimeBeforeOidcTimeout = 30
        compare(oidcSpy.count, 1)
    }
}
