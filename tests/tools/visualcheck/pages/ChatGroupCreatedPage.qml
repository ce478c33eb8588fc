import QtQuick
import Vorlane

// The conversations page's group form with a name and two participants, sent: the group is made at the domain's
// conference factory and opens.
Rectangle {
    id: root

    readonly property string subject: "Helferteam Sommerfest am Freitag"
    property var pane: null
    property bool asked: false
    property bool failed: false
    readonly property var opened: page.selectedChatGui
    readonly property bool ready: !failed && opened !== null && opened.core.title === subject
                                  && opened.core.state === VorlaneEnums.ChatRoomState.Created && settled.done

    color: DefaultStyle.grey_0

    ImmediateTransitions {
        stacks: [page.listStackView]
    }

    Timer {
        interval: 20
        running: !root.asked
        repeat: true
        onTriggered: {
            const stack = page.listStackView
            if (!stack.currentItem || stack.busy)
                return
            if (stack.currentItem.objectName === "chatListItem") {
                page.goToNewChat()
            } else if (stack.currentItem.objectName === "newChatItem") {
                stack.currentItem.form.groupCreationRequested()
            } else if (stack.currentItem.objectName === "groupChatItem" && page.isRegistered) {
                root.pane = stack.currentItem
                root.pane.groupName.text = root.subject
                root.pane.addParticipantsLayout.selectedParticipants = ["sip:jonas@tolvar.test",
                                                                        "sip:carol@tolvar.test"]
                root.asked = true
                root.pane.groupCreationRequested()
            }
        }
    }

    Connections {
        target: root.pane && root.pane.groupChat ? root.pane.groupChat.core : null
        function onChatRoomStateChanged() {
            if (root.pane.groupChat.core.state === VorlaneEnums.ChatRoomState.CreationFailed) {
                root.failed = true
                console.warn("The group was not created")
            }
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: root.opened !== null
        interval: 1500
        onTriggered: done = true
    }

    ChatPage {
        id: page
        anchors.fill: parent
    }
}
