pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane

// One message of the open live-chat conversation: the bubble on its side with the sender line, the text, the time
// and receipt, the attachments, the visitor's metadata and the Detail and copy actions. Its fields are the typed
// roles of `TolvarLiveChatMessageRows`.
TolvarInboxMessageRow {
    id: bubbleRow

    required property var row
    required property int index
    required property string messageId
    required property string direction
    required property bool isPrivate
    required property string content
    required property string senderName
    required property string createdAt
    required property var attachments
    required property string deliveryStatus
    required property string status
    required property string contextLine
    required property string countryFlag
    required property string location
    required property string contextSummary
    required property string ipAddress
    required property var context
    required property string entryPage
    required property var service
    property bool readReceipts: true
    property var media: ({})
    readonly property bool mine: direction === "outgoing"
    readonly property bool system: isPrivate || direction === "note" || direction === "activity"
    readonly property bool visitorContext: !mine && !system && contextLine.length > 0
    readonly property color fill: system ? BusinessPalette.amber_65b
                                : mine ? BusinessPalette.slate_47e : BusinessPalette.slate_35c

    // The visitor details of a message, or the photo menu of an attachment, are asked for.
    signal detailsRequested(var context, string timestamp)
    signal photoMenuRequested(string messageId, int index)

    objectName: "livechatMessage-" + messageId
    prefix: "livechat"
    outgoing: mine
    bubbleWidth: Math.min(width, 620)
    bubbleRadius: 12
    bubbleColor: fill
    bubbleBorder: system ? BusinessPalette.amber_155 : "transparent"
    senderText: system ? (isPrivate ? "Private note" : "Activity") : senderName
    senderWeight: Font.Normal
    senderColor: BusinessPalette.slate_537
    bubbleText: content
    timeFirst: true
    timeText: Tolvar.messageDate(createdAt)
    timeColor: BusinessPalette.slate_471
    receiptShown: mine && readReceipts
    receiptText: Tolvar.providerReceipt(deliveryStatus.length > 0 ? deliveryStatus : status)
    shownAttachments: attachments
    attachmentDelegate: ColumnLayout {
        id: attachmentBlock

        required property var modelData
        required property int index
        // The attachment's type and name, as text.
        readonly property var values: attachmentFields.values
        readonly property bool isImage: values.mime.startsWith("image/")
        readonly property url local: bubbleRow.media[bubbleRow.messageId + ":" + index] ?? ""
        readonly property string name: values.name

        Layout.fillWidth: true
        Component.onCompleted: {
            if (isImage)
                bubbleRow.service.attachment(bubbleRow.messageId, index, "thumbnail")
        }

        TypedRowModel {
            id: attachmentFields
            entry: attachmentBlock.modelData
            fields: ({mime: "", name: ""})
        }

        T.AbstractButton {
            id: tile
            objectName: "livechatPhoto"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(260, 0.75 * width)
            visible: attachmentBlock.isImage
            padding: 0
            Accessible.role: Accessible.Button
            Accessible.name: "Open image " + attachmentBlock.name
            onClicked: bubbleRow.service.attachment(bubbleRow.messageId,
                                               attachmentBlock.index, "preview")
            background: Rectangle {
                radius: 8
                color: BusinessPalette.slate_84b
            }
            contentItem: Image {
                objectName: "livechatPicture"
                source: attachmentBlock.local
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize.width: 640
                sourceSize.height: 480
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: bubbleRow.photoMenuRequested(bubbleRow.messageId, attachmentBlock.index)
            }
        }
        TolvarInboxLabel {
            objectName: "livechatImageLoading"
            visible: attachmentBlock.isImage && String(attachmentBlock.local).length === 0
            text: "Loading image…"
            font.pixelSize: 11
            color: BusinessPalette.slate_471
        }
        RowLayout {
            Layout.fillWidth: true
            ZarnithIconButton {
                objectName: "livechatOpenDocument"
                visible: !attachmentBlock.isImage
                glyph: "arrow-square-out"
                label: "Open document"
                onClicked: bubbleRow.service.attachment(bubbleRow.messageId,
                                                   attachmentBlock.index, "preview")
            }
            TolvarInboxLabel {
                objectName: "livechatFileName"
                Layout.fillWidth: true
                text: attachmentBlock.name.length > 0 ? attachmentBlock.name
                                                      : "Attachment"
                font.pixelSize: 11
                color: BusinessPalette.slate_537
                elide: Text.ElideMiddle
            }
            ZarnithIconButton {
                objectName: "livechatSaveAttachment"
                glyph: "download-simple"
                label: "Save as"
                onClicked: bubbleRow.service.attachment(bubbleRow.messageId,
                                                   attachmentBlock.index, "save")
            }
            ZarnithIconButton {
                objectName: "livechatCopyImage"
                visible: attachmentBlock.isImage
                glyph: "copy"
                label: "Copy image"
                onClicked: bubbleRow.service.attachment(bubbleRow.messageId,
                                                   attachmentBlock.index, "copy")
            }
        }
    }

    bubbleParts: [
        Flow {
            id: metadata
            objectName: "livechatMetadata"
            Layout.fillWidth: true
            visible: bubbleRow.visitorContext
            spacing: 12

            Row {
                height: 18
                spacing: 6
                Image {
                    width: 20
                    height: 18
                    visible: bubbleRow.countryFlag.length > 0
                    source: visible ? Tolvar.emojiImage(bubbleRow.countryFlag) : ""
                    fillMode: Image.PreserveAspectFit
                }
                TolvarInboxLabel {
                    objectName: "livechatContext"
                    height: 18
                    width: Math.min(implicitWidth, Math.max(90, 0.48 * metadata.width))
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: BusinessPalette.slate_537
                    text: bubbleRow.location.length > 0 ? bubbleRow.location
                        : bubbleRow.contextSummary.length > 0 ? bubbleRow.contextSummary : "Visitor"
                }
            }
            // The visitor's address and entry page, each on a line of its own when known.
            Repeater {
                model: [{name: "livechatIp", text: bubbleRow.ipAddress.length > 0 ? "IP " + bubbleRow.ipAddress : ""},
                        {name: "livechatEntryPage",
                         text: bubbleRow.entryPage.length > 0 ? "Entry page: " + bubbleRow.entryPage : ""}]
                delegate: TolvarInboxLabel {
                    required property var modelData

                    objectName: modelData.name
                    visible: text.length > 0
                    height: 18
                    width: Math.min(implicitWidth, metadata.width)
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideMiddle
                    font.pixelSize: 11
                    color: BusinessPalette.slate_537
                    text: modelData.text
                }
            }
        },
        RowLayout {
            objectName: "livechatMessageActions"
            Layout.fillWidth: true
            spacing: 6
            Item {
                Layout.fillWidth: true
            }
            T.AbstractButton {
                id: detailAction
                objectName: "livechatDetails"
                visible: bubbleRow.visitorContext
                implicitHeight: 28
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                leftPadding: 8
                rightPadding: 8
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: "Detail"
                onClicked: bubbleRow.detailsRequested(bubbleRow.context, bubbleRow.createdAt)
                contentItem: TolvarInboxLabel {
                    text: "Detail"
                    font.pixelSize: 11
                    color: BusinessPalette.slate_571
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: detailAction.hovered ? BusinessPalette.slate_82b : "transparent"
                    border.color: detailAction.activeFocus ? BusinessPalette.indigo_482
                                                           : "transparent"
                }
            }
            T.AbstractButton {
                id: copyAction

                property bool copied: false
                readonly property color iconColor: copied ? BusinessPalette.green_684
                                                          : BusinessPalette.slate_471
                readonly property color behind: copied ? BusinessPalette.green_78
                                              : hovered ? BusinessPalette.slate_82b : bubbleRow.fill

                objectName: "livechatCopyMessage"
                visible: bubbleRow.content.length > 0
                implicitWidth: 30
                implicitHeight: 28
                padding: 2
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: copied ? "Copied" : "Copy message"
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 500
                Basic.ToolTip.text: Accessible.name
                onClicked: {
                    copied = Tolvar.copyText(bubbleRow.content)
                    if (copied)
                        copyReset.restart()
                }
                Timer {
                    id: copyReset
                    interval: 1800
                    onTriggered: copyAction.copied = false
                }
                background: Rectangle {
                    radius: 6
                    color: copyAction.copied ? BusinessPalette.green_78
                         : copyAction.hovered ? BusinessPalette.slate_82b : "transparent"
                    border.color: copyAction.activeFocus ? BusinessPalette.indigo_482
                                                         : "transparent"
                }
                contentItem: Item {
                    Rectangle {
                        x: 4
                        y: 2
                        width: 11
                        height: 13
                        radius: 2
                        color: "transparent"
                        border.width: 1.3
                        border.color: copyAction.iconColor
                    }
                    Rectangle {
                        x: 8
                        y: 6
                        width: 11
                        height: 13
                        radius: 2
                        color: copyAction.behind
                        border.width: 1.3
                        border.color: copyAction.iconColor
                    }
                }
            }
        }
    ]
}
