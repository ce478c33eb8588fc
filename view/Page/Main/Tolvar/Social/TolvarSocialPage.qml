pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The Social tab: the direct messages of the connected Facebook, Instagram and TikTok accounts. The page keeps
// view state only; it reads the social service's `state` once per change while it is shown, lists its
// conversations and messages through the service's row models, and acts by calling the service.
TolvarInboxPage {
    id: page

    // The state's fields the page itself reads, each of its type.
    readonly property var fields: stateFields.values
    property var selected: []
    property var actionMessage: ({})
    property string imageMessage: ""
    property int imageIndex: -1
    property bool selecting: false
    readonly property bool readOnlyValidation: state.readOnlyValidation === true
    readonly property bool compact: layoutRules.compact(width)
    property bool showConversation: !compact || threadId.length > 0
    readonly property bool platformConnected: {
        const chosen = platforms.value
        if (chosen.length === 0)
            return true
        return fields.accounts.some(account => account && account.platform === chosen)
    }
    property var forwardEntries: []
    // How long a photo may take before its tile offers a retry.
    property int photoTimeout: 15000

    readonly property var platformEntries: [
        {title: "All platforms", value: ""},
        {title: "Facebook", value: "facebook"},
        {title: "Instagram", value: "instagram"},
        {title: "TikTok", value: "tiktok"}
    ]
    readonly property var accountEntries: {
        const chosen = platforms.value
        const entries = [{title: "All accounts", value: "", platform: ""}]
        for (const raw of fields.accounts) {
            if (!raw)
                continue
            const account = accountRows.typed(raw)
            if (chosen.length > 0 && account.platform !== chosen)
                continue
            const title = account.name.length > 0 ? account.name : account.username
            entries.push({title: title.length > 0 ? title : platformName(account.platform), value: account.id,
                          platform: account.platform})
        }
        return entries
    }

    function platformName(p) {
        return TolvarChatTools.platformName(p)
    }

    function pick(id) {
        const text = String(id)
        const next = Array.from(selected).map(String)
        const at = next.indexOf(text)
        if (at >= 0)
            next.splice(at, 1)
        else if (next.length < 200)
            next.push(text)
        else
            return
        selected = next
    }

    function activeReactions(m) {
        return TolvarChatTools.socialReactions(m)
    }

    function forward(ids) {
        selected = Array.from(ids).map(String)
        forwardDialog.open()
    }

    // The forward destinations as listed, replaced only when they change: the operator's choice stays.
    function syncForwardEntries() {
        const next = fields.forwardTargets.map(raw => targetRows.typed(raw)).map(
                         target => ({title: target.title + " · " + platformName(target.platform), value: target.id,
                                     platform: target.platform}))
        if (JSON.stringify(next) !== JSON.stringify(forwardEntries))
            forwardEntries = next
    }

    // Ids of the message rows whose bottom edge is in view, in list order.
    function visibleMessageIds() {
        return conversation.messages.keysInView()
    }

    function readScan() {
        if (!page.visible || !conversation.messages.visible || !service)
            return
        const ids = visibleMessageIds()
        if (ids.length > 0)
            service.markVisibleRead(ids)
    }

    function restartReadScan() {
        if (page.visible && state.historyReady === true && !readOnlyValidation)
            readTimer.restart()
    }

    function closePopups() {
        mediaPreview.close()
        imageMenu.close()
        messageMenu.close()
        conversationMenu.close()
        emoji.close()
        forwardDialog.close()
        deleteMessages.close()
        deleteThread.close()
        page.attachDialog.close()
        page.saveDialog.close()
        page.saveDialog.source = ""
    }

    function applyFilters() {
        if (service)
            service.filters(inbox.search.text, platforms.value, accounts.value)
    }

    objectName: "socialPage"
    service: Tolvar.social
    conversationPane: conversation
    prefix: "social"
    accountScope: fields.accountScope
    draftFiles: fields.draftFiles
    attachTitle: "Choose a photo or video"
    attachFilters: thread.platform === "tiktok" ? ["Photos (*.jpg *.jpeg *.png)"]
                                                : ["Photos and video (*.jpg *.jpeg *.png *.mp4)"]
    saveName: "socialSaveAttachment"
    saveTitle: "Save attachment as"
    searchDelay.objectName: "socialSearchDelay"
    onStateSynced: syncForwardEntries()
    onServiceUpdated: restartReadScan()
    onSearchDue: applyFilters()
    listEnds.more: state.hasMoreThreads === true
    listEnds.moreText: "Load more conversations"
    listEnds.older: state.hasMoreMessages === true
    listEnds.olderHeight: 48
    onMessagesScrolled: atEnd => {
        if (atEnd && !page.readOnlyValidation)
            readTimer.restart()
    }
    onCompactChanged: showConversation = !compact || threadId.length > 0
    onThreadIdChanged: {
        selected = []
        selecting = false
        actionMessage = {}
        imageMessage = ""
        imageIndex = -1
        followLatest = true
        showConversation = !compact || threadId.length > 0
        readTimer.stop()
        closePopups()
    }
    onAccountScopeChanged: {
        clearSearch(inbox.search)
        platforms.currentIndex = 0
        accounts.currentIndex = 0
        selected = []
        selecting = false
        mediaPreview.close()
        page.saveDialog.close()
        page.saveDialog.source = ""
        imageMenu.close()
        emoji.close()
    }

    ChannelLayout {
        id: layoutRules
    }

    TolvarSocialThreadRows {
        id: threadRows
        source: page.service ? page.service.threadModel : null
    }
    TypedRowModel {
        id: stateFields
        entry: page.state
        fields: ({accountScope: "", accounts: [], forwardTargets: [], draftFiles: []})
    }
    // The connected accounts and the forward destinations, each field as text.
    TypedRowModel {
        id: accountRows
        fields: ({id: "", platform: "", name: "", username: ""})
    }
    TypedRowModel {
        id: targetRows
        fields: ({id: "", platform: "", title: ""})
    }

    Connections {
        target: page.service

        function onPreviewReady(url, mime, name) {
            mediaPreview.url = url
            mediaPreview.mime = mime
            mediaPreview.fileName = name
            mediaPreview.open()
        }
    }

    Timer {
        id: readTimer
        objectName: "socialReadScan"
        interval: 700
        repeat: true
        running: page.visible && !page.readOnlyValidation
        onTriggered: page.readScan()
    }


    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Conversation list: title, search, filters, batch selection and the conversations.
        TolvarInboxList {
            id: inbox
            objectName: "socialListColumn"
            Layout.fillHeight: true
            Layout.fillWidth: page.compact
            Layout.preferredWidth: page.compact ? page.width : 330
            visible: !page.compact || !page.showConversation
            prefix: "social"
            title: "Social"
            subtitle: "Your connected conversations"
            busy: page.state.inboxBusy === true
            showBusy: true
            searchPlaceholder: "Find a conversation"
            model: threadRows
            footer: page.listEnds.moreThreads
            // The model's own count: the list reports its count at its next layout, and a model that emptied
            // again before it left the text hidden.
            emptyVisible: threadRows.count === 0 && page.state.inboxBusy !== true
            emptyText: !page.platformConnected
                       ? "No " + page.platformName(platforms.currentValue) + " account connected."
                       : page.fields.accounts.length > 0 ? "No conversations match these filters."
                       : "Connect a social account in Tolvar’s web inbox to see conversations here."
            onSearchEdited: {
                if (!page.clearingSearch)
                    page.searchDelay.restart()
            }
            delegate: TolvarSocialThreadRow {
                service: page.service
                selection: conversationSelection
                currentId: page.threadId
                live: page.visible
                onOpenRequested: key => {
                    page.showConversation = true
                    page.service.openThread(key)
                }
            }

            TolvarInboxChoice {
                id: platforms
                objectName: "socialPlatformFilter"
                Layout.fillWidth: true
                Accessible.name: "Social platform"
                model: page.platformEntries
                onActivated: {
                    accounts.currentIndex = 0
                    if (page.service)
                        page.service.filters(inbox.search.text, platforms.value, "")
                }
            }

            TolvarInboxChoice {
                id: accounts
                objectName: "socialAccountFilter"
                Layout.fillWidth: true
                Accessible.name: "Connected account"
                showPlatformLogo: true
                model: page.accountEntries
                onActivated: page.applyFilters()
            }

            TolvarInboxSelection {
                id: conversationSelection
                objectName: "socialConversationSelection"
                service: page.service
                available: page.state.signedIn === true && page.state.actionBusy !== true
                           && page.state.sending !== true
                scope: page.accountScope + ":" + inbox.search.text + ":" + platforms.value + ":"
                       + accounts.value
                moreAvailable: page.state.hasMoreThreads === true
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            visible: !page.compact
            color: BusinessPalette.slate_86
        }

        // The open conversation: header, banner, selection bar, messages and composer.
        TolvarSocialConversation {
            id: conversation
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.showConversation
            inboxPage: page
            selecting: page.selecting
            selected: page.selected
            platformConnected: page.platformConnected
            platformFilter: platforms.value
            live: page.visible
            photoTimeout: page.photoTimeout
            rules: layoutRules
            olderMessages: page.listEnds.olderMessages
            onBackRequested: page.showConversation = false
            onActionsRequested: anchor => conversationMenu.showFor(anchor)
            onForwardSelected: forwardDialog.open()
            onDeleteSelected: deleteMessages.open()
            onSelectionCancelled: {
                page.selecting = false
                page.selected = []
            }
            onPickRequested: mid => page.pick(mid)
            onReactRequested: mid => emoji.showFor(mid)
            onOptionsRequested: (row, anchor) => {
                page.actionMessage = row
                messageMenu.showFor(anchor)
            }
            onPhotoMenuRequested: (mid, index, anchor) => {
                page.imageMessage = mid
                page.imageIndex = index
                imageMenu.popup(anchor)
            }
            onEmojiRequested: emoji.showFor("")
        }
    }

    // The popups of the page, opened by id from any region.
    Basic.Menu {
        id: imageMenu
        objectName: "socialImageMenu"

        Basic.MenuItem {
            objectName: "socialImageOpen"
            text: "Open image"
            onTriggered: page.service.attachment(page.imageMessage, page.imageIndex)
        }
        Basic.MenuItem {
            objectName: "socialImageSave"
            text: "Save image as…"
            onTriggered: page.service.attachment(page.imageMessage, page.imageIndex, "save")
        }
        Basic.MenuItem {
            objectName: "socialImageCopy"
            text: "Copy image"
            onTriggered: page.service.attachment(page.imageMessage, page.imageIndex, "copy")
        }
    }

    ZarnithActionMenu {
        id: conversationMenu
        objectName: "socialConversationActions"
        heading: "Conversation actions"
        actions: [
            {key: "refresh", label: "Refresh", icon: "arrow-clockwise", enabled: !page.readOnlyValidation},
            {key: "mute", label: page.state.muted === true ? "Unmute" : "Mute", icon: "bell",
             enabled: page.state.muteAvailable === true && page.state.actionBusy !== true},
            {key: "select", label: "Select messages", icon: "check-square-offset"},
            {key: "delete", label: "Delete for me", icon: "trash-simple", danger: true,
             enabled: page.state.actionBusy !== true && conversationSelection.batch.busy !== true}
        ]
        onChosen: key => {
            if (key === "refresh") {
                page.service.refreshProvider()
            } else if (key === "mute") {
                page.service.setMuted(page.state.muted !== true)
            } else if (key === "select") {
                page.selecting = true
                page.selected = []
            } else {
                deleteThread.open()
            }
        }
    }

    ZarnithActionMenu {
        id: messageMenu
        objectName: "socialMessageActions"

        readonly property var message: page.actionMessage ?? ({})
        // The message's id and text, as text.
        readonly property var values: messageFields.values
        readonly property bool usable: message.deleted !== true && message.unavailable !== true

        heading: "Message actions"

        TypedRowModel {
            id: messageFields
            entry: messageMenu.message
            fields: ({id: "", text: ""})
        }
        actions: [
            {key: "reply", label: "Reply", icon: "arrow-elbow-left",
             enabled: usable && page.state.composerEnabled === true},
            {key: "copy", label: "Copy", icon: "copy", enabled: usable && values.text.length > 0},
            {key: "forward", label: "Forward", icon: "arrow-right", enabled: usable},
            {key: "select", label: "Select", icon: "check-square-offset"},
            {key: "delete", label: "Delete for me", icon: "trash-simple", danger: true}
        ]
        onChosen: key => {
            const id = values.id
            if (key === "reply") {
                page.service.replyTo(id)
            } else if (key === "copy") {
                Tolvar.copyText(values.text)
            } else if (key === "forward") {
                page.forward([id])
            } else if (key === "select") {
                page.selecting = true
                page.selected = [id]
            } else {
                page.selected = [id]
                deleteMessages.open()
            }
        }
    }

    TolvarEmojiPicker {
        id: emoji
        socialReaction: true
        reactionService: page.service
        onChosen: value => {
            if (messageId.length > 0) {
                page.service.react(messageId, value)
                return
            }
            conversation.composer.insert(conversation.composer.cursorPosition, value)
            conversation.composer.forceActiveFocus()
        }
    }

    TolvarInboxConfirm {
        id: deleteMessages
        objectName: "socialDeleteMessages"
        title: "Delete for you?"
        text: "These messages will be hidden from your Tolvar inbox. They will remain visible to the other participant."
        confirmName: "socialConfirmDeleteMessages"
        onConfirmed: {
            page.service.hideMessages(page.selected)
            page.selected = []
            page.selecting = false
        }
    }

    TolvarInboxConfirm {
        id: deleteThread
        objectName: "socialDeleteThread"
        title: "Delete this conversation for you?"
        text: "This clears your current conversation history. New messages can bring the conversation back. Nothing is unsent."
        confirmName: "socialConfirmDeleteThread"
        onConfirmed: page.service.conversationAction([page.threadId], "delete")
    }

    TolvarSocialForwardDialog {
        id: forwardDialog
        service: page.service
        entries: page.forwardEntries
        pageState: page.state
        messageIds: page.selected
    }

    TolvarSocialMediaPreview {
        id: mediaPreview
        service: page.service
    }
}
