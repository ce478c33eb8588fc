pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Dialogs
import Vorlane

// The frame of the social and live-chat pages: the service's state read once per change while the page shows, the
// open conversation, the service told whether the page shows, the view kept at the newest message, the search
// field's delay, and the popups both pages open alike: the template library, the draft-files menu, the file
// chooser and the save dialog. The page gives its service, its conversation column (`conversationPane`), the
// prefix of its object names and the texts that differ.
Item {
    id: page

    property var service: null
    property var state: ({})
    readonly property var thread: state.thread ?? ({})
    readonly property string threadId: thread.id !== undefined && thread.id !== null ? String(thread.id) : ""
    property bool followLatest: true
    property int composerCursor: 0
    // Set while the page empties the search field, which is no user edit.
    property bool clearingSearch: false
    property string prefix: "inbox"
    property string accountScope: ""
    property var draftFiles: []
    property string attachTitle: "Choose an attachment"
    property var attachFilters: []
    property string saveName: prefix + "Save"
    property string saveTitle: "Save attachment"
    // The page's conversation column.
    property var conversationPane: null
    readonly property alias searchDelay: searchTimer
    // The list's "more conversations" footer and the messages' "older messages" header.
    readonly property alias listEnds: ends
    readonly property alias templates: templateLibrary
    readonly property alias draftFilesMenu: filesMenu
    readonly property alias attachDialog: attachFiles
    // Saves an attachment: its `source` is the file to copy, forgotten once the dialog is answered.
    readonly property alias saveDialog: saveFile

    // The state was read again; the service changed while the page shows.
    signal stateSynced
    signal serviceUpdated
    // The search waited out its delay.
    signal searchDue
    // The user scrolled the messages by hand; `atEnd` after the move, the page follows the newest one again then.
    signal messagesScrolled(bool atEnd)

    function insertTemplate(content) {
        const composer = conversationPane.composer
        const position = Math.max(0, Math.min(composerCursor, composer.length))
        composer.insert(position, content)
        composer.cursorPosition = position + content.length
        if (service)
            service.draft(composer.text)
        composer.forceActiveFocus()
    }

    // The one read of the service's state per change; its two long lists come through the row models.
    function syncState() {
        state = service ? service.pageState : ({})
        stateSynced()
    }

    function followEnd() {
        if (followLatest)
            endLater.restart()
    }

    function moveToEnd() {
        const messages = conversationPane ? conversationPane.messages : null
        if (followLatest && messages && messages.count > 0)
            messages.positionViewAtEnd()
    }

    // Empties the search field without starting a search.
    function clearSearch(field) {
        clearingSearch = true
        field.text = ""
        clearingSearch = false
    }

    Component.onCompleted: {
        syncState()
        if (service)
            service.setVisible(visible)
    }
    Component.onDestruction: {
        if (service)
            service.setVisible(false)
    }
    onVisibleChanged: {
        if (visible)
            syncState()
        if (service)
            service.setVisible(visible)
    }

    Connections {
        target: page.service
        enabled: page.visible

        function onChanged() {
            page.syncState()
            page.followEnd()
            page.serviceUpdated()
        }
    }

    Connections {
        target: page.service

        function onSaveReady(source, suggestion) {
            page.saveDialog.source = source
            page.saveDialog.selectedFile = suggestion
            page.saveDialog.open()
        }
    }

    // The conversation's requests that both pages answer alike.
    Connections {
        target: page.conversationPane
        ignoreUnknownSignals: true

        function onAttachRequested() {
            page.attachDialog.open()
        }
        function onTemplatesRequested() {
            page.composerCursor = page.conversationPane.composer.cursorPosition
            page.templates.openLibrary()
        }
        function onEditFilesRequested() {
            page.draftFilesMenu.open()
        }
    }

    Connections {
        target: page.conversationPane && page.conversationPane.messages ? page.conversationPane.messages : null
        ignoreUnknownSignals: true

        function onFollowWanted() {
            page.followEnd()
        }
        function onScrollStarted() {
            page.followLatest = false
        }
        function onScrolled(atEnd) {
            page.followLatest = atEnd
            page.messagesScrolled(atEnd)
        }
    }

    TolvarChannelListEnds {
        id: ends
        moreEnabled: page.state.inboxBusy !== true
        olderEnabled: page.state.historyBusy !== true
        moreName: page.prefix + "MoreThreads"
        olderName: page.prefix + "OlderMessages"
        onMoreRequested: page.service.moreThreads()
        onOlderRequested: {
            page.followLatest = false
            page.service.moreMessages()
        }
    }

    Timer {
        id: searchTimer
        interval: 350
        onTriggered: page.searchDue()
    }

    TolvarTemplatesDialog {
        id: templateLibrary
        contextKey: page.accountScope + ":" + page.threadId
        contextActive: page.visible
        onChosen: content => page.insertTemplate(content)
    }

    TolvarDraftFilesMenu {
        id: filesMenu
        objectName: page.prefix + "DraftFilesMenu"
        service: page.service
        files: page.draftFiles
    }

    FileDialog {
        id: attachFiles

        // The accepted choice, as the service takes it.
        function take(files) {
            page.service.chooseFiles(Array.from(files).map(file => Qt.resolvedUrl(String(file))))
        }

        title: page.attachTitle
        fileMode: FileDialog.OpenFiles
        nameFilters: page.attachFilters
        onAccepted: take(selectedFiles)
    }

    FileDialog {
        id: saveFile

        property url source

        // The accepted destination; the attachment to save is forgotten either way.
        function store(destination) {
            if (String(source).length > 0)
                page.service.saveFile(source, destination)
            source = ""
        }

        objectName: page.saveName
        title: page.saveTitle
        fileMode: FileDialog.SaveFile
        onAccepted: store(selectedFile)
        onRejected: source = ""
    }

    // Moves to the newest message once on the next turn of the event loop, however often it was asked for.
    Timer {
        id: endLater
        interval: 0
        onTriggered: page.moveToEnd()
    }
}
