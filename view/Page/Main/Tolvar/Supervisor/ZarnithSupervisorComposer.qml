pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's composer: the consent hint, the pending attachment cards, the transfer's progress, errors and
// download line, the message field, the emoji, attach and record buttons, the hint, Send and the byte counter.
Rectangle {
    id: area

    required property var service
    property var transfer: null
    property bool batchBusy: false
    property int draftBytes: 0
    // Whether the media preview or the voice recorder is open.
    property bool previewOpen: false
    property bool recorderOpen: false
    readonly property alias composer: composer
    readonly property alias send: send

    signal previewRequested(var file)
    signal previewClosed
    signal emojiRequested
    signal attachRequested(Item anchor)
    signal recordRequested
    signal sendRequested

    objectName: "supervisorComposerArea"
    implicitHeight: composeColumn.implicitHeight + 24
    color: "white"

    ColumnLayout {
        id: composeColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6

        Quick.Text {
            objectName: "assistantConsentHint"
            visible: area.service.loaded && !area.service.consent
            text: "Review AI sharing to send messages or use voice."
            font.pixelSize: 12
            color: BusinessPalette.slate_527b
        }
        ColumnLayout {
            objectName: "supervisorAttachmentCards"
            Layout.fillWidth: true
            spacing: 6

            Repeater {
                model: area.transfer ? area.transfer.selections : []
                delegate: ZarnithAttachmentDraft {
                    id: draftCard
                    required property var modelData
                    Layout.fillWidth: true
                    file: modelData
                    uploadState: area.transfer.state
                    busy: area.transfer.busy
                    removable: !area.transfer.frozen
                    progress: area.transfer.progress
                    onPreview: area.previewRequested(modelData)
                    onPauseOrResume: {
                        if (area.service.conversationUnavailable)
                            return
                        if (area.transfer.busy) {
                            area.transfer.pause()
                        } else {
                            area.service.setDraft(composer.text)
                            area.service.send()
                        }
                    }
                    onRemove: {
                        area.previewClosed()
                        area.transfer.remove(draftCard.fileValues.id)
                    }
                }
            }
        }
        ZarnithActionButton {
            objectName: "supervisorRemovePending"
            visible: area.transfer !== null && area.transfer.frozen
            enabled: area.transfer !== null && !area.transfer.busy
            text: "Remove pending attachments"
            onClicked: {
                area.previewClosed()
                area.transfer.remove()
            }
        }
        Basic.ProgressBar {
            objectName: "supervisorUploadProgress"
            Layout.fillWidth: true
            visible: area.transfer !== null && area.transfer.busy
            value: area.transfer ? area.transfer.progress : 0
        }
        Quick.Text {
            objectName: "supervisorTransferError"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            visible: text.length > 0
            text: area.transfer ? area.transfer.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: BusinessPalette.red_610
        }
        Quick.Text {
            objectName: "supervisorMediaError"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            visible: text.length > 0 && !area.previewOpen
            text: area.transfer ? area.transfer.mediaError : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: BusinessPalette.red_610
        }
        RowLayout {
            objectName: "supervisorDownloadLine"
            Layout.fillWidth: true
            visible: area.transfer !== null && area.transfer.downloading.length > 0
                     && !area.previewOpen
            spacing: 8

            Quick.Text {
                text: "Downloading file…"
                color: BusinessPalette.slate_584
            }
            Basic.ProgressBar {
                Layout.fillWidth: true
                value: area.transfer ? area.transfer.downloadProgress : 0
                indeterminate: !area.transfer || area.transfer.downloadProgress <= 0
            }
            ZarnithActionButton {
                flat: true
                text: "Cancel"
                onClicked: area.transfer.cancelPreview()
            }
        }
        Basic.ScrollView {
            id: composerScroll
            Layout.fillWidth: true
            Layout.preferredHeight: 78
            clip: true

            Basic.TextArea {
                id: composer
                objectName: "supervisorComposer"
                // The text font, whose fallback for emoji is the colour emoji font (the platform's draws outlines).
                font.family: DefaultStyle.defaultFont
                horizontalAlignment: TextEdit.AlignLeft
                enabled: area.service.authorized && area.service.loaded
                placeholderText: "Write to Assistant…"
                placeholderTextColor: BusinessPalette.slate_527
                Accessible.name: "Write to Assistant…"
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                textFormat: TextEdit.PlainText
                selectByMouse: true
                color: BusinessPalette.navy_804
                padding: 14
                leftPadding: 14
                font.pixelSize: 15
                background: Rectangle {
                    color: "white"
                    radius: 10
                    border.width: composer.activeFocus ? 2 : 1
                    border.color: composer.activeFocus ? BusinessPalette.indigo_482
                                                       : BusinessPalette.slate_157
                }
                onTextChanged: {
                    if (activeFocus)
                        area.service.setDraft(text)
                }
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                        return
                    if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier))
                        return
                    event.accepted = true
                    if (send.enabled)
                        send.clicked()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Basic.ToolButton {
                id: emojiButton
                objectName: "supervisorEmoji"
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                enabled: composer.enabled
                Accessible.name: "Choose emoji"
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.text: "Choose emoji"
                onClicked: area.emojiRequested()
                background: Rectangle {
                    radius: 10
                    color: emojiButton.hovered || emojiButton.activeFocus ? BusinessPalette.slate_47
                                                                          : "transparent"
                }
                contentItem: Image {
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 22
                    sourceSize.height: 22
                    source: "qrc:/data/tolvar-emoji/reaction.svg"
                }
            }
            ZarnithActionButton {
                id: attachButton
                objectName: "supervisorAttach"
                text: "+ Attach"
                Accessible.name: "Attach to Assistant"
                enabled: !area.service.conversationUnavailable && area.transfer !== null
                         && area.transfer.canAdd
                onClicked: area.attachRequested(attachButton)
            }
            ZarnithIconButton {
                objectName: "supervisorRecordVoice"
                glyph: "microphone"
                label: "Record a voice message"
                enabled: area.service.authorized && !area.service.conversationUnavailable
                         && area.transfer !== null && area.transfer.audioEnabled && area.transfer.canAdd
                         && !area.service.callActive
                onClicked: area.recordRequested()
            }
            Quick.Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: "Enter to send · Shift+Enter for new line"
                font.pixelSize: 11
                color: BusinessPalette.slate_527b
                elide: Text.ElideRight
            }
            ZarnithActionButton {
                id: send
                objectName: "supervisorSend"
                primary: true
                text: "Send"
                Accessible.name: "Send to Assistant"
                enabled: !area.batchBusy && area.service.authorized
                         && !area.service.conversationUnavailable && area.service.loaded
                         && area.service.conversationReady
                         && (!area.service.busy || area.service.textSending)
                         && !area.service.acceptingMessage
                         && !area.recorderOpen
                         && !(area.transfer && area.transfer.busy)
                         && area.draftBytes <= 8000
                         && (composer.text.trim().length > 0
                             || (area.transfer !== null && area.transfer.selected === true))
                onClicked: area.sendRequested()
            }
        }
        Quick.Text {
            objectName: "supervisorByteCounter"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: (area.draftBytes > 8000 ? "Message is too long. " : "") + area.draftBytes
                  + " / 8,000 bytes · AI can make mistakes. Review proposed changes."
            font.pixelSize: 11
            color: BusinessPalette.slate_424
            wrapMode: Text.Wrap
        }
    }
}
