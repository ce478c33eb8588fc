import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "EncryptionSettings"
    visible: true
    when: windowShown
    width: 400
    height: 500

    readonly property int streamsRunning: 8
    property var call: null

    Component {
        id: panelComponent
        EncryptionSettings {
            width: 380
            height: 460
        }
    }

    SignalSpy { id: validation; signalName: "encryptionValidationRequested" }

    function initTestCase() {
        verify(CallPanelTest.signIn())
    }

    function cleanup() {
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.None, "")
        CallPanelTest.endAllCalls()
        call = null
        validation.clear()
    }

    function line(panel, name) {
        return findChild(panel, name)
    }

    // A call from the peer with the given encryption, answered with the panel already open.
    // The call reports its statistics once a second on its core's clock: a line not yet filled in gets the next
    // report as the clock moves on by that much.
    function reported(panel, name, text) {
        if (line(panel, name).text !== text)
            CallPanelTest.passTime(1000)
        tryCompare(line(panel, name), "text", text, 15000)
    }

    function answeredCall(encryption, suite) {
        CallPanelTest.setEncryption(encryption, suite)
        call = CallPanelTest.peerCalls()
        verify(call)
        const panel = createTemporaryObject(panelComponent, testCase, { call: call })
        validation.target = panel
        // No statistics yet: every algorithm line ends after its colon.
        compare(line(panel, "zrtpCipher").text, "Encryption algorithm : ")
        compare(line(panel, "zrtpKeyAgreement").text, "Key agreement algorithm: ")
        compare(line(panel, "zrtpSas").text, "SAS algorithm : ")
        call.core.lAccept(false)
        tryCompare(call.core, "state", streamsRunning, 15000)
        return panel
    }

    function test_encryption_data() {
        return [
            { tag: "post-quantum ZRTP", encryption: VorlaneEnums.MediaEncryption.Zrtp, suite: "MLK1",
              name: "Post quantum ZRTP", zrtp: true },
            { tag: "classic ZRTP", encryption: VorlaneEnums.MediaEncryption.Zrtp, suite: "X255", name: "ZRTP",
              zrtp: true },
            { tag: "SRTP", encryption: VorlaneEnums.MediaEncryption.Srtp, suite: "", name: "SRTP", zrtp: false },
            { tag: "no encryption", encryption: VorlaneEnums.MediaEncryption.None, suite: "", name: "None",
              zrtp: false }
        ]
    }

    function test_encryption(data) {
        const panel = answeredCall(data.encryption, data.suite)
        compare(line(panel, "encryptionTitle").text, "Encryption :")
        // The statistics fill the lines in while the panel stays open.
        reported(panel, "encryptionLine", "Media encryption : " + data.name)
        compare(line(panel, "zrtpBlock").visible, data.zrtp)
        compare(line(panel, "validationButton").visible, data.zrtp)
        if (!data.zrtp)
            return
        reported(panel, "zrtpKeyAgreement", "Key agreement algorithm: " + data.suite)
        compare(line(panel, "zrtpCipher").text, "Encryption algorithm : AES-256")
        compare(line(panel, "zrtpHash").text, "Hash algorithm : SHA-256")
        compare(line(panel, "zrtpAuthTag").text, "Authentication algorithm : HS80")
        compare(line(panel, "zrtpSas").text, "SAS algorithm : Base32")

        // At the bottom of the panel, below the algorithms.
        const button = line(panel, "validationButton")
        verify(button.mapToItem(panel, 0, 0).y + button.height > panel.height * 0.8)
        mouseClick(button)
        compare(validation.count, 1)
    }

    function test_zrtpCallJoiningAConferenceLosesTheButton() {
        const panel = answeredCall(VorlaneEnums.MediaEncryption.Zrtp, "X255")
        reported(panel, "encryptionLine", "Media encryption : ZRTP")
        verify(line(panel, "validationButton").visible)

        verify(CallPanelTest.mergeIntoConference())
        tryVerify(() => call.core.conference !== null, 15000)
        // The media stay what they were: the panel tells ZRTP, without a code to validate in the conference.
        tryVerify(() => !line(panel, "validationButton").visible, 15000)
        compare(line(panel, "encryptionLine").text, "Media encryption : ZRTP")
        verify(line(panel, "zrtpBlock").visible)
    }
}
