import QtQuick
import Vorlane

// The conversations page's group form with a name given and two participants picked.
Rectangle {
    id: root

    property var pane: null
    readonly property bool ready: pane !== null && pane.selectedParticipantsCount === 2 && settled.done

    color: DefaultStyle.grey_0

    ImmediateTransitions {
        stacks: [page.listStackView]
    }

    Timer {
        interval: 20
        running: root.pane === null
        repeat: true
        onTriggered: {
            const stack = page.listStackView
            if (!stack.currentItem || stack.busy)
                return
            if (stack.currentItem.objectName === "chatListItem") {
                page.goToNewChat()
            } else if (stack.currentItem.objectName === "newChatItem") {
                stack.currentItem.form.groupCreationRequested()
            } else if (stack.currentItem.objectName === "groupChatItem") {
                root.pane = stack.currentItem
                root.pane.groupName.text = "Helferteam Sommerfest am Freitag"
                root.pane.addParticipantsLayout.selectedParticipants = ["sip:jonas@tolvar.test",
                                                                        "sip:carol@tolvar.test"]
            }
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: root.pane !== null
        interval: 1500
        onTriggered: done = true
    }

    ChatPage {
        id: page
        anchors.fill: parent
    }
}
