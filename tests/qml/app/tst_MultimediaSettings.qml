import QtQuick
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

// The device and gain panel over the application's settings: pending choices on the settings page, choices applied
// at once in a call or the waiting room, the microphone meter and the capture test it holds.
PromptTestCase {
    id: testCase
    name: "MultimediaSettings"
    width: 600
    height: 900
    visible: true
    when: windowShown

    readonly property int streamsRunning: 8
    readonly property string speakerA: "panel-speaker-a"
    readonly property string speakerB: "panel-speaker-b"

    Component {
        id: panelComponent
        MultimediaSettings {
            width: 500
        }
    }
    SignalSpy {
        id: movedSpy
        signalName: "moved"
    }

    function settle() {
        verify(MediaTest.settleWithin(30000), "settled")
    }

    function listed(list, id) {
        return (list || []).some(device => device.id === id)
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    // The pending values again equal to the running core's, saved.
    // Destroys the panel and waits until its release has reached the library thread.
    function close(panel) {
        panel.destroy()
        wait(0)
        settle()
    }

    function resetPending() {
        settle()
        SettingsCpp.undo()
        settle()
        SettingsCpp.isSaved = true
    }

    // A call from alice, answered: the current call's handle.
    function answeredCall() {
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 30000)
        const call = AppCpp.calls.currentCall
        call.core.lAccept(false)
        tryCompare(call.core, "state", streamsRunning, 30000)
        return call
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        tryVerify(() => AppCpp.calls !== null, 30000)
        verify(CallTest.signIn())
        MediaTest.addPlaybackCard(speakerA)
        MediaTest.addPlaybackCard(speakerB)
        tryVerify(() => listed(SettingsCpp.playbackDevices, speakerA) && listed(SettingsCpp.playbackDevices, speakerB),
                  30000)
        // The model keeps gains only once a microphone test has measured them: a first one runs here.
        MediaTest.addCaptureCard("panel-mic", 0.2)
        tryVerify(() => listed(SettingsCpp.captureDevices, "panel-mic"), 30000)
        MediaTest.applyCaptureDevice("panel-mic")
        const panel = panelComponent.createObject(testCase)
        settle()
        SettingsCpp.lSetPlaybackGain(0.5)
        SettingsCpp.lSetCaptureGain(1.0)
        settle()
        close(panel)
    }

    function cleanup() {
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 30000)
        resetPending()
    }

    function test_choicesPendingOrLive_data() {
        return [
            { tag: "settings page", withCall: false, callGiven: false, force: false, live: false },
            { tag: "settings page during a call", withCall: true, callGiven: false, force: false, live: false },
            { tag: "call window", withCall: true, callGiven: true, force: false, live: true },
            { tag: "waiting room", withCall: false, callGiven: false, force: true, live: true }
        ]
    }

    function test_choicesPendingOrLive(data) {
        MediaTest.applyPlaybackDevice(speakerA)
        resetPending()
        const call = data.withCall ? answeredCall() : null
        const panel = createTemporaryObject(panelComponent, testCase, {
            call: data.callGiven ? call : null,
            forceUpdatingDeviceWithoutSaving: data.force,
            ringerDevicesVisible: !data.live
        })
        compare(child(panel, "ringerSection").visible, !data.live)
        // The devices and gains the panel asked for on opening have arrived.
        settle()
        compare(SettingsCpp.isSaved, true)

        // A speaker chosen from the list.
        const speakers = child(panel, "outputAudioDeviceCBox")
        tryVerify(() => listed(speakers.model, speakerB), 30000)
        speakers.chooseRow(speakers.model.findIndex(device => device.id === speakerB))
        compare(SettingsCpp.playbackDevice.id, speakerB)
        compare(panel.speakerDevice, speakerB)
        if (data.live)
            tryVerify(() => MediaTest.appliedPlaybackDevice() === speakerB, 30000)
        settle()
        compare(MediaTest.appliedPlaybackDevice(), data.live ? speakerB : speakerA)
        compare(SettingsCpp.isSaved, data.live)

        // The speakers' gain moved by the pointer.
        const gainBefore = MediaTest.appliedPlaybackGain()
        const slider = child(panel, "speakerVolume")
        movedSpy.target = slider
        movedSpy.clear()
        mouseClick(slider, slider.width * (gainBefore < 0.5 ? 0.85 : 0.15), slider.height / 2)
        verify(movedSpy.count > 0)
        const moved = slider.value
        verify(Math.abs(moved - gainBefore) > 0.2, "moved from " + gainBefore + " to " + moved)
        if (data.live)
            tryVerify(() => Math.abs(MediaTest.appliedPlaybackGain() - moved) < 0.01, 30000)
        settle()
        fuzzyCompare(SettingsCpp.playbackGain, moved, 0.01)
        fuzzyCompare(MediaTest.appliedPlaybackGain(), data.live ? moved : gainBefore, 0.01)
        compare(SettingsCpp.isSaved, data.live)
        compare(panel.speakerVolume, slider.value)

        if (data.live) {
            // The absorbed choice leaves nothing behind: a later edit of the page still counts as unsaved.
            SettingsCpp.captureGain = SettingsCpp.captureGain > 0.5 ? 0.2 : 0.8
            compare(SettingsCpp.isSaved, false)
            return
        }
        SettingsCpp.save()
        tryVerify(() => MediaTest.appliedPlaybackDevice() === speakerB, 30000)
        tryVerify(() => Math.abs(MediaTest.appliedPlaybackGain() - moved) < 0.01, 30000)
        tryCompare(SettingsCpp, "isSaved", true, 30000)
    }

    function test_ringerChoiceStaysPending() {
        MediaTest.applyPlaybackDevice(speakerA)
        resetPending()
        answeredCall()
        const panel = createTemporaryObject(panelComponent, testCase, { ringerDevicesVisible: true })
        settle()
        SettingsCpp.isSaved = true
        const ringers = child(panel, "ringerDeviceCBox")
        tryVerify(() => listed(ringers.model, speakerA) && listed(ringers.model, speakerB), 30000)
        const before = SettingsCpp.ringerDevice.id
        const other = before === speakerA ? speakerB : speakerA
        ringers.chooseRow(ringers.model.findIndex(device => device.id === other))
        compare(SettingsCpp.ringerDevice.id, other)
        compare(SettingsCpp.isSaved, false)
        settle()
        SettingsCpp.undo()
        tryVerify(() => SettingsCpp.ringerDevice.id === before, 30000)
    }

    // The level of each microphone, read by the open panel's meter.
    function test_meterFollowsTheMicrophone() {
        const levels = {}
        const cases = [
            { name: "loud", card: "meter-loud", amplitude: 0.8 },
            { name: "quiet", card: "meter-quiet", amplitude: 0.25 },
            { name: "silent", card: "meter-silent", amplitude: 0 },
            { name: "unplugged", card: "meter-unplugged", amplitude: 0.5, unplug: true }
        ]
        for (const entry of cases) {
            MediaTest.addCaptureCard(entry.card, entry.amplitude)
            tryVerify(() => listed(SettingsCpp.captureDevices, entry.card), 30000)
            MediaTest.applyCaptureDevice(entry.card)
            compare(MediaTest.appliedCaptureDevice(), entry.card)
            if (entry.unplug)
                MediaTest.unplugCaptureCard(entry.card)
            const panel = createTemporaryObject(panelComponent, testCase)
            const meter = child(panel, "audioTestSlider")
            verify(child(panel, "audioTestSliderTimer").running)
            // The meter reads the level of the last tick: a sounding card's shows with its first full ticks, four
            // polls after the first that rose; a silent one's stays at 0, read after twenty polls.
            let answers = 0
            const counter = function () { ++answers }
            SettingsCpp.micVolumeChanged.connect(counter)
            if (entry.amplitude > 0 && !entry.unplug) {
                tryVerify(() => meter.value > 0, 30000)
                const risen = answers
                tryVerify(() => answers >= risen + 4, 30000)
            } else {
                tryVerify(() => answers >= 20, 30000)
            }
            SettingsCpp.micVolumeChanged.disconnect(counter)
            levels[entry.name] = meter.value
            compare(MediaTest.captureTestRunning(), !entry.unplug, entry.name)
            close(panel)
        }
        verify(levels.loud > levels.quiet + 0.2, JSON.stringify(levels))
        verify(levels.quiet > 0, JSON.stringify(levels))
        compare(levels.silent, 0)
        compare(levels.unplugged, 0)
        // The fill covers the level's share of the track.
        const panel = createTemporaryObject(panelComponent, testCase)
        const meter = child(panel, "audioTestSlider")
        child(panel, "audioTestSliderTimer").running = false
        settle()
        SettingsCpp.micVolumeChanged(0.25)
        const fill = child(meter, "levelFill")
        fuzzyCompare(fill.width, fill.parent.width * 0.25, 1)
    }

    function test_meterDuringACall() {
        MediaTest.addCaptureCard("meter-call", 0)
        tryVerify(() => listed(SettingsCpp.captureDevices, "meter-call"), 30000)
        MediaTest.applyCaptureDevice("meter-call")
        const call = answeredCall()
        const panel = createTemporaryObject(panelComponent, testCase, { call: call })
        // The call's microphone speaks though the test's card is silent: no capture test runs in a call.
        tryVerify(() => child(panel, "audioTestSlider").value > 0.2, 30000)
        compare(MediaTest.captureTestRunning(), false)
    }

    function test_openingAndClosingReleasesTheCaptureTest() {
        MediaTest.addCaptureCard("release-mic", 0.3)
        tryVerify(() => listed(SettingsCpp.captureDevices, "release-mic"), 30000)
        MediaTest.applyCaptureDevice("release-mic")
        for (let i = 0; i < 5; ++i) {
            const panel = panelComponent.createObject(testCase)
            settle()
            verify(MediaTest.captureTestRunning(), "opening " + i)
            close(panel)
            verify(!MediaTest.captureTestRunning(), "closing " + i)
        }
        tryCompare(SettingsCpp, "captureGraphRunning", false, 30000)

        // Two panels at once share the test: it runs until both are gone.
        const first = panelComponent.createObject(testCase)
        const second = panelComponent.createObject(testCase)
        settle()
        close(first)
        verify(MediaTest.captureTestRunning())
        close(second)
        verify(!MediaTest.captureTestRunning())

        // Sections kept behind another page hold no microphone: hiding releases the test, showing takes it again.
        const shown = panelComponent.createObject(testCase)
        settle()
        verify(MediaTest.captureTestRunning())
        for (let i = 0; i < 2; ++i) {
            shown.visible = false
            settle()
            verify(!MediaTest.captureTestRunning(), "hidden " + i)
            verify(!child(shown, "audioTestSliderTimer").running)
            shown.visible = true
            settle()
            verify(MediaTest.captureTestRunning(), "shown again " + i)
            verify(child(shown, "audioTestSliderTimer").running)
        }
        shown.visible = false
        close(shown)
        verify(!MediaTest.captureTestRunning())
    }

    function test_cameraSection() {
        SettingsCpp.videoEnabled = false
        const panel = createTemporaryObject(panelComponent, testCase)
        const section = child(panel, "cameraSection")
        compare(section.visible, false)
        SettingsCpp.videoEnabled = true
        compare(child(panel, "cameraSection"), section)
        compare(section.visible, true)

        const cameras = child(panel, "videoDevicesCbox")
        tryVerify(() => (cameras.model || []).indexOf("Synthetic: Test pattern") >= 0, 30000)
        cameras.chooseRow(cameras.model.indexOf("Synthetic: Test pattern"))
        compare(SettingsCpp.videoDevice, "Synthetic: Test pattern")
        compare(child(cameras, "selectedItemText").text, "Test pattern")
        compare(SettingsCpp.isSaved, false)
    }

    function test_backgroundAndPaddings_data() {
        return [
            { tag: "with background", backgroundVisible: true, padding: 25 },
            { tag: "without background", backgroundVisible: false, padding: 0 }
        ]
    }

    function test_backgroundAndPaddings(data) {
        const panel = createTemporaryObject(panelComponent, testCase, { backgroundVisible: data.backgroundVisible })
        const pane = child(panel, "multimediaPane")
        compare(pane.background.visible, data.backgroundVisible)
        for (const side of ["topPadding", "bottomPadding", "leftPadding", "rightPadding"])
            compare(pane[side], Utils.getSizeWithScreenRatio(data.padding))
        fuzzyCompare(pane.height, pane.contentItem.implicitHeight + 2 * Utils.getSizeWithScreenRatio(data.padding), 0.01)
        compare(panel.spacing, Utils.getSizeWithScreenRatio(40))
    }
}
