import QtQuick
import QtQuick.Controls
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

// The call-forward draft's rules, and the families Call forward, Conversations, Meetings and Network with the
// file-encryption layout, each opened from the settings page and driven against the settings of the test core.
PromptTestCase {
    id: testCase
    name: "SettingsFamilies"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: settledSpy; target: SettingsTest; signalName: "settled" }
    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: pageComponent
        SettingsPage {
            width: 1380
            height: 880
        }
    }
    Component {
        id: draftComponent
        TolvarCallForwardDraft {}
    }
    Component {
        id: stackComponent
        StackView {
            width: 1000
            height: 700
        }
    }
    Component {
        id: securityComponent
        SecuritySettingsLayout {}
    }
    // qmllint enable unqualified

    function settle() {
        settledSpy.clear()
        SettingsTest.settle()
        tryCompare(settledSpy, "count", 1, 10000)
    }

    function saved() {
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        settle()
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        SettingsCpp.disableCallForward = false
        SettingsCpp.disableMeetingsFeature = false
        settle()
        noticeSpy.clear()
    }

    // The layout of the family at that index of the menu, once opened.
    function openFamily(index) {
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.rightPanelStackView)
        rendered(page)
        tryVerify(() => page.rightPanelStackView.currentItem !== null, 5000)
        const first = page.rightPanelStackView.currentItem
        const entry = findChild(page, "settingsFamily" + index)
        tryVerify(() => entry.visible, 5000)
        mouseClick(entry)
        tryVerify(() => page.rightPanelStackView.currentItem !== first && !page.rightPanelStackView.busy, 5000)
        const layout = page.rightPanelStackView.currentItem
        rendered(layout)
        return layout
    }

    function shown(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible
    }

    function test_draft_data() {
        const none = { forwarding: false, voicemail: true, address: "", destination: "", valid: true, dirty: false }
        return [
            { tag: "empty", reset: "", edits: [], expect: none },
            { tag: "blank", reset: "   ", edits: [], expect: none },
            { tag: "missing", reset: undefined, edits: [], expect: none },
            { tag: "voicemail", reset: "voicemail", edits: [],
              expect: { forwarding: true, voicemail: true, address: "", destination: "voicemail", valid: true,
                        dirty: false } },
            { tag: "voicemail with spaces", reset: " voicemail ", edits: [],
              expect: { forwarding: true, voicemail: true, destination: "voicemail", dirty: false } },
            { tag: "capitalised is an address", reset: "Voicemail", edits: [],
              expect: { forwarding: true, voicemail: false, address: "Voicemail", destination: "Voicemail",
                        dirty: false } },
            { tag: "number with spaces", reset: " 123 ", edits: [],
              expect: { forwarding: true, voicemail: false, address: "123", destination: "123", valid: true,
                        dirty: false } },
            { tag: "on from nothing", reset: "", edits: [["forwarding", true]],
              expect: { destination: "voicemail", valid: true, dirty: true } },
            { tag: "address left empty", reset: "", edits: [["forwarding", true], ["voicemail", false]],
              expect: { valid: false, dirty: true } },
            { tag: "address of spaces", reset: "",
              edits: [["forwarding", true], ["voicemail", false], ["address", "   "]],
              expect: { valid: false, dirty: true } },
            { tag: "off", reset: "123", edits: [["forwarding", false]], expect: { destination: "", dirty: true } },
            { tag: "off then on", reset: "123", edits: [["forwarding", false], ["forwarding", true]],
              expect: { destination: "123", dirty: false } },
            { tag: "stored address with spaces", reset: "123", edits: [["address", "  123 "]],
              expect: { destination: "123", dirty: false } },
            { tag: "typed voicemail", reset: "",
              edits: [["forwarding", true], ["voicemail", false], ["address", "voicemail"]],
              expect: { destination: "voicemail", dirty: true } },
            { tag: "edits while off", reset: "", edits: [["voicemail", false], ["address", "456"]],
              expect: { destination: "", dirty: false } }
        ]
    }

    function test_draft(data) {
        const draft = createTemporaryObject(draftComponent, testCase)
        compare(draft.loading, true)
        compare(draft.dirty, false)
        draft.reset(data.reset)
        compare(draft.loading, false)
        for (const [name, value] of data.edits)
            draft[name] = value
        for (const name in data.expect)
            compare(draft[name], data.expect[name], name)
    }

    // Forwarding is edited in the draft and stored by Save only.
    function test_callForward() {
        SettingsCpp.callForwardToAddress = ""
        saved()
        let layout = openFamily(1)
        compare(layout.titleText, "Call forward")
        const enabled = findChild(layout, "zarnithCallForwardEnabled")
        verify(!enabled.checked)
        verify(!shown(layout, "zarnithCallForwardDestination"))
        verify(!shown(layout, "zarnithCallForwardAddressBlock"))

        // On: the choice starts at the voicemail; the first difference marks the settings unsaved.
        mouseClick(enabled.switchButton)
        verify(layout.draft.forwarding)
        verify(!SettingsCpp.isSaved)
        const choice = findChild(layout, "zarnithCallForwardDestination")
        verify(choice.visible)
        compare(choice.currentIndex, 0)
        compare(choice.displayText, "Voicemail")
        compare(SettingsCpp.callForwardToAddress, "")
        mouseClick(findChild(layout, "saveButton"))
        compare(SettingsCpp.callForwardToAddress, "voicemail")
        settle()
        compare(SettingsTest.storedValue("ui", "call_forward_to_address"), "voicemail")

        // An address of blanks is refused with a notice; nothing is stored.
        choice.currentIndex = 1
        choice.activated(1)
        verify(shown(layout, "zarnithCallForwardAddressBlock"))
        const field = findChild(layout, "zarnithCallForwardAddress")
        field.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        compare(layout.draft.address, "  ")
        mouseClick(findChild(layout, "saveButton"))
        compare(noticeSpy.count, 1)
        compare(noticeSpy.signalArguments[0][2], "A number or SIP address is mandatory")
        compare(noticeSpy.signalArguments[0][3], false)
        compare(SettingsCpp.callForwardToAddress, "voicemail")

        // Spaces around an address are dropped; a typed "voicemail" is the voicemail choice again.
        field.forceActiveFocus()
        field.selectAll()
        for (const key of " 123 ")
            keyClick(key)
        mouseClick(findChild(layout, "saveButton"))
        compare(SettingsCpp.callForwardToAddress, "123")
        compare(field.text, "123")
        field.forceActiveFocus()
        field.selectAll()
        for (const key of "voicemail")
            keyClick(key)
        mouseClick(findChild(layout, "saveButton"))
        compare(SettingsCpp.callForwardToAddress, "voicemail")
        compare(choice.currentIndex, 0)
        verify(!shown(layout, "zarnithCallForwardAddressBlock"))

        // An unsaved draft goes with its layout.
        mouseClick(enabled.switchButton)
        verify(layout.draft.dirty)
        layout = openFamily(1)
        verify(findChild(layout, "zarnithCallForwardEnabled").checked)
        compare(layout.draft.destination, "voicemail")
        SettingsCpp.callForwardToAddress = ""
        saved()
    }

    // The folder field shows the "files" folder by default, a chosen folder as a local path with a separator.
    function test_conversations() {
        const layout = openFamily(2)
        compare(layout.titleText, "Conversations")
        const field = findChild(findChild(layout, "downloadFolderField"), "textField")
        verify(field.text.endsWith("/files/"), field.text)
        verify(findChild(layout, "notificationContentSwitch").checked)

        saved()
        layout.chooseFolder("file:///tmp/tolvar-downloads")
        tryCompare(field, "text", "/tmp/tolvar-downloads/", 5000)
        verify(!SettingsCpp.isSaved)

        field.forceActiveFocus()
        field.selectAll()
        for (const key of "/tmp/typed")
            keyClick(key)
        tryCompare(SettingsCpp, "downloadFolder", "/tmp/typed/", 5000)
        tryCompare(field, "text", "/tmp/typed/", 5000)
        SettingsCpp.undo()
        settle()
    }

    // Choosing "Active speaker" and saving sets the core's default layout, which a restart keeps.
    function test_meetings() {
        const layout = openFamily(4)
        compare(layout.titleText, "Meetings")
        const combo = findChild(layout, "conferenceLayoutCombo")
        compare(combo.count, 2)
        const speaker = Utils.findIndex(SettingsCpp.conferenceLayouts, entry => entry.id === 1)
        combo.currentIndex = speaker
        combo.activated(speaker)
        compare(combo.currentValue, SettingsCpp.conferenceLayouts[speaker])
        verify(Utils.equalObject(SettingsCpp.conferenceLayout, SettingsCpp.conferenceLayouts[speaker]))
        compare(combo.displayText, "Active speaker")
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        settle()
        compare(SettingsTest.coreConferenceLayout(), 1)
        SettingsTest.restartCore()
        compare(SettingsTest.coreConferenceLayout(), 1)
        verify(!findChild(layout, "showPastMeetingsSwitch").checked)

        // Without meetings the family is not listed.
        SettingsCpp.disableMeetingsFeature = true
        const page = createTemporaryObject(pageComponent, testCase)
        tryVerify(() => findChild(page, "settingsFamily4") !== null && !findChild(page, "settingsFamily4").visible, 5000)
    }

    // The IPv6 switch shows the core's state; a saved toggle changes it there.
    function test_network() {
        const layout = openFamily(5)
        const ipv6 = findChild(layout, "ipv6Switch")
        compare(ipv6.checked, SettingsTest.coreIpv6Enabled())
        const before = ipv6.checked
        mouseClick(ipv6.switchButton)
        verify(!SettingsCpp.isSaved)
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        settle()
        compare(SettingsTest.coreIpv6Enabled(), !before)
        mouseClick(ipv6.switchButton)
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        settle()
        compare(SettingsTest.coreIpv6Enabled(), before)
    }

    // The file-encryption switch starts off and writes "vfs_enabled" on save; no family opens it.
    function test_security() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(securityComponent, { container: stack })
        const vfs = findChild(layout, "vfsSwitch")
        verify(!vfs.checked)
        compare(vfs.titleText, "Encrypt all files")
        mouseClick(vfs.switchButton)
        verify(SettingsCpp.vfsEnabled)
        SettingsCpp.vfsEnabled = false
        saved()
    }
}
