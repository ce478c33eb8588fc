import QtQuick
import QtTest
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0

// The devices of a contact with their trust, on their own: the bar's share of verified devices, the trust mark or the
// Verify button per device, the name of a device without one, and the request a Verify click makes.
PromptTestCase {
    id: testCase
    name: "ContactDeviceTrust"
    width: 1300
    height: 500
    visible: true
    when: windowShown

    readonly property string ann: "sip:ben@quickcalls.test"
    readonly property string ivo: "sip:emil@quickcalls.test"

    Component {
        id: trustComponent
        ContactDeviceTrust {
            width: 500
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seed({
            "users": [{ "user": "ben", "password": "secret" }],
            "friends": [
                { "name": "Ben Peer", "givenName": "Ben", "familyName": "Peer", "addresses": [ann],
                  "devices": [{ "address": ann + ";gr=phone", "level": "EndToEndEncryptedAndVerified" },
                              { "address": ann + ";gr=desk", "level": "EndToEndEncrypted" },
                              { "address": ann + ";gr=watch", "level": "EndToEndEncryptedAndVerified" },
                              { "address": ann, "level": "None" }] },
                { "name": "Emil Empty", "givenName": "Emil", "familyName": "Empty", "addresses": [ivo] }
            ]
        }), "")
    }

    // The lookups stay referenced: a contact handle lives only as long as the lookup that carries it.
    property var lookups: []

    // The contact's core once it lists that many devices: a new lookup sees the devices registered meanwhile.
    function coreOf(address, devices) {
        let lookup = null
        let core = null
        tryVerify(() => {
                      if (!lookup) {
                          lookup = UtilsCpp.findFriendByAddress(address)
                          lookups.push(lookup)
                      }
                      if (!lookup.value)
                          return false
                      core = lookup.value.core
                      if (core.devices.length === devices)
                          return true
                      lookup = null
                      return false
                  }, 20000, address + " lists " + (core ? core.devices.length : "no") + " devices")
        return core
    }

    function trustOf(address, devices) {
        const trust = createTemporaryObject(trustComponent, testCase, { contactCore: coreOf(address, devices || 0) })
        verify(trust)
        rendered(trust)
        return trust
    }

    function rowOf(trust, address) {
        const devices = trust.devicesList
        for (let i = 0; i < devices.count; ++i) {
            const row = devices.itemAtIndex(i)
            if (row && row.modelData.address === address)
                return row
        }
        return null
    }

    function test_devices() {
        const trust = trustOf(ann, 4)
        tryCompare(trust.devicesList, "count", 4, 15000)
        tryVerify(() => rowOf(trust, ann) !== null, 5000)
        verify(!findChild(trust, "noDeviceText").visible)
        compare(findChild(trust, "trustProgress").value, 0.5)
        verify(findChild(rowOf(trust, ann + ";gr=phone"), "deviceTrusted").visible)
        verify(!findChild(rowOf(trust, ann + ";gr=phone"), "verifyDeviceButton").visible)
        compare(findChild(rowOf(trust, ann + ";gr=desk"), "deviceName").text, "desk")
        verify(findChild(rowOf(trust, ann + ";gr=desk"), "verifyDeviceButton").visible)
    }

    function test_verifyAsks() {
        const trust = trustOf(ann, 4)
        tryVerify(() => rowOf(trust, ann + ";gr=desk") !== null, 15000)
        const spy = createTemporaryObject(spyComponent, testCase, { target: trust, signalName: "verifyRequested" })
        const button = findChild(rowOf(trust, ann + ";gr=desk"), "verifyDeviceButton")
        trust.devicesList.positionViewAtIndex(rowOf(trust, ann + ";gr=desk").index, ListView.Contain)
        rendered(trust)
        mouseClick(button)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "desk")
        compare(spy.signalArguments[0][1], ann + ";gr=desk")
    }

    // When the window last began a frame; each one, also one an animation asks for, starts with this signal.
    property double lastFrameBegun: 0
    Connections {
        target: testCase.Window.window
        function onAfterAnimating() {
            testCase.lastFrameBegun = Date.now()
        }
    }

    // Once its rows are laid out again at a new width the list draws nothing more: no empty highlight grows to its
    // current row over frames nobody sees (at its speed of 400 px a second, two seconds for these 800 px).
    function test_stillAfterResize() {
        const trust = trustOf(ann, 4)
        tryCompare(trust.devicesList, "count", 4, 15000)
        tryVerify(() => rowOf(trust, ann) !== null, 5000)
        trust.width = testCase.width
        rendered(trust)
        tryVerify(() => Date.now() - lastFrameBegun >= 300, 1500, "the window kept drawing after the rows were laid out")
    }

    function test_noDevice_data() {
        return [
            { tag: "contact without devices", address: ivo },
            { tag: "no contact", address: "" }
        ]
    }

    function test_noDevice(data) {
        const trust = data.address ? trustOf(data.address)
                                   : createTemporaryObject(trustComponent, testCase, { contactCore: null })
        compare(trust.devicesList.count, 0)
        verify(findChild(trust, "noDeviceText").visible)
        verify(!findChild(trust, "trustProgress").visible)
        verify(!trust.devicesList.visible)
    }
}
