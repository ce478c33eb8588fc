import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: root
    name: "LoginPage"

    property string dora: ""

    Component { id: spyComponent; SignalSpy {} }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        dora = AccountsTestPeer.addServiceUser("dora")
    }

    function cleanupTestCase() {
        AccountsTestPeer.removeIdentity(dora)
        tryVerify(function() { return AccountsTestPeer.identities().indexOf(dora) < 0 }, 10000)
    }

    // currentAccount is declared as a QObject; its handle carries the account's core.
    function identityOf(account) {
        return account.core.identityAddress
    }

    function test_1_wrongPassword() {
        var reasons = spyOn(LoginPageCpp, "reasonChanged")
        LoginPageCpp.login("dora", "wrong")
        tryCompare(LoginPageCpp, "registrationState", VorlaneEnums.RegistrationState.Failed, 10000)
        compare(LoginPageCpp.badIds, true)
        compare(LoginPageCpp.errorMessage, "Username and password do not match")
        verify(reasons.count >= 1)
        tryVerify(function() { return !AccountsTestPeer.hasAuthInfo("dora") }, 10000, "credentials removed")
        tryVerify(function() { return AccountsTestPeer.identities().indexOf(dora) < 0 }, 10000, "account removed")
        compare(LoginPageCpp.registrationState, VorlaneEnums.RegistrationState.Failed)
    }

    function test_2_rightPassword() {
        verify(LoginPageCpp.errorMessage !== "")
        var errors = spyOn(LoginPageCpp, "errorMessageChanged")
        LoginPageCpp.login("dora", "secret")
        // Cleared before anything reaches the library thread.
        compare(LoginPageCpp.errorMessage, "")
        compare(errors.count, 1)
        compare(errors.signalArguments[0][0], "")
        tryCompare(LoginPageCpp, "registrationState", VorlaneEnums.RegistrationState.Ok, 10000)
        compare(LoginPageCpp.badIds, false)
        tryVerify(function() { return AccountsTestPeer.currentIdentity() === dora }, 10000, "default account")
        verify(identityOf(AppCpp.currentAccount) === dora)
    }

    function test_3_alreadyConnected() {
        var seen = []
        var record = function() { seen.push([LoginPageCpp.registrationState, LoginPageCpp.errorMessage]) }
        LoginPageCpp.registrationStateChanged.connect(record)
        LoginPageCpp.login("dora", "secret", "", "")
        tryCompare(LoginPageCpp, "registrationState", VorlaneEnums.RegistrationState.None, 10000)
        LoginPageCpp.registrationStateChanged.disconnect(record)
        compare(LoginPageCpp.errorMessage, "The account is already connected")
        // The text was there when the state changed.
        compare(seen, [[VorlaneEnums.RegistrationState.None, "The account is already connected"]])
        compare(LoginPageCpp.badIds, false)
    }
}
