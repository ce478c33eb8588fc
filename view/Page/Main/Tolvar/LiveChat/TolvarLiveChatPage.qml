pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The Live Chat tab: the operator's console for the visitors of the account's websites. The page keeps view
// state only; it reads the live-chat service's state once per change while it is shown, lists conversations and
// messages through the service's row models, and acts by calling the service.
TolvarInboxPage {
    id: page

    // The state's fields the page itself reads, each of its type.
    readonly property var fields: stateFields.values
    readonly property bool compact: width < 900
    property var imageMessage: ({})
    property var detailContext: ({})
    property string detailTimestamp: ""
    readonly property var buttonLook: ({disabledFill: BusinessPalette.slate_263,
                                         disabledPrimaryFill: BusinessPalette.slate_263,
                                         restingBorder: BusinessPalette.slate_143})
    readonly property var siteEntries: {
        const entries = [{title: "All websites", value: ""}]
        for (const site of fields.sites)
            entries.push({title: "◉  " + siteName(site), value: siteRows.typed(site).id})
        return entries
    }
    readonly property var statusEntries: [{title: "All conversations", value: ""}, {title: "Open", value: "open"},
                                          {title: "Resolved", value: "resolved"}]

    function showDetails(context: var, timestamp: string) {
        detailContext = context ?? {}
        detailTimestamp = timestamp
        details.open()
    }

    function applyFilters() {
        if (service)
            service.filters(inbox.search.text, sites.value, statuses.value, mine.checked,
                            unread.checked)
    }

    function siteName(site) {
        const name = site && site.name ? String(site.name) : ""
        return name.length > 0 ? name : "Website"
    }

    // The id of the last message row whose bottom edge is in view; empty when none is.
    function lastDisplayed() {
        const rows = conversation.messages.rowsInView()
        return rows.length === 0 ? "" : String(rows[rows.length - 1].messageId)
    }

    function displayed() {
        if (!page.visible || state.active !== true || state.historyBusy === true || state.readOnlyValidation === true)
            return
        const id = lastDisplayed()
        if (id.length > 0 && service)
            service.markDisplayed(id)
    }

    objectName: "liveChatPage"
    service: Tolvar.liveChat
    conversationPane: conversation
    prefix: "livechat"
    accountScope: fields.accountScope
    draftFiles: fields.draftFiles
    attachFilters: ["Images and PDF (*.png *.jpg *.jpeg *.webp *.pdf)"]
    searchDelay.objectName: "livechatSearchDelay"
    onSearchDue: applyFilters()
    listEnds.more: state.moreThreads === true
    listEnds.moreText: "Load older conversations"
    listEnds.moreHeight: 38
    listEnds.older: state.moreMessages === true
    listEnds.buttonLook: buttonLook
    onMessagesScrolled: displayed()
    onThreadIdChanged: {
        followLatest = true
        details.close()
        transfer.close()
        preview.close()
        imageMenu.close()
        page.attachDialog.close()
        page.saveDialog.close()
        page.saveDialog.source = ""
        emoji.close()
    }
    onAccountScopeChanged: {
        clearSearch(inbox.search)
        sites.currentIndex = 0
        statuses.currentIndex = 0
        mine.checked = false
        unread.checked = false
        preferences.close()
    }

    TolvarLiveChatThreadRows {
        id: threadRows
        source: page.service ? page.service.threadModel : null
    }
    TypedRowModel {
        id: stateFields
        entry: page.state
        fields: ({accountScope: "", sites: [], draftFiles: []})
    }
    // Each website's id as text.
    TypedRowModel {
        id: siteRows
        fields: ({id: ""})
    }

    Connections {
        target: page.service

        function onPreviewReady(source, mime, name) {
            preview.source = source
            preview.fileName = name
            preview.open()
        }
    }

    Timer {
        id: scanTimer
        objectName: "livechatReadScan"
        interval: 700
        repeat: true
        running: page.visible && page.state.readOnlyValidation !== true
        onTriggered: page.displayed()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Conversation list: title, presence, search, filters, batch selection and the conversations.
        TolvarInboxList {
            id: inbox
            objectName: "livechatListColumn"
            Layout.fillHeight: true
            Layout.fillWidth: page.compact
            Layout.preferredWidth: page.compact ? page.width : 330
            visible: !page.compact || page.threadId.length === 0
            border.color: BusinessPalette.slate_82b
            prefix: "livechat"
            margins: 20
            mark: "image://internal/livechat.svg"
            title: "Live Chat"
            titleSize: 23
            subtitle: "Conversations from your websites"
            subtitleColor: BusinessPalette.slate_537
            subtitleGap: 0
            searchPlaceholder: "Find a visitor or message"
            searchPlaceholderColor: BusinessPalette.slate_471
            searchMaximumLength: 200
            searchRadius: 8
            model: threadRows
            footer: page.listEnds.moreThreads
            emptyInset: 0
            emptyColor: BusinessPalette.slate_471
            emptyText: page.state.inboxBusy === true ? "Loading conversations…"
                     : page.state.ready === true && page.fields.sites.length > 0
                       ? "No conversations match these filters."
                     : page.state.ready === true ? "No websites are connected to this account."
                     : "Live Chat is unavailable. Use Refresh to try again."
            onSearchEdited: {
                if (!page.clearingSearch)
                    page.searchDelay.restart()
            }
            delegate: TolvarLiveChatThreadRow {
                selection: conversationSelection
                currentId: page.threadId
                onOpenRequested: key => page.service.openThread(key)
            }
            tools: TolvarChannelButton {
                objectName: "livechatPreferences"
                implicitWidth: 38
                look: page.buttonLook
                Accessible.name: "Live Chat preferences"
                onClicked: preferences.open()
                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/more.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                    fillMode: Image.PreserveAspectFit
                }
            }
            intro: RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    objectName: "livechatPresenceDot"
                    Layout.preferredWidth: 8
                    Layout.preferredHeight: 8
                    radius: 4
                    color: page.state.presence === "available" ? BusinessPalette.green_622 : BusinessPalette.slate_355
                }
                TolvarInboxLabel {
                    objectName: "livechatPresence"
                    Layout.fillWidth: true
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    text: page.state.presence === "available" ? "Available on this device" : "Away on this device"
                }
                TolvarChannelButton {
                    objectName: "livechatAway"
                    look: page.buttonLook
                    text: page.state.away === true ? "Go available" : "Set away"
                    enabled: page.state.ready === true
                    onClicked: page.service.setAway(page.state.away !== true)
                }
            }

            TolvarInboxChoice {
                id: sites
                objectName: "livechatSite"
                Layout.fillWidth: true
                popupPadding: 6
                popupMaximumHeight: 280
                entryRadius: 0
                Accessible.name: "Website"
                visible: page.fields.sites.length > 1
                model: page.siteEntries
                onActivated: page.applyFilters()
            }

            TolvarInboxChoice {
                id: statuses
                objectName: "livechatStatus"
                Layout.fillWidth: true
                popupPadding: 6
                popupMaximumHeight: 280
                entryRadius: 0
                Accessible.name: "Status"
                model: page.statusEntries
                onActivated: page.applyFilters()
            }

            RowLayout {
                Layout.fillWidth: true
                Basic.CheckBox {
                    id: mine
                    objectName: "livechatMine"
                    text: "Assigned to me"
                    font.pixelSize: 12
                    onClicked: page.applyFilters()
                }
                Basic.CheckBox {
                    id: unread
                    objectName: "livechatUnread"
                    text: "Unread"
                    font.pixelSize: 12
                    onClicked: page.applyFilters()
                }
            }

            TolvarInboxSelection {
                id: conversationSelection
                objectName: "livechatConversationSelection"
                service: page.service
                available: page.state.ready === true && page.state.actionBusy !== true && page.state.sending !== true
                scope: page.accountScope + ":" + inbox.search.text + ":" + sites.value + ":"
                       + statuses.value + ":" + mine.checked + ":" + unread.checked
                moreAvailable: page.state.moreThreads === true
            }
        }

        // The open conversation: banner, header, messages, typing line and composer.
        TolvarLiveChatConversation {
            id: conversation
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.compact || page.threadId.length > 0
            inboxPage: page
            deleteBusy: conversationSelection.batch.busy === true
            buttonLook: page.buttonLook
            olderMessages: page.listEnds.olderMessages
            onDeleteRequested: {
                conversationSelection.selected = [page.threadId]
                conversationSelection.selecting = true
                conversationSelection.confirmDelete()
            }
            onTransferRequested: transfer.open()
            onDetailsRequested: (context, timestamp) => page.showDetails(context, timestamp)
            onPhotoMenuRequested: (id, index) => {
                page.imageMessage = {id: id, index: index}
                imageMenu.popup()
            }
            onEmojiRequested: emoji.showFor("")
        }
    }

    // The popups of the page, opened by id from any region.
    TolvarEmojiPicker {
        id: emoji
        onChosen: value => {
            const composer = conversation.composer
            composer.insert(composer.cursorPosition, value)
            page.service.draft(composer.text)
            composer.forceActiveFocus()
        }
    }

    Basic.Menu {
        id: imageMenu
        objectName: "livechatImageMenu"

        Basic.MenuItem {
            text: "Open"
            onTriggered: page.service.attachment(String(page.imageMessage.id), Number(page.imageMessage.index),
                                                 "preview")
        }
        Basic.MenuItem {
            text: "Save as…"
            onTriggered: page.service.attachment(String(page.imageMessage.id), Number(page.imageMessage.index), "save")
        }
        Basic.MenuItem {
            text: "Copy image"
            onTriggered: page.service.attachment(String(page.imageMessage.id), Number(page.imageMessage.index), "copy")
        }
    }

    TolvarInboxModal {
        id: preview
        prominent: false

        property url source
        property string fileName: ""

        objectName: "livechatPreview"
        title: fileName
        width: Math.min(page.width - 40, 900)
        height: Math.min(page.height - 40, 720)
        onClosed: source = ""

        ColumnLayout {
            anchors.fill: parent
            Image {
                objectName: "livechatPreviewImage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: preview.source
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
                // A visitor's image of a few megabytes can decode to a bitmap of gigabytes.
                sourceSize.width: 1600
                sourceSize.height: 1600
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                ZarnithIconButton {
                    objectName: "livechatPreviewCopy"
                    glyph: "copy"
                    label: "Copy image"
                    onClicked: page.service.copyImage(preview.source)
                }
                ZarnithIconButton {
                    objectName: "livechatPreviewSave"
                    glyph: "download-simple"
                    label: "Save as"
                    onClicked: {
                        page.saveDialog.source = preview.source
                        page.saveDialog.selectedFile = preview.fileName
                        page.saveDialog.open()
                    }
                }
                TolvarChannelButton {
                    look: page.buttonLook
                    text: "Close"
                    onClicked: preview.close()
                }
            }
        }
    }

    TolvarLiveChatDetailsDialog {
        id: details
        timestamp: page.detailTimestamp
        context: page.detailContext
        buttonLook: page.buttonLook
        service: page.service
        pageHeight: page.height
        pageWidth: page.width
    }

    TolvarLiveChatTransferDialog {
        id: transfer
        buttonLook: page.buttonLook
        service: page.service
        thread: page.thread
        pageState: page.state
        pageWidth: page.width
    }

    TolvarLiveChatPreferencesDialog {
        id: preferences
        buttonLook: page.buttonLook
        service: page.service
        pageState: page.state
        pageWidth: page.width
    }
}
