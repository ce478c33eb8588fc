import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0

// The settings singleton from QML: edits, save across a restart, undo, write-through values.
TestCase {
    name: "SettingsCpp"

    SignalSpy {
        id: savedSpy
        target: SettingsCpp
        signalName: "isSavedChanged"
    }

    SignalSpy {
        id: settledSpy
        target: SettingsTest
        signalName: "settled"
    }

    function init() {
        // Answers of the model to the previous case may still be on their way: round trips to the
        // library thread come back after them.
        settledSpy.clear()
        SettingsTest.settle()
        settledSpy.wait()
        SettingsCpp.isSaved = true
        savedSpy.clear()
    }

    function test_savedEditSurvivesRestart() {
        const vfs = SettingsCpp.vfsEnabled
        SettingsCpp.vfsEnabled = !vfs
        SettingsCpp.callForwardToAddress = "sip:front@example.org"
        compare(SettingsCpp.isSaved, false)
        compare(savedSpy.count, 1)
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true)
        SettingsTest.restartCore()
        compare(SettingsTest.storedValue("ui", "vfs_enabled"), vfs ? "0" : "1")
        compare(SettingsTest.storedValue("ui", "call_forward_to_address"), "sip:front@example.org")
        compare(SettingsCpp.vfsEnabled, !vfs)
        compare(SettingsCpp.isSaved, true)
    }

    function test_undoRestoresEdits() {
        const vfs = SettingsCpp.vfsEnabled
        const forward = SettingsCpp.callForwardToAddress
        const encryption = SettingsCpp.mediaEncryption.id
        SettingsCpp.vfsEnabled = !vfs
        SettingsCpp.callForwardToAddress = "sip:someone-else@example.org"
        SettingsCpp.mediaEncryption = SettingsCpp.mediaEncryptions[encryption === 2 ? 1 : 2]
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "vfsEnabled", vfs)
        compare(SettingsCpp.callForwardToAddress, forward)
        tryVerify(() => SettingsCpp.mediaEncryption.id === encryption)
        // Undo keeps the object unsaved until the next save.
        compare(SettingsCpp.isSaved, false)
    }

    function test_writeThroughFollowsTheModel() {
        const hidden = SettingsCpp.hideAccountSettings
        SettingsCpp.hideAccountSettings = !hidden
        compare(SettingsCpp.hideAccountSettings, hidden)
        tryCompare(SettingsCpp, "hideAccountSettings", !hidden)
        compare(SettingsCpp.isSaved, true)
        compare(savedSpy.count, 0)
        SettingsCpp.hideAccountSettings = hidden
        tryCompare(SettingsCpp, "hideAccountSettings", hidden)
    }

    function test_fixedLists() {
        compare(SettingsCpp.conferenceLayouts.length, 2)
        compare(SettingsCpp.mediaEncryptions.length, 4)
        compare(SettingsCpp.videoDeviceIndex, SettingsCpp.videoDevices.indexOf(SettingsCpp.videoDevice))
    }
}
