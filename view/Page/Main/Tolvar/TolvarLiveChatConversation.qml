pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane

// The right-hand column of the live-chat page: the service's error, then either the welcome (no conversation
// open) or the open conversation: its header with the conversation's controls, the messages, the line "Visitor is
// typing…" and the composer. It shows what the page gives it and reports what the user asks for; the page opens
// the menus and dialogs.
ColumnLayout {
    id: pane

    required property var service
    property var pageState: ({})
    property var thread: ({})
    property string threadId: ""
    property bool compact: false
    // Whether a batch action on the conversations runs, during which the conversation is not deleted.
    property bool deleteBusy: false
    property var buttonLook: ({})
    property Component olderMessages
    readonly property bool open: threadId.length > 0
    readonly property alias messages: messages
    readonly property alias composer: composerArea.editor
    readonly property alias composerArea: composerArea

    signal deleteRequested
    signal transferRequested
    signal detailsRequested(var context, string timestamp)
    signal photoMenuRequested(string messageId, int index)
    signal attachRequested
    signal templatesRequested
    signal emojiRequested
    signal editFilesRequested

    objectName: "livechatConversationColumn"
    spacing: 0

    Rectangle {
        objectName: "livechatError"
        Layout.fillWidth: true
        Layout.preferredHeight: errorText.implicitHeight + 28
        visible: (pane.pageState.error ?? "").length > 0
        color: BusinessPalette.red_29b
        TolvarInboxLabel {
            id: errorText
            anchors.fill: parent
            anchors.margins: 14
            text: pane.pageState.error ?? ""
            color: BusinessPalette.red_604
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    Item {
        objectName: "livechatWelcome"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !pane.open

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 470)
            spacing: 16
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 80
                Layout.preferredHeight: 80
                sourceSize.width: 80
                sourceSize.height: 80
                source: "image://internal/livechat.svg"
            }
            TolvarInboxLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 23
                text: "Welcome your website visitors."
            }
            TolvarInboxLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: BusinessPalette.slate_537
                text: "Choose a conversation to reply, share a file or see visitor details."
            }
        }
    }

    ColumnLayout {
        objectName: "livechatConversation"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: pane.open
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: header.implicitHeight + 30
            color: BusinessPalette.grey_0

            ColumnLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 15
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    TolvarChannelButton {
                        look: pane.buttonLook
                        objectName: "livechatBack"
                        text: "‹"
                        Accessible.name: "Back to Live Chat"
                        visible: pane.compact
                        onClicked: pane.service.closeThread()
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        TolvarInboxLabel {
                            objectName: "livechatTitle"
                            Layout.fillWidth: true
                            text: String(pane.thread.name ?? "").length > 0 ? String(pane.thread.name)
                                                                            : "Website visitor"
                            font.pixelSize: 21
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        TolvarInboxLabel {
                            Layout.fillWidth: true
                            text: "Live Chat · " + (String(pane.thread.site_name ?? "").length > 0
                                                    ? String(pane.thread.site_name) : "Website")
                            font.pixelSize: 12
                            color: BusinessPalette.slate_537
                            elide: Text.ElideRight
                        }
                    }
                    ZarnithIconButton {
                        objectName: "livechatMute"
                        glyph: "bell"
                        label: pane.pageState.muted === true ? "Unmute notifications" : "Mute notifications"
                        onClicked: pane.service.setMuted(pane.pageState.muted !== true)
                    }
                    ZarnithIconButton {
                        objectName: "livechatRefresh"
                        glyph: "arrow-clockwise"
                        label: "Refresh conversation"
                        onClicked: pane.service.refresh()
                    }
                    ZarnithIconButton {
                        objectName: "livechatDelete"
                        glyph: "trash-simple"
                        label: "Delete conversation for me"
                        danger: true
                        enabled: !pane.deleteBusy
                        onClicked: pane.deleteRequested()
                    }
                    ZarnithIconButton {
                        readonly property bool resolved: pane.thread.status === "resolved"

                        objectName: "livechatResolve"
                        glyph: resolved ? "arrow-clockwise" : "check"
                        label: resolved ? "Reopen conversation" : "Resolve conversation"
                        enabled: pane.pageState.canResolve === true && pane.pageState.actionBusy !== true
                        onClicked: pane.service.setStatus(resolved ? "open" : "resolved")
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    TolvarInboxLabel {
                        text: "Assigned to"
                        font.pixelSize: 12
                        color: BusinessPalette.slate_537
                    }
                    TolvarInboxLabel {
                        objectName: "livechatAssigneeName"
                        Layout.maximumWidth: 170
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        text: {
                            const wanted = String(pane.thread.assignee_id ?? "")
                            const agents = Array.from((pane.pageState.availability ?? {}).agents ?? [])
                            const agent = agents.find(candidate => String(candidate.id) === wanted)
                            return agent && String(agent.name ?? "").length > 0 ? String(agent.name)
                                                                                 : "Unassigned"
                        }
                    }
                    ZarnithIconButton {
                        objectName: "livechatTransfer"
                        glyph: "arrow-right"
                        label: "Transfer conversation"
                        enabled: pane.pageState.canAssign === true && pane.pageState.actionBusy !== true
                        onClicked: pane.transferRequested()
                    }
                    ZarnithIconButton {
                        objectName: "livechatVisitor"
                        glyph: "info"
                        label: "Visitor details"
                        onClicked: pane.detailsRequested(pane.thread.visitorContext ?? pane.thread.context ?? {},
                                                    String(pane.thread.updated_at ?? ""))
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    TolvarInboxLabel {
                        objectName: "livechatTeam"
                        font.pixelSize: 11
                        color: BusinessPalette.slate_537
                        text: {
                            const availability = pane.pageState.availability
                            if (availability && availability.withinHours === false)
                                return "Outside website hours"
                            return availability && availability.online === true ? "Team available"
                                                                                 : "Team away"
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: BusinessPalette.slate_82b
        }

        TolvarInboxMessages {
            id: messages
            objectName: "livechatMessages"
            keyProperty: "messageId"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 18
            model: pane.service ? pane.service.messageModel : null
            header: pane.olderMessages

            delegate: TolvarLiveChatMessageRow {
                service: pane.service
                readReceipts: pane.pageState.readReceipts !== false
                media: pane.pageState.media ?? ({})
                onDetailsRequested: (context, timestamp) => pane.detailsRequested(context, timestamp)
                onPhotoMenuRequested: (id, index) => pane.photoMenuRequested(id, index)
            }
        }

        TolvarInboxLabel {
            objectName: "livechatTyping"
            Layout.fillWidth: true
            visible: pane.pageState.visitorTyping === true
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8
            text: "Visitor is typing…"
            font.pixelSize: 12
            color: BusinessPalette.slate_471
            horizontalAlignment: Text.AlignLeft
        }

        TolvarInboxComposer {
            id: composerArea
            objectName: "livechatComposerBox"
            Layout.fillWidth: true
            prefix: "livechat"
            service: pane.service
            framed: false
            banded: true
            margins: 14
            buttonLook: pane.buttonLook
            draft: pane.pageState.draft ?? ""
            canSend: pane.pageState.canSend === true
            sending: pane.pageState.sending === true
            editorEnabled: pane.pageState.composerEnabled === true
            buttonsEnabled: editorEnabled
            draftWhileFocused: true
            placeholder: "Reply to this visitor…"
            placeholderColor: BusinessPalette.slate_471
            accessibleName: "Reply"
            attachShown: pane.pageState.canAttach === true
            limitsShown: attachShown
            limitsText: "PNG, JPEG, WebP or PDF · up to 5 MB"
            emojiName: "livechatEmoji"
            emojiWidth: 38
            emojiHeight: 38
            filesShown: (pane.pageState.fileName ?? "").length > 0
            filesText: {
                const files = Array.from(pane.pageState.draftFiles ?? [])
                return files.length > 1 ? files.length + " attachments · Sent separately in order"
                                        : String(pane.pageState.fileName ?? "")
            }
            filesElide: Text.ElideMiddle
            thumbnail: pane.pageState.file ?? ""
            thumbnailShown: String(pane.pageState.fileMime ?? "").startsWith("image/")
            thumbnailSize: 60
            editFilesEnabled: editorEnabled
            belowShown: pane.pageState.pending === true
            onAttachRequested: pane.attachRequested()
            onTemplatesRequested: pane.templatesRequested()
            onEmojiRequested: pane.emojiRequested()
            onEditFilesRequested: pane.editFilesRequested()
            onSendRequested: pane.service.send()
            below: [
                RowLayout {
                    objectName: "livechatPending"
                    Layout.fillWidth: true
                    visible: pane.pageState.pending === true
                    TolvarInboxLabel {
                        objectName: "livechatPendingText"
                        Layout.fillWidth: true
                        font.pixelSize: 12
                        color: BusinessPalette.amber_631
                        horizontalAlignment: Text.AlignLeft
                        text: pane.pageState.sending === true ? "Sending your saved reply…" : "Delivery unconfirmed"
                    }
                    TolvarChannelButton {
                        objectName: "livechatRetry"
                        text: "Retry saved reply"
                        look: pane.buttonLook
                        enabled: pane.pageState.sending !== true
                        onClicked: pane.service.retrySend()
                    }
                }
            ]
        }
    }
}
