import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: root
    name: "RegisterPage"

    readonly property int requestToken: 1
    property var events: []

    Component { id: spyComponent; SignalSpy {} }

    function spyOn(signalName) {
        return createTemporaryObject(spyComponent, root, { target: RegisterPageCpp, signalName: signalName })
    }

    function argumentsOf(spy, index) {
        var copied = []
        var values = spy.signalArguments[index]
        for (var i = 0; i < values.length; ++i)
            copied.push(values[i])
        return copied
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        AccountsTestPeer.serveAccounts()
        AccountsTestPeer.setAccountCreationAutoValidation(1)
        // The product polls the validation every two seconds; the tests' service validates at the first poll.
        compare(RegisterPageCpp.tokenPollInterval, 2000)
        RegisterPageCpp.tokenPollInterval = 20
    }

    function test_1_byEmailThenWithTheStoredToken() {
        var converted = spyOn("tokenConversionSucceed")
        var created = spyOn("newAccountCreationSucceed")
        var fields = spyOn("errorInField")
        var failed = spyOn("registerNewAccountFailed")
        var tokens = AccountsTestPeer.accountServiceRequests(requestToken)

        // A taken name: the token is converted, the creation refused.
        RegisterPageCpp.registerNewAccount("anna", "anna-secret", "anna@mail.test")
        fields.wait(15000)
        compare(fields.signalArguments[0][0], "username")
        compare(converted.count, 1)
        compare(AccountsTestPeer.accountServiceRequests(requestToken), tokens + 1)

        // The same address again: the stored token serves, the e-mail wins over the phone number.
        RegisterPageCpp.registerNewAccount("emma", "emma-secret", "anna@mail.test", "33", "0612345678")
        created.wait(15000)
        compare(argumentsOf(created, 0), [true, "anna@mail.test", "sip:emma@accounts.test"])
        compare(converted.count, 2)
        compare(AccountsTestPeer.accountServiceRequests(requestToken), tokens + 1)

        // That token is spent: the refusal forgets it, and the next request asks for a new one.
        RegisterPageCpp.registerNewAccount("fred", "fred-secret", "anna@mail.test")
        failed.wait(15000)
        compare(AccountsTestPeer.accountServiceRequests(requestToken), tokens + 1)
        RegisterPageCpp.registerNewAccount("fred", "fred-secret", "anna@mail.test")
        created.wait(15000)
        compare(created.signalArguments[1][2], "sip:fred@accounts.test")
        compare(AccountsTestPeer.accountServiceRequests(requestToken), tokens + 2)
    }

    function test_2_byPhoneAndLinked() {
        var created = spyOn("newAccountCreationSucceed")
        RegisterPageCpp.registerNewAccount("gina", "gina-secret", "", "33", "0612345678")
        created.wait(15000)
        compare(argumentsOf(created, 0), [false, "+33612345678", "sip:gina@accounts.test"])

        var linked = spyOn("linkingNewAccountWithCodeSucceed")
        var refused = spyOn("linkingNewAccountWithCodeFailed")
        var code = AccountsTestPeer.lastLinkingCode()
        RegisterPageCpp.linkNewAccountUsingCode(code === "0000" ? "1111" : "0000", false, "sip:gina@accounts.test")
        refused.wait(10000)
        compare(refused.signalArguments[0][0], "Invalid code")
        RegisterPageCpp.linkNewAccountUsingCode(code, false, "sip:gina@accounts.test")
        linked.wait(10000)
        compare(refused.count, 1)
    }

    function test_3_phoneValidationNotAvailable() {
        AccountsTestPeer.setSmsValidationEnabled(false)
        var unavailable = spyOn("phoneNumberValidationNotAvailable")
        var created = spyOn("newAccountCreationSucceed")
        RegisterPageCpp.registerNewAccount("hugo", "hugo-secret", "", "33", "0699999999")
        unavailable.wait(15000)
        compare(created.count, 0)
        AccountsTestPeer.setSmsValidationEnabled(true)
    }
}
