pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The right-hand column of the social page: the open conversation's header, the banner for the service's error
// or provider warning, the message-selection bar, the messages (or the empty state) and the composer. It shows
// what the page gives it and reports what the user asks for; the page opens the menus and dialogs.
TolvarInboxConversation {
    id: pane

    property bool selecting: false
    property var selected: []
    property bool platformConnected: true
    // The platform the list is filtered to; empty for all.
    property string platformFilter: ""
    property bool live: true
    property int photoTimeout: 15000
    property ChannelLayout rules
    readonly property bool busy: fields.actionBusy
    readonly property string platform: threadValues.platform
    readonly property alias composer: composerArea.editor
    readonly property alias composerArea: composerArea

    signal actionsRequested(Item anchor)
    signal forwardSelected
    signal deleteSelected
    signal selectionCancelled
    signal pickRequested(string mid)
    signal reactRequested(string mid)
    signal optionsRequested(var row, Item anchor)
    signal photoMenuRequested(string mid, int index, Item anchor)

    prefix: "social"
    headerHeight: 82
    title: fields.title
    subtitle: TolvarChatTools.platformName(platform) + " · "
              + [threadValues.accountHandle, threadValues.accountName, "Connected account"].find(
                  value => value.length > 0)
    bannerText: fields.error.length > 0 ? fields.error : fields.providerWarning
    emptyImage: "image://internal/zarnith-app-icon.svg"
    emptyImageWidth: 130
    emptyImageHeight: 75
    emptyTitle: platformConnected ? "Every conversation, connected."
                                  : "No " + TolvarChatTools.platformName(platformFilter) + " account connected."
    emptyText: platformConnected ? "Choose a conversation from your social inbox."
                                 : "Connect a " + TolvarChatTools.platformName(platformFilter)
                                   + " account in Tolvar’s web inbox to see conversations here."
    rowsShown: fields.historyReady
    rowModel: TolvarSocialMessageRows {}
    stateTypes: ({title: "", error: "", providerWarning: "", draft: "", fileName: "", file: "", draftFiles: [],
                  sendNotice: "", replyNotice: "", quote: "", uploadProgress: 0.0, canSend: false, sending: false,
                  composerEnabled: false, unresolved: false, historyReady: false, historyBusy: false,
                  actionBusy: false, media: {}})
    threadTypes: ({platform: "", accountHandle: "", accountName: ""})
    threadPaths: ({accountName: "source.accountName"})

    messageDelegate: TolvarSocialMessageRow {
        service: pane.service
        pageState: pane.pageState
        media: pane.fields.media
        threadId: pane.threadId
        threadTitle: pane.fields.title
        selecting: pane.selecting
        selected: pane.selected
        live: pane.live
        photoTimeout: pane.photoTimeout
        rules: pane.rules
        onPickRequested: mid => pane.pickRequested(mid)
        onReactRequested: mid => pane.reactRequested(mid)
        onOptionsRequested: (row, anchor) => pane.optionsRequested(row, anchor)
        onPhotoMenuRequested: (mid, index, anchor) => pane.photoMenuRequested(mid, index, anchor)
    }

    leading: [
        TolvarPlatformLogo {
            platform: pane.platform
        }
    ]

    actions: [
        ZarnithIconButton {
            id: actionsButton
            objectName: "socialConversationMenu"
            glyph: "dots-three-vertical"
            label: "Conversation actions"
            onClicked: pane.actionsRequested(actionsButton)
        }
    ]

    beforeMessages: [
        RowLayout {
            objectName: "socialSelectionBar"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: pane.selecting
            spacing: 8

            TolvarInboxLabel {
                objectName: "socialSelectedCount"
                Layout.fillWidth: true
                text: pane.selected.length + " selected"
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            TolvarChannelButton {
                objectName: "socialForwardSelected"
                text: "Forward"
                enabled: pane.selected.length > 0 && !pane.busy
                onClicked: pane.forwardSelected()
            }
            TolvarChannelButton {
                objectName: "socialDeleteSelected"
                text: "Delete for me"
                enabled: pane.selected.length > 0 && !pane.busy
                onClicked: pane.deleteSelected()
            }
            TolvarChannelButton {
                objectName: "socialCancelSelection"
                text: "Cancel"
                onClicked: pane.selectionCancelled()
            }
        }
    ]

    overMessages: [
        Basic.BusyIndicator {
            objectName: "socialHistoryBusy"
            anchors.centerIn: parent
            running: pane.open && !pane.fields.historyReady && pane.fields.historyBusy
            visible: running
        },
        TolvarInboxLabel {
            objectName: "socialNoMessages"
            anchors.centerIn: parent
            visible: pane.open && pane.fields.historyReady && pane.messages.count === 0
            text: "No saved messages"
            color: BusinessPalette.slate_500
        }
    ]

    composerParts: [
        TolvarInboxComposer {
            id: composerArea
            objectName: "socialComposerColumn"
            width: pane.width
            prefix: "social"
            service: pane.service
            draft: pane.fields.draft
            canSend: pane.fields.canSend
            sending: pane.fields.sending
            editorEnabled: pane.fields.composerEnabled && !sending
            buttonsEnabled: editorEnabled
            placeholder: "Write a message…"
            limitsText: pane.platform === "tiktok" ? "JPG / PNG · 3 MB" : "JPG / PNG / MP4 · 25 MB"
            filesShown: pane.fields.fileName.length > 0
            filesText: pane.fields.draftFiles.length > 1
                       ? pane.fields.draftFiles.length + " attachments · Sent separately in order"
                       : pane.fields.fileName
            thumbnail: pane.fields.file
            thumbnailShown: !pane.fields.fileName.toLowerCase().endsWith(".mp4")
            editFilesEnabled: !sending && !pane.fields.unresolved
            onAttachRequested: pane.attachRequested()
            onTemplatesRequested: pane.templatesRequested()
            onEmojiRequested: pane.emojiRequested()
            onEditFilesRequested: pane.editFilesRequested()
            onSendRequested: pane.service.send()
            aboveShown: pane.fields.unresolved || pane.fields.sendNotice.length > 0
                        || pane.fields.replyNotice.length > 0 || pane.fields.quote.length > 0
            belowShown: sending && filesShown
            above: [
                RowLayout {
                    objectName: "socialDeliveryNotice"
                    Layout.fillWidth: true
                    visible: pane.fields.unresolved || pane.fields.sendNotice.length > 0
                    TolvarInboxLabel {
                        objectName: "socialDeliveryText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: BusinessPalette.amber_722
                        horizontalAlignment: Text.AlignLeft
                        text: pane.fields.sendNotice.length > 0
                              ? pane.fields.sendNotice : "Delivery is unconfirmed. Check before sending again."
                    }
                    TolvarChannelButton {
                        objectName: "socialCheckDelivery"
                        text: "Check delivery"
                        visible: pane.fields.unresolved
                        enabled: !pane.fields.sending
                        onClicked: pane.service.checkDelivery()
                    }
                },
                TolvarInboxLabel {
                    objectName: "socialReplyNotice"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: pane.fields.replyNotice
                    font.pixelSize: 12
                    color: BusinessPalette.slate_520
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                },
                RowLayout {
                    objectName: "socialQuote"
                    Layout.fillWidth: true
                    visible: pane.fields.quote.length > 0
                    TolvarInboxLabel {
                        Layout.fillWidth: true
                        text: "Replying to " + pane.fields.quote
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: BusinessPalette.slate_567
                        horizontalAlignment: Text.AlignLeft
                    }
                    TolvarChannelButton {
                        text: "Cancel reply"
                        onClicked: pane.service.clearQuote()
                    }
                }
            ]
            below: [
                Basic.ProgressBar {
                    objectName: "socialUploadProgress"
                    Layout.fillWidth: true
                    visible: pane.fields.sending && pane.fields.fileName.length > 0
                    value: pane.fields.uploadProgress
                }
            ]
        }
    ]
}
