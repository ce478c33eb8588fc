pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane

// The right-hand column of the live-chat page: the service's error, then either the welcome (no conversation
// open) or the open conversation: its header with the conversation's controls, the messages, the line "Visitor is
// typing…" and the composer. It shows what the page gives it and reports what the user asks for; the page opens
// the menus and dialogs.
TolvarInboxConversation {
    id: pane

    // Whether a batch action on the conversations runs, during which the conversation is not deleted.
    property bool deleteBusy: false
    readonly property alias composer: composerArea.editor
    readonly property alias composerArea: composerArea

    signal deleteRequested
    signal transferRequested
    signal detailsRequested(var context, string timestamp)
    signal photoMenuRequested(string messageId, int index)

    prefix: "livechat"
    bannerFirst: true
    bannerText: fields.error
    bannerColor: BusinessPalette.red_29b
    bannerTextColor: BusinessPalette.red_604
    bannerMargins: 14
    bannerFontSize: 14
    headerMargins: 15
    headerSpacing: 5
    lineColor: BusinessPalette.slate_82b
    backText: "‹"
    backName: "Back to Live Chat"
    onBackRequested: service.closeThread()
    title: threadValues.name.length > 0 ? threadValues.name : "Website visitor"
    titleSize: 21
    subtitle: "Live Chat · " + (threadValues.siteName.length > 0 ? threadValues.siteName : "Website")
    subtitleColor: BusinessPalette.slate_537
    emptyName: "livechatWelcome"
    emptyImage: "image://internal/livechat.svg"
    emptyWidth: 470
    emptyMargin: 40
    emptySpacing: 16
    emptyTitle: "Welcome your website visitors."
    emptyTitleSize: 23
    emptyTitleWeight: Font.Normal
    emptyText: "Choose a conversation to reply, share a file or see visitor details."
    emptyTextColor: BusinessPalette.slate_537
    contentColor: "transparent"
    keyProperty: "messageId"
    rowModel: TolvarLiveChatMessageRows {}
    stateTypes: ({error: "", draft: "", fileName: "", fileMime: "", file: "", draftFiles: [], media: {},
                  availability: {}, muted: false, canResolve: false, canAssign: false, actionBusy: false,
                  readReceipts: true, visitorTyping: false, canSend: false, sending: false, pending: false,
                  composerEnabled: false, canAttach: false, agents: []})
    statePaths: ({agents: "availability.agents"})
    threadTypes: ({name: "", siteName: "", status: "", assignee: "", visitorContext: {}, context: {}, updated: ""})
    threadPaths: ({siteName: "site_name", assignee: "assignee_id", updated: "updated_at"})

    messageDelegate: TolvarLiveChatMessageRow {
        service: pane.service
        readReceipts: pane.fields.readReceipts
        media: pane.fields.media
        onDetailsRequested: (context, timestamp) => pane.detailsRequested(context, timestamp)
        onPhotoMenuRequested: (id, index) => pane.photoMenuRequested(id, index)
    }

    actions: [
        ZarnithIconButton {
            objectName: "livechatMute"
            glyph: "bell"
            label: pane.fields.muted ? "Unmute notifications" : "Mute notifications"
            onClicked: pane.service.setMuted(!pane.fields.muted)
        },
        ZarnithIconButton {
            objectName: "livechatRefresh"
            glyph: "arrow-clockwise"
            label: "Refresh conversation"
            onClicked: pane.service.refresh()
        },
        ZarnithIconButton {
            objectName: "livechatDelete"
            glyph: "trash-simple"
            label: "Delete conversation for me"
            danger: true
            enabled: !pane.deleteBusy
            onClicked: pane.deleteRequested()
        },
        ZarnithIconButton {
            readonly property bool resolved: pane.threadValues.status === "resolved"

            objectName: "livechatResolve"
            glyph: resolved ? "arrow-clockwise" : "check"
            label: resolved ? "Reopen conversation" : "Resolve conversation"
            enabled: pane.fields.canResolve && !pane.fields.actionBusy
            onClicked: pane.service.setStatus(resolved ? "open" : "resolved")
        }
    ]

    headerRows: [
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
                    const wanted = pane.threadValues.assignee
                    const agent = pane.fields.agents.find(candidate => String(candidate.id) === wanted)
                    return agent && agent.name && String(agent.name).length > 0 ? String(agent.name) : "Unassigned"
                }
            }
            ZarnithIconButton {
                objectName: "livechatTransfer"
                glyph: "arrow-right"
                label: "Transfer conversation"
                enabled: pane.fields.canAssign && !pane.fields.actionBusy
                onClicked: pane.transferRequested()
            }
            ZarnithIconButton {
                objectName: "livechatVisitor"
                glyph: "info"
                label: "Visitor details"
                onClicked: pane.detailsRequested(Object.keys(pane.threadValues.visitorContext).length > 0
                                                 ? pane.threadValues.visitorContext : pane.threadValues.context,
                                                 pane.threadValues.updated)
            }
            Item {
                Layout.fillWidth: true
            }
            TolvarInboxLabel {
                objectName: "livechatTeam"
                font.pixelSize: 11
                color: BusinessPalette.slate_537
                text: {
                    const availability = pane.fields.availability
                    if (availability.withinHours === false)
                        return "Outside website hours"
                    return availability.online === true ? "Team available" : "Team away"
                }
            }
        }
    ]

    afterMessages: [
        TolvarInboxLabel {
            objectName: "livechatTyping"
            Layout.fillWidth: true
            visible: pane.fields.visitorTyping
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8
            text: "Visitor is typing…"
            font.pixelSize: 12
            color: BusinessPalette.slate_471
            horizontalAlignment: Text.AlignLeft
        }
    ]

    composerParts: [
        TolvarInboxComposer {
            id: composerArea
            objectName: "livechatComposerBox"
            width: pane.width
            prefix: "livechat"
            service: pane.service
            framed: false
            banded: true
            margins: 14
            buttonLook: pane.buttonLook
            draft: pane.fields.draft
            canSend: pane.fields.canSend
            sending: pane.fields.sending
            editorEnabled: pane.fields.composerEnabled
            buttonsEnabled: editorEnabled
            draftWhileFocused: true
            placeholder: "Reply to this visitor…"
            placeholderColor: BusinessPalette.slate_471
            accessibleName: "Reply"
            attachShown: pane.fields.canAttach
            limitsShown: attachShown
            limitsText: "PNG, JPEG, WebP or PDF · up to 5 MB"
            emojiName: "livechatEmoji"
            emojiWidth: 38
            emojiHeight: 38
            filesShown: pane.fields.fileName.length > 0
            filesText: pane.fields.draftFiles.length > 1
                       ? pane.fields.draftFiles.length + " attachments · Sent separately in order"
                       : pane.fields.fileName
            filesElide: Text.ElideMiddle
            thumbnail: pane.fields.file
            thumbnailShown: pane.fields.fileMime.startsWith("image/")
            thumbnailSize: 60
            editFilesEnabled: editorEnabled
            belowShown: pane.fields.pending
            onAttachRequested: pane.attachRequested()
            onTemplatesRequested: pane.templatesRequested()
            onEmojiRequested: pane.emojiRequested()
            onEditFilesRequested: pane.editFilesRequested()
            onSendRequested: pane.service.send()
            below: [
                RowLayout {
                    objectName: "livechatPending"
                    Layout.fillWidth: true
                    visible: pane.fields.pending
                    TolvarInboxLabel {
                        objectName: "livechatPendingText"
                        Layout.fillWidth: true
                        font.pixelSize: 12
                        color: BusinessPalette.amber_631
                        horizontalAlignment: Text.AlignLeft
                        text: pane.fields.sending ? "Sending your saved reply…" : "Delivery unconfirmed"
                    }
                    TolvarChannelButton {
                        objectName: "livechatRetry"
                        text: "Retry saved reply"
                        look: pane.buttonLook
                        enabled: !pane.fields.sending
                        onClicked: pane.service.retrySend()
                    }
                }
            ]
        }
    ]
}
