import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsCpp
import SettingsTest 1.0

// Tiles of a call of bob (the application) with alice, under a window that draws.
TestCase {
    id: testCase
    name: "Sticker"
    visible: true
    when: windowShown
    width: 800
    height: 600

    property var call: null

    Component {
        id: stickerComponent
        Sticker {
            width: 400
            height: 300
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.setVideoRenderersAvailable(true)
        SettingsCpp.hideSipAddresses = false
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        call = null
    }

    function runningCall() {
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 15000)
        call = AppCpp.calls.currentCall
        tryCompare(call.core, "state", VorlaneEnums.CallState.IncomingReceived, 15000)
        call.core.lAccept(false)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        return call
    }

    function videoItems(item) {
        let found = 0
        for (let i = 0; i < item.children.length; ++i)
            found += (item.children[i].objectName === "camera" ? 1 : 0) + videoItems(item.children[i])
        return found
    }

    function test_videoReplacesTheCardOnceReady() {
        runningCall()
        const tile = createTemporaryObject(stickerComponent, testCase, { call: call, videoEnabled: false, qmlName: "T" })
        const card = findChild(tile, "card")
        const label = findChild(tile, "nameLabelBackground")
        compare(card.visible, true)
        compare(tile.cameraLoader.active, false)
        compare(videoItems(tile), 0)
        verify(Qt.colorEqual(findChild(tile, "background").color, DefaultStyle.grey_0))

        tile.videoEnabled = true
        tryCompare(tile, "videoShown", true, 15000)
        compare(card.visible, false)
        verify(Qt.colorEqual(findChild(tile, "background").color, "transparent"))
        compare(label.opacity, 0.94)
        compare(findChild(tile, "camera").qmlName, "T")

        // An ended call shows the card and holds no video item.
        CallTest.endAllCalls()
        tryCompare(tile, "videoShown", false, 15000)
        compare(card.visible, true)
        compare(label.opacity, 0)
        compare(videoItems(tile), 0)
    }

    // Without a renderer the card stays, and the item is rebuilt once a second, one at a time.
    function test_withoutRendererTheTileRetries() {
        runningCall()
        CallTest.setVideoRenderersAvailable(false)
        const tile = createTemporaryObject(stickerComponent, testCase, { call: call, videoEnabled: true, qmlName: "R" })
        const card = findChild(tile, "card")
        let current = tile.cameraLoader.item
        verify(current)
        // The video item asks for a new renderer a second after its empty frame; 50 ms here.
        compare(findChild(current, "camera").rendererRetryDelay, 1000)
        tile.rendererRetryDelay = 50
        for (let round = 0; round < 2; ++round) {
            const previous = current
            tryVerify(() => tile.cameraLoader.item !== null && tile.cameraLoader.item !== previous, 15000)
            current = tile.cameraLoader.item
            compare(card.visible, true)
            compare(videoItems(tile), 1)
            compare(tile.reset, false)
        }
        compare(tile.videoShown, false)
    }

    function test_pausedCall() {
        runningCall()
        const preview = createTemporaryObject(stickerComponent, testCase, { call: call, previewEnabled: true })
        const remote = createTemporaryObject(stickerComponent, testCase, { call: call })
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", VorlaneEnums.CallState.Paused, 15000)
        tryCompare(preview, "remoteIsPaused", true, 15000)
        compare(findChild(preview, "pausedView").visible, true)
        compare(findChild(preview, "pausedText").text, "Paused")
        compare(findChild(preview, "centerItem").visible, false)
        compare(remote.remoteIsPaused, false)
        compare(findChild(remote, "pausedView").visible, false)
    }

    function test_nameAndAddressOfTheRemoteParty() {
        runningCall()
        const tile = createTemporaryObject(stickerComponent, testCase, { call: call })
        compare(tile.displayAll, true)
        tryCompare(findChild(tile, "nameLine"), "text", "alice", 15000)
        verify(findChild(tile, "addressLine").text.startsWith("sip:alice@"))
        compare(findChild(tile, "nameLabel").text, "alice")
        // Tiles outside conferences size their avatar at 120.
        compare(findChild(tile, "centerItem").width, Utils.getSizeWithScreenRatio(120))
        SettingsCpp.hideSipAddresses = true
        tryCompare(findChild(tile, "addressLine"), "text", "alice", 15000)
    }

    // Right to left the name stands at the tile's right, where the own preview (bottom left then) leaves it seen.
    function test_nameAtTheLeadingEdge_data() {
        return [
            { tag: "left to right", mirrored: false, alignment: Text.AlignLeft },
            { tag: "right to left", mirrored: true, alignment: Text.AlignRight }
        ]
    }

    function test_nameAtTheLeadingEdge(data) {
        const tile = createTemporaryObject(stickerComponent, testCase, { qmlName: "N" })
        tile.LayoutMirroring.enabled = data.mirrored
        tile.LayoutMirroring.childrenInherit = true
        compare(findChild(tile, "nameLabel").effectiveHorizontalAlignment, data.alignment)
    }

    function test_emptyTile() {
        const tile = createTemporaryObject(stickerComponent, testCase)
        compare(tile.displayName, "")
        compare(tile.displayAll, false)
        compare(tile.videoEnabled, false)
        compare(tile.remoteIsPaused, false)
        compare(findChild(tile, "card").visible, true)
        compare(findChild(tile, "ringingIndicator").visible, false)
        compare(findChild(tile, "nameLabel").text, "")
        compare(findChild(tile, "border").border.width, Utils.getSizeWithScreenRatio(1))
    }

    function test_mutedMarkSize_data() {
        return [
            { tag: "96 wide", width: 96, size: Math.min(6, Utils.getSizeWithScreenRatio(20)) },
            { tag: "200 wide", width: 200, size: Math.min(13, Utils.getSizeWithScreenRatio(20)) },
            { tag: "never above 20", width: 640, size: Utils.getSizeWithScreenRatio(20) }
        ]
    }
    function test_mutedMarkSize(data) {
        const tile = createTemporaryObject(stickerComponent, testCase, { width: data.width, mutedStatus: true })
        const mark = findChild(tile, "mutedMark")
        compare(mark.visible, true)
        compare(mark.width, data.size)
    }
}
