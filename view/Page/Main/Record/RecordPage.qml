pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The recordings: the files of the recordings folder on the left, under a title and a search bar; on the right a
// player for the selected one with a dark stage (its video, or a music icon) and a transport bar. A recording can
// be copied to a place the user picks and deleted after confirmation.
AbstractMainPage {
    id: mainItem

    readonly property RecordingGui selectedRecording: recordList.selectedRecording
    readonly property var selectedCore: selectedRecording ? selectedRecording.core : null
    readonly property bool isPlaying: soundPlayer.core.playbackState === VorlaneEnums.PlaybackState.PlayingState
    readonly property int playerDuration: selectedCore && selectedCore.duration > 0 ? selectedCore.duration
                                                                                      : soundPlayer.core.duration
    property int playerPosition: 0
    // How often the position of the playing file is read, in ms.
    property int positionRefreshInterval: 200
    // The file a play request was last sent for: a pause applies to it alone.
    property string requestedFilePath
    readonly property alias recordList: recordList
    readonly property alias searchBar: searchBar
    readonly property alias soundPlayer: soundPlayer
    readonly property alias exportDialog: exportDialog

    function stopPlayback() {
        positionTimer.stop()
        requestedFilePath = ""
        soundPlayer.core.lStop(true)
        playerPosition = 0
    }

    // Pauses the file that plays; any other file starts, from its beginning or where it was paused.
    function togglePlayback() {
        if (!selectedCore)
            return
        if (isPlaying && requestedFilePath === selectedCore.filePath) {
            soundPlayer.core.lPause()
        } else {
            requestedFilePath = selectedCore.filePath
            soundPlayer.core.lPlay()
        }
    }

    function seekAt(x, width) {
        if (playerDuration <= 0 || width <= 0)
            return
        const ms = Math.round(x * playerDuration / width)
        soundPlayer.core.lSeek(ms)
        playerPosition = ms
    }

    function requestExport() {
        if (!selectedCore)
            return
        exportDialog.currentFile = Utils.getUriFromSystemPath(selectedCore.filePath)
        exportDialog.open()
    }

    function exportRecording(fileUrl) {
        if (selectedCore)
            selectedCore.exportTo(Utils.getSystemPathFromUri(fileUrl))
    }

    function requestDelete() {
        if (!selectedCore)
            return
        //: "Delete this recording?"
        Navigation.confirm("", qsTr("record_delete_confirmation_message"), "", answer => {
            if (!answer || !mainItem.selectedCore)
                return
            mainItem.stopPlayback()
            const core = mainItem.selectedCore
            recordList.resetSelections()
            core.removeFile()
        }, mainItem)
    }

    showDefaultItem: false
    rightPanelColor: DefaultStyle.grey_0

    onSelectedCoreChanged: {
        stopPlayback()
        if (selectedCore) {
            soundPlayer.source = selectedCore.filePath
            if (rightPanelStackView.depth === 0)
                rightPanelStackView.replace(playerComponent, {}, Control.StackView.Immediate)
        } else {
            soundPlayer.source = ""
            rightPanelStackView.clear()
        }
    }
    onVisibleChanged: {
        if (!visible)
            stopPlayback()
    }
    Component.onDestruction: stopPlayback()

    SoundPlayerGui {
        id: soundPlayer
        onSourceChanged: {
            if (source !== "")
                core.lOpen()
        }
        // Only for a file asked to play: a report of the player's position that comes after its end or a stop,
        // which put the page back at the start, would leave it at the end.
        onPositionChanged: {
            if (mainItem.requestedFilePath !== "")
                mainItem.playerPosition = core.position
        }
        onEofReached: {
            positionTimer.stop()
            mainItem.requestedFilePath = ""
            mainItem.playerPosition = 0
        }
        //: "Error"
        onErrorChanged: error => UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), error, false)
    }
    Connections {
        target: soundPlayer.core
        function onPlaybackStateChanged() {
            if (mainItem.isPlaying)
                positionTimer.start()
            else
                positionTimer.stop()
        }
    }
    Timer {
        id: positionTimer
        interval: mainItem.positionRefreshInterval
        repeat: true
        onTriggered: soundPlayer.core.lRefreshPosition()
    }
    FileDialog {
        id: exportDialog
        objectName: "recordExportDialog"
        fileMode: FileDialog.SaveFile
        onAccepted: mainItem.exportRecording(selectedFile)
    }

    leftPanelContent: ColumnLayout {
        objectName: "recordPageLeftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        spacing: 0

        Quick.Text {
            objectName: "recordPageTitle"
            Layout.fillWidth: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
            //: "Records"
            text: qsTr("record_list_title")
            textFormat: Quick.Text.PlainText
            font.pixelSize: Typography.h2.pixelSize
            font.weight: Typography.h2.weight
            color: DefaultStyle.main2_700
            maximumLineCount: 1
            elide: Quick.Text.ElideRight
            horizontalAlignment: Quick.Text.AlignLeft
        }
        SearchBar {
            id: searchBar
            objectName: "recordSearchBar"
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(18)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
            //: "Find a recording"
            placeholderText: qsTr("record_list_search_hint")
            visible: recordList.count > 0 || text.length > 0
            KeyNavigation.down: recordList
        }
        ColumnLayout {
            objectName: "recordEmptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
            spacing: 0
            visible: recordList.count === 0 && !recordList.loading

            Image {
                objectName: "recordEmptyImage"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Utils.getSizeWithScreenRatio(46)
                Layout.preferredWidth: Math.min(parent.width, Utils.getSizeWithScreenRatio(359))
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(314)
                source: AppIcons.noRecordImage
                fillMode: Image.PreserveAspectFit
                sourceSize.width: Utils.getSizeWithScreenRatio(359)
                sourceSize.height: Utils.getSizeWithScreenRatio(314)
            }
            Quick.Text {
                objectName: "recordEmptyText"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(39)
                horizontalAlignment: Quick.Text.AlignHCenter
                //: "No result…" / "No record"
                text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found") : qsTr("record_list_empty")
                textFormat: Quick.Text.PlainText
                wrapMode: Quick.Text.Wrap
                font: Typography.h4
                color: DefaultStyle.main2_700
            }
            Item {
                Layout.fillHeight: true
            }
        }
        RecordListView {
            id: recordList
            objectName: "recordList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(38) - Utils.getSizeWithScreenRatio(24)
            visible: count > 0 || loading
            searchBarText: searchBar.text
            playingFilePath: mainItem.selectedCore ? mainItem.selectedCore.filePath : ""
            playing: mainItem.isPlaying
            onPlayRequested: mainItem.togglePlayback()
            Keys.onEscapePressed: event => {
                searchBar.forceActiveFocus()
                event.accepted = true
            }
        }
    }

    Component {
        id: playerComponent

        ColumnLayout {
            objectName: "recordPlayer"
            spacing: 0

            RowLayout {
                objectName: "recordPlayerHeader"
                Layout.fillWidth: true
                Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
                Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                spacing: Utils.getSizeWithScreenRatio(8)

                HeaderButton {
                    objectName: "recordBackButton"
                    icon.source: AppIcons.leftArrow
                    //: "Back to previous menu"
                    Accessible.name: qsTr("back_previous_menu_accessible_name")
                    onClicked: recordList.resetSelections()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(2)
                    Quick.Text {
                        objectName: "recordPlayerName"
                        Layout.fillWidth: true
                        text: mainItem.selectedCore ? mainItem.selectedCore.displayName : ""
                        textFormat: Quick.Text.PlainText
                        color: DefaultStyle.main2_700
                        font: Typography.p2
                        maximumLineCount: 1
                        elide: Quick.Text.ElideRight
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                    Quick.Text {
                        objectName: "recordPlayerDate"
                        Layout.fillWidth: true
                        text: mainItem.selectedCore
                              ? UtilsCpp.toDateString(mainItem.selectedCore.dateTime, "d MMMM") + " · "
                                + UtilsCpp.toDateHourString(mainItem.selectedCore.dateTime) : ""
                        textFormat: Quick.Text.PlainText
                        color: DefaultStyle.main2_500_main
                        font: Typography.p1
                        maximumLineCount: 1
                        elide: Quick.Text.ElideRight
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                }
                HeaderButton {
                    objectName: "recordExportButton"
                    icon.source: AppIcons.download
                    //: "Export recording"
                    Accessible.name: qsTr("record_export_accessible_name")
                    onClicked: mainItem.requestExport()
                }
                HeaderButton {
                    objectName: "recordDeleteButton"
                    icon.source: AppIcons.trashCan
                    //: "Delete recording"
                    Accessible.name: qsTr("record_delete_accessible_name")
                    onClicked: mainItem.requestDelete()
                }
            }

            Rectangle {
                objectName: "recordStage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: DefaultStyle.grey_1000

                EffectImage {
                    objectName: "recordMusicIcon"
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(48)
                    height: Utils.getSizeWithScreenRatio(48)
                    visible: !mainItem.selectedCore || !mainItem.selectedCore.isVideo
                    imageSource: AppIcons.musicNotes
                    colorizationColor: DefaultStyle.grey_0
                }
                ComponentSlot {
                    id: videoLoader
                    objectName: "recordVideoLoader"
                    property bool reset: false
                    property string sourcePath: mainItem.selectedCore ? mainItem.selectedCore.filePath : ""
                    property bool playing: mainItem.isPlaying
                    anchors.fill: parent
                    anchors.bottomMargin: transportBar.height
                    active: !!mainItem.selectedCore && mainItem.selectedCore.isVideo && !reset
                    onSourcePathChanged: resetTimer.restart()
                    onPlayingChanged: {
                        if (playing)
                            resetTimer.restart()
                    }
                    sourceComponent: CameraGui {
                        objectName: "recordCamera"
                        qmlName: "recordPlayer"
                        player: soundPlayer
                        onRequestNewRenderer: {
                            if (mainItem.isPlaying && !isReady)
                                resetTimer.restart()
                        }
                    }
                    Timer {
                        id: resetTimer
                        interval: 1
                        triggeredOnStart: true
                        // Fires once when started (the video item goes) and once 1 ms later (a new one comes).
                        onTriggered: videoLoader.reset = !videoLoader.reset
                    }
                }
                RowLayout {
                    id: transportBar
                    objectName: "recordTransportBar"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Utils.getSizeWithScreenRatio(20)
                    spacing: Utils.getSizeWithScreenRatio(16)

                    EffectImage {
                        objectName: "recordPlayerPlayButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                        imageSource: mainItem.isPlaying ? AppIcons.pauseFill : AppIcons.playFill
                        colorizationColor: DefaultStyle.grey_0
                        Accessible.role: Accessible.Button
                        Accessible.name: mainItem.selectedCore ? mainItem.selectedCore.displayName : ""
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: mainItem.togglePlayback()
                        }
                    }
                    Item {
                        id: progressArea
                        objectName: "recordProgress"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)

                        Rectangle {
                            id: progressTrack
                            objectName: "recordProgressTrack"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            height: Utils.getSizeWithScreenRatio(3)
                            radius: height / 2
                            color: DefaultStyle.grey_0
                            opacity: 0.4
                        }
                        Rectangle {
                            objectName: "recordProgressPlayed"
                            anchors.left: progressTrack.left
                            anchors.verticalCenter: parent.verticalCenter
                            height: progressTrack.height
                            radius: progressTrack.radius
                            color: DefaultStyle.main1_500_main
                            width: mainItem.playerDuration > 0
                                   ? progressTrack.width * Math.min(1, mainItem.playerPosition / mainItem.playerDuration)
                                   : 0
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            // Mirrored, the bar runs from the right.
                            onClicked: mouse => mainItem.seekAt(progressArea.LayoutMirroring.enabled
                                                                ? width - mouse.x : mouse.x, width)
                        }
                    }
                    Quick.Text {
                        objectName: "recordPlayerTime"
                        text: UtilsCpp.formatDuration(mainItem.playerPosition > 0 ? mainItem.playerPosition
                                                                                  : mainItem.playerDuration)
                        textFormat: Quick.Text.PlainText
                        color: DefaultStyle.grey_0
                        font: Typography.p1
                    }
                }
            }
        }
    }

    component HeaderButton: Button {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
        padding: 0
        style: ButtonStyle.noBackground
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
    }
}
