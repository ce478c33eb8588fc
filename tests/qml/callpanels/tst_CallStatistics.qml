import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The statistics panel over real calls from the peer mira, whose reports come about once a second.
TestCase {
    id: testCase
    name: "CallStatistics"
    visible: true
    when: windowShown
    width: 420
    height: 700

    property var call: null

    Component {
        id: panelComponent
        CallStatistics {
            width: 393
            height: 680
        }
    }

    function initTestCase() {
        verify(CallPanelTest.signIn())
    }

    function cleanup() {
        CallPanelTest.setStatisticsAvailable(true)
        CallPanelTest.endAllCalls()
        call = null
    }

    function line(panel, name) {
        return findChild(panel, name).text
    }

    // The call reports its statistics once a second on its core's clock: the clock moves on by that much.
    function awaitReport(panel) {
        CallPanelTest.passTime(1000)
        tryVerify(() => line(panel, "audioBandwidth") !== "", 15000)
    }

    function answered(video) {
        call = CallPanelTest.peerCalls(video)
        verify(call)
        const panel = createTemporaryObject(panelComponent, testCase, { call: call })
        // Nothing before the first report.
        for (const name of ["audioCodec", "audioBandwidth", "audioLossRate", "audioJitterBuffer"])
            compare(line(panel, name), "")
        call.core.lAccept(video)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        return panel
    }

    function test_withoutCall() {
        const panel = createTemporaryObject(panelComponent, testCase)
        compare(panel.objectName, "statsPanel")
        verify(findChild(panel, "audioPane").visible)
        for (const name of ["audioCodec", "audioBandwidth", "audioLossRate", "audioJitterBuffer"])
            compare(line(panel, name), "")
        verify(!findChild(panel, "videoPane").visible)
    }

    function test_audioCall() {
        const panel = answered(false)
        awaitReport(panel)
        verify(/^Codec: \S+ \/ \d+ kHz$/.test(line(panel, "audioCodec")), "codec line: " + line(panel, "audioCodec"))
        compare(line(panel, "audioBandwidth"), "Bandwidth : \u2191 32 kbits/s \u2193 32 kbits/s")
        compare(line(panel, "audioLossRate"), "Loss rate: 0% 0%")
        compare(line(panel, "audioJitterBuffer"), "Jitter buffer : 60 ms")
        verify(!findChild(panel, "videoPane").visible)
        // The pane stays at the top of the panel.
        verify(findChild(panel, "audioPane").y < panel.height / 3)
    }

    function test_videoCall() {
        const panel = answered(true)
        tryCompare(findChild(panel, "videoPane"), "visible", true, 15000)
        if (line(panel, "videoBandwidth") === "")
            CallPanelTest.passTime(1000)
        tryVerify(() => line(panel, "videoBandwidth") !== "", 15000)
        verify(line(panel, "videoCodec").startsWith("Codec: "))
        verify(line(panel, "videoBandwidth").startsWith("Bandwidth : \u2191 "))
        verify(line(panel, "videoResolution").startsWith("Video resolution: \u2191 "))
        verify(line(panel, "videoFps").startsWith("FPS : \u2191 "))
        verify(line(panel, "audioBandwidth") !== "")
    }

    // Reports without statistics objects keep the codec and empty bandwidth, loss and jitter.
    function test_reportWithoutStatistics() {
        const panel = answered(false)
        awaitReport(panel)
        CallPanelTest.setStatisticsAvailable(false)
        CallPanelTest.passTime(1000)
        tryCompare(findChild(panel, "audioBandwidth"), "text", "", 15000)
        compare(line(panel, "audioLossRate"), "")
        compare(line(panel, "audioJitterBuffer"), "")
        verify(line(panel, "audioCodec").startsWith("Codec: "))
        CallPanelTest.setStatisticsAvailable(true)
        awaitReport(panel)
    }

    function test_followsTheNewCall() {
        const panel = answered(false)
        awaitReport(panel)
        panel.call = null
        compare(line(panel, "audioBandwidth"), "")
        panel.call = call
        verify(line(panel, "audioBandwidth") !== "")
    }
}
