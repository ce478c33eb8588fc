import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The recording files of the recordings folder, newest first under month headers: kind, party, date, length and a
// play or pause button per row. The view keeps the selected row and asks its host to play; it plays nothing itself.
ListView {
    id: mainItem

    property string searchBarText
    property bool hoverEnabled: true
    property RecordingGui selectedRecording: null
    property bool loading: recordingProxy.loading
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property string playingFilePath
    property bool playing: false

    // Until the first reset, rows arriving without a current one make the first current.
    property bool selectsFirstRow: true

    signal playRequested(RecordingGui recording)

    function selectIndex(index) {
        currentIndex = index
    }

    function resetSelections() {
        selectsFirstRow = false
        selectedRecording = null
        currentIndex = -1
    }

    function reload() {
        recordingProxy.reload()
    }

    function moveToCurrentItem() {
        if (currentIndex >= 0)
            positionViewAtIndex(currentIndex, ListView.Contain)
    }

    clip: true
    cacheBuffer: Math.max(0, height / 2)
    spacing: Utils.getSizeWithScreenRatio(8)
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    activeFocusOnTab: true
    Accessible.role: Accessible.List

    onCurrentItemChanged: {
        moveToCurrentItem()
        if (currentItem) {
            selectedRecording = currentItem.itemGui // qmllint disable type
            currentItem.forceActiveFocus()
        }
    }
    // The first rows of the view make the newest current; after a reset the user picks.
    onCountChanged: {
        if (selectsFirstRow && count > 0 && currentIndex < 0)
            currentIndex = 0
    }
    onAtYEndChanged: {
        if (atYEnd && count > 0)
            recordingProxy.displayMore()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up) {
            selectIndex(currentIndex > 0 ? currentIndex - 1 : model.count - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            selectIndex(currentIndex < model.count - 1 ? currentIndex + 1 : 0)
            event.accepted = true
        }
    }

    model: RecordingProxy {
        id: recordingProxy
        filterText: mainItem.searchBarText
        initialDisplayItems: Math.max(20, Math.round(2 * mainItem.height / Utils.getSizeWithScreenRatio(63)))
        displayItemsStep: Math.floor(initialDisplayItems / 2)
        onListAboutToBeReset: mainItem.resetSelections()
    }

    Control.ScrollBar.vertical: ScrollBar {
        objectName: "recordScrollBar"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        rightPadding: Utils.getSizeWithScreenRatio(8)
        active: true
        interactive: true
        policy: mainItem.contentHeight > mainItem.height ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AlwaysOff
    }

    // The sizes of a row, scaled once for the view rather than in every row.
    QtObject {
        id: rowSizes
        readonly property real height: Utils.getSizeWithScreenRatio(63)
        readonly property real gutter: Utils.getSizeWithScreenRatio(38)
        readonly property real cardMargin: Utils.getSizeWithScreenRatio(5)
        readonly property real radius: Utils.getSizeWithScreenRatio(10)
        readonly property real sideMargin: Utils.getSizeWithScreenRatio(16)
        readonly property real endMargin: Utils.getSizeWithScreenRatio(10)
        readonly property real spacing: Utils.getSizeWithScreenRatio(8)
        readonly property real kindIcon: Utils.getSizeWithScreenRatio(20)
        readonly property real playIcon: Utils.getSizeWithScreenRatio(24)
        readonly property real lineSpacing: Utils.getSizeWithScreenRatio(2)
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the header, section and delegate components.
    // qmllint disable unqualified
    header: Item {
        width: mainItem.width
        height: busyIndicator.height

        BusyIndicator {
            id: busyIndicator
            objectName: "recordBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.loading
            height: visible ? mainItem.busyIndicatorSize : 0
            width: mainItem.busyIndicatorSize
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: visible ? mainItem.busyIndicatorSize : 0
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    footer: Item {
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(38)
    }

    section.property: "$sectionMonth"
    section.criteria: ViewSection.FullString
    // The month comes as the context's `section`: the view updates that, not a required property, when it reuses a
    // header after a reset.
    section.delegate: Quick.Text {
        objectName: "recordSectionHeader"
        width: mainItem.width
        // Each word of the month starts with a capital, whatever the locale writes.
        text: String(section).replace(/(^|\s)(\S)/g, (match, space, letter) => space + letter.toUpperCase())
        textFormat: Quick.Text.PlainText
        color: DefaultStyle.main2_700
        font.pixelSize: Utils.getSizeWithScreenRatio(20)
        font.weight: Utils.getSizeWithScreenRatio(800)
        wrapMode: Quick.Text.NoWrap
        topPadding: Utils.getSizeWithScreenRatio(24)
        bottomPadding: Utils.getSizeWithScreenRatio(16)
        height: Utils.getSizeWithScreenRatio(29) + topPadding + bottomPadding
        horizontalAlignment: Quick.Text.AlignLeft
    }

    delegate: RecordRow {}

    component RecordRow: FocusScope {
        id: row

        required property var model
        required property int index
        readonly property RecordingGui itemGui: model["$modelData"]
        readonly property var recordingCore: itemGui ? itemGui.core : null
        readonly property bool isSelected: !!recordingCore && !!mainItem.selectedRecording
                                           && mainItem.selectedRecording.core === recordingCore
        readonly property bool isPlaying: mainItem.playing && !!recordingCore
                                          && mainItem.playingFilePath === recordingCore.filePath

        objectName: "recordItem" + index
        width: mainItem.width
        height: rowSizes.height
        visible: !mainItem.loading
        Accessible.role: Accessible.ListItem
        Accessible.name: nameText.text

        Item {
            anchors.fill: parent
            anchors.rightMargin: rowSizes.gutter

            Rectangle {
                id: card
                objectName: "recordCard"
                anchors.fill: parent
                anchors.rightMargin: rowSizes.cardMargin
                radius: rowSizes.radius
                color: row.isSelected ? DefaultStyle.main2_200 : DefaultStyle.grey_0
            }
            DropShadowEffect {
                anchors.fill: card
                source: card
                shadowColor: DefaultStyle.grey_1000
                blur: 0.7
                shadowOpacity: 0.2
            }
            MouseArea {
                objectName: "recordRowArea"
                anchors.fill: card
                anchors.rightMargin: rowSizes.playIcon + rowSizes.sideMargin
                hoverEnabled: mainItem.hoverEnabled
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.selectIndex(row.index)
            }
            RowLayout {
                anchors.fill: card
                anchors.leftMargin: rowSizes.sideMargin
                anchors.rightMargin: rowSizes.sideMargin
                anchors.topMargin: rowSizes.endMargin
                anchors.bottomMargin: rowSizes.endMargin
                spacing: rowSizes.spacing

                EffectImage {
                    objectName: "recordKindIcon"
                    Layout.preferredWidth: rowSizes.kindIcon
                    Layout.preferredHeight: rowSizes.kindIcon
                    Layout.alignment: Qt.AlignTop
                    imageSource: row.recordingCore && row.recordingCore.isVideo ? AppIcons.videoCamera : AppIcons.phone
                    colorizationColor: DefaultStyle.main2_600
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: rowSizes.lineSpacing
                    Quick.Text {
                        id: nameText
                        objectName: "recordName"
                        Layout.fillWidth: true
                        text: row.recordingCore ? row.recordingCore.displayName : ""
                        textFormat: Quick.Text.PlainText
                        color: DefaultStyle.main2_700
                        font: Typography.p2
                        maximumLineCount: 1
                        elide: Quick.Text.ElideRight
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                    Quick.Text {
                        objectName: "recordDate"
                        Layout.fillWidth: true
                        text: row.recordingCore ? UtilsCpp.toDateString(row.recordingCore.dateTime, "d MMMM") + " · "
                                                  + UtilsCpp.toDateHourString(row.recordingCore.dateTime) : ""
                        textFormat: Quick.Text.PlainText
                        color: DefaultStyle.main2_500_main
                        font: Typography.p1
                        maximumLineCount: 1
                        elide: Quick.Text.ElideRight
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                }
                Quick.Text {
                    objectName: "recordLength"
                    Layout.alignment: Qt.AlignBottom | Qt.AlignRight
                    text: row.recordingCore ? row.recordingCore.durationString : ""
                    textFormat: Quick.Text.PlainText
                    color: DefaultStyle.main2_500_main
                    font: Typography.p1
                }
                EffectImage {
                    id: playButton
                    objectName: "recordPlayButton"
                    Layout.preferredWidth: rowSizes.playIcon
                    Layout.preferredHeight: rowSizes.playIcon
                    Layout.alignment: Qt.AlignVCenter
                    imageSource: row.isPlaying ? AppIcons.pauseFill : AppIcons.playFill
                    colorizationColor: DefaultStyle.main1_500_main
                    Accessible.role: Accessible.Button
                    Accessible.name: row.recordingCore ? row.recordingCore.displayName : ""

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: mainItem.hoverEnabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            mainItem.selectIndex(row.index)
                            mainItem.playRequested(row.itemGui)
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
