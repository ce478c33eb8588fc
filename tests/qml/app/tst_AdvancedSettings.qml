import QtQuick
import QtQuick.Controls
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

// The advanced settings under the application object: auto start, media encryption and codecs committed by Save,
// the installation of a served codec, and remote provisioning from a local https server (last: it restarts the
// core). The installation needs H.264 to be downloadable, as on a system without openh264: ctest sets
// VORLANE_SYSTEM_CODECS=none, which a run outside it sets too.
FrameTestCase {
    id: testCase
    name: "AdvancedSettings"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: loadingSpy; target: Navigation; signalName: "loadingRequested" }
    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: stackComponent
        StackView {
            width: 1100
            height: 880
        }
    }
    Component {
        id: layoutComponent
        AdvancedSettingsLayout {}
    }
    Component {
        id: autoStartSpyComponent
        SignalSpy {
            target: SettingsCpp
            signalName: "autoStartChanged"
        }
    }
    Component {
        id: resetSpyComponent
        SignalSpy { signalName: "modelReset" }
    }
    // qmllint enable unqualified

    // A codec row of a layout being left; null once it is gone.
    property QtObject leaving: null

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
    }

    function init() {
        questionSpy.clear()
        loadingSpy.clear()
        noticeSpy.clear()
    }

    function layoutOf() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(layoutComponent, { container: stack })
        rendered(layout)
        return layout
    }

    function saved(layout) {
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
    }

    // Clicks a setting's switch, scrolled into view first.
    function clickSwitch(layout, setting) {
        Utils.ensureVisibleY(setting, layout.scrollView.contentItem)
        rendered(layout)
        mouseClick(setting.switchButton)
    }

    // A user's toggle of a codec row, as its switch reports one.
    function toggleCodec(row) {
        row.switchButton.toggle()
        row.switchButton.toggled()
    }

    // The row of that codec, once the list made it.
    function codecRow(layout, mimeType) {
        const list = findChild(layout, "audioCodecList")
        let found = null
        tryVerify(() => {
            for (let row = 0; row < list.count && !found; ++row) {
                const item = list.itemAtIndex(row)
                if (item && item.modelData.core.mimeType === mimeType)
                    found = item
            }
            return found !== null
        }, 10000)
        return found
    }

    // The switch writes the setting; the save announces it, and the application writes or removes its sign-in
    // entry (a contained test run registers nothing with the desktop).
    function test_autoStart() {
        const layout = layoutOf()
        const autoStart = findChild(layout, "autoStartSwitch")
        compare(autoStart.titleText, "Auto start Zarnith")
        const before = SettingsCpp.autoStart
        const announced = createTemporaryObject(autoStartSpyComponent, testCase)
        clickSwitch(layout, autoStart)
        compare(SettingsCpp.autoStart, !before)
        verify(!SettingsCpp.isSaved)
        saved(layout)
        tryVerify(() => announced.count > 0, 10000)
        compare(AdvancedSettingsTest.storedAutoStart(), !before)
        clickSwitch(layout, autoStart)
        saved(layout)
        tryCompare(SettingsCpp, "autoStart", before, 10000)
        tryVerify(() => AdvancedSettingsTest.storedAutoStart() === before, 10000)
    }

    // SRTP and mandatory reach the core with the save.
    function test_mediaEncryption() {
        const layout = layoutOf()
        const combo = findChild(layout, "mediaEncryptionCombo")
        const srtp = Utils.findIndex(SettingsCpp.mediaEncryptions, entry => entry.id === 1)
        combo.currentIndex = srtp
        combo.activated(srtp)
        compare(combo.displayText, "SRTP")
        clickSwitch(layout, findChild(layout, "mediaEncryptionMandatorySwitch"))
        verify(!SettingsCpp.isSaved)
        saved(layout)
        tryVerify(() => AdvancedSettingsTest.coreMediaEncryption() === 1, 10000)
        verify(AdvancedSettingsTest.coreMediaEncryptionMandatory())

        const none = Utils.findIndex(SettingsCpp.mediaEncryptions, entry => entry.id === 0)
        combo.currentIndex = none
        combo.activated(none)
        clickSwitch(layout, findChild(layout, "mediaEncryptionMandatorySwitch"))
        saved(layout)
        tryVerify(() => AdvancedSettingsTest.coreMediaEncryption() === 0, 10000)
        verify(!AdvancedSettingsTest.coreMediaEncryptionMandatory())
    }

    // A codec's switch is committed by the next save; leaving the family first drops it.
    function test_audioCodec() {
        let layout = layoutOf()
        let row = codecRow(layout, "PCMU")
        const initial = AdvancedSettingsTest.coreAudioCodecEnabled("PCMU")
        compare(row.checked, initial)
        toggleCodec(row)
        verify(!SettingsCpp.isSaved)
        compare(AdvancedSettingsTest.coreAudioCodecEnabled("PCMU"), initial)
        saved(layout)
        tryVerify(() => AdvancedSettingsTest.coreAudioCodecEnabled("PCMU") === !initial, 10000)

        leaving = codecRow(layout, "PCMU")
        toggleCodec(leaving)
        // The family left: its rows are gone before the settings are saved. They outlive the stack and the layout by
        // deferred deletions of their own (sections, list, rows), and a save answered before the row goes commits.
        layout.StackView.view.destroy()
        tryVerify(() => leaving === null, 5000)
        verify(!SettingsCpp.isSaved)
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        compare(AdvancedSettingsTest.coreAudioCodecEnabled("PCMU"), !initial)

        layout = layoutOf()
        toggleCodec(codecRow(layout, "PCMU"))
        saved(layout)
        tryVerify(() => AdvancedSettingsTest.coreAudioCodecEnabled("PCMU") === initial, 10000)
    }

    // The installation of a served codec, by the server's answer; the declined one downloads nothing.
    function test_codecInstallation_data() {
        return [
            { tag: "declined", kind: "library", confirm: false, requests: 0, notice: "", on: false },
            { tag: "wrong digest", kind: "badChecksum", confirm: true, requests: 1, warning: /Bad checksum/,
              notice: "The codec could not be downloaded.", on: false },
            // Last: once loaded, the library stays in the process under its path.
            { tag: "installed", kind: "library", confirm: true, requests: 1,
              notice: "The codec has been successfully installed.", on: true }
        ]
    }

    function test_codecInstallation(data) {
        if (data.warning)
            ignoreWarning(data.warning)
        const layout = layoutOf()
        const list = findChild(layout, "downloadableCodecList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, 10000,
                  "no downloadable codec: the system's H.264 is used unless VORLANE_SYSTEM_CODECS=none")
        const row = list.itemAtIndex(0)
        const videoReset = createTemporaryObject(resetSpyComponent, testCase, { target: layout.videoCodecs })
        const offeredReset = createTemporaryObject(resetSpyComponent, testCase,
                                                   { target: layout.downloadableCodecs })
        row.checked = true
        layout.installCodec(AdvancedSettingsTest.createCodec(data.kind), row)
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][2], "Codec installation")
        compare(questionSpy.signalArguments[0][3], "Download codec H264 (Test vendor) ?")
        questionSpy.signalArguments[0][4](data.confirm ? 1 : 0)
        if (data.confirm) {
            compare(loadingSpy.count, 1)
            compare(loadingSpy.signalArguments[0][1], "Download in progress…")
            tryCompare(noticeSpy, "count", 1, 20000)
            compare(noticeSpy.signalArguments[0][2], data.notice)
        }
        compare(AdvancedSettingsTest.codecArchiveRequests(), data.requests)
        if (!data.on)
            compare(row.checked, false)
        else {
            tryVerify(() => videoReset.count > 0, 5000)
            tryVerify(() => offeredReset.count > 0, 5000)
        }
    }

    // Provisioning: an empty address says so; an https address restarts the core with the served file.
    function test_zz_remoteProvisioning() {
        const layout = layoutOf()
        const field = findChild(findChild(layout, "provisioningField"), "textField")
        const button = findChild(layout, "provisioningButton")
        compare(button.Accessible.name, "Download and apply remote provisioning")
        const before = ContactTest.mainWindowNotices().length
        field.text = ""
        mouseClick(button)
        tryVerify(() => ContactTest.mainWindowNotices().length === before + 1, 5000)
        const notice = ContactTest.mainWindowNotices()[before]
        compare(notice.title, "Error")
        compare(notice.description, "Invalid url format")

        const url = AdvancedSettingsTest.serveProvisioning(
                      "<config><section name=\"ui\"><entry name=\"provisioned_by_test\" overwrite=\"true\">yes"
                      + "</entry></section></config>")
        verify(url.startsWith("https://"), url)
        field.text = url
        mouseClick(button)
        tryVerify(() => AdvancedSettingsTest.provisioningRequests() === 1, 30000)
        tryVerify(() => AdvancedSettingsTest.coreConfigValue("ui", "provisioned_by_test") === "yes", 30000)
        tryCompare(AppCpp, "coreStarted", true, 30000)
    }
}
