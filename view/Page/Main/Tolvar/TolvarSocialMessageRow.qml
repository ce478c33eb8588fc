pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// One message of the open social conversation: the day separator when the day changes, the selection box, the
// bubble (sender, text, attachments, time and receipt) and under it the reaction and options buttons, the
// reaction chips and the button that re-checks a saved reaction.
Item {
    id: messageRow

    required property var row
    required property int index
    required property var service
    property var pageState: ({})
    property string threadId: ""
    property string threadTitle: ""
    property bool selecting: false
    property var selected: []
    property bool live: true
    property int photoTimeout: 15000
    property ChannelLayout rules
    readonly property string mid: String(row.id ?? "")
    readonly property bool outgoing: row.direction === "outbound" || row.direction === "outgoing"
    readonly property bool available: row.unavailable !== true
    readonly property string day: Tolvar.messageDay(String(row.createdAt ?? ""))
    readonly property bool attachmentOnly: String(row.text ?? "").trim().length === 0
                                           && Array.from(row.attachments ?? []).length > 0
    readonly property bool actionBusy: pageState.actionBusy === true

    signal pickRequested(string mid)
    signal reactRequested(string mid)
    signal optionsRequested(var row, Item anchor)
    signal photoMenuRequested(string mid, int index, Item anchor)

    objectName: "socialMessage-" + mid
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: rowColumn.implicitHeight
    height: implicitHeight

    // A layout as the delegate itself is not torn down safely by this Qt.
    ColumnLayout {
        id: rowColumn
        width: parent.width
        spacing: 6

        TolvarInboxLabel {
            objectName: "socialDaySeparator"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            color: BusinessPalette.slate_512
            text: messageRow.day
            visible: {
                // The count announces every change of the rows, not only of this one.
                const model = messageRow.service.messageModel
                if (messageRow.index <= 0 || messageRow.index > model.count)
                    return true
                const previous = model.valueAt(messageRow.index - 1, "createdAt")
                return Tolvar.messageDay(String(previous ?? "")) !== messageRow.day
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            layoutDirection: messageRow.outgoing ? Qt.RightToLeft : Qt.LeftToRight

            Basic.CheckBox {
                objectName: "socialSelectMessage"
                visible: messageRow.selecting
                checked: messageRow.selected.indexOf(messageRow.mid) >= 0
                Accessible.name: "Select message"
                onClicked: messageRow.pickRequested(messageRow.mid)
            }

            Rectangle {
                objectName: "socialBubble"
                Layout.preferredWidth: messageRow.rules ? messageRow.rules.bubbleWidth(messageRow.width,
                                                                                       messageRow.selecting,
                                                                                       messageRow.attachmentOnly) : 0
                Layout.preferredHeight: bubbleContent.implicitHeight + 24
                radius: 14
                color: messageRow.outgoing ? BusinessPalette.slate_49b : BusinessPalette.grey_0
                border.color: messageRow.outgoing ? BusinessPalette.slate_84 : BusinessPalette.slate_88b

                ColumnLayout {
                    id: bubbleContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8

                    TolvarInboxLabel {
                        objectName: "socialSender"
                        Layout.fillWidth: true
                        text: messageRow.outgoing ? "You"
                            : String(messageRow.row.senderName ?? "").length > 0 ? String(messageRow.row.senderName)
                            : messageRow.threadTitle
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: BusinessPalette.slate_565
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    Basic.Label {
                        objectName: "socialMessageText"
                        Layout.fillWidth: true
                        text: messageRow.available ? Tolvar.emojiText(String(messageRow.row.text ?? ""), 22)
                                                   : "Content unavailable"
                        visible: text.length > 0
                        textFormat: messageRow.available ? Text.RichText : Text.PlainText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 14
                        color: BusinessPalette.navy_804
                    }
                    Repeater {
                        model: messageRow.available ? Array.from(messageRow.row.attachments ?? []) : []
                        delegate: TolvarSocialAttachment {
                            service: messageRow.service
                            messageId: messageRow.mid
                            threadId: messageRow.threadId
                            media: messageRow.pageState.media ?? ({})
                            busy: messageRow.pageState.attachmentBusy === true
                            live: messageRow.live
                            photoTimeout: messageRow.photoTimeout
                            rules: messageRow.rules
                            onMenuRequested: (id, at, anchor) => messageRow.photoMenuRequested(id, at, anchor)
                        }
                    }
                    TolvarInboxLabel {
                        objectName: "socialMessageTime"
                        Layout.fillWidth: true
                        text: {
                            const time = Tolvar.messageDate(String(messageRow.row.createdAt ?? ""))
                            if (!messageRow.outgoing)
                                return time
                            const status = [messageRow.row.deliveryStatus, messageRow.row.status].find(
                                               value => value && String(value).length > 0)
                            const receipt = Tolvar.providerReceipt(String(status ?? ""))
                            return receipt.length > 0 ? time + " · " + receipt : time
                        }
                        font.pixelSize: 10
                        color: BusinessPalette.slate_514
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        RowLayout {
            id: actionLine
            objectName: "socialActionLine"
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
    }
}
