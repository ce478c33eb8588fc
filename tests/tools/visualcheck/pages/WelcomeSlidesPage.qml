import QtQuick
import Vorlane

// The welcome page on its first slide; the follow-up shows the others and the About dialog.
Rectangle {
    id: root

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_0

    WelcomePage {
        anchors.fill: parent
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 1500
        onTriggered: done = true
    }
}
