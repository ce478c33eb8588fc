import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// One team chat or business SMS message: day separator, the bubble (sender, text with catalogue emoji, attachment
// tiles, SMS number, date and receipt) and the row of add-reaction, message actions, selection toggle and reaction
// badges. It changes reactions only; every other request goes up to the hosting page as a signal.
Item {
    id: bubble

    required property var message
    property bool sms: false
    property bool selected: false
    property bool selecting: false
    property string dateLabel: ""
    property string dayLabel: ""

    // The message's fields, each typed, a missing one with its default; a list gives them with the message.
    property teamMessage fields: TeamRows.message(message)
    readonly property string messageText: fields.msg
    // Without a signed-in user (an empty id) no team message is the user's own, not even one without a sender.
    property bool outgoing: sms ? fields.dir !== "i"
                                : Tolvar.currentUserId.length > 0 && fields.from === Tolvar.currentUserId
    property var media: Tolvar.attachmentLinks(fields.files)
    property var badges: Tolvar.reactionBadges(message || {})
    readonly property string messageId: {
        const id = message ? message.id : undefined
        return id === undefined || id === null || id === "" || id === 0 ? "" : String(id)
    }

    signal react
    signal action(string name)
    signal preview(var items, int index)

    // One attachment: a thumbnail above the name for images, a play mark before it for video and audio.
    component AttachmentTile: Basic.AbstractButton {
        id: tile

        required property var modelData
        required property int index
        readonly property attachmentLink link: TeamRows.attachment(modelData)
        readonly property string kind: link.kind
        readonly property bool image: kind === "image"

        signal picked(int position)

        objectName: "tolvarSentAttachment-" + index
        width: parent ? parent.width : 0
        height: image ? 180 : 68
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: "Preview " + link.name

        onClicked: picked(index)

        background: Rectangle {
            color: BusinessPalette.slate_25
            radius: 10
            border.width: 1
            border.color: BusinessPalette.slate_149
        }

        contentItem: ColumnLayout {
            spacing: 4

            Image {
                objectName: "tolvarAttachmentThumbnail"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: tile.image
                source: tile.image ? tile.link.url : ""
                sourceSize.width: 560
                sourceSize.height: 360
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: !tile.image
                spacing: 0

                Quick.Text {
                    visible: tile.kind === "video" || tile.kind === "audio"
                    leftPadding: 8
                    text: "▶"
                    textFormat: Quick.Text.PlainText
                    color: BusinessPalette.indigo_482
                    font.pixelSize: 22
                }

                // A document's type, beside its name: a PDF or another file.
                EffectImage {
                    objectName: "tolvarAttachmentTypeIcon"
                    visible: !tile.image && tile.kind !== "video" && tile.kind !== "audio"
                    Layout.leftMargin: 12
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    imageSource: tile.link.name.toLowerCase().endsWith(".pdf") ? AppIcons.filePdf : AppIcons.file
                    colorizationColor: BusinessPalette.indigo_482
                }

                Quick.Text {
                    Layout.fillWidth: true
                    padding: 8
                    text: tile.link.name
                    horizontalAlignment: Quick.Text.AlignLeft
                    textFormat: Quick.Text.PlainText
                    elide: Quick.Text.ElideMiddle
                    color: BusinessPalette.navy_804
                    font.pixelSize: 12
                }
            }
        }
    }

    // One reaction: its picture and count; the tooltip names who reacted.
    component ReactionBadge: Basic.AbstractButton {
        id: badge

        required property var modelData
        required property int index
        readonly property reactionBadge reaction: TeamRows.badge(modelData)
        readonly property bool mine: reaction.mine
        readonly property string emoji: reaction.emoji
        readonly property string count: String(reaction.count)

        signal picked(string emoji)

        objectName: "tolvarReactionBadge-" + index
        width: 54
        height: 30
        padding: 0
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: emoji + ", " + count + " reactions" + (mine ? ", including yours" : "")
        Basic.ToolTip.delay: 0
        Basic.ToolTip.visible: hovered
        Basic.ToolTip.text: Array.from(reaction.users).map(user => user === Tolvar.currentUserId
                                                           ? "You" : Tolvar.personName(user)).join(", ")

        onClicked: picked(emoji)

        background: Rectangle {
            radius: 15
            color: badge.mine ? BusinessPalette.slate_45 : BusinessPalette.slate_35b
            border.width: 1
            border.color: badge.mine ? BusinessPalette.slate_206 : BusinessPalette.slate_92
        }

        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 4

                Image {
                    width: 20
                    height: 20
                    source: Tolvar.emojiImage(badge.emoji)
                    sourceSize.width: 40
                    sourceSize.height: 40
                    fillMode: Image.PreserveAspectFit
                }

                Quick.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: badge.count
                    textFormat: Quick.Text.PlainText
                    font.pixelSize: 12
                    color: BusinessPalette.slate_649
                }
            }
        }
    }

    implicitHeight: content.implicitHeight + 6

    Rectangle {
        objectName: "tolvarMessageHighlight"
        anchors.fill: parent
        radius: 12
        color: bubble.selected ? BusinessPalette.slate_43 : "transparent"
    }

    Column {
        id: content

        objectName: "tolvarMessageContent"
        width: bubble.width
        spacing: 5

        Item {
            objectName: "tolvarDaySeparator"
            width: parent.width
            height: dayText.implicitHeight + 22
            visible: bubble.dayLabel.length > 0

            Quick.Text {
                id: dayText
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                text: bubble.dayLabel
                textFormat: Quick.Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: BusinessPalette.slate_531
            }
        }

        Item {
            width: parent.width
            height: frame.height

            Rectangle {
                id: frame

                objectName: "tolvarMessageBubble"
                anchors.left: bubble.outgoing ? undefined : parent.left
                anchors.right: bubble.outgoing ? parent.right : undefined
                width: widthRule.width(bubble.width, bubble.messageText.length > 0 ? measure.implicitWidth : 0,
                                       bubble.media.length > 0)
                height: inner.implicitHeight + 24
                radius: 14
                color: bubble.outgoing ? BusinessPalette.navy_804 : BusinessPalette.slate_47b
                border.width: bubble.selected ? 2 : 0
                border.color: BusinessPalette.indigo_482

                Column {
                    id: inner

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 7

                    Quick.Text {
                        objectName: "tolvarMessageSender"
                        horizontalAlignment: Quick.Text.AlignLeft
                        width: parent.width
                        visible: !bubble.sms
                        text: bubble.outgoing ? "You"
                                              : Tolvar.personName(bubble.fields.from)
                        textFormat: Quick.Text.PlainText
                        elide: Quick.Text.ElideRight
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: bubble.outgoing ? BusinessPalette.slate_76 : BusinessPalette.indigo_482
                    }

                    Quick.TextEdit {
                        objectName: "tolvarMessageText-" + bubble.messageId
                        width: parent.width
                        visible: bubble.messageText.length > 0
                        text: visible ? Tolvar.emojiText(bubble.messageText, 23) : ""
                        textFormat: Quick.TextEdit.RichText
                        wrapMode: Quick.TextEdit.WrapAtWordBoundaryOrAnywhere
                        readOnly: true
                        selectByMouse: true
                        font.pixelSize: 15
                        color: bubble.outgoing ? "white" : BusinessPalette.navy_804
                        selectedTextColor: "white"
                        selectionColor: BusinessPalette.indigo_482
                        Accessible.role: Accessible.StaticText
                        Accessible.name: bubble.messageText
                    }

                    Repeater {
                        model: bubble.media

                        delegate: AttachmentTile {
                            onPicked: position => bubble.preview(bubble.media, position)
                        }
                    }

                    Quick.Text {
                        objectName: "tolvarSmsNumber"
                        horizontalAlignment: Quick.Text.AlignLeft
                        width: parent.width
                        readonly property string number: bubble.fields.did
                        visible: bubble.sms && number.length > 0
                        // The number formatted as the list and the header show it.
                        text: (bubble.outgoing ? "From " : "To ") + TolvarChatTools.displayNumber(number)
                        textFormat: Quick.Text.PlainText
                        wrapMode: Quick.Text.WordWrap
                        font.pixelSize: 11
                        color: bubble.outgoing ? BusinessPalette.slate_153 : BusinessPalette.slate_584
                    }

                    Quick.Text {
                        objectName: "tolvarMessageDate-" + bubble.messageId
                        horizontalAlignment: Quick.Text.AlignLeft
                        readonly property teamMessage record: bubble.fields
                        readonly property bool failed: record.failed
                        width: parent.width
                        text: !bubble.outgoing ? bubble.dateLabel
                                               : bubble.dateLabel + "  ·  "
                                                 + (record.pending ? "Sending…"
                                                    : record.unconfirmed ? "Awaiting confirmation"
                                                    : Tolvar.receiptStatus(record.status, bubble.sms))
                        textFormat: Quick.Text.PlainText
                        wrapMode: Quick.Text.WordWrap
                        font.pixelSize: 11
                        color: failed ? (bubble.outgoing ? BusinessPalette.red_129 : BusinessPalette.red_598)
                                      : (bubble.outgoing ? BusinessPalette.slate_153 : BusinessPalette.slate_584)
                    }
                }

                // A right-button tap anywhere on the bubble opens the message actions.
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: actionMenu.showFor(frame)
                }
            }
        }

        Flow {
            objectName: "tolvarReactionRow"
            width: parent.width
            spacing: 5
            layoutDirection: bubble.outgoing ? Qt.RightToLeft : Qt.LeftToRight

            Basic.ToolButton {
                id: reactButton

                objectName: "tolvarReact-" + bubble.messageId
                width: 30
                height: 30
                padding: 5
                // Tooltips and hover looks on every platform, not only where the platform asks for hover effects.
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: "Add reaction"
                Basic.ToolTip.text: "Add reaction"
                Basic.ToolTip.delay: 0
                Basic.ToolTip.visible: hovered

                onClicked: bubble.react()

                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/reaction.svg"
                    sourceSize.width: 19
                    sourceSize.height: 19
                    fillMode: Image.PreserveAspectFit
                }
                background: Rectangle {
                    radius: 15
                    color: reactButton.hovered || reactButton.activeFocus ? BusinessPalette.slate_47 : "transparent"
                }
            }

            Basic.ToolButton {
                id: actionsButton

                objectName: "tolvarMessageActions-" + bubble.messageId
                width: 30
                height: 30
                padding: 5
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: "Message actions"

                // Below its own button, not at the row's far edge.
                onClicked: actionMenu.showFor(actionsButton)

                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/more.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                    fillMode: Image.PreserveAspectFit
                }
                background: Rectangle {
                    radius: 15
                    color: actionsButton.hovered ? BusinessPalette.slate_47 : "transparent"
                }
            }

            Basic.ToolButton {
                id: selectToggle

                objectName: "tolvarSelectToggle"
                width: 30
                height: 30
                visible: bubble.selecting
                hoverEnabled: true
                text: bubble.selected ? "✓" : "○"
                Accessible.role: Accessible.Button
                Accessible.name: bubble.selected ? "Deselect message" : "Select message"

                onClicked: bubble.action("select")

                background: Rectangle {
                    radius: 15
                    color: selectToggle.hovered || selectToggle.activeFocus ? BusinessPalette.slate_47 : "transparent"
                }
            }

            Repeater {
                model: bubble.badges

                delegate: ReactionBadge {
                    onPicked: emoji => Tolvar.setReaction(bubble.messageId, emoji)
                }
            }
        }
    }

    // The natural width of the message text, unwrapped, for the width rule.
    Quick.Text {
        id: measure

        visible: false
        text: bubble.messageText.length > 0 ? Tolvar.emojiText(bubble.messageText, 23) : ""
        textFormat: Quick.Text.RichText
        font.pixelSize: 15
    }

    BubbleWidth {
        id: widthRule
    }

    // The action menu, made on its first opening: a conversation of many bubbles keeps no menus it never shows.
    Loader {
        id: actionMenu

        objectName: "tolvarMessageMenuLoader"

        function showFor(item) {
            active = true
            const menu = actionMenu.item as ZarnithActionMenu
            menu.showFor(item)
        }

        active: false
        sourceComponent: Component {
            ZarnithActionMenu {
                objectName: "tolvarMessageMenu"
                heading: "Message actions"
                actions: {
                    const busy = Tolvar.messageActionBusy
                    return [
                        {key: "reply", label: "Reply", icon: "arrow-elbow-left"},
                        {key: "copy", label: "Copy", icon: "copy", enabled: bubble.messageText.length > 0},
                        {key: "forward", label: "Forward", icon: "arrow-right"},
                        {key: "select", label: "Select", icon: "check-square-offset"},
                        {key: "reaction", label: "Check reaction", icon: "arrow-clockwise", enabled: !busy,
                         visible: Tolvar.reactionPending(bubble.messageId)},
                        {key: "delete", label: "Delete for me", icon: "trash-simple", enabled: !busy, danger: true}
                    ]
                }

                onChosen: key => {
                    if (key === "reaction")
                        Tolvar.retryReaction(bubble.messageId)
                    else
                        bubble.action(key)
                }
            }
        }
    }
}
