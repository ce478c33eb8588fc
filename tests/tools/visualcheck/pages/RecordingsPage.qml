import QtQuick
import Vorlane

// The recordings page over the seeded folder, the video recording selected and moved one second in: its stage
// shows the player's picture.
Rectangle {
    id: root

    readonly property var camera: page.rightPanelStackView.currentItem
                                  ? findCamera(page.rightPanelStackView.currentItem) : null
    readonly property bool ready: !page.recordList.loading && !!camera && camera.isReady && settled.done

    function findCamera(item) {
        if (item.objectName === "recordCamera")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findCamera(item.children[i])
            if (found)
                return found
        }
        return null
    }

    color: DefaultStyle.grey_0

    RecordPage {
        id: page
        anchors.fill: parent
        onSelectedCoreChanged: {
            if (selectedCore && selectedCore.isVideo)
                seekTimer.start()
        }
    }

    Connections {
        target: page.recordList
        function onCountChanged() {
            const list = page.recordList
            for (let i = 0; i < list.count; ++i) {
                if (list.model.getAt(i).core.isVideo) {
                    list.selectIndex(i)
                    break
                }
            }
        }
    }

    // Once the file is open, one second in, so that the picture and the bar are not at their start.
    Timer {
        id: seekTimer
        interval: 500
        onTriggered: {
            page.soundPlayer.core.lSeek(1000)
            page.playerPosition = 1000
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 2500
        onTriggered: done = true
    }
}
