import QtQuick
import QtQuick.Controls
import QtTest
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0
import VorlaneScripts

// The recordings page under the application object, over a recordings folder of real files: the list by month with
// its search and keys, the play marks, seeking, the end of a file, export, deletion and the stage.
PromptTestCase {
    id: testCase
    name: "RecordPage"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    // The page is used in June 2027 (initTestCase sets the clock).
    readonly property int thisYear: 2027
    property string folder
    property var files: ({})

    SignalSpy { id: mainNoticeSpy; signalName: "informationShown" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: eofSpy; signalName: "eofReached" }

    // qmllint disable unqualified
    Component {
        id: pageComponent
        RecordPage {
            width: 1280
            height: 880
        }
    }
    // qmllint enable unqualified

    function initTestCase() {
        ClockTest.setLocal(2027, 6, 16, 10, 0, 0, true)
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 15000)
        mainNoticeSpy.target = UtilsCpp.getMainWindow()
        // The card is chosen before any player is made, so that none is rebuilt for it later.
        MediaTest.addPlaybackCard("test:records")
        MediaTest.applyPlaybackDevice("test:records")
        compare(MediaTest.appliedPlaybackDevice(), "test:records")
    }

    function init() {
        folder = RecordTest.useNewFolder()
        verify(folder.length > 0)
        questionSpy.clear()
        mainNoticeSpy.clear()
    }

    // Newest first: a 60 s call with Carol, a video call with Alice, a voice message, and last year's call with Dave.
    function fillFolder() {
        const y = thisYear
        files = {
            "carol": RecordTest.writeWav(folder, y + "-01-04_08-00-00_carol_me.wav", 60000),
            "alice": RecordTest.writeRecording(folder, y + "-01-03_09-30-00_alice_bob.mkv", 3000, true),
            "voice": RecordTest.writeRecording(folder, "vocal_" + y + "-01-02_10-00-00-123.mka", 700, false),
            "dave": RecordTest.writeWav(folder, (y - 1) + "-11-20_12-00-00_dave_me.wav", 600)
        }
        for (const key in files)
            verify(files[key].length > 0, key)
    }

    function openPage() {
        const page = createTemporaryObject(pageComponent, testCase)
        // The playing file's position is read every 20 ms instead of every 200: the checks see it move sooner.
        page.positionRefreshInterval = 20
        tryVerify(() => !page.recordList.loading, 15000)
        rendered(page)
        return page
    }

    // Types into the search bar as the user would; searched at once, the delay is the search bar's own test's.
    function search(page, text) {
        page.searchBar.searchDelay = 0
        const field = findChild(page.searchBar, "searchTextField")
        field.text = text
        tryCompare(page.searchBar, "text", text, 5000)
    }

    function rowOf(page, index) {
        return findChild(page.recordList, "recordItem" + index)
    }

    function names(page) {
        const list = page.recordList
        const shown = []
        for (let i = 0; i < list.count; ++i)
            shown.push(list.model.getAt(i).core.displayName)
        return shown
    }

    function headers(page) {
        const list = page.recordList
        const texts = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const child = list.contentItem.children[i]
            if (child.objectName === "recordSectionHeader" && child.visible)
                texts.push({ "y": child.y, "text": child.text })
        }
        texts.sort((a, b) => a.y - b.y)
        return texts.map(entry => entry.text)
    }

    function playerItem(page, name) {
        return findChild(page.rightPanelStackView.currentItem, name)
    }

    function test_emptyFolder() {
        const page = openPage()
        const emptyText = findChild(page, "recordEmptyText")
        verify(emptyText.visible)
        compare(emptyText.text, "No record")
        verify(!page.searchBar.visible)
        verify(!page.recordList.visible)
        compare(page.rightPanelStackView.depth, 0)

        RecordTest.writeWav(folder, thisYear + "-02-01_10-00-00_erin_me.wav", 500)
        page.recordList.reload()
        tryCompare(page.recordList, "count", 1, 15000)
        verify(page.searchBar.visible)
        verify(!emptyText.parent.visible)
        search(page, "zzz")
        tryCompare(page.recordList, "count", 0, 5000)
        verify(page.searchBar.visible)
        // The folder's watch may still rescan after the new file: the empty state follows once it is in.
        tryVerify(() => emptyText.visible, 5000)
        compare(emptyText.text, "No result…")
    }

    // Months of this year by name, last year's with its year; the newest is selected, its player open, still.
    function test_listByMonth() {
        fillFolder()
        const page = openPage()
        compare(names(page), ["carol", "alice", "vocal_" + thisYear + "-01-02_10-00-00-123", "dave"])
        compare(headers(page), ["January", "November " + (thisYear - 1)])
        compare(page.recordList.currentIndex, 0)
        compare(page.selectedCore.filePath, files.carol)
        compare(page.rightPanelStackView.depth, 1)
        compare(playerItem(page, "recordPlayerName").text, "carol")
        compare(playerItem(page, "recordPlayerDate").text, "4 January · 08:00")
        verify(!page.isPlaying)
        tryCompare(playerItem(page, "recordPlayerTime"), "text", "01:00", 10000)
        compare(findChild(rowOf(page, 0), "recordLength").text, "01:00")
        compare(findChild(rowOf(page, 0), "recordKindIcon").imageSource, AppIcons.phone)
        compare(findChild(rowOf(page, 1), "recordKindIcon").imageSource, AppIcons.videoCamera)

        // Name or file name, without regard to case.
        search(page, "ALI")
        tryCompare(page.recordList, "count", 1, 5000)
        compare(names(page), ["alice"])
        search(page, "dave_me")
        tryVerify(() => names(page).join() === "dave", 5000)
    }

    // Up and Down wrap; Escape goes to the search bar and Down comes back.
    function test_keyboard() {
        fillFolder()
        const page = openPage()
        const list = page.recordList
        list.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 3)
        compare(page.selectedCore.filePath, files.dave)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 1)
        keyClick(Qt.Key_Escape)
        verify(page.searchBar.hasActiveFocus)
        keyClick(Qt.Key_Down)
        tryVerify(() => list.activeFocus || (list.currentItem && list.currentItem.activeFocus))
        compare(list.currentIndex, 1)
    }

    function test_playButtons_data() {
        return [
            { "tag": "play on the selected row", "first": -1, "row": 0, "playing": 0 },
            { "tag": "play on another row, nothing playing", "first": -1, "row": 1, "playing": 1 },
            { "tag": "play on another row while one plays", "first": 0, "row": 1, "playing": 1 },
            { "tag": "pause on the playing row", "first": 0, "row": 0, "playing": -1 }
        ]
    }

    function test_playButtons(data) {
        fillFolder()
        const page = openPage()
        const press = row => mouseClick(findChild(rowOf(page, row), "recordPlayButton"))
        if (data.first >= 0) {
            press(data.first)
            tryVerify(() => page.isPlaying, 10000)
        }
        press(data.row)
        compare(page.recordList.currentIndex, data.row)
        const rowFile = page.recordList.model.getAt(data.row).core.filePath
        if (data.playing < 0) {
            tryVerify(() => !page.isPlaying && page.soundPlayer.core.playbackState
                      === VorlaneEnums.PlaybackState.PausedState, 10000)
        } else {
            tryVerify(() => page.isPlaying && page.soundPlayer.source === rowFile, 10000)
        }
        for (let i = 0; i < page.recordList.count; ++i) {
            const icon = findChild(rowOf(page, i), "recordPlayButton").imageSource
            compare(icon, i === data.playing ? AppIcons.pauseFill : AppIcons.playFill, "row " + i)
        }
        if (data.playing >= 0) {
            compare(playerItem(page, "recordPlayerPlayButton").imageSource, AppIcons.pauseFill)
            tryVerify(() => page.playerPosition > 0, 10000)
        }
    }

    // A click at the middle seeks to the half at once; at the end the position is 0 and the time the length.
    function test_seekAndEnd() {
        fillFolder()
        const page = openPage()
        tryCompare(page.soundPlayer.core, "duration", 60000, 10000)
        const progress = playerItem(page, "recordProgress")
        mouseClick(progress, progress.width / 2, progress.height / 2)
        // Within one pixel's worth of the middle.
        const sought = page.playerPosition
        verify(Math.abs(sought - 30000) <= 60000 / progress.width, sought)
        const track = playerItem(page, "recordProgressTrack")
        const played = playerItem(page, "recordProgressPlayed")
        fuzzyCompare(played.width, track.width / 2, 1)
        tryCompare(page.soundPlayer.core, "position", sought, 10000)

        // More than the length never overfills the track.
        page.playerPosition = 90000
        compare(played.width, track.width)

        page.recordList.selectIndex(3)
        tryCompare(page.soundPlayer.core, "duration", 600, 10000)
        eofSpy.target = page.soundPlayer
        eofSpy.clear()
        mouseClick(playerItem(page, "recordPlayerPlayButton"))
        eofSpy.wait(10000)
        // The end puts the player back at the start, a moment after its signal.
        tryCompare(page, "playerPosition", 0, 5000)
        tryVerify(() => !page.isPlaying, 5000)
        compare(playerItem(page, "recordPlayerTime").text, UtilsCpp.formatDuration(600))
    }

    // Cancel keeps everything; Confirm stops, empties the panel and removes the file and its row.
    function test_delete() {
        fillFolder()
        const page = openPage()
        mouseClick(findChild(rowOf(page, 1), "recordPlayButton"))
        tryVerify(() => page.isPlaying, 10000)
        mouseClick(playerItem(page, "recordDeleteButton"))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][2], "Delete this recording?")
        questionSpy.signalArguments[0][4](0)
        verify(page.isPlaying)
        verify(RecordTest.exists(files.alice))
        compare(page.recordList.count, 4)

        mouseClick(playerItem(page, "recordDeleteButton"))
        questionSpy.signalArguments[1][4](1)
        tryVerify(() => !page.isPlaying, 5000)
        compare(page.rightPanelStackView.depth, 0)
        compare(page.selectedRecording, null)
        verify(!RecordTest.exists(files.alice))
        tryCompare(page.recordList, "count", 3, 5000)
        verify(names(page).indexOf("alice") < 0)
    }

    // A folder as target keeps the file name; the recording itself as target copies nothing.
    function test_export() {
        fillFolder()
        const page = openPage()
        const target = RecordTest.useNewFolder()
        RecordTest.useNewFolder()
        page.exportRecording(Utils.getUriFromSystemPath(target))
        const copy = target + "/" + thisYear + "-01-04_08-00-00_carol_me.wav"
        verify(RecordTest.exists(copy))
        compare(RecordTest.fileSize(copy), RecordTest.fileSize(files.carol))
        const size = RecordTest.fileSize(files.carol)
        page.exportRecording(Utils.getUriFromSystemPath(files.carol))
        compare(RecordTest.fileSize(files.carol), size)
    }

    // An audio file shows the music icon; the video recording shows the video item.
    function test_stage() {
        fillFolder()
        const page = openPage()
        verify(playerItem(page, "recordMusicIcon").visible)
        verify(!playerItem(page, "recordVideoLoader").active)
        page.recordList.selectIndex(1)
        tryVerify(() => playerItem(page, "recordVideoLoader").active
                  && playerItem(page, "recordVideoLoader").item !== null, 5000)
        verify(!playerItem(page, "recordMusicIcon").visible)
        compare(playerItem(page, "recordVideoLoader").item.qmlName, "recordPlayer")
        compare(playerItem(page, "recordVideoLoader").item.player, page.soundPlayer)
        mouseClick(playerItem(page, "recordBackButton"))
        compare(page.rightPanelStackView.depth, 0)
        compare(page.selectedRecording, null)

        // A reload leaves no row selected, until the user picks one.
        page.recordList.selectIndex(2)
        compare(page.rightPanelStackView.depth, 1)
        page.recordList.reload()
        tryVerify(() => page.recordList.loading, 5000)
        tryVerify(() => !page.recordList.loading && page.recordList.count === 4, 15000)
        compare(page.selectedRecording, null)
        compare(page.recordList.currentIndex, -1)
        compare(page.rightPanelStackView.depth, 0)
        rendered(page)
        compare(headers(page), ["January", "November " + (thisYear - 1)])
    }

    function test_noPlaybackCard() {
        if (!RecordTest.setPlaybackAvailable(false)) {
            RecordTest.setPlaybackAvailable(true)
            skip("this machine has sound devices")
        }
        try {
            openPage()
            tryVerify(() => mainNoticeSpy.count > 0, 10000)
            compare(mainNoticeSpy.signalArguments[0][0], "Error")
            compare(mainNoticeSpy.signalArguments[0][1], "No audio output is available. Check your speakers.")
            compare(mainNoticeSpy.signalArguments[0][2], false)
        } finally {
            RecordTest.setPlaybackAvailable(true)
        }
    }
}
