pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The composer of the team chat and SMS page: the draft's files, the upload progress of a running send, the reply
// or forward banner, the message field (Enter sends, with
// Shift, Alt or Meta a new line) and the emoji, Attach, Templates and Voice buttons, the typing or key hint and Send.
ColumnLayout {
    id: area

    property bool sms: false
    property string replyQuote: ""
    property int forwardedCount: 0
    property bool canAttach: false
    property bool canSend: false
    // The draft's files as the service names them.
    property var files: []
    readonly property alias editor: composer

    signal previewRequested(int index)
    signal removeRequested(int index)
    signal bannerClosed
    signal sendRequested
    signal emojiRequested
    signal attachRequested
    signal templatesRequested
    signal voiceRequested

    spacing: 14

    TolvarPendingAttachments {
        id: pendingAttachments
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? 112 : 0
        visible: area.files.length > 0
        files: area.files
        onPreviewRequested: index => area.previewRequested(index)
        onRemoveRequested: index => area.removeRequested(index)
    }
    ColumnLayout {
        objectName: "tolvarUploadProgress"
        Layout.fillWidth: true
        visible: Tolvar.sending

        Basic.Label {
            Layout.fillWidth: true
            text: Tolvar.uploadStatus
            textFormat: Text.PlainText
            color: BusinessPalette.slate_584
            font.pixelSize: 12
            elide: Text.ElideMiddle
        }
        Basic.ProgressBar {
            objectName: "tolvarUploadBar"
            Layout.fillWidth: true
            value: Tolvar.uploadProgress
            indeterminate: Tolvar.uploadProgress <= 0 || Tolvar.uploadProgress >= 1
        }
    }
    Rectangle {
        objectName: "tolvarDraftBanner"
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        visible: area.replyQuote.length > 0 || area.forwardedCount > 0
        color: BusinessPalette.slate_45b
        radius: 9

        RowLayout {
            anchors.fill: parent
            anchors.margins: 10

            Basic.Label {
                objectName: "tolvarDraftBannerText"
                Layout.fillWidth: true
                text: area.replyQuote.length > 0 ? "Replying to: " + area.replyQuote
                                                 : area.forwardedCount + " forwarded attachments"
                textFormat: Text.PlainText
                color: BusinessPalette.slate_584
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Basic.ToolButton {
                objectName: "tolvarDraftBannerClose"
                text: "×"
                Accessible.name: "Cancel reply or forwarded attachments"
                onClicked: area.bannerClosed()
            }
        }
    }
    Basic.ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 78
        Basic.ScrollBar.vertical.Accessible.name: "Message text"
        Basic.ScrollBar.horizontal.Accessible.name: "Message text"

        Basic.TextArea {
            id: composer
            objectName: "tolvarComposer"
            // The text font, whose fallback for emoji is the colour emoji font (the platform's draws outlines).
            font.family: DefaultStyle.defaultFont
            textFormat: TextEdit.PlainText
            padding: 14
            font.pixelSize: 15
            color: BusinessPalette.navy_804
            placeholderText: area.sms ? "Write a text message…" : "Write to your team…"
            placeholderTextColor: BusinessPalette.slate_527
            Accessible.name: placeholderText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            enabled: !Tolvar.sending
            background: Rectangle {
                color: "white"
                radius: 10
                border.width: composer.activeFocus ? 2 : 1
                border.color: composer.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
            }
            onTextChanged: {
                if (activeFocus && text.length > 0)
                    Tolvar.notifyTyping()
            }
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && !(event.modifiers & (Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier))) {
                    event.accepted = true
                    area.sendRequested()
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Basic.ToolButton {
            id: emojiButton
            objectName: "tolvarComposerEmoji"
            implicitWidth: 38
            implicitHeight: 38
            enabled: !Tolvar.sending
            Accessible.name: "Choose emoji"
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.text: "Choose emoji"
            icon.source: "qrc:/data/tolvar-emoji/reaction.svg"
            icon.width: 22
            icon.height: 22
            icon.color: "transparent"
            background: Rectangle {
                radius: 10
                color: emojiButton.hovered || emojiButton.activeFocus ? BusinessPalette.slate_47
                       : "transparent"
            }
            onClicked: area.emojiRequested()
        }
        TolvarActionButton {
            objectName: "tolvarAttach"
            primary: false
            text: "Attach"
            enabled: area.canAttach
            onClicked: area.attachRequested()
        }
        TolvarActionButton {
            objectName: "tolvarOpenTemplates"
            primary: false
            text: "Templates"
            enabled: !Tolvar.sending
            onClicked: area.templatesRequested()
        }
        TolvarActionButton {
            objectName: "tolvarRecordVoice"
            primary: false
            text: "Voice"
            enabled: area.canAttach
            onClicked: area.voiceRequested()
        }
        Basic.Label {
            objectName: "tolvarComposerHint"
            Layout.fillWidth: true
            text: Tolvar.typingText.length > 0 ? Tolvar.typingText
                                               : "Enter to send · Shift+Enter for new line"
            textFormat: Text.PlainText
            color: BusinessPalette.slate_527b
            font.pixelSize: 11
            elide: Text.ElideRight
        }
        TolvarActionButton {
            id: send
            objectName: "tolvarSendMessage"
            text: Tolvar.sending ? "Sending…" : "Send"
            enabled: area.canSend
            onClicked: area.sendRequested()
        }
    }
}
