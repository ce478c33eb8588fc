import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// A sound player made from QML, playing a WAV file on a virtual card of the library core.
TestCase {
    id: testCase
    name: "SoundPlayerGui"

    property var player: null
    property var events: []

    Component {
        id: playerComponent
        SoundPlayerGui {}
    }

    SignalSpy {
        id: rebuiltSpy
        signalName: "modelRebuilt"
    }

    SignalSpy {
        id: settledSpy
        target: SettingsTest
        signalName: "settled"
    }

    SignalSpy {
        id: eofSpy
        signalName: "eofReached"
    }

    Connections {
        target: testCase.player ? testCase.player.core : null
        function onLStop(force) { testCase.events.push("lStop:" + force) }
        function onEofReached() { testCase.events.push("eofReached") }
        function onPlaybackStateChanged(state) { testCase.events.push("state:" + state) }
    }

    function initTestCase() {
        PlayerTest.useTestCard("test:qml")
    }

    function test_playsASeekedFileToTheEnd() {
        const file = PlayerTest.writeSine("three.wav", 3000, 0.5)
        verify(file.length > 0)
        player = createTemporaryObject(playerComponent, testCase)
        rebuiltSpy.target = player.core
        eofSpy.target = player
        rebuiltSpy.wait()

        player.source = file
        compare(player.core.baseName, "three")
        player.core.lOpen()
        tryCompare(player.core, "duration", 3000, 30000)
        compare(player.core.hasVideo, false)

        // A seek while stopped opens without starting; play starts there.
        player.core.lSeek(1500)
        tryCompare(player.core, "position", 1500)
        compare(player.core.playbackState, VorlaneEnums.PlaybackState.StoppedState)
        player.core.lPlay()
        tryCompare(player.core, "playbackState", VorlaneEnums.PlaybackState.PlayingState)
        tryVerify(function () {
            player.core.lRefreshPosition()
            return player.core.position > 1600
        })
        // Answers to earlier polls come back before the position is taken.
        settledSpy.clear()
        SettingsTest.settle()
        settledSpy.wait()
        const last = player.core.position

        events = []
        eofSpy.wait(5000)
        tryCompare(player.core, "playbackState", VorlaneEnums.PlaybackState.StoppedState)
        compare(events, ["lStop:false", "eofReached", "state:" + VorlaneEnums.PlaybackState.StoppedState])
        // The end keeps the position last known.
        compare(player.core.position, last)
        // The second half of the file reached the card, at the file's level.
        fuzzyCompare(PlayerTest.playedSeconds("test:qml"), 1.5, 0.1)
        fuzzyCompare(PlayerTest.playedPeak("test:qml"), 0.5, 0.02)
    }
}
