pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// One message of the open social conversation: the day separator when the day changes, the selection box, the
// bubble (sender, text, attachments, time and receipt) and under it the reaction and options buttons, the
// reaction chips and the button that re-checks a saved reaction. Its fields are the typed roles of
// `TolvarSocialMessageRows`.
TolvarInboxMessageRow {
    id: messageRow

    required property var row
    required property int index
    required property string mid
    required property string direction
    required property bool unavailable
    required property string createdAt
    required property string senderName
    required property string text
    required property var attachments
    required property string deliveryStatus
    required property string status
    required property var reactions
    required property var service
    property var pageState: ({})
    property string threadId: ""
    property string threadTitle: ""
    property var selected: []
    // The state's local previews of attachments.
    property var media: ({})
    property bool live: true
    property int photoTimeout: 15000
    property ChannelLayout rules
    readonly property bool available: !unavailable
    readonly property string day: Tolvar.messageDay(createdAt)
    readonly property bool attachmentOnly: text.trim().length === 0 && attachments.length > 0
    readonly property bool actionBusy: pageState.actionBusy === true

    signal pickRequested(string mid)
    signal reactRequested(string mid)
    signal optionsRequested(var row, Item anchor)
    signal photoMenuRequested(string mid, int index, Item anchor)

    objectName: "socialMessage-" + mid
    prefix: "social"
    outgoing: direction === "outbound" || direction === "outgoing"
    dayText: day
    dayShown: {
        // The count announces every change of the rows, not only of this one.
        const model = service.messageModel
        if (index <= 0 || index > model.count)
            return true
        return Tolvar.messageDay(String(model.valueAt(index - 1, "createdAt"))) !== day
    }
    picked: selected.indexOf(mid) >= 0
    onPickClicked: pickRequested(mid)
    bubbleWidth: rules ? rules.bubbleWidth(width, selecting, attachmentOnly) : 0
    bubbleColor: outgoing ? BusinessPalette.slate_49b : BusinessPalette.grey_0
    bubbleBorder: outgoing ? BusinessPalette.slate_84 : BusinessPalette.slate_88b
    senderText: outgoing ? "You" : senderName.length > 0 ? senderName : threadTitle
    richText: available
    bubbleText: available ? Tolvar.emojiText(text, 22) : "Content unavailable"
    timeText: {
        const time = Tolvar.messageDate(createdAt)
        if (!outgoing)
            return time
        const receipt = Tolvar.providerReceipt(deliveryStatus.length > 0 ? deliveryStatus : status)
        return receipt.length > 0 ? time + " · " + receipt : time
    }
    shownAttachments: available ? attachments : []
    attachmentDelegate: TolvarSocialAttachment {
        service: messageRow.service
        messageId: messageRow.mid
        threadId: messageRow.threadId
        media: messageRow.media
        busy: messageRow.pageState.attachmentBusy === true
        live: messageRow.live
        photoTimeout: messageRow.photoTimeout
        rules: messageRow.rules
        onMenuRequested: (id, at, anchor) => messageRow.photoMenuRequested(id, at, anchor)
    }

    belowParts: [
        RowLayout {
            id: actionLine
            objectName: "socialActionLine"
            Layout.fillWidth: false
            Layout.alignment: messageRow.outgoing ? Qt.AlignRight : Qt.AlignLeft
            spacing: 6

            // Re-read at every change of the service: whether the message takes a reaction and whether one of its
            // reactions waits for confirmation.
            readonly property bool reactable: {
                messageRow.pageState
                return messageRow.available && messageRow.service.canReact(messageRow.row)
            }
            readonly property bool pending: {
                messageRow.pageState
                return messageRow.service.reactionPending(messageRow.mid)
            }

            T.AbstractButton {
                id: reactButton
                objectName: "socialReact"
                implicitWidth: 30
                implicitHeight: 28
                visible: actionLine.reactable
                enabled: !messageRow.actionBusy && !actionLine.pending
                Accessible.role: Accessible.Button
                Accessible.name: "React to message"
                onClicked: messageRow.reactRequested(messageRow.mid)
                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/reaction.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                    fillMode: Image.Pad
                    opacity: reactButton.enabled ? 1 : 0.45
                }
            }
            T.AbstractButton {
                id: optionsButton
                objectName: "socialMessageOptions"
                implicitWidth: 30
                implicitHeight: 28
                Accessible.role: Accessible.Button
                Accessible.name: "Message options"
                onClicked: messageRow.optionsRequested(messageRow.row, optionsButton)
                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/more.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                    fillMode: Image.Pad
                }
            }
            Repeater {
                model: TolvarChatTools.socialReactions(messageRow.row)
                delegate: T.AbstractButton {
                    id: chip

                    required property var modelData

                    objectName: modelData.mine ? "socialOwnReaction" : "socialParticipantReaction"
                    implicitWidth: 36
                    implicitHeight: 28
                    enabled: modelData.mine && !messageRow.actionBusy
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.mine ? "Your reaction" : "Participant reaction"
                    onClicked: messageRow.service.react(messageRow.mid, chip.modelData.emoji)
                    background: Rectangle {
                        radius: 14
                        color: chip.modelData.mine ? BusinessPalette.slate_51 : BusinessPalette.slate_43b
                        border.color: chip.modelData.mine ? BusinessPalette.indigo_202 : BusinessPalette.slate_114
                    }
                    contentItem: Item {
                        Image {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            source: Tolvar.emojiImage(chip.modelData.emoji)
                            sourceSize.width: 22
                            sourceSize.height: 22
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                }
            }
            TolvarChannelButton {
                objectName: "socialCheckReaction"
                text: "Check saved reaction"
                visible: actionLine.pending
                enabled: !messageRow.actionBusy
                onClicked: messageRow.service.retryReaction(messageRow.mid)
            }
        }
    ]
}
