import QtQuick
import Vorlane

// The Calls tab's history after calls of this run: ready once it lists two entries, whose names it gives.
Rectangle {
    id: page

    readonly property var history: callPage.historyPane ? callPage.historyPane.listView : null
    property var names: []
    readonly property bool ready: !callPage.listStackView.busy && !!history && !history.loading && names.length >= 2

    function readNames() {
        const found = []
        for (let i = 0; history && i < history.count; ++i) {
            const item = history.itemAtIndex(i)
            if (item && item.modelData)
                found.push(item.modelData.core.displayName)
        }
        names = found
    }

    color: DefaultStyle.grey_0

    CallPage {
        id: callPage
        anchors.fill: parent
    }
    Timer {
        interval: 100
        repeat: true
        running: !page.ready
        onTriggered: page.readNames()
    }
}
