import QtQuick
import Vorlane

// The meeting page over the seeded meetings with the first meeting's details open.
Rectangle {
    id: root

    readonly property bool ready: !!page.rightPanelStackView.currentItem
                                  && page.rightPanelStackView.currentItem.objectName === "meetingDetail"
                                  && !page.rightPanelStackView.busy && settled.done

    color: DefaultStyle.grey_0

    MeetingPage {
        id: page
        objectName: "meetingPage"
        anchors.fill: parent
    }

    // The first meeting once the list has loaded.
    Timer {
        interval: 20
        repeat: true
        running: !root.ready
        onTriggered: {
            const list = page.listView ? page.listView.conferenceList : null
            if (!list || list.loading || page.selectedConference && page.selectedConference.core)
                return
            for (let i = 0; i < list.count; ++i) {
                const gui = list.model.getAt(i)
                if (gui && gui.core) {
                    list.selectIndex(i)
                    return
                }
            }
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 2000
        onTriggered: done = true
    }
}
