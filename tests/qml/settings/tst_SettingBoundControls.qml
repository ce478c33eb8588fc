import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0

// Combo boxes and switches bound to an owner's property by name: the settings object, an owner that applies a
// value later, one that refuses it, and none.
TestCase {
    id: testCase
    name: "SettingBoundControls"
    width: 600
    height: 500
    visible: true
    when: windowShown

    // Read as a JS value: Qt 6.4's qmllint takes map keys for members of QVariantMap.
    readonly property var storedDevice: SettingsCpp.playbackDevice
    readonly property var layouts: [{ id: 0, text: "Grid" }, { id: 1, text: "Active speaker" },
        { id: 2, text: "Audio only" }]

    // Takes every write at once.
    Component {
        id: plainComponent
        QtObject {
            property var value
            property int writes: 0
            onValueChanged: ++writes
        }
    }
    // Takes a write as a request: the property keeps its value until apply() carries the request out.
    Component {
        id: deferredComponent
        QtObject {
            property var value
            property var shown
            property var requested
            property int writes: 0
            property bool ready: false
            // Carries the last request out.
            function apply() {
                shown = requested
                value = requested
            }
            Component.onCompleted: {
                shown = value
                ready = true
            }
            onValueChanged: {
                if (!ready || value === shown)
                    return
                ++writes
                requested = value
                value = shown
            }
        }
    }
    // Takes no write: each one is put back.
    Component {
        id: refusingComponent
        QtObject {
            property var value
            property var kept
            property int writes: 0
            property bool ready: false
            Component.onCompleted: {
                kept = value
                ready = true
            }
            onValueChanged: {
                if (!ready || value === kept)
                    return
                ++writes
                value = kept
            }
        }
    }
    Component {
        id: comboComponent
        ComboSetting {
            x: 20
            y: 20
            width: 320
            height: 49
            textRole: "text"
        }
    }
    Component {
        id: switchComponent
        SwitchSetting {
            x: 20
            y: 20
            width: 400
            titleText: "Start with the session"
        }
    }
    SignalSpy {
        id: settledSpy
        target: SettingsTest
        signalName: "settled"
    }

    function settle() {
        settledSpy.clear()
        SettingsTest.settle()
        settledSpy.wait(30000)
    }

    function initTestCase() {
        SettingsTest.addPlaybackCard("bound-speaker-a")
        SettingsTest.addPlaybackCard("bound-speaker-b")
        tryVerify(() => hasDevice("bound-speaker-a") && hasDevice("bound-speaker-b"), 30000)
    }

    function init() {
        settle()
        SettingsCpp.isSaved = true
    }

    function cleanup() {
        SettingsCpp.undo()
        settle()
        SettingsCpp.isSaved = true
    }

    function hasDevice(id) {
        const devices = SettingsCpp.playbackDevices
        for (let i = 0; i < devices.length; ++i) {
            if (devices[i].id === id)
                return true
        }
        return false
    }

    function deviceIndex(id) {
        const devices = SettingsCpp.playbackDevices
        for (let i = 0; i < devices.length; ++i) {
            if (devices[i].id === id)
                return i
        }
        return -1
    }

    function rows(combo) {
        const list = combo.listView
        const found = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const child = list.contentItem.children[i]
            if (child.displayValueText !== undefined)
                found.push(child)
        }
        return found.sort((a, b) => a.index - b.index)
    }

    // Picks a row of the open list with the mouse, as a user does.
    function choose(combo, index) {
        combo.forceActiveFocus()
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        tryVerify(() => rows(combo).length > index)
        mouseClick(rows(combo)[index])
        tryCompare(combo.popup, "visible", false)
    }

    // An owner of the kind, holding `value` under the property name "value"; the settings object holds the playback
    // device already.
    function makeOwner(kind, value) {
        if (kind === "deferred")
            return createTemporaryObject(deferredComponent, testCase, { value: value })
        if (kind === "refusing")
            return createTemporaryObject(refusingComponent, testCase, { value: value })
        return null
    }

    function test_comboOwners_data() {
        return [
            { tag: "settings object", kind: "settings", shownAfterChoice: "chosen", written: true },
            { tag: "owner applying later", kind: "deferred", shownAfterChoice: "previous", written: true },
            { tag: "refusing owner", kind: "refusing", shownAfterChoice: "previous", written: false },
            { tag: "no owner", kind: "none", shownAfterChoice: "none", written: false },
        ]
    }

    function test_comboOwners(data) {
        let combo
        let owner = null
        if (data.kind === "settings") {
            combo = createTemporaryObject(comboComponent, testCase, { textRole: "display_name",
                propertyName: "playbackDevice", propertyOwner: SettingsCpp })
            combo.entries = SettingsCpp.playbackDevices
        } else {
            owner = makeOwner(data.kind, layouts[0])
            combo = createTemporaryObject(comboComponent, testCase, { propertyName: "value", propertyOwner: owner })
            combo.entries = layouts
        }
        verify(combo)
        const entries = combo.entries
        const previous = data.kind === "settings" ? deviceIndex(storedDevice.id)
                       : data.kind === "none" ? -1 : 0
        compare(combo.currentIndex, previous)
        if (previous >= 0)
            compare(combo.currentText, data.kind === "settings" ? storedDevice.display_name : "Grid")
        const chosen = previous === 1 ? 0 : 1

        choose(combo, chosen)
        const expected = data.shownAfterChoice === "chosen" ? chosen
                       : data.shownAfterChoice === "previous" ? previous : -1
        compare(combo.currentIndex, expected)

        if (data.kind === "settings") {
            compare(storedDevice.id, entries[chosen].id)
            compare(SettingsCpp.isSaved, false)
        } else if (owner) {
            compare(owner.writes, data.written || data.kind === "refusing" ? 1 : 0)
        }
        if (data.kind === "deferred") {
            compare(owner.requested.id, chosen)
            owner.apply()
            compare(combo.currentIndex, chosen)
            compare(combo.currentText, layouts[chosen].text)
        }
        if (data.kind === "refusing")
            compare(owner.value.id, 0)
    }

    function test_newDeviceListReselectsWithoutWriting() {
        const combo = createTemporaryObject(comboComponent, testCase, { textRole: "display_name",
            propertyName: "playbackDevice", propertyOwner: SettingsCpp })
        combo.entries = Qt.binding(() => SettingsCpp.playbackDevices)
        const stored = storedDevice.id
        const count = combo.count
        // A new card: another list, in which the stored device may move.
        SettingsTest.addPlaybackCard("bound-speaker-c")
        tryCompare(combo, "count", count + 1, 30000)
        settle()
        compare(combo.currentIndex, deviceIndex(stored))
        compare(combo.currentText, storedDevice.display_name)
        compare(storedDevice.id, stored)
        compare(SettingsCpp.isSaved, true)
    }

    function test_comboFollowsTheOwner() {
        const owner = createTemporaryObject(refusingComponent, testCase, { value: { id: 9, text: "Elsewhere" } })
        const combo = createTemporaryObject(comboComponent, testCase, { propertyName: "value", propertyOwner: owner })
        combo.entries = layouts
        // A value no entry equals: no selection, nothing shown.
        compare(combo.currentIndex, -1)
        compare(combo.displayText, "")
        // A change from elsewhere moves the field, without a write.
        owner.kept = layouts[2]
        owner.value = layouts[2]
        compare(combo.currentIndex, 2)
        compare(owner.writes, 0)
        // New entries: the same value is found again; without it, nothing is selected and nothing written.
        combo.entries = [layouts[2], layouts[0]]
        compare(combo.currentIndex, 0)
        combo.entries = [layouts[0], layouts[1]]
        compare(combo.currentIndex, -1)
        compare(owner.writes, 0)
        compare(owner.value.id, 2)
    }

    function test_handleWinsOverTheOwner() {
        const handleOwner = createTemporaryObject(deferredComponent, testCase, { value: layouts[1] })
        const plainOwner = createTemporaryObject(deferredComponent, testCase, { value: layouts[2] })
        const combo = createTemporaryObject(comboComponent, testCase, { propertyName: "value",
            propertyOwner: plainOwner, propertyOwnerGui: { core: handleOwner } })
        combo.entries = layouts
        compare(combo.currentIndex, 1)
        choose(combo, 0)
        compare(handleOwner.writes, 1)
        compare(plainOwner.writes, 0)
        const row = createTemporaryObject(switchComponent, testCase, { propertyName: "ready",
            propertyOwner: { ready: false }, propertyOwnerGui: { core: handleOwner } })
        compare(row.checked, true)
    }

    function test_pageDestroyedAfterAChoiceKeepsIt() {
        const owner = createTemporaryObject(plainComponent, testCase, { value: layouts[0] })
        const combo = comboComponent.createObject(testCase, { propertyName: "value", propertyOwner: owner })
        combo.entries = layouts
        owner.writes = 0
        choose(combo, 2)
        compare(owner.value.id, 2)
        combo.destroy()
        wait(0)
        compare(owner.value.id, 2)
        compare(owner.writes, 1)
    }

    function test_switchOwners_data() {
        return [
            { tag: "settings object", kind: "settings", afterToggle: true, written: true },
            { tag: "owner applying later", kind: "deferred", afterToggle: false, written: true },
            { tag: "refusing owner", kind: "refusing", afterToggle: false, written: true },
            { tag: "no owner", kind: "none", afterToggle: true, written: false },
        ]
    }

    function test_switchOwners(data) {
        let row
        let owner = null
        const before = data.kind === "settings" ? SettingsCpp.vfsEnabled : false
        if (data.kind === "settings") {
            row = createTemporaryObject(switchComponent, testCase, { propertyName: "vfsEnabled",
                propertyOwner: SettingsCpp })
        } else if (data.kind === "none") {
            row = createTemporaryObject(switchComponent, testCase, { propertyName: "value" })
        } else {
            owner = makeOwner(data.kind, false)
            row = createTemporaryObject(switchComponent, testCase, { propertyName: "value", propertyOwner: owner })
        }
        const toggledSpy = createTemporaryObject(signalSpyComponent, testCase, { target: row,
            signalName: "toggled" })
        compare(row.checked, before)
        mouseClick(row.switchButton)
        compare(toggledSpy.count, 1)
        // The owner's answer decides: taken at once, put back, or not yet carried out.
        compare(row.checked, data.afterToggle ? !before : before)
        if (data.kind === "settings") {
            compare(SettingsCpp.vfsEnabled, !before)
            compare(SettingsCpp.isSaved, false)
        } else if (owner) {
            compare(owner.writes, 1)
        }
        if (data.kind === "deferred") {
            owner.apply()
            compare(row.checked, true)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    function test_autoStartFollowsUndo() {
        const stored = SettingsCpp.autoStart
        const row = createTemporaryObject(switchComponent, testCase, { propertyName: "autoStart",
            propertyOwner: SettingsCpp })
        compare(row.checked, stored)
        mouseClick(row.switchButton)
        // The setter is silent: the switch shows the user's state.
        compare(row.checked, !stored)
        compare(SettingsCpp.autoStart, !stored)
        compare(SettingsCpp.isSaved, false)
        SettingsCpp.undo()
        tryCompare(row, "checked", stored, 30000)
    }

    function test_switchRow() {
        const row = createTemporaryObject(switchComponent, testCase, { propertyName: "value",
            propertyOwner: { value: true } })
        const subtitle = findChild(row, "subtitle")
        verify(!subtitle.visible)
        compare(row.switchButton.Accessible.name, "Start with the session ")
        row.subTitleText = "Also after an update"
        verify(subtitle.visible)
        compare(row.switchButton.Accessible.name, "Start with the session Also after an update")
        // Disabled: the switch only; the texts keep their look.
        row.enabled = false
        verify(!row.switchButton.enabled)
        verify(Qt.colorEqual(findChild(row, "title").color, DefaultStyle.main2_600))
        compare(findChild(row, "title").opacity, 1)
        // An assignment from script ends the binding to the owner.
        row.checked = false
        compare(row.checked, false)
    }
}
