import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: root
    name: "AccountDeviceProxy"

    readonly property string cleo: "sip:cleo@accounts.test"
    readonly property int getDevicesList: 8
    readonly property int deleteDevice: 9
    // The peer's device once deleted, for a deletion the service refuses.
    property var deletedDevice: null

    Component { id: proxyComponent; AccountDeviceProxy {} }
    Component { id: spyComponent; SignalSpy {} }

    function accountOf(identity) {
        var all = AccountsTestPeer.accounts()
        for (var i = 0; i < all.length; ++i)
            if (all[i].core.identityAddress === identity)
                return all[i]
        return null
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
    }

    function userAgents(proxy) {
        var out = []
        for (var i = 0; i < proxy.count; ++i)
            out.push(proxy.getAt(i).core.userAgent)
        return out
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 10000)
        AccountsTestPeer.addAccount("cleo")
        tryVerify(function() {
            var account = accountOf(cleo)
            return account !== null && account.core.registrationState === VorlaneEnums.RegistrationState.Ok
        }, 10000, "cleo registered")
    }

    function cleanupTestCase() {
        AccountsTestPeer.peerUnregisters("cleo")
        AccountsTestPeer.removeAccount("cleo")
        tryVerify(function() { return AccountsTestPeer.identities().length === 0 }, 10000, "accounts removed")
    }

    function test_1_refusedFetch() {
        // No account service is reachable yet.
        var proxy = createTemporaryObject(proxyComponent, root)
        var errors = spyOn(proxy, "requestError")
        var devices = spyOn(proxy, "devicesSet")
        proxy.account = accountOf(cleo)
        errors.wait(10000)
        compare(errors.signalArguments[0][0], "Error retrieving devices : Service unavailable")
        compare(devices.count, 0)
        compare(proxy.count, 0)
    }

    function test_2_devicesListedAndDeleted() {
        AccountsTestPeer.serveAccounts()
        AccountsTestPeer.peerRegistersAs("cleo")
        tryVerify(function() { return AccountsTestPeer.registeredDevices("cleo") === 2 }, 10000, "two devices")
        var fetches = AccountsTestPeer.accountServiceRequests(getDevicesList)

        // Set before the list is ready, and twice: one request once it is.
        var proxy = createTemporaryObject(proxyComponent, root, { qmlName: "devices" })
        var devices = spyOn(proxy, "devicesSet")
        var accountChanges = spyOn(proxy, "accountChanged")
        var account = accountOf(cleo)
        proxy.account = account
        proxy.account = accountOf(cleo)
        compare(accountChanges.count, 1)
        compare(proxy.account.core.identityAddress, cleo)
        devices.wait(10000)
        compare(proxy.count, 2)
        compare(AccountsTestPeer.accountServiceRequests(getDevicesList), fetches + 1)

        // The service lists the application's registration first: the view shows the peer's first.
        var agents = userAgents(proxy)
        compare(agents[0], "Peer/1.0")
        verify(agents[1] !== "Peer/1.0" && agents[1] !== "", agents[1])
        for (var i = 0; i < 2; ++i) {
            var device = proxy.getAt(i).core
            verify(device.deviceName !== "")
            verify(Math.abs(device.lastUpdateTimestamp.getTime() - Date.now()) < 600000,
                   "registered just now: " + device.lastUpdateTimestamp)
        }

        var resets = spyOn(proxy, "modelReset")
        var deletions = AccountsTestPeer.accountServiceRequests(deleteDevice)
        deletedDevice = proxy.getAt(0)
        proxy.deleteDevice(deletedDevice)
        devices.wait(10000)
        verify(resets.count >= 1, "rows emptied before the new fetch")
        compare(AccountsTestPeer.accountServiceRequests(deleteDevice), deletions + 1)
        compare(AccountsTestPeer.accountServiceRequests(getDevicesList), fetches + 2)
        compare(userAgents(proxy), [agents[1]])

        // Without account the rows stay and nothing is asked.
        proxy.account = null
        compare(accountChanges.count, 2)
        compare(proxy.count, 1)
        compare(AccountsTestPeer.accountServiceRequests(getDevicesList), fetches + 2)
    }

    function test_3_failedDeletionKeepsTheRows() {
        verify(deletedDevice !== null)
        var proxy = createTemporaryObject(proxyComponent, root)
        var devices = spyOn(proxy, "devicesSet")
        proxy.account = accountOf(cleo)
        devices.wait(10000)
        compare(proxy.count, 1)
        var errors = spyOn(proxy, "requestError")
        proxy.deleteDevice(deletedDevice)
        errors.wait(10000)
        compare(errors.signalArguments[0][0], "Device not found")
        compare(proxy.count, 1)
        compare(devices.count, 1)
    }
}
