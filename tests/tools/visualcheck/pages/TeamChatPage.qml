import QtQuick
import Vorlane

// The team chat widgets over the business singleton signed in to the fake: the team list and a picking list
// beside the conversation of room 301 scrolled to its end, the last two messages in selection mode and the first of
// them selected.
Rectangle {
    id: page

    // One clock for every row, as the team chat page keeps it.
    readonly property double clock: Date.now()
    readonly property var photo: Tolvar.messages.length > 2 ? Tolvar.attachmentLinks(Tolvar.messages[2].files)[0] : null
    // The conversation is in and shows its newest messages, and the photo is decoded at the size its tile asks for.
    readonly property bool ready: conversation.count === 6 && conversation.atYEnd && Tolvar.users.length > 0
                                  && photoProbe.status === Image.Ready

    color: "#F7F9FD"

    component TeamRow: TolvarTeamMember {
        required property var modelData

        member: modelData
    }

    // A day separator above the first message of each day.
    component MessageRow: TolvarMessageBubble {
        required property var modelData
        required property int index
        readonly property string day: Tolvar.messageDay(String(modelData.time))

        width: ListView.view ? ListView.view.width : 0
        message: modelData
        selecting: index >= 4
        selected: index === 4
        dateLabel: Tolvar.messageDate(String(modelData.time))
        dayLabel: index === 0 || day !== Tolvar.messageDay(String(Tolvar.messages[index - 1].time)) ? day : ""
    }

    // The tile's picture shares the image cache with this one: same address, same decoding size.
    Image {
        id: photoProbe

        visible: false
        asynchronous: true
        source: page.photo ? page.photo.url : ""
        sourceSize.width: 560
        sourceSize.height: 360
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Column {
            width: 300
            spacing: 8

            Repeater {
                model: Tolvar.users

                // Their clock is the time they were made.
                delegate: TeamRow {
                    width: 300
                }
            }

            Item {
                width: 1
                height: 12
            }

            TolvarTeamMember {
                width: 300
                selecting: true
                checked: true
                clockTime: page.clock
                member: ({id: 41, name: "Greta Lindqvist-Årnes von Hohenberg", role: "super_agent",
                          canJoinGroups: true, presence: "offline",
                          lastSeen: new Date(page.clock - 7200000).toISOString()})
            }

            TolvarTeamMember {
                width: 300
                selecting: true
                clockTime: page.clock
                member: ({id: 42, name: "Ivo Ruiz", role: "client", presence: "unknown"})
            }
        }

        ListView {
            id: conversation

            width: parent.width - 316
            height: parent.height
            spacing: 6
            model: Tolvar.messages

            // The newest messages in view, as a conversation opens.
            Component.onCompleted: positionViewAtEnd()
            onCountChanged: positionViewAtEnd()
            onContentHeightChanged: positionViewAtEnd()

            delegate: MessageRow {}
        }
    }
}
