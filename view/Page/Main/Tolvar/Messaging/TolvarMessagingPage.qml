pragma ComponentBehavior: Bound

import QtQuick
import UtilsCpp
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Team chat and business SMS in one page; the mode follows `sms`. The page holds view state only: the chosen
// sending number, one draft per conversation (keyed "sms:<number>" or "chat:<room>"), the message selection and
// the sends awaiting the service's confirmation. Everything else is read from the business service.
Item {
    id: page

    property bool sms: false
    property double presenceClock: UtilsCpp.nowMsecs()
    readonly property string selectedTarget: Tolvar.activeSms === sms ? Tolvar.activeTarget : ""
    readonly property var activeRoom: {
        const target = selectedTarget
        if (target.length === 0 || sms)
            return {}
        // The model's count announces every change of its rows.
        const rooms = Tolvar.roomModel
        return rooms.count === 0 ? {} : rooms.rowWithKey(target)
    }
    property string selectedSenderId: ""
    readonly property bool approvedSender: selectedSenderId.length > 0
                                           && Array.from(Tolvar.senders).some(
                                               row => String(row.senderId) === selectedSenderId)
    readonly property bool hasPendingTeamMessage: !sms && selectedTarget.length > 0
                                                  && TeamRows.message(Tolvar.pendingTeamMessage).room === selectedTarget
    // Plain objects changed in place: no binding reads them.
    property var draftTargets: ({})
    property var pendingDrafts: ({})
    property var attachedFiles: []
    property var forwardedFiles: []
    property string replyQuote: ""
    property var selectedMessageIds: []
    property var deletionIds: []
    property var forwardPayload: []
    property bool showMessageSearch: false
    property int composerCursor: 0
    property string draftKey: ""
    // qmllint disable type
    readonly property bool readingConversation: visible && selectedTarget.length > 0
                                                && Qt.application.state === Qt.ApplicationActive
    // qmllint enable type
    readonly property string currentKey: selectedTarget.length === 0 ? "" : (sms ? "sms:" : "chat:") + selectedTarget
    readonly property int attachmentCount: attachedFiles.length + forwardedFiles.length
    readonly property bool canSend: Tolvar.connected && !Tolvar.sending && !hasPendingTeamMessage
                                    && (composerBox.editor.text.trim().length > 0 || attachmentCount > 0)
                                    && (!sms || approvedSender)
    readonly property bool canAttach: Tolvar.connected && !Tolvar.sending && attachmentCount < 5

    // A forward landed in the draft of a conversation of the other tab: the host shows that tab.
    signal conversationTabRequested(bool sms)

    function focusComposer() {
        if (visible && selectedTarget.length > 0)
            composerBox.editor.forceActiveFocus()
    }

    function roomLabel(room) {
        return Tolvar.roomTitle(room)
    }

    // "(555) 123-4567" for a North American number with or without its leading 1; anything else unchanged.
    function displayNumber(value) {
        return TolvarChatTools.displayNumber(value)
    }

    function syncSender() {
        if (!party.senders.choice)
            return
        const senders = Array.from(Tolvar.senders)
        if (selectedSenderId.length === 0 && senders.length > 0) {
            selectedSenderId = String(senders[0].senderId)
            return
        }
        party.senders.choice.currentIndex = senders.findIndex(row => String(row.senderId) === selectedSenderId)
    }

    function previewAttachments(media, index) {
        attachmentViewer.items = Array.from(media)
        attachmentViewer.currentIndex = index
        attachmentViewer.open()
    }

    // Files chosen for the open draft: all of them within the limit of five attachments, else none.
    function attachFiles(files) {
        const allowed = 5 - attachmentCount
        if (files.length > allowed) {
            attachmentLimit.text = "Choose up to " + allowed + " more files. Nothing was added."
            attachmentLimit.open()
            return
        }
        attachedFiles = Array.from(attachedFiles).concat(files)
    }

    function insertAt(content) {
        const position = Math.max(0, Math.min(composerCursor, composerBox.editor.length))
        composerBox.editor.insert(position, content)
        composerBox.editor.cursorPosition = position + content.length
        composerBox.editor.forceActiveFocus()
    }

    function insertTemplate(content) {
        insertAt(String(content))
    }

    function selectRoom(id, title) {
        Tolvar.openRoom(String(id), title)
    }

    function selectSms(number) {
        Tolvar.openSms(number)
    }

    function messageAction(message, name) {
        const text = TeamRows.message(message).msg
        switch (name) {
        case "copy":
            Tolvar.copyText(text)
            break
        case "reply":
            replyQuote = text.length > 0 ? text : "Attachment"
            composerBox.editor.forceActiveFocus()
            break
        case "select":
            selectedMessageIds = TolvarChatTools.toggle(selectedMessageIds, String(message.id))
            break
        case "delete":
            deletionIds = [String(message.id)]
            deleteDialog.open()
            break
        case "forward":
            forwardPayload = [message]
            forwardDialog.open()
            break
        }
    }

    function selectedMessages() {
        const chosen = selectedMessageIds
        return Tolvar.messagesWithIds(chosen.map(id => String(id)))
    }

    // Puts the forward payload into the draft of the destination and opens it. Returns the reason of a refusal
    // (for the forward dialog's notice), or an empty text once the forward is in the destination's draft.
    function prepareForward(toSms, target, title) {
        const payload = Array.from(forwardPayload)
        const links = []
        for (const message of payload) {
            for (const link of Tolvar.attachmentLinks(TeamRows.message(message).files))
                links.push(String(link.originalUrl || link.url))
        }
        if (links.length > 5)
            return "Select messages with no more than five attachments."
        const destination = toSms ? Tolvar.smsTarget(target) : String(target)
        const key = (toSms ? "sms:" : "chat:") + destination
        const record = key === draftKey ? {files: attachedFiles, forwarded: forwardedFiles} : draftTargets[key] || {}
        if ((record.files || []).length + (record.forwarded || []).length + links.length > 5)
            return "This conversation already has attachments in its draft. Remove some before forwarding."
        if (toSms)
            selectSms(target)
        else
            selectRoom(target, title)
        if (Tolvar.activeSms !== toSms || Tolvar.activeTarget !== destination)
            return Tolvar.error || "The conversation could not be opened."
        const forwardText = TolvarChatTools.forward(payload)
        if (toSms !== sms) {
            // The destination belongs to the other tab: its stored draft takes the forward now.
            const stored = draftTargets[key] || {text: "", files: [], sender: "", quote: "", forwarded: []}
            stored.text = (stored.text.length > 0 ? stored.text + "\n\n" : "") + forwardText
            stored.forwarded = Array.from(stored.forwarded || []).concat(links)
            draftTargets[key] = stored
            conversationTabRequested(toSms)
            return ""
        }
        Utils.callLater(page, () => {
            if (draftKey !== key)
                return
            composerBox.editor.text = (composerBox.editor.text.length > 0 ? composerBox.editor.text + "\n\n" : "") + forwardText
            forwardedFiles = Array.from(forwardedFiles).concat(links)
            composerBox.editor.forceActiveFocus()
        })
        return ""
    }

    function syncDraft() {
        if (!composerBox.editor)
            return
        if (draftKey.length > 0)
            draftTargets[draftKey] = {text: composerBox.editor.text, files: attachedFiles, sender: selectedSenderId,
                                      quote: replyQuote, forwarded: forwardedFiles}
        draftKey = currentKey
        const record = draftTargets[draftKey] || {}
        composerBox.editor.text = record.text || ""
        attachedFiles = record.files || []
        replyQuote = record.quote || ""
        forwardedFiles = record.forwarded || []
        selectedMessageIds = []
        emojiPicker.close()
        header.search.text = ""
        if (record.sender)
            selectedSenderId = record.sender
        syncSender()
    }

    function sendDraft() {
        if (!canSend)
            return
        const text = TolvarChatTools.reply(composerBox.editor.text, replyQuote)
        pendingDrafts[draftKey] = {text: composerBox.editor.text, sentText: text.trim(), files: Array.from(attachedFiles)}
        Tolvar.sendMessage(text, sms ? selectedSenderId : "", attachedFiles, forwardedFiles)
    }

    // The ids of the messages whose delegate's bottom edge lies in the visible band (1 px of slack below).
    function displayedIds() {
        return messageList.idsInView()
    }

    function markDisplayed() {
        const ids = displayedIds()
        if (ids.length > 0)
            Tolvar.markDisplayed(ids)
    }

    function confirmSent(target, sentSms, text) {
        const key = (sentSms ? "sms:" : "chat:") + target
        const current = key === draftKey
        const draft = current ? {text: composerBox.editor.text, files: attachedFiles} : draftTargets[key]
        const pending = pendingDrafts[key]
        if (draft && pending && pending.sentText === text && draft.text === pending.text
                && JSON.stringify(Array.from(draft.files || [])) === JSON.stringify(pending.files)) {
            delete draftTargets[key]
            if (current) {
                composerBox.editor.text = ""
                attachedFiles = []
                replyQuote = ""
                forwardedFiles = []
            }
        }
        delete pendingDrafts[key]
    }

    objectName: "messagingPage"
    onReadingConversationChanged: Tolvar.setConversationVisible(readingConversation)
    onCurrentKeyChanged: syncDraft()
    onSelectedSenderIdChanged: syncSender()
    Component.onCompleted: syncSender()
    Component.onDestruction: Tolvar.setConversationVisible(false)

    Connections {
        target: Tolvar

        function onChanged() {
            page.syncSender()
            groupDialog.pruneSelection()
        }
        function onMessagesHidden() {
            page.selectedMessageIds = []
            deleteDialog.close()
        }
        function onConversationDeleted() {
            deleteConversationDialog.close()
        }
        function onGroupCreated() {
            groupDialog.close()
        }
        function onGroupUpdated() {
            membersDialog.close()
        }
        function onMessageSent(target, sentSms, text) {
            page.confirmSent(target, sentSms, text)
        }
    }

    Timer {
        id: presenceTimer
        objectName: "tolvarPresenceClock"
        interval: 30000
        repeat: true
        running: page.visible
        onTriggered: page.presenceClock = UtilsCpp.nowMsecs()
    }

    Timer {
        id: markTimer
        objectName: "tolvarReadMarks"
        interval: 700
        repeat: true
        running: page.visible && messageList.visible
        onTriggered: page.markDisplayed()
    }

    // The service's lists as models that change row by row, so a new list keeps the rows that did not change.
    readonly property KeyedRowModel messageRows: Tolvar.messageModel
    Binding {
        target: page.messageRows
        property: "filterText"
        value: header.search.text
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Sidebar: title, filter, start buttons, batch selection, the conversations and the team directory.
        TolvarMessagingSidebar {
            id: sidebar
            Layout.preferredWidth: 340
            Layout.fillHeight: true
            sms: page.sms
            selection: conversationSelection
            selectedTarget: page.selectedTarget
            clock: page.presenceClock
            onSmsRequested: number => page.selectSms(number)
            onNewSmsRequested: newSmsDialog.open()
            onNewGroupRequested: groupDialog.open()
            onRoomRequested: (id, title) => page.selectRoom(id, title)

            ZarnithConversationSelection {
                id: conversationSelection
                objectName: "tolvarConversationSelection"
                Layout.fillWidth: true
                available: Tolvar.connected && !Tolvar.messageActionBusy && !Tolvar.sending
                ids: {
                    // The model's keys are the rooms' ids and the parties' numbers as text.
                    if (sidebar.filterText.length === 0)
                        return sidebar.conversationModel.keys
                    const shown = []
                    for (const row of Array.from(sidebar.conversationModel.shownRows)) {
                        if (sidebar.rowShown(row))
                            shown.push(String(page.sms ? row.phone : row.id))
                    }
                    return shown
                }
                scope: Tolvar.lineIdentity + ":" + (page.sms ? "true" : "false") + ":" + sidebar.filter.text
                controller: Tolvar.conversationBatch
                batch: Tolvar.conversationBatch ? Tolvar.conversationBatch.state : ({busy: false, error: ""}) // qmllint disable type
                onRequested: (action, ids) => Tolvar.conversationAction(ids, action, page.sms)
                onRefreshRequested: Tolvar.refresh()
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: BusinessPalette.slate_80
        }

        // Conversation pane: the welcome card, or the open conversation with its messages and composer.
        Rectangle {
            id: pane
            color: "white"
            Layout.fillWidth: true
            Layout.fillHeight: true

            TolvarMessagingWelcome {
                anchors.centerIn: parent
                visible: page.selectedTarget.length === 0
                width: Math.min(460, pane.width - 56)
                sms: page.sms
            }

            ColumnLayout {
                objectName: "tolvarConversationColumn"
                anchors.fill: parent
                anchors.margins: 24
                spacing: 14
                visible: page.selectedTarget.length > 0

                TolvarMessagingHeader {
                    id: header
                    Layout.fillWidth: true
                    title: page.sms ? page.displayNumber(Tolvar.activeTitle)
                                    : page.activeRoom.id !== undefined ? page.roomLabel(page.activeRoom)
                                                                       : Tolvar.activeTitle
                    searchShown: page.showMessageSearch
                    onSearchToggled: {
                        page.showMessageSearch = !page.showMessageSearch
                        if (page.showMessageSearch)
                            header.search.forceActiveFocus()
                        else
                            header.search.text = ""
                    }
                    onMenuRequested: anchor => conversationMenu.showFor(anchor)
                }
                TolvarMessageSelectionBar {
                    objectName: "tolvarMessageSelection"
                    Layout.fillWidth: true
                    visible: page.selectedMessageIds.length > 0
                    count: page.selectedMessageIds.length
                    onForwardRequested: {
                        page.forwardPayload = page.selectedMessages()
                        forwardDialog.open()
                    }
                    onDeleteRequested: {
                        page.deletionIds = Array.from(page.selectedMessageIds)
                        deleteDialog.open()
                    }
                    onCancelled: page.selectedMessageIds = []
                }
                Basic.Label {
                    objectName: "tolvarHistoryLoading"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !Tolvar.historyReady
                    text: "Loading your saved history…"
                    color: BusinessPalette.slate_531
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                TolvarMessagingPartyLine {
                    id: party
                    Layout.fillWidth: true
                    sms: page.sms
                    room: page.activeRoom
                    clock: page.presenceClock
                    onSenderChosen: id => page.selectedSenderId = id
                    onSendersReplaced: Utils.callLater(page, page.syncSender)
                }
                TolvarMessagingMessages {
                    id: messageList
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: Tolvar.historyReady
                    rows: page.messageRows
                    sms: page.sms
                    selectedIds: page.selectedMessageIds
                    searching: header.search.text.length > 0
                    clock: page.presenceClock
                    onReactRequested: messageId => emojiPicker.showFor(messageId)
                    onActionRequested: (message, name) => page.messageAction(message, name)
                    onPreviewRequested: (items, position) => page.previewAttachments(items, position)
                }
                TolvarPendingTeamMessage {
                    objectName: "tolvarPendingMessage"
                    Layout.fillWidth: true
                    visible: page.hasPendingTeamMessage
                }
                TolvarMessagingComposer {
                    id: composerBox
                    Layout.fillWidth: true
                    sms: page.sms
                    replyQuote: page.replyQuote
                    forwardedCount: page.forwardedFiles.length
                    canAttach: page.canAttach
                    canSend: page.canSend
                    files: page.attachedFiles
                    onPreviewRequested: index => page.previewAttachments(
                                            Array.from(page.attachedFiles).map(file => Tolvar.attachmentInfo(file)), index)
                    onRemoveRequested: index => page.attachedFiles = Array.from(page.attachedFiles).filter(
                                           (file, position) => position !== index)
                    onBannerClosed: {
                        page.replyQuote = ""
                        page.forwardedFiles = []
                    }
                    onSendRequested: page.sendDraft()
                    onEmojiRequested: {
                        page.composerCursor = composerBox.editor.cursorPosition
                        emojiPicker.showFor("")
                    }
                    onAttachRequested: filePicker.open()
                    onTemplatesRequested: {
                        page.composerCursor = composerBox.editor.cursorPosition
                        templates.openLibrary()
                    }
                    onVoiceRequested: {
                        voiceRecorder.targetKey = page.draftKey
                        voiceRecorder.open()
                    }
                }
            }
        }
    }

    TolvarEmojiPicker {
        id: emojiPicker
        onChosen: emoji => {
            if (reaction)
                Tolvar.setReaction(messageId, emoji)
            else
                page.insertAt(emoji)
        }
    }

    TolvarTemplatesDialog {
        id: templates
        contextKey: page.draftKey
        contextActive: page.visible
        onChosen: content => page.insertTemplate(content)
    }

    TolvarVoiceRecorder {
        id: voiceRecorder
        onFileReady: (file, target) => {
            if (target === page.draftKey && page.attachmentCount < 5)
                page.attachedFiles = Array.from(page.attachedFiles).concat([String(file)])
            else
                Tolvar.discardVoiceRecording(file)
        }
    }

    TolvarConversationMenu {
        id: conversationMenu
        objectName: "tolvarConversationActions"
        groupRoom: !page.sms && Number(page.activeRoom.roomType) === 1
        batchBusy: conversationSelection.batch.busy === true
        onChosen: key => {
            switch (key) {
            case "mute":
                Tolvar.setNotificationsMuted(!Tolvar.notificationsMuted)
                break
            case "members":
                membersDialog.selected = Array.from(TeamRows.conversation(page.activeRoom).users)
                Tolvar.loadGroupDetails()
                membersDialog.open()
                break
            case "refresh":
                Tolvar.refresh()
                break
            default:
                deleteConversationDialog.open()
            }
        }
    }

    TolvarConfirmDialog {
        id: deleteConversationDialog
        objectName: "tolvarDeleteConversation"
        title: "Delete conversation for me?"
        message: "This clears the current conversation from your saved history. Other participants keep their "
                 + "messages. New messages can bring the conversation back."
        onConfirmed: Tolvar.deleteConversation()
    }

    TolvarConfirmDialog {
        id: deleteDialog
        objectName: "tolvarDeleteMessages"
        title: "Delete for me?"
        maximumWidth: 420
        contentSpacing: 18
        confirmObjectName: "tolvarConfirmDelete"
        message: "These messages will be hidden from your saved history. Other participants keep their copies."
        onConfirmed: Tolvar.hideMessages(page.deletionIds)
    }

    TolvarForwardDialog {
        id: forwardDialog
        roomLabel: room => page.roomLabel(room)
        numberLabel: phone => page.displayNumber(phone)
        onChosen: (toSms, target, title) => {
            const refusal = page.prepareForward(toSms, target, title)
            if (refusal.length > 0)
                notice = refusal
            else
                close()
        }
    }

    TolvarNewTextDialog {
        id: newSmsDialog
        onChosen: number => page.selectSms(number)
    }

    TolvarMembersDialog {
        id: membersDialog
        clockTime: page.presenceClock
    }

    TolvarGroupDialog {
        id: groupDialog
        clockTime: page.presenceClock
    }

    TolvarFilePicker {
        id: filePicker
        draftKey: page.draftKey
        onChosen: files => page.attachFiles(files)
    }

    MessageDialog {
        id: attachmentLimit
        objectName: "tolvarAttachmentLimit"
        title: "Attachment limit"
    }

    TolvarAttachmentViewer {
        id: attachmentViewer
        active: page.visible
    }
}
