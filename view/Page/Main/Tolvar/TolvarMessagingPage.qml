pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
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
    property double presenceClock: Date.now()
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
                                                  && String(Tolvar.pendingTeamMessage.room ?? "") === selectedTarget // qmllint disable type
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
                                    && (composer.text.trim().length > 0 || attachmentCount > 0)
                                    && (!sms || approvedSender)
    readonly property bool canAttach: Tolvar.connected && !Tolvar.sending && attachmentCount < 5

    // A forward landed in the draft of a conversation of the other tab: the host shows that tab.
    signal conversationTabRequested(bool sms)

    // Every labelled button of the page.
    component ActionButton: TolvarActionButton {}

    // One attachment of the draft: a thumbnail or its kind, the name and the size.
    component AttachmentCard: Basic.Button {
        id: card

        property var media: ({})
        property bool compact: false
        readonly property string kind: String(media?.kind ?? "")

        implicitWidth: compact ? 158 : 280
        implicitHeight: compact ? 104 : kind === "image" ? 206 : 78
        padding: 8
        Accessible.name: "Preview " + (String(media?.name ?? "") || "attachment")

        background: Rectangle {
            color: card.hovered ? BusinessPalette.slate_67 : BusinessPalette.slate_25
            radius: 9
            border.color: BusinessPalette.slate_157
        }
        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 5

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Image {
                    id: thumbnail
                    objectName: "tolvarAttachmentThumbnail"
                    anchors.fill: parent
                    source: card.kind === "image" ? String(card.media?.url ?? "") : ""
                    asynchronous: true
                    autoTransform: true
                    sourceSize.width: 560
                    sourceSize.height: 400
                    fillMode: Image.PreserveAspectFit
                }
                Basic.BusyIndicator {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    running: thumbnail.status === Image.Loading
                    visible: running
                }
                Basic.Label {
                    anchors.centerIn: parent
                    visible: card.kind !== "image" || thumbnail.status === Image.Error
                    text: card.kind === "image" ? "Preview unavailable" : (card.kind || "file").toUpperCase()
                    textFormat: Text.PlainText
                    color: BusinessPalette.indigo_482
                    font.weight: Font.DemiBold
                    font.pixelSize: card.compact ? 11 : 14
                }
            }
            Basic.Label {
                Layout.fillWidth: true
                text: String(card.media?.name ?? "") || "Attachment"
                textFormat: Text.PlainText
                color: BusinessPalette.navy_804
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideMiddle
            }
            Basic.Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: String(card.media?.sizeText ?? "")
                textFormat: Text.PlainText
                color: BusinessPalette.slate_584
                font.pixelSize: 11
            }
        }
    }

    function focusComposer() {
        if (visible && selectedTarget.length > 0)
            composer.forceActiveFocus()
    }

    // Time texts take the presence clock so that their bindings are evaluated again at each of its ticks.
    function dateAt(time, clock) {
        void clock
        return Tolvar.messageDate(String(time ?? ""))
    }

    function dayAt(time, clock) {
        void clock
        return Tolvar.messageDay(String(time ?? ""))
    }

    function roomLabel(room) {
        return Tolvar.roomTitle(room)
    }

    // "(555) 123-4567" for a North American number with or without its leading 1; anything else unchanged.
    function displayNumber(value) {
        const text = String(value ?? "")
        let digits = text.replace(/\D/g, "")
        if (digits.length === 11 && digits.charAt(0) === "1")
            digits = digits.slice(1)
        if (digits.length !== 10)
            return text
        return "(" + digits.slice(0, 3) + ") " + digits.slice(3, 6) + "-" + digits.slice(6)
    }

    function syncSender() {
        if (!sender)
            return
        const senders = Array.from(Tolvar.senders)
        if (selectedSenderId.length === 0 && senders.length > 0) {
            selectedSenderId = String(senders[0].senderId)
            return
        }
        sender.currentIndex = senders.findIndex(row => String(row.senderId) === selectedSenderId)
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
        const position = Math.max(0, Math.min(composerCursor, composer.length))
        composer.insert(position, content)
        composer.cursorPosition = position + content.length
        composer.forceActiveFocus()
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
        const text = String(message?.msg ?? "")
        switch (name) {
        case "copy":
            Tolvar.copyText(text)
            break
        case "reply":
            replyQuote = text.length > 0 ? text : "Attachment"
            composer.forceActiveFocus()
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
            for (const link of Tolvar.attachmentLinks(message.files ?? ""))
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
        Qt.callLater(() => {
            if (draftKey !== key)
                return
            composer.text = (composer.text.length > 0 ? composer.text + "\n\n" : "") + forwardText
            forwardedFiles = Array.from(forwardedFiles).concat(links)
            composer.forceActiveFocus()
        })
        return ""
    }

    function syncDraft() {
        if (!composer)
            return
        if (draftKey.length > 0)
            draftTargets[draftKey] = {text: composer.text, files: attachedFiles, sender: selectedSenderId,
                                      quote: replyQuote, forwarded: forwardedFiles}
        draftKey = currentKey
        const record = draftTargets[draftKey] || {}
        composer.text = record.text || ""
        attachedFiles = record.files || []
        replyQuote = record.quote || ""
        forwardedFiles = record.forwarded || []
        selectedMessageIds = []
        emojiPicker.close()
        messageSearch.text = ""
        if (record.sender)
            selectedSenderId = record.sender
        syncSender()
    }

    function sendDraft() {
        if (!canSend)
            return
        const text = TolvarChatTools.reply(composer.text, replyQuote)
        pendingDrafts[draftKey] = {text: composer.text, sentText: text.trim(), files: Array.from(attachedFiles)}
        Tolvar.sendMessage(text, sms ? selectedSenderId : "", attachedFiles, forwardedFiles)
    }

    // The ids of the messages whose delegate's bottom edge lies in the visible band (1 px of slack below).
    function displayedIds() {
        const top = messageList.contentY
        const bottom = top + messageList.height + 1
        const ids = []
        for (let index = 0; index < messageList.count; ++index) {
            const item = messageList.itemAtIndex(index)
            if (!item)
                continue
            const edge = item.y + item.height
            if (edge > top && edge <= bottom)
                ids.push(String(item.message.id))
        }
        return ids
    }

    function markDisplayed() {
        const ids = displayedIds()
        if (ids.length > 0)
            Tolvar.markDisplayed(ids)
    }

    function confirmSent(target, sentSms, text) {
        const key = (sentSms ? "sms:" : "chat:") + target
        const current = key === draftKey
        const draft = current ? {text: composer.text, files: attachedFiles} : draftTargets[key]
        const pending = pendingDrafts[key]
        if (draft && pending && pending.sentText === text && draft.text === pending.text
                && JSON.stringify(Array.from(draft.files || [])) === JSON.stringify(pending.files)) {
            delete draftTargets[key]
            if (current) {
                composer.text = ""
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
        onTriggered: page.presenceClock = Date.now()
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
        value: messageSearch.text
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Sidebar: title, filter, start buttons, batch selection, the conversations and the team directory.
        Rectangle {
            id: sidebar
            Layout.preferredWidth: 340
            Layout.fillHeight: true
            color: BusinessPalette.slate_35

            readonly property string filterText: filter.text.toLowerCase()
            readonly property KeyedRowModel conversationModel: page.sms ? Tolvar.smsPartyModel : Tolvar.roomModel

            function rowTitle(row) {
                return page.sms ? String(row.phone ?? "") : page.roomLabel(row)
            }
            function rowShown(row) {
                return filterText.length === 0 || rowTitle(row).toLowerCase().indexOf(filterText) >= 0
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12

                Basic.Label {
                    objectName: "tolvarMessagingTitle"
                    Layout.fillWidth: true
                    text: page.sms ? "Text messages" : "Team chat"
                    color: BusinessPalette.navy_804
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Basic.Label {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    text: page.sms ? "Your business conversations" : "Stay connected with your team"
                    color: BusinessPalette.slate_584
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
                Basic.TextField {
                    id: filter
                    objectName: "tolvarConversationFilter"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 46
                    padding: 12
                    font.pixelSize: 14
                    color: BusinessPalette.navy_804
                    placeholderTextColor: BusinessPalette.slate_527
                    placeholderText: page.sms ? "Search or enter a phone number" : "Find a conversation or teammate"
                    selectByMouse: true
                    Accessible.name: placeholderText
                    background: Rectangle {
                        color: "white"
                        radius: 9
                        border.width: filter.activeFocus ? 2 : 1
                        border.color: filter.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
                    }
                    onAccepted: {
                        if (page.sms && text.trim().length > 0)
                            page.selectSms(text)
                    }
                }
                ActionButton {
                    objectName: "tolvarNewSms"
                    Layout.fillWidth: true
                    visible: page.sms
                    text: "+ New text message"
                    enabled: Tolvar.connected
                    onClicked: {
                        if (filter.text.trim().length > 0)
                            page.selectSms(filter.text)
                        else
                            newSmsDialog.open()
                    }
                }
                ActionButton {
                    objectName: "tolvarNewGroup"
                    Layout.fillWidth: true
                    visible: !page.sms
                    text: "+ New group conversation"
                    enabled: Tolvar.connected
                    onClicked: groupDialog.open()
                }
                Basic.Label {
                    Layout.fillWidth: true
                    visible: !Tolvar.connected
                    text: "Connecting to messaging…"
                    color: BusinessPalette.slate_527b
                    wrapMode: Text.Wrap
                }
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
                    scope: Tolvar.lineIdentity + ":" + (page.sms ? "true" : "false") + ":" + filter.text
                    controller: Tolvar.conversationBatch
                    batch: Tolvar.conversationBatch ? Tolvar.conversationBatch.state : ({busy: false, error: ""}) // qmllint disable type
                    onRequested: (action, ids) => Tolvar.conversationAction(ids, action, page.sms)
                    onRefreshRequested: Tolvar.refresh()
                }
                Basic.ScrollView {
                    id: conversationScroll
                    objectName: "tolvarConversationScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 8
                    clip: true
                    contentWidth: availableWidth
                    contentHeight: directoryColumn.implicitHeight
                    Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff

                    Column {
                        id: directoryColumn
                        width: conversationScroll.availableWidth
                        spacing: 8

                        Repeater {
                            model: sidebar.conversationModel

                            delegate: Basic.ItemDelegate {
                                id: conversationRow

                                required property var row
                                readonly property string key: String(page.sms ? row.phone : row.id)
                                readonly property string title: sidebar.rowTitle(row)
                                readonly property bool shown: sidebar.rowShown(row)
                                readonly property bool current: page.sms
                                                                 ? Tolvar.smsTarget(key) === page.selectedTarget
                                                                 : key === page.selectedTarget
                                readonly property int unread: TolvarChatTools.unreadCount(row)

                                objectName: "tolvarConversation-" + key
                                width: directoryColumn.width
                                height: shown ? 104 : 0
                                visible: shown
                                clip: true
                                padding: 12
                                text: title
                                Accessible.name: title

                                onClicked: {
                                    if (conversationSelection.selecting)
                                        conversationSelection.toggle(key)
                                    else if (page.sms)
                                        page.selectSms(String(row.phone))
                                    else
                                        page.selectRoom(row.id, title)
                                }

                                background: Rectangle {
                                    radius: 12
                                    color: conversationRow.current ? BusinessPalette.navy_804
                                                                   : conversationRow.hovered ? BusinessPalette.slate_65b : "white"
                                    border.width: 1
                                    border.color: conversationRow.visualFocus ? BusinessPalette.indigo_482
                                                                              : conversationRow.current ? BusinessPalette.navy_804
                                                                                                        : BusinessPalette.slate_110
                                }
                                contentItem: RowLayout {
                                    spacing: 8

                                    ZarnithSelectionCheck {
                                        visible: conversationSelection.selecting
                                        checked: conversationSelection.selected.indexOf(conversationRow.key) >= 0
                                        enabled: !(conversationSelection.batch.busy === true)
                                        onClicked: conversationSelection.toggle(conversationRow.key)
                                    }
                                    Rectangle {
                                        Layout.preferredWidth: 40
                                        Layout.preferredHeight: 40
                                        radius: 12
                                        color: conversationRow.current ? BusinessPalette.indigo_482
                                               : BusinessPalette.slate_57

                                        Basic.Label {
                                            anchors.centerIn: parent
                                            text: page.sms ? "SMS" : conversationRow.title.charAt(0).toUpperCase()
                                            textFormat: Text.PlainText
                                            font.bold: true
                                            font.pixelSize: page.sms ? 10 : 17
                                            color: conversationRow.current ? "white" : BusinessPalette.indigo_482
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 6

                                        Basic.Label {
                                            objectName: "tolvarConversationName"
                                            Layout.fillWidth: true
                                            text: page.sms ? page.displayNumber(conversationRow.title)
                                                           : conversationRow.title
                                            textFormat: Text.PlainText
                                            font.pixelSize: 15
                                            font.weight: Font.DemiBold
                                            color: conversationRow.current ? "white" : BusinessPalette.navy_804
                                            maximumLineCount: 1
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideRight
                                        }
                                        Basic.Label {
                                            objectName: "tolvarConversationPreview"
                                            Layout.fillWidth: true
                                            Layout.maximumHeight: 20
                                            text: TolvarTeam.preview(conversationRow.row)
                                            textFormat: Text.PlainText
                                            font.pixelSize: 13
                                            color: conversationRow.current ? BusinessPalette.slate_76
                                                   : BusinessPalette.slate_584
                                            maximumLineCount: 1
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideRight
                                        }
                                        RowLayout {
                                            Layout.fillWidth: true

                                            Basic.Label {
                                                Layout.fillWidth: true
                                                text: page.dateAt(conversationRow.row.latest, page.presenceClock)
                                                textFormat: Text.PlainText
                                                font.pixelSize: 10
                                                color: conversationRow.current ? BusinessPalette.slate_76
                                                       : BusinessPalette.slate_531
                                                elide: Text.ElideRight
                                            }
                                            Basic.Label {
                                                objectName: "tolvarConversationUnread"
                                                visible: conversationRow.unread > 0
                                                text: conversationRow.unread > 99 ? "99+" : String(conversationRow.unread)
                                                color: "white"
                                                font.pixelSize: 11
                                                padding: 4
                                                background: Rectangle {
                                                    color: BusinessPalette.indigo_482
                                                    radius: 9
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Basic.Label {
                            objectName: "tolvarDirectoryHeading"
                            visible: !page.sms
                            width: directoryColumn.width
                            topPadding: 16
                            bottomPadding: 4
                            text: "TEAM MEMBERS · " + Tolvar.userModel.count
                            color: BusinessPalette.slate_584
                            font.pixelSize: 11
                            font.letterSpacing: 1
                        }
                        Repeater {
                            model: page.sms ? null : Tolvar.userModel

                            delegate: TolvarTeamMember {
                                required property var row
                                readonly property bool shown: sidebar.filterText.length === 0
                                                              || TolvarTeam.name(row).toLowerCase().indexOf(
                                                                  sidebar.filterText) >= 0

                                objectName: "tolvarTeamMember-" + String(row.id)
                                member: row
                                messagingConnected: Tolvar.connected
                                clockTime: page.presenceClock
                                width: directoryColumn.width
                                height: shown ? 76 : 0
                                visible: shown
                                enabled: Tolvar.connected
                                onClicked: Tolvar.openPerson(String(row.id), text)
                            }
                        }
                        Basic.Label {
                            objectName: "tolvarConversationsEmpty"
                            width: directoryColumn.width
                            visible: Tolvar.connected && sidebar.conversationModel.count === 0
                            text: page.sms ? "No text conversations yet." : "Choose a teammate to start chatting."
                            color: BusinessPalette.slate_527b
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: BusinessPalette.slate_80
        }

        // Conversation pane: the welcome card, or the open conversation with its messages and composer.
        Item {
            id: pane
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                objectName: "tolvarWelcome"
                anchors.centerIn: parent
                visible: page.selectedTarget.length === 0
                width: Math.min(460, pane.width - 56)
                height: emptyContent.implicitHeight + 72
                color: BusinessPalette.slate_29
                border.color: BusinessPalette.slate_94
                radius: 22

                ColumnLayout {
                    id: emptyContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 36
                    spacing: 18

                    Image {
                        objectName: "tolvarMessagingLogo"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 130
                        Layout.preferredHeight: 75
                        source: "image://internal/zarnith-app-icon.svg"
                        sourceSize.width: 260
                        sourceSize.height: 150
                        fillMode: Image.PreserveAspectFit
                    }
                    Basic.Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: page.sms ? "Business texting, connected." : "A place for your team."
                        font.pixelSize: 25
                        font.weight: Font.DemiBold
                        color: BusinessPalette.navy_804
                        wrapMode: Text.WordWrap
                    }
                    Basic.Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: page.sms ? "Choose a conversation or start a new text message."
                                       : "Choose a conversation or connect with a teammate."
                        font.pixelSize: 15
                        color: BusinessPalette.slate_584
                        wrapMode: Text.WordWrap
                    }
                }
            }

            ColumnLayout {
                objectName: "tolvarConversationColumn"
                anchors.fill: parent
                anchors.margins: 24
                spacing: 14
                visible: page.selectedTarget.length > 0

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Basic.Label {
                        objectName: "tolvarConversationTitle"
                        Layout.fillWidth: true
                        text: page.sms ? page.displayNumber(Tolvar.activeTitle)
                                       : page.activeRoom.id !== undefined ? page.roomLabel(page.activeRoom)
                                                                          : Tolvar.activeTitle
                        textFormat: Text.PlainText
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                        color: BusinessPalette.navy_804
                        elide: Text.ElideRight
                    }
                    ActionButton {
                        objectName: "tolvarSearchMessages"
                        primary: false
                        text: "Search"
                        Accessible.name: "Search messages"
                        onClicked: {
                            page.showMessageSearch = !page.showMessageSearch
                            if (page.showMessageSearch)
                                messageSearch.forceActiveFocus()
                            else
                                messageSearch.text = ""
                        }
                    }
                    Basic.ToolButton {
                        id: optionsButton
                        objectName: "tolvarConversationMenu"
                        implicitWidth: 38
                        implicitHeight: 38
                        Accessible.name: "Conversation options"
                        onClicked: conversationMenu.showFor(optionsButton)
                        icon.source: "qrc:/data/tolvar-emoji/more.svg"
                        icon.width: 22
                        icon.height: 22
                        icon.color: "transparent"
                        background: Rectangle {
                            radius: 10
                            color: optionsButton.hovered ? BusinessPalette.slate_47 : "transparent"
                        }
                    }
                }
                Basic.TextField {
                    id: messageSearch
                    objectName: "tolvarMessageSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    visible: page.showMessageSearch
                    placeholderText: "Find in loaded messages"
                    Accessible.name: placeholderText
                    color: BusinessPalette.navy_804
                    selectByMouse: true
                    background: Rectangle {
                        color: BusinessPalette.slate_25
                        radius: 8
                        border.color: BusinessPalette.slate_157
                    }
                }
                RowLayout {
                    objectName: "tolvarMessageSelection"
                    Layout.fillWidth: true
                    visible: page.selectedMessageIds.length > 0

                    Basic.Label {
                        Layout.fillWidth: true
                        text: page.selectedMessageIds.length + " selected"
                        color: BusinessPalette.indigo_482
                    }
                    ZarnithIconButton {
                        glyph: "arrow-right"
                        label: "Forward selected messages"
                        onClicked: {
                            page.forwardPayload = page.selectedMessages()
                            forwardDialog.open()
                        }
                    }
                    ZarnithIconButton {
                        glyph: "trash-simple"
                        label: "Delete selected messages"
                        danger: true
                        enabled: !Tolvar.messageActionBusy
                        onClicked: {
                            page.deletionIds = Array.from(page.selectedMessageIds)
                            deleteDialog.open()
                        }
                    }
                    Basic.ToolButton {
                        text: "×"
                        Accessible.name: "Cancel selection"
                        onClicked: page.selectedMessageIds = []
                    }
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
                Basic.Label {
                    objectName: "tolvarConversationPresence"
                    Layout.fillWidth: true
                    Layout.topMargin: -6
                    visible: !page.sms && page.activeRoom.id !== undefined
                    text: visible ? TolvarTeam.roomStatus(page.activeRoom, Tolvar.users, Tolvar.currentUserId,
                                                          Tolvar.connected, page.presenceClock) : ""
                    textFormat: Text.PlainText
                    color: BusinessPalette.slate_561
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
                RowLayout {
                    objectName: "tolvarSenderRow"
                    Layout.fillWidth: true
                    visible: page.sms
                    spacing: 10

                    Basic.Label {
                        text: "Send from"
                        color: BusinessPalette.slate_584
                        font.pixelSize: 14
                    }
                    Basic.ComboBox {
                        id: sender
                        objectName: "tolvarSmsSender"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 320
                        Layout.preferredHeight: 46
                        leftPadding: 14
                        rightPadding: 38
                        Accessible.name: "SMS sending number"
                        model: Tolvar.senders
                        textRole: "senderId"
                        valueRole: "senderId"
                        enabled: !Tolvar.sending
                        onActivated: index => page.selectedSenderId = String(valueAt(index) ?? "")
                        onModelChanged: Qt.callLater(page.syncSender) // qmllint disable

                        contentItem: Basic.Label {
                            objectName: "tolvarSmsSenderText"
                            text: sender.displayText.length > 0 ? page.displayNumber(sender.displayText)
                                                                : "Choose a sending number"
                            textFormat: Text.PlainText
                            color: BusinessPalette.navy_804
                            font.pixelSize: 15
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        indicator: Image {
                            x: sender.width - width - 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            sourceSize.width: 18
                            sourceSize.height: 18
                            fillMode: Image.PreserveAspectFit
                            source: "image://internal/caret-down.svg?color=%23142B50"
                        }
                        background: Rectangle {
                            color: "white"
                            radius: 9
                            border.color: sender.activeFocus || sender.popup.visible ? BusinessPalette.indigo_482
                                          : BusinessPalette.slate_157
                            border.width: sender.activeFocus ? 2 : 1
                        }
                        delegate: Basic.ItemDelegate {
                            id: senderOption

                            required property var modelData
                            required property int index
                            readonly property bool highlightedRow: sender.highlightedIndex === index

                            width: sender.width - 12
                            height: 44
                            text: String(modelData.senderId ?? "")
                            highlighted: highlightedRow
                            contentItem: Basic.Label {
                                text: page.displayNumber(senderOption.text)
                                textFormat: Text.PlainText
                                color: senderOption.highlightedRow ? "white" : BusinessPalette.navy_804
                                font.pixelSize: 15
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                            background: Rectangle {
                                radius: 6
                                color: senderOption.highlightedRow ? BusinessPalette.navy_804
                                                                   : senderOption.hovered ? BusinessPalette.slate_53 : "white"
                            }
                        }
                        popup: Basic.Popup { // qmllint disable deferred-property-id
                            y: sender.height + 5
                            width: sender.width
                            padding: 6
                            height: Math.min(senderList.contentHeight + 12, 276)
                            background: Rectangle {
                                color: "white"
                                border.color: BusinessPalette.slate_194
                                radius: 10
                            }
                            contentItem: ListView { // qmllint disable deferred-property-id
                                id: senderList
                                clip: true
                                implicitHeight: contentHeight
                                model: sender.popup.visible ? sender.delegateModel : null
                                currentIndex: sender.highlightedIndex
                                Basic.ScrollIndicator.vertical: Basic.ScrollIndicator {}
                            }
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: BusinessPalette.slate_88
                }
                Basic.Label {
                    objectName: "tolvarNoSender"
                    Layout.fillWidth: true
                    visible: page.sms && Tolvar.connected && Tolvar.senders.length === 0
                    text: "No SMS sending number is assigned to this account."
                    color: BusinessPalette.red_598
                    wrapMode: Text.Wrap
                }
                ListView {
                    id: messageList

                    // Whether a change of the row count scrolls to the newest message.
                    property bool followEnd: true
                    // Whether the end was in sight when the view last moved.
                    property bool endInSight: true

                    objectName: "tolvarMessages"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: Tolvar.historyReady
                    clip: true
                    spacing: 12
                    model: page.messageRows
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    function following() {
                        return followEnd && messageSearch.text.length === 0
                    }
                    function follow() {
                        if (following())
                            Qt.callLater(messageList.followNow) // qmllint disable
                    }
                    // Asked for earlier: a query typed meanwhile keeps the list where it is.
                    function followNow() {
                        if (following())
                            positionViewAtEnd()
                    }
                    function followGrowth() {
                        if (endInSight && !atYEnd)
                            followNow()
                    }

                    onMovementEnded: followEnd = atYEnd
                    onCountChanged: follow()
                    // Rows that grow once laid out (wrapped text, pictures) keep the newest one in sight, unless
                    // the view was moved away from the end meanwhile.
                    onContentYChanged: endInSight = atYEnd
                    onContentHeightChanged: {
                        if (endInSight)
                            Qt.callLater(messageList.followGrowth) // qmllint disable
                    }
                    onVisibleChanged: follow()
                    // Rows loaded while the history was hidden are laid out once the list has its height.
                    onHeightChanged: follow()

                    delegate: TolvarMessageBubble {
                        required property int index
                        readonly property string day: page.dayAt(message.time, page.presenceClock)

                        width: ListView.view.width
                        sms: page.sms
                        dateLabel: page.dateAt(message.time, page.presenceClock)
                        dayLabel: {
                            // Reading the count follows every change of the shown rows, not only of this index.
                            if (index <= 0 || index > page.messageRows.count)
                                return day
                            const previous = page.messageRows.valueAt(index - 1, "time")
                            return Tolvar.messageDay(String(previous ?? "")) === day ? "" : day
                        }
                        selected: page.selectedMessageIds.indexOf(messageId) >= 0
                        selecting: page.selectedMessageIds.length > 0
                        onReact: emojiPicker.showFor(messageId)
                        onAction: name => page.messageAction(message, name)
                        onPreview: (items, position) => page.previewAttachments(items, position)
                    }
                }
                Rectangle {
                    objectName: "tolvarPendingMessage"
                    Layout.fillWidth: true
                    Layout.preferredHeight: recoveryRow.implicitHeight + 20
                    visible: page.hasPendingTeamMessage
                    color: BusinessPalette.amber_65
                    radius: 9

                    RowLayout {
                        id: recoveryRow
                        anchors.fill: parent
                        anchors.margins: 10

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3

                            Basic.Label {
                                text: "Saved message awaiting confirmation"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: BusinessPalette.navy_804
                            }
                            Basic.Label {
                                objectName: "tolvarPendingMessageSummary"
                                Layout.fillWidth: true
                                text: String(Tolvar.pendingTeamMessage.msg ?? "") || "Attachment" // qmllint disable type
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: BusinessPalette.slate_584
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                        ActionButton {
                            objectName: "tolvarRetryPendingMessage"
                            text: "Retry saved message"
                            enabled: Tolvar.connected && !Tolvar.sending
                            onClicked: Tolvar.retryPendingTeamMessage()
                        }
                    }
                }
                ListView {
                    id: pendingAttachments
                    objectName: "tolvarPendingAttachments"
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? 112 : 0
                    visible: page.attachedFiles.length > 0
                    orientation: ListView.Horizontal
                    clip: true
                    spacing: 8
                    model: page.attachedFiles
                    Basic.ScrollBar.horizontal: Basic.ScrollBar {}

                    delegate: Item {
                        id: pendingFile

                        required property var modelData
                        required property int index

                        width: 158
                        height: 104

                        AttachmentCard {
                            objectName: "tolvarPendingAttachment-" + pendingFile.index
                            anchors.fill: parent
                            compact: true
                            media: Tolvar.attachmentInfo(pendingFile.modelData)
                            onClicked: page.previewAttachments(
                                           Array.from(page.attachedFiles).map(file => Tolvar.attachmentInfo(file)),
                                           pendingFile.index)
                        }
                        Basic.Button {
                            id: removeButton
                            objectName: "tolvarRemoveAttachment-" + pendingFile.index
                            anchors.top: parent.top
                            anchors.right: parent.right
                            width: 26
                            height: 26
                            padding: 0
                            enabled: !Tolvar.sending
                            Accessible.name: "Remove " + Tolvar.attachmentName(pendingFile.modelData)
                            onClicked: page.attachedFiles = Array.from(page.attachedFiles).filter(
                                           (file, position) => position !== pendingFile.index)
                            contentItem: Basic.Label {
                                text: "×"
                                color: "white"
                                font.pixelSize: 20
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                color: BusinessPalette.navy_804
                                radius: 13
                            }
                        }
                    }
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
                    visible: page.replyQuote.length > 0 || page.forwardedFiles.length > 0
                    color: BusinessPalette.slate_45b
                    radius: 9

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10

                        Basic.Label {
                            objectName: "tolvarDraftBannerText"
                            Layout.fillWidth: true
                            text: page.replyQuote.length > 0 ? "Replying to: " + page.replyQuote
                                                             : page.forwardedFiles.length + " forwarded attachments"
                            textFormat: Text.PlainText
                            color: BusinessPalette.slate_584
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        Basic.ToolButton {
                            objectName: "tolvarDraftBannerClose"
                            text: "×"
                            Accessible.name: "Cancel reply or forwarded attachments"
                            onClicked: {
                                page.replyQuote = ""
                                page.forwardedFiles = []
                            }
                        }
                    }
                }
                Basic.ScrollView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 78

                    Basic.TextArea {
                        id: composer
                        objectName: "tolvarComposer"
                        textFormat: TextEdit.PlainText
                        padding: 14
                        font.pixelSize: 15
                        color: BusinessPalette.navy_804
                        placeholderText: page.sms ? "Write a text message…" : "Write to your team…"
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
                                page.sendDraft()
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
                        onClicked: {
                            page.composerCursor = composer.cursorPosition
                            emojiPicker.showFor("")
                        }
                    }
                    ActionButton {
                        objectName: "tolvarAttach"
                        primary: false
                        text: "Attach"
                        enabled: page.canAttach
                        onClicked: filePicker.open()
                    }
                    ActionButton {
                        objectName: "tolvarOpenTemplates"
                        primary: false
                        text: "Templates"
                        enabled: !Tolvar.sending
                        onClicked: {
                            page.composerCursor = composer.cursorPosition
                            templates.openLibrary()
                        }
                    }
                    ActionButton {
                        objectName: "tolvarRecordVoice"
                        primary: false
                        text: "Voice"
                        enabled: page.canAttach
                        onClicked: {
                            voiceRecorder.targetKey = page.draftKey
                            voiceRecorder.open()
                        }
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
                    ActionButton {
                        id: send
                        objectName: "tolvarSendMessage"
                        text: Tolvar.sending ? "Sending…" : "Send"
                        enabled: page.canSend
                        onClicked: page.sendDraft()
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
                membersDialog.selected = Array.from(page.activeRoom.users ?? []).map(id => String(id))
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
