import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

// The ringtone card over the settings object: imports of own files with their errors, the pending ringtone and
// Save, and the preview on a virtual output card.
PromptTestCase {
    id: testCase
    name: "RingtoneSetting"
    width: 800
    height: 500
    visible: true
    when: windowShown

    readonly property string outputCard: "ringtone-out"
    readonly property string hint: "Pick a ringtone or choose your own WAV / MKV file (up to 20 MB). Preview, then Save."
    readonly property string selectedNote: "Ringtone selected. Select Save to use it for incoming calls."
    readonly property string previewError:
        "Unable to preview this audio. Check your speakers or choose another WAV or MKV file."
    readonly property color errorColor: "#B42318"
    readonly property color noteColor: "#66738B"

    Component {
        id: cardComponent
        RingtoneSetting {
            width: 700
            settings: SettingsCpp
        }
    }
    // Settings without a ringtone and without a catalogue.
    Component {
        id: emptySettingsComponent
        QtObject {
            property string ringtonePath
            property string ringtoneName
            property url ringtoneFolder
            property var ringtonePresets: []
            property var playbackDevices: []
            property bool isSaved: true
            function importRingtone(url) {
                return "Choose an audio file from your computer."
            }
        }
    }

    function settle() {
        verify(MediaTest.settleWithin(30000), "settled")
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function sineUrl(name, ms) {
        return "file://" + PlayerTest.writeSine(name, ms, 0.5)
    }

    // A card whose player has been built for the current ringtone.
    function readyCard(properties) {
        const card = createTemporaryObject(cardComponent, testCase, properties || {})
        tryCompare(card, "playerReady", true, 30000)
        return card
    }

    function importReady(card, url) {
        card.importChosenFile(url)
        compare(card.errorText, "")
        tryCompare(card, "playerReady", true, 30000)
    }

    function initTestCase() {
        // Added as a plugged card: the other tests of the settings find it in the device list too.
        MediaTest.addPlaybackCard(outputCard)
        MediaTest.applyPlaybackDevice(outputCard)
    }

    function init() {
        settle()
        SettingsCpp.isSaved = true
    }

    function test_emptyList() {
        const settings = createTemporaryObject(emptySettingsComponent, testCase)
        const card = createTemporaryObject(cardComponent, testCase, { settings: settings })
        compare(card.presets.length, 0)
        compare(card.selectedPresetIndex(), -1)
        compare(child(card, "ringtoneStatus").text, "0 available ringtones")
        compare(child(child(card, "presetPicker"), "selectedItemText").text, "")
        compare(child(card, "previewButton").enabled, false)
        compare(child(card, "ringtoneNote").text, hint)
    }

    // The count reads as a number of things: one ringtone, several ringtones.
    function test_countOfRingtones_data() {
        return [
            { tag: "none", presets: [], text: "0 available ringtones" },
            { tag: "one", presets: [{ name: "Bell", path: "/bell.wav" }], text: "1 available ringtone" },
            { tag: "two", presets: [{ name: "Bell", path: "/bell.wav" }, { name: "Chime", path: "/chime.wav" }],
              text: "2 available ringtones" }
        ]
    }

    function test_countOfRingtones(data) {
        const settings = createTemporaryObject(emptySettingsComponent, testCase, { ringtonePresets: data.presets })
        const card = createTemporaryObject(cardComponent, testCase, { settings: settings })
        compare(child(card, "ringtoneStatus").text, data.text)
    }

    function test_importFailures_data() {
        const big = 21 * 1024 * 1024
        return [
            { tag: "empty file", name: "empty.wav", head: "", size: 0,
              error: "Choose a nonempty audio file smaller than 20 MB." },
            { tag: "text renamed .wav", name: "notes.wav", head: "just some notes\n", size: 0,
              error: "This is not a valid WAV or MKV file. Choose another audio file." },
            { tag: "21 MB", name: "long.wav", head: "RIFF\0\0\0\0WAVE", size: big,
              error: "Choose a nonempty audio file smaller than 20 MB." },
            { tag: "other format", name: "tune.mp3", head: "ID3", size: 0,
              error: "Choose a WAV or MKV audio file." },
            { tag: "not a local file", url: "https://example.com/tone.wav",
              error: "Choose an audio file from your computer." }
        ]
    }

    function test_importFailures(data) {
        const card = createTemporaryObject(cardComponent, testCase)
        const before = SettingsCpp.ringtonePath
        const url = data.url ? data.url : MediaTest.writeFile(data.name, data.head, data.size)
        card.importChosenFile(url)
        const note = child(card, "ringtoneNote")
        compare(note.text, data.error)
        verify(Qt.colorEqual(note.color, errorColor))
        compare(card.fileAdded, false)
        compare(SettingsCpp.ringtonePath, before)
        compare(SettingsCpp.isSaved, true)
    }

    function test_importThenSave() {
        const card = createTemporaryObject(cardComponent, testCase)
        const note = child(card, "ringtoneNote")
        card.importChosenFile(MediaTest.writeFile("broken.wav", "RIFF", 0))
        verify(Qt.colorEqual(note.color, errorColor))

        // A valid file replaces the error and becomes the pending ringtone, listed as custom.
        importReady(card, sineUrl("bell.wav", 800))
        compare(card.fileAdded, true)
        compare(note.text, selectedNote)
        verify(Qt.colorEqual(note.color, noteColor))
        compare(SettingsCpp.isSaved, false)
        compare(card.filename, "bell.wav")
        verify(SettingsCpp.ringtonePath.endsWith("/bell.wav"))
        const index = card.selectedPresetIndex()
        verify(index >= 0)
        compare(card.presets[index].name, "bell.wav (custom)")
        compare(child(child(card, "presetPicker"), "selectedItemText").text, "bell.wav (custom)")
        compare(child(card, "ringtoneStatus").text,
                card.presets.length === 1 ? "1 available ringtone" : card.presets.length + " available ringtones")
        verify(child(card, "previewButton").enabled)

        // Choosing the listed ringtone imports it again, unchanged.
        const picker = child(card, "presetPicker")
        picker.chooseRow(index)
        compare(card.errorText, "")
        compare(card.fileAdded, true)
        compare(picker.currentIndex, card.selectedPresetIndex())

        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true, 30000)
        compare(card.fileAdded, false)
        compare(note.text, hint)
    }

    function test_previewPlaysToTheEnd() {
        const card = readyCard()
        importReady(card, sineUrl("preview.wav", 1200))
        const button = child(card, "previewButton")
        const status = child(card, "ringtoneStatus")
        compare(button.text, "Preview")
        compare(button.Accessible.name, "Play ringtone preview")
        const played = PlayerTest.playedSeconds(outputCard)

        mouseClick(button)
        compare(button.text, "Stop")
        compare(card.previewPending, true)
        tryCompare(card, "playing", true, 30000)
        compare(card.previewPending, false)
        compare(status.text, "Playing preview…")
        verify(Qt.colorEqual(status.color, "#3446B5"))
        compare(button.Accessible.name, "Stop ringtone preview")
        tryVerify(() => PlayerTest.playedSeconds(outputCard) > played + 0.3, 30000)

        tryCompare(card, "playing", false, 30000)
        compare(button.text, "Preview")
        verify(/ available ringtones?$/.test(status.text), status.text)
        verify(PlayerTest.playedSeconds(outputCard) >= played + 1.0)
    }

    function test_stops_data() {
        return [
            { tag: "second quick click", action: "doubleClick" },
            { tag: "stop while playing", action: "stop" },
            { tag: "card hidden", action: "hide" },
            { tag: "chosen from the list", action: "list" }
        ]
    }

    function test_stops(data) {
        const card = readyCard()
        importReady(card, sineUrl("long.wav", 20000))
        const button = child(card, "previewButton")
        let core = null
        for (let i = 0; i < card.data.length; ++i)
            if (card.data[i].objectName === "ringtonePlayer")
                core = card.data[i].core
        verify(core !== null)
        mouseClick(button)
        if (data.action === "doubleClick") {
            // The second click comes before the player has answered the first.
            compare(card.previewPending, true)
            mouseClick(button)
        } else {
            tryCompare(card, "playing", true, 30000)
            if (data.action === "stop")
                mouseClick(button)
            else if (data.action === "hide")
                card.visible = false
            else
                child(card, "presetPicker").chooseRow(card.selectedPresetIndex())
        }
        settle()
        settle()
        compare(core.playbackState, VorlaneEnums.PlaybackState.StoppedState)
        compare(card.playing, false)
        compare(card.previewPending, false)
        compare(button.text, "Preview")
    }

    function test_previewError() {
        // Valid for the import (its first bytes), but no player can open it.
        const card = readyCard()
        importReady(card, MediaTest.writeFile("clip.mkv", "\u001a\u0045\u00df\u00a3", 4096))
        mouseClick(child(card, "previewButton"))
        tryCompare(card, "errorText", previewError, 30000)
        const note = child(card, "ringtoneNote")
        compare(note.text, previewError)
        verify(Qt.colorEqual(note.color, errorColor))
        compare(card.previewPending, false)
        compare(child(card, "previewButton").text, "Preview")
    }

    // A player that cannot be built reports an error at once. With an output device that is a fault the note
    // shows; on a machine without any sound output it is not, until the user asks for a preview.
    function test_playerErrorWithoutOutput_data() {
        return [
            { tag: "an output device", devices: [{ id: "out", display_name: "Out" }], asked: false, shown: true },
            { tag: "no output device", devices: [], asked: false, shown: false },
            { tag: "no output device, preview asked", devices: [], asked: true, shown: true }
        ]
    }

    function test_playerErrorWithoutOutput(data) {
        const settings = createTemporaryObject(emptySettingsComponent, testCase,
                                               { playbackDevices: data.devices })
        const card = createTemporaryObject(cardComponent, testCase, { settings: settings })
        card.previewAsked = data.asked
        child(card, "ringtonePlayer").errorChanged("no sound card")
        compare(card.errorText, data.shown ? previewError : "")
        const note = child(card, "ringtoneNote")
        compare(note.text, data.shown ? previewError : hint)
        verify(Qt.colorEqual(note.color, data.shown ? errorColor : noteColor))
        compare(child(card, "previewButton").enabled, false)
    }

    function test_columns_data() {
        return [
            { tag: "narrow", width: 580, columns: 1, buttonsRight: false },
            { tag: "wide", width: 700, columns: 2, buttonsRight: true }
        ]
    }

    function test_columns(data) {
        // Resized from the other layout, as a window is.
        const card = createTemporaryObject(cardComponent, testCase,
                                           { width: Utils.getSizeWithScreenRatio(data.width === 700 ? 580 : 700) })
        rendered(card)
        card.width = Utils.getSizeWithScreenRatio(data.width)
        rendered(card)
        const content = child(card, "ringtoneContent")
        tryCompare(content, "columns", data.columns)
        const choose = child(card, "chooseButton")
        const right = choose.mapToItem(content, choose.width, 0).x
        if (data.buttonsRight)
            fuzzyCompare(right, content.width, 1)
        else
            verify(right < content.width - 100, "right edge " + right)
        // The card ends 16 below its lowest cell.
        const frame = child(card, "ringtoneCard")
        const margin = () => {
            let bottom = 0
            for (let i = 0; i < content.children.length; ++i)
                bottom = Math.max(bottom, content.children[i].y + content.children[i].height)
            return frame.height - content.y - bottom
        }
        tryVerify(() => Math.abs(margin() - Utils.getSizeWithScreenRatio(16)) <= 1, 5000, "margin " + margin())
    }
}
