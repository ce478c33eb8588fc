pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane

// One message of the assistant transcript: the sender, the text bubble (rich text for the assistant's replies), the
// media cards of its attachments and links, the proposed settings and the workflow plan, then the time, delivery
// state and the copy, select and actions buttons. Its cards may load their previews while it is on screen.
Item {
    id: bubble

    required property var service
    property var transfer: null
    required property SupervisorPageRules rules
    // Whether the page is shown.
    property bool live: true
    readonly property Flickable view: ListView.view

    required property var message
    required property int index
    readonly property bool mine: message.role === "user"
    // The fields this row reads of the message, of its formatted reply and of its workflow, each of its type.
    readonly property var values: fields.values
    readonly property var reply: replyFields.values
    readonly property string messageId: values.messageId
    readonly property string text: values.text
    readonly property bool hasText: text.trim().length > 0
    readonly property var formatted: bubble.service.formatReply(text)
    readonly property var workflow: message.workflow ?? ({})
    // On screen: the card previews of this message may load.
    readonly property bool shown: live && view !== null && view.visible && y + height > view.contentY
                                  && y < view.contentY + view.height

    signal menuRequested(Item anchor)
    signal previewRequested(var file)
    signal saveRequested(var file)

    function messageTime(value) {
        if (!value)
            return ""
        const at = new Date(value)
        return isNaN(at.getTime()) ? "" : Qt.formatTime(at, "h:mm AP")
    }

    function selectBody() {
        body.forceActiveFocus()
        body.selectAll()
    }

    objectName: "supervisorMessage-" + messageId
    width: ListView.view ? ListView.view.width - 40 : 0
    height: messageColumn.implicitHeight

    ColumnLayout {
        id: messageColumn
        x: bubble.mine ? bubble.width - width : 0
        width: Math.min(660, bubble.width)
        spacing: 5

        Quick.Text {
            text: bubble.mine ? "You" : "Assistant"
            font.pixelSize: 12
            font.bold: true
            color: BusinessPalette.slate_527b
        }
        Rectangle {
            objectName: "supervisorTextBubble-" + bubble.messageId
            Layout.fillWidth: true
            Layout.preferredHeight: body.implicitHeight
            visible: bubble.hasText
            radius: 14
            color: bubble.mine ? BusinessPalette.navy_804 : BusinessPalette.slate_35
            border.color: bubble.mine ? BusinessPalette.navy_804 : BusinessPalette.slate_110

            TextEdit {
                id: body
                objectName: "assistantRichText-" + bubble.messageId
                horizontalAlignment: TextEdit.AlignLeft
                width: parent.width
                padding: 12
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.RichText
                font.pixelSize: 15
                color: bubble.mine ? "white" : BusinessPalette.navy_804
                text: bubble.mine ? bubble.rules.plainBody(bubble.text) : bubble.reply.html
                onLinkActivated: link => bubble.service.openLink(link)
            }
        }
        Repeater {
            model: bubble.values.attachments
            delegate: ZarnithAssistantMedia {
                required property var modelData
                Layout.fillWidth: true
                file: modelData
                transfer: bubble.transfer
                autoPreview: bubble.shown
                onPreview: chosen => bubble.previewRequested(chosen)
                onSave: chosen => bubble.saveRequested(chosen)
                onOpenLink: url => bubble.service.openLink(url)
            }
        }
        Repeater {
            model: bubble.reply.links
            delegate: ZarnithAssistantMedia {
                required property var modelData
                Layout.fillWidth: true
                file: modelData
                transfer: bubble.transfer
                autoPreview: bubble.shown
                onPreview: chosen => bubble.previewRequested(chosen)
                onSave: chosen => bubble.saveRequested(chosen)
                onOpenLink: url => bubble.service.openLink(url)
            }
        }
        Repeater {
            model: bubble.values.actions
            delegate: ZarnithActionButton {
                required property var modelData
                objectName: "supervisorReviewAction"
                text: "Review proposed settings"
                onClicked: bubble.service.action(String(modelData))
            }
        }
        ColumnLayout {
            objectName: "supervisorWorkflow"
            Layout.fillWidth: true
            visible: bubble.workflow.version === 1
            spacing: 5

            Quick.Text {
                text: "Workflow plan"
                font.bold: true
                color: BusinessPalette.navy_804
            }
            Repeater {
                model: bubble.workflow.version === 1 ? bubble.values.steps : []
                delegate: Quick.Text {
                    id: planStep
                    required property var modelData
                    readonly property var step: stepFields.values
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: step.label + (step.needsSetup ? " · Setup required" : "")
                          + (step.detail.length > 0 ? "\n" + step.detail : "")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: BusinessPalette.slate_527b

                    TypedRowModel {
                        id: stepFields
                        entry: planStep.modelData
                        fields: ({label: "", detail: "", needsSetup: false})
                    }
                }
            }
            Repeater {
                model: bubble.workflow.version === 1 ? bubble.values.blockers : []
                delegate: Quick.Text {
                    required property var modelData
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: String(modelData)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: BusinessPalette.red_610
                }
            }
            ZarnithActionButton {
                objectName: "supervisorOpenWorkflow"
                visible: bubble.workflow.canBuild === true
                text: "Open workflow draft"
                onClicked: bubble.service.workflow(bubble.messageId, "workflow")
            }
            ZarnithActionButton {
                objectName: "supervisorOpenAgent"
                visible: bubble.workflow.canPrepareAgent === true
                text: "Open agent setup"
                onClicked: bubble.service.workflow(bubble.messageId, "agent")
            }
            Quick.Text {
                text: "Saving and activation are separate."
                font.pixelSize: 11
                color: BusinessPalette.slate_424
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Quick.Text {
                objectName: "supervisorMessageTime"
                text: bubble.messageTime(bubble.message.createdAt)
                font.pixelSize: 11
                color: BusinessPalette.slate_453
            }
            Item {
                Layout.fillWidth: true
            }
            Quick.Text {
                objectName: "supervisorDeliveryState"
                visible: text.length > 0
                text: bubble.values.deliveryState
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: BusinessPalette.slate_527b
            }
            ZarnithIconButton {
                objectName: "supervisorCopyMessage"
                visible: bubble.hasText
                glyph: "copy"
                label: "Copy message"
                onClicked: Tolvar.copyText(bubble.text)
            }
            ZarnithIconButton {
                objectName: "supervisorSelectMessage"
                visible: bubble.hasText
                glyph: "check-square-offset"
                label: "Select message text"
                onClicked: bubble.selectBody()
            }
            ZarnithIconButton {
                id: moreButton
                objectName: "supervisorMessageActions"
                glyph: "dots-three-vertical"
                label: "Message actions"
                onClicked: bubble.menuRequested(moreButton)
            }
        }
    }

    TypedRowModel {
        id: fields
        entry: bubble.message
        fields: ({messageId: "", text: "", attachments: [], actions: [], deliveryState: "", steps: [], blockers: []})
        paths: ({messageId: "id", steps: "workflow.steps", blockers: "workflow.blockers"})
    }

    TypedRowModel {
        id: replyFields
        entry: bubble.formatted
        fields: ({html: "", links: []})
    }
}
