pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The right-hand column of the social page: the open conversation's header, the banner for the service's error
// or provider warning, the message-selection bar, the messages (or the empty state) and the composer. It shows
// what the page gives it and reports what the user asks for; the page opens the menus and dialogs.
ColumnLayout {
    id: pane

    required property var service
    property var pageState: ({})
    property var thread: ({})
    property string threadId: ""
    property bool compact: false
    property bool selecting: false
    property var selected: []
    property bool platformConnected: true
    // The platform the list is filtered to; empty for all.
    property string platformFilter: ""
    property bool live: true
    property int photoTimeout: 15000
    property ChannelLayout rules
    property Component olderMessages
    readonly property bool open: threadId.length > 0
    readonly property bool busy: pageState.actionBusy === true
    readonly property string platform: String(thread.platform ?? "")
    readonly property alias messages: messages
    readonly property alias composer: composerArea.editor
    readonly property alias composerArea: composerArea

    signal backRequested
    signal actionsRequested(Item anchor)
    signal forwardSelected
    signal deleteSelected
    signal selectionCancelled
    signal pickRequested(string mid)
    signal reactRequested(string mid)
    signal optionsRequested(var row, Item anchor)
    signal photoMenuRequested(string mid, int index, Item anchor)
    signal attachRequested
    signal templatesRequested
    signal emojiRequested
    signal editFilesRequested

    objectName: "socialConversationColumn"
    spacing: 0

    Rectangle {
        objectName: "socialHeader"
        Layout.fillWidth: true
        Layout.preferredHeight: 82
        visible: pane.open
        color: BusinessPalette.grey_0

        RowLayout {
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12

            TolvarChannelButton {
                objectName: "socialBack"
                text: "Back"
                visible: pane.compact
                onClicked: pane.backRequested()
            }
            TolvarPlatformLogo {
                platform: pane.platform
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                TolvarInboxLabel {
                    objectName: "socialTitle"
                    Layout.fillWidth: true
                    text: pane.pageState.title ?? ""
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                TolvarInboxLabel {
                    objectName: "socialSubtitle"
                    Layout.fillWidth: true
                    text: {
                        const source = pane.thread.source ?? {}
                        const account = [pane.thread.accountHandle, source.accountName].find(
                                            value => value && String(value).length > 0)
                        return TolvarChatTools.platformName(pane.platform) + " · "
                                + (account ? String(account) : "Connected account")
                    }
                    font.pixelSize: 12
                    color: BusinessPalette.slate_527c
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            ZarnithIconButton {
                id: actionsButton
                objectName: "socialConversationMenu"
                glyph: "dots-three-vertical"
                label: "Conversation actions"
                onClicked: pane.actionsRequested(actionsButton)
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        visible: pane.open
        color: BusinessPalette.slate_86
    }

    Rectangle {
        objectName: "socialBanner"
        Layout.fillWidth: true
        Layout.preferredHeight: bannerText.implicitHeight + 24
        visible: bannerText.text.length > 0
        color: BusinessPalette.red_27b

        TolvarInboxLabel {
            id: bannerText
            objectName: "socialBannerText"
            anchors.fill: parent
            anchors.margins: 12
            text: (pane.pageState.error ?? "").length > 0 ? pane.pageState.error : (pane.pageState.providerWarning ?? "")
            font.pixelSize: 12
            color: BusinessPalette.red_598b
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }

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

    Rectangle {
        id: contentArea
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: BusinessPalette.slate_12

        ColumnLayout {
            objectName: "socialEmptyState"
            anchors.centerIn: parent
            width: Math.min(420, contentArea.width - 48)
            visible: !pane.open
            spacing: 18

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 130
                Layout.preferredHeight: 75
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 260
                sourceSize.height: 150
                source: "image://internal/zarnith-app-icon.svg"
            }
            TolvarInboxLabel {
                objectName: "socialEmptyTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 22
                font.weight: Font.DemiBold
                text: pane.platformConnected ? "Every conversation, connected."
                                             : "No " + TolvarChatTools.platformName(pane.platformFilter)
                                               + " account connected."
            }
            TolvarInboxLabel {
                objectName: "socialEmptyText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: BusinessPalette.slate_524
                text: pane.platformConnected ? "Choose a conversation from your social inbox."
                                             : "Connect a " + TolvarChatTools.platformName(pane.platformFilter)
                                               + " account in Tolvar’s web inbox to see conversations here."
            }
        }

        TolvarInboxMessages {
            id: messages
            objectName: "socialMessages"
            anchors.fill: parent
            anchors.margins: 18
            visible: pane.open
            model: pane.pageState.historyReady === true && pane.service ? pane.service.messageModel : null
            header: pane.olderMessages

            delegate: TolvarSocialMessageRow {
                service: pane.service
                pageState: pane.pageState
                threadId: pane.threadId
                threadTitle: pane.pageState.title ?? ""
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
        }

        Basic.BusyIndicator {
            objectName: "socialHistoryBusy"
            anchors.centerIn: parent
            running: pane.open && pane.pageState.historyReady !== true && pane.pageState.historyBusy === true
            visible: running
        }

        TolvarInboxLabel {
            objectName: "socialNoMessages"
            anchors.centerIn: parent
            visible: pane.open && pane.pageState.historyReady === true && messages.count === 0
            text: "No saved messages"
            color: BusinessPalette.slate_500
        }
    }

    TolvarInboxComposer {
        id: composerArea
        objectName: "socialComposerColumn"
        Layout.fillWidth: true
        visible: pane.open
        prefix: "social"
        service: pane.service
        draft: pane.pageState.draft ?? ""
        canSend: pane.pageState.canSend === true
        sending: pane.pageState.sending === true
        editorEnabled: pane.pageState.composerEnabled === true && !sending
        buttonsEnabled: editorEnabled
        placeholder: "Write a message…"
        limitsText: pane.platform === "tiktok" ? "JPG / PNG · 3 MB" : "JPG / PNG / MP4 · 25 MB"
        filesShown: (pane.pageState.fileName ?? "").length > 0
        filesText: {
            const files = Array.from(pane.pageState.draftFiles ?? [])
            return files.length > 1 ? files.length + " attachments · Sent separately in order"
                                    : String(pane.pageState.fileName ?? "")
        }
        thumbnail: pane.pageState.file ?? ""
        thumbnailShown: !String(pane.pageState.fileName ?? "").toLowerCase().endsWith(".mp4")
        editFilesEnabled: !sending && pane.pageState.unresolved !== true
        onAttachRequested: pane.attachRequested()
        onTemplatesRequested: pane.templatesRequested()
        onEmojiRequested: pane.emojiRequested()
        onEditFilesRequested: pane.editFilesRequested()
        onSendRequested: pane.service.send()
        aboveShown: pane.pageState.unresolved === true || (pane.pageState.sendNotice ?? "").length > 0
                    || (pane.pageState.replyNotice ?? "").length > 0 || (pane.pageState.quote ?? "").length > 0
        belowShown: sending && filesShown
        above: [
            RowLayout {
                objectName: "socialDeliveryNotice"
                Layout.fillWidth: true
                visible: pane.pageState.unresolved === true || (pane.pageState.sendNotice ?? "").length > 0
                TolvarInboxLabel {
                    objectName: "socialDeliveryText"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: BusinessPalette.amber_722
                    horizontalAlignment: Text.AlignLeft
                    text: (pane.pageState.sendNotice ?? "").length > 0
                          ? pane.pageState.sendNotice : "Delivery is unconfirmed. Check before sending again."
                }
                TolvarChannelButton {
                    objectName: "socialCheckDelivery"
                    text: "Check delivery"
                    visible: pane.pageState.unresolved === true
                    enabled: pane.pageState.sending !== true
                    onClicked: pane.service.checkDelivery()
                }
            },
            TolvarInboxLabel {
                objectName: "socialReplyNotice"
                Layout.fillWidth: true
                visible: text.length > 0
                text: pane.pageState.replyNotice ?? ""
                font.pixelSize: 12
                color: BusinessPalette.slate_520
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            },
            RowLayout {
                objectName: "socialQuote"
                Layout.fillWidth: true
                visible: (pane.pageState.quote ?? "").length > 0
                TolvarInboxLabel {
                    Layout.fillWidth: true
                    text: "Replying to " + (pane.pageState.quote ?? "")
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
                visible: pane.pageState.sending === true && (pane.pageState.fileName ?? "").length > 0
                value: pane.pageState.uploadProgress ?? 0
            }
        ]
    }
}
