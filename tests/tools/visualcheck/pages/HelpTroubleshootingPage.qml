import QtQuick
import Vorlane

// The help page with its troubleshooting layout open on the right.
Rectangle {
    id: root

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_0

    HelpPage {
        id: page
        anchors.fill: parent
        Component.onCompleted: openTroubleshooting(qsTranslate("HelpPage", "help_troubleshooting_title"))
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 1500
        onTriggered: done = true
    }
}
