pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorlane

// The AI assistant tab: the history of the owner's assistant conversations beside the open conversation. The page
// keeps view state only; the supervisor holds the conversations, the draft and every rule of sending, and the page
// tells it whether it is on screen.
Rectangle {
    id: page

    readonly property var service: Tolvar.supervisor
    readonly property var transfer: service ? service.transfer : null
    readonly property var voice: service ? service.voice : null
    property bool followLatest: true
    property bool voiceMode: false
    property int composerCursor: 0
    readonly property int draftBytes: service ? service.textBytes(composerArea.composer.text) : 0
    readonly property string conversationTitle: openConversationRow.row.title.length > 0
                                                ? openConversationRow.row.title : "Assistant"
    property var selectedCard: ({})
    property string deleteId: ""
    property string reportId: ""
    property var exportFile: ({})
    // The message whose actions menu is open.
    property var actionMessage: ({})
    property string displayedConversation: service ? service.conversationId : ""
    readonly property var batchState: service && service.conversationBatch
                                      ? service.conversationBatch.state : ({busy: false, error: ""})
    readonly property bool batchBusy: batchState.busy === true

    // The history row of the open conversation, typed; rowWithKey is read again whenever the rows change.
    ZarnithSupervisorHistoryRows {
        id: openConversationRow
        readonly property var row: values
        entry: {
            if (!page.service)
                return {}
            const rows = page.service.conversationModel
            void rows.count
            return rows.rowWithKey(page.service.conversationId)
        }
    }

    // The rules read any value as text; a missing one reads as no date, whose label is empty.
    function historyTime(value) {
        return pageRules.historyTime(value)
    }

    function plainBody(text) {
        return pageRules.plainBody(text)
    }

    function searchNow() {
        historySearch.stop()
        service.history(sidebar.search.text, sidebar.channel.currentValue ?? "all")
    }

    // Dialogs, the media preview and the voice recorder of the page; closing what is not open does nothing.
    function closeMedia() {
        mediaPreview.close()
    }

    function closeRecorder() {
        voiceRecorder.close()
    }

    function showMenuFor(message, item) {
        actionMessage = message
        messageActions.showFor(item)
    }

    function selectText(body) {
        body.forceActiveFocus()
        body.selectAll()
    }

    // Ids of the messages whose bottom edge lies in the transcript's view (up to 1 px below it), in row order.
    function seenIds() {
        const ids = []
        const top = transcript.contentY
        const bottom = transcript.contentY + transcript.height + 1
        for (let index = 0; index < transcript.count; ++index) {
            const row = transcript.itemAtIndex(index)
            if (!row)
                continue
            const edge = row.y + row.height
            if (edge > top && edge <= bottom)
                ids.push(row.messageId)
        }
        return ids
    }

    function messageTime(value) {
        if (!value)
            return ""
        const at = new Date(value)
        return isNaN(at.getTime()) ? "" : Qt.formatTime(at, "h:mm AP")
    }

    function openSharing() {
        sharing.open()
    }

    function confirmDelete() {
        deleteId = service.conversationId
        deletion.open()
    }

    function openReport() {
        reportDialog.open()
    }

    // The chosen emoji goes in at the remembered cursor, or at the end when the text became shorter.
    function insertEmoji(emoji) {
        const position = Math.min(composerCursor, composerArea.composer.length)
        composerArea.composer.insert(position, emoji)
        service.setDraft(composerArea.composer.text)
        composerArea.composer.forceActiveFocus()
        composerArea.composer.cursorPosition = position + emoji.length
    }

    // Files and recordings are taken only for the conversation that was open when they were asked for.
    function acceptsFilesFor(target) {
        return target === service.conversationId && service.authorized
               && !service.conversationUnavailable
    }

    function startOrInterruptVoice() {
        const phase = voice ? voice.phase : "idle"
        if (phase === "idle") {
            if (service.consent)
                service.startVoice()
            else
                openSharing()
        } else if (phase === "speaking") {
            voice.interrupt()
        }
    }

    function sendDraft() {
        if (!composerArea.send.enabled)
            return
        if (!service.consent) {
            openSharing()
            return
        }
        followLatest = true
        service.setDraft(composerArea.composer.text)
        service.send()
    }

    objectName: "supervisorPage"
    color: "white"

    Component.onCompleted: {
        if (service) {
            composerArea.composer.text = service.draft
            service.setVisible(visible)
        }
    }
    Component.onDestruction: {
        if (service)
            service.setVisible(false)
    }
    onVisibleChanged: {
        if (!service)
            return
        service.setVisible(visible)
        if (!visible) {
            closeMedia()
            closeRecorder()
        }
    }
    onVoiceModeChanged: {
        if (voiceMode)
            closeMedia()
    }

    Connections {
        target: page.service
        function onDraftChanged() {
            if (composerArea.composer.text !== page.service.draft)
                composerArea.composer.text = page.service.draft
        }
        function onChanged() {
            const id = page.service.conversationId
            if (id !== page.displayedConversation || !page.service.authorized) {
                page.closeMedia()
                page.closeRecorder()
                page.displayedConversation = id
            }
        }
        function onActionReady(card) {
            page.selectedCard = card
            actionDialog.open()
        }
        function onSent() {
            if (page.followLatest)
                transcript.followSoon()
        }
    }

    Connections {
        target: page.transfer
        function onSelectionCopied(source) {
            Tolvar.discardVoiceRecording(source)
        }
        function onReceived() {
            if (mediaPreview.localPreview)
                mediaPreview.close()
        }
    }

    SupervisorPageRules {
        id: pageRules
    }

    Timer {
        id: historySearch
        objectName: "supervisorHistorySearch"
        interval: 300
        onTriggered: page.service.history(sidebar.search.text, sidebar.channel.currentValue ?? "all")
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ZarnithSupervisorSidebar {
            id: sidebar
            Layout.fillHeight: true
            Layout.preferredWidth: pageRules.sidebarWidth(page.width)
            service: page.service
            voice: page.voice
            batchState: page.batchState
            rules: pageRules
            onSearchEdited: historySearch.restart()
            onSearchRequested: page.searchNow()
            onConversationOpened: id => {
                page.followLatest = true
                page.service.openConversation(id)
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: BusinessPalette.slate_92
        }

        ColumnLayout {
            id: mainColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ZarnithSupervisorHeader {
                objectName: "supervisorHeader"
                Layout.fillWidth: true
                service: page.service
                title: page.conversationTitle
                voiceMode: page.voiceMode
                batchBusy: page.batchBusy
                onVoiceToggled: {
                    if (page.voiceMode)
                        page.service.stopVoice()
                    page.voiceMode = !page.voiceMode
                }
                onSharingRequested: page.openSharing()
                onDeleteRequested: page.confirmDelete()
                onActionsRequested: anchor => conversationActions.showFor(anchor)
            }

            Basic.Label {
                objectName: "supervisorError"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: page.service.error.length > 0
                text: page.service.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                padding: 12
                color: BusinessPalette.red_610
                background: Rectangle {
                    color: BusinessPalette.red_29b
                }
            }

            ZarnithActionButton {
                objectName: "supervisorConnect"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                visible: !page.service.authorized
                text: page.service.busy ? "Connecting…" : "Connect Assistant"
                enabled: !page.service.busy
                onClicked: page.service.enter()
            }

            ZarnithActionButton {
                objectName: "supervisorOlder"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                visible: page.service.hasOlder
                text: "Load older messages"
                onClicked: {
                    page.followLatest = false
                    page.service.refresh(true)
                }
            }

            // The transcript and, in voice mode, the voice panel.
            Item {
                id: conversationArea
                objectName: "supervisorConversationArea"
                Layout.fillWidth: true
                Layout.fillHeight: true

                ZarnithSupervisorTranscript {
                    id: transcript
                    anchors.fill: parent
                    visible: !page.voiceMode && page.service.loaded && page.service.conversationReady
                    service: page.service
                    following: page.followLatest
                    onFollowingSet: value => page.followLatest = value
                    delegate: ZarnithSupervisorMessageRow {
                        id: messageRow
                        service: page.service
                        transfer: page.transfer
                        rules: pageRules
                        live: page.visible
                        onMenuRequested: anchor => page.showMenuFor(messageRow, anchor)
                        onPreviewRequested: file => mediaPreview.showFile(file)
                        onSaveRequested: file => {
                            page.exportFile = file
                            saveAttachment.open()
                        }
                    }
                }
                ZarnithSupervisorVoicePanel {
                    id: voicePanel
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 40, 480)
                    visible: page.voiceMode
                    service: page.service
                    voice: page.voice
                    onStartOrInterrupt: page.startOrInterruptVoice()
                    onChatRequested: {
                        page.service.stopVoice()
                        page.voiceMode = false
                    }
                }
                // Reports the messages whose bottom edge is in view, every 700 ms while the transcript is shown.
                Timer {
                    id: seenScan
                    objectName: "supervisorSeenScan"
                    interval: 700
                    repeat: true
                    running: page.visible && transcript.visible
                    onTriggered: {
                        const ids = page.seenIds()
                        if (ids.length > 0)
                            page.service.markDisplayed(ids)
                    }
                }
            }

            ZarnithActionButton {
                objectName: "assistantLatest"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                visible: !page.voiceMode && !page.followLatest
                text: "↓ Latest messages"
                onClicked: {
                    page.followLatest = true
                    transcript.toEnd()
                }
            }

            RowLayout {
                objectName: "supervisorReplyProgress"
                Layout.fillWidth: true
                Layout.margins: 10
                spacing: 10
                visible: page.service.textSending || page.service.workPhase === "waiting"
                         || page.service.workPhase === "thinking"

                Basic.BusyIndicator {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    running: parent.visible
                }
                Quick.Text {
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    text: page.service.replyLabel.length > 0 ? page.service.replyLabel : "Thinking…"
                    textFormat: Text.PlainText
                    color: BusinessPalette.slate_584
                    elide: Text.ElideRight
                }
            }

            ZarnithSupervisorComposer {
                id: composerArea
                objectName: "supervisorComposerArea"
                Layout.fillWidth: true
                visible: !page.voiceMode
                service: page.service
                transfer: page.transfer
                batchBusy: page.batchBusy
                draftBytes: page.draftBytes
                previewOpen: mediaPreview.opened
                recorderOpen: voiceRecorder.opened
                onPreviewRequested: file => mediaPreview.showLocal(file)
                onPreviewClosed: mediaPreview.close()
                onEmojiRequested: {
                    page.composerCursor = composerArea.composer.cursorPosition
                    emojiPicker.showFor("")
                }
                onAttachRequested: anchor => attachMenu.popup(anchor, 0, -attachMenu.implicitHeight - 4)
                onRecordRequested: {
                    voiceRecorder.targetKey = page.service.conversationId
                    voiceRecorder.open()
                }
                onSendRequested: page.sendDraft()
            }
        }
    }

    ZarnithActionMenu {
        id: conversationActions
        objectName: "supervisorConversationActions"
        heading: "Conversation actions"
        actions: [
            {key: "retry", label: "Retry unsent", icon: "arrow-clockwise", visible: page.service.outboxPaused,
             enabled: !page.service.busy && !page.service.textRequestPending},
            {key: "refresh", label: "Refresh", icon: "arrow-clockwise"},
            {key: "report", label: "Report", icon: "shield-warning",
             enabled: page.service.reportableMessages.length > 0},
            {key: "delete", label: "Delete", icon: "trash-simple", danger: true,
             enabled: !page.service.busy && !page.service.pending && !page.batchBusy}
        ]
        onChosen: key => {
            if (key === "retry")
                page.service.retryQueuedMessages()
            else if (key === "refresh")
                page.service.refresh()
            else if (key === "report") {
                page.reportId = ""
                page.openReport()
            } else if (key === "delete")
                page.confirmDelete()
        }
    }

    ZarnithActionMenu {
        id: messageActions
        objectName: "supervisorMessageMenu"

        readonly property var row: page.actionMessage
        readonly property bool hasText: row && row.hasText === true
        readonly property bool mine: row && row.mine === true

        heading: "Message actions"
        actions: [
            {key: "copy", label: "Copy", icon: "copy", enabled: hasText},
            {key: "select", label: "Select", icon: "check-square-offset", enabled: hasText},
            {key: "report", label: "Report", icon: "shield-warning", visible: !mine}
        ]
        onChosen: key => {
            const row = page.actionMessage
            if (!row)
                return
            if (key === "copy")
                Tolvar.copyText(row.text)
            else if (key === "select")
                row.selectBody()
            else if (key === "report") {
                page.reportId = row.messageId
                page.openReport()
            }
        }
    }

    ZarnithSupervisorActionDialog {
        id: actionDialog
        parent: page
        service: page.service
        card: page.selectedCard ?? ({})
        pageWidth: page.width
        pageHeight: page.height
    }

    ZarnithAssistantPreview {
        id: mediaPreview
        transfer: page.transfer
        onSave: saved => {
            page.exportFile = saved
            saveAttachment.open()
        }
        onOpenLink: url => page.service.openLink(url)
    }

    FileDialog {
        id: saveAttachment
        objectName: "supervisorSaveAttachment"
        title: "Save Assistant attachment"
        fileMode: FileDialog.SaveFile
        onAccepted: page.transfer.downloadFile(page.exportFile, selectedFile)
    }

    Basic.Menu {
        id: attachMenu
        objectName: "supervisorAttachMenu"

        Basic.MenuItem {
            objectName: "supervisorChooseFiles"
            text: "Images, videos, audio or documents…"
            onTriggered: {
                chooseAttachment.targetConversation = page.service.conversationId
                chooseAttachment.open()
            }
        }
        Basic.MenuItem {
            enabled: false
            text: "Up to " + (page.transfer ? page.transfer.maximumFiles : 0) + " files · 500 MB each"
        }
    }

    FileDialog {
        id: chooseAttachment
        objectName: "supervisorChooseAttachment"

        property string targetConversation: ""

        title: "Choose Assistant attachments · up to 500 MB each"
        fileMode: FileDialog.OpenFiles
        nameFilters: [
            "Supported files (*.jpg *.jpeg *.png *.webp *.heic *.heif *.mp4 *.mov *.wav *.mp3 *.pdf *.txt *.csv)",
            "Images (*.jpg *.jpeg *.png *.webp *.heic *.heif)",
            "Videos (*.mp4 *.mov)",
            "Audio (*.wav *.mp3)",
            "Documents (*.pdf *.txt *.csv)"
        ]
        onAccepted: {
            if (page.acceptsFilesFor(targetConversation))
                page.transfer.selectFiles(selectedFiles)
        }
    }

    TolvarVoiceRecorder {
        id: voiceRecorder
        objectName: "supervisorVoiceRecorder"
        onFileReady: (file, target) => {
            if (page.acceptsFilesFor(target) && page.transfer.canAdd)
                page.transfer.select(file)
            else
                Tolvar.discardVoiceRecording(file)
        }
    }

    TolvarEmojiPicker {
        id: emojiPicker
        objectName: "supervisorEmojiPicker"
        onChosen: emoji => page.insertEmoji(emoji)
    }

    ZarnithSupervisorSharingDialog {
        id: sharing
        parent: page
        service: page.service
        pageWidth: page.width
    }

    ZarnithSupervisorDeletionDialog {
        id: deletion
        parent: page
        onConfirmed: page.service.deleteConversation(page.deleteId)
    }

    ZarnithSupervisorReportDialog {
        id: reportDialog
        service: page.service
        reportId: page.reportId
    }
}
