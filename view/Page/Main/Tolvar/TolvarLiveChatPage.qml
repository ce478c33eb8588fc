pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// The Live Chat tab: the operator's console for the visitors of the account's websites. The page keeps view
// state only; it reads the live-chat service's state once per change while it is shown, lists conversations and
// messages through the service's row models, and acts by calling the service.
Item {
    id: page

    readonly property var service: Tolvar.liveChat
    property var state: ({})
    readonly property var thread: state.thread ?? ({})
    readonly property string threadId: thread.id !== undefined && thread.id !== null ? String(thread.id) : ""
    readonly property string accountScope: state.accountScope ?? ""
    readonly property bool compact: width < 900
    property bool followLatest: true
    property var imageMessage: ({})
    property var detailContext: ({})
    property string detailTimestamp: ""
    property int composerCursor: 0
    // Set while the page empties the search field, which is no user edit.
    property bool clearingSearch: false
    readonly property var buttonLook: ({disabledFill: BusinessPalette.slate_263,
                                         disabledPrimaryFill: BusinessPalette.slate_263,
                                         restingBorder: BusinessPalette.slate_143})
    readonly property var siteEntries: {
        const entries = [{title: "All websites", value: ""}]
        for (const site of Array.from(state.sites ?? []))
            entries.push({title: "◉  " + siteName(site), value: String(site.id ?? "")})
        return entries
    }
    readonly property var statusEntries: [{title: "All conversations", value: ""}, {title: "Open", value: "open"},
                                          {title: "Resolved", value: "resolved"}]

    function insertTemplate(content) {
        const position = Math.max(0, Math.min(composerCursor, composer.length))
        composer.insert(position, content)
        composer.cursorPosition = position + content.length
        if (service)
            service.draft(composer.text)
        composer.forceActiveFocus()
    }

    function showDetails(context, timestamp) {
        detailContext = context ?? {}
        detailTimestamp = timestamp ?? ""
        details.open()
    }

    function applyFilters() {
        if (service)
            service.filters(search.text, sites.currentValue ?? "", statuses.currentValue ?? "", mine.checked,
                            unread.checked)
    }

    function siteName(site) {
        const name = site && site.name ? String(site.name) : ""
        return name.length > 0 ? name : "Website"
    }

    // The id of the last message row whose bottom edge is in view; empty when none is.
    function lastDisplayed() {
        const top = messages.contentY
        const bottom = top + messages.height + 1
        let last = null
        const children = messages.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const item = children[i]
            if (!item || item.messageId === undefined || !item.visible)
                continue
            const edge = item.y + item.height
            if (edge > top && edge <= bottom && (last === null || item.index > last.index))
                last = item
        }
        return last === null ? "" : String(last.messageId)
    }

    function displayed() {
        if (!page.visible || state.active !== true || state.historyBusy === true || state.readOnlyValidation === true)
            return
        const id = lastDisplayed()
        if (id.length > 0 && service)
            service.markDisplayed(id)
    }

    // The one read of the service's state per change; its two long lists come through the row models.
    function syncState() {
        state = service ? service.pageState : ({})
    }

    function followEnd() {
        if (followLatest)
            Qt.callLater(page.moveToEnd) // qmllint disable
    }

    function moveToEnd() {
        if (followLatest && messages.count > 0)
            messages.positionViewAtEnd()
    }

    objectName: "liveChatPage"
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
    onThreadIdChanged: {
        followLatest = true
        details.close()
        transfer.close()
        preview.close()
        imageMenu.close()
        attach.close()
        save.close()
        save.source = ""
        emoji.close()
    }
    onAccountScopeChanged: {
        clearingSearch = true
        search.text = ""
        clearingSearch = false
        sites.currentIndex = 0
        statuses.currentIndex = 0
        mine.checked = false
        unread.checked = false
        preferences.close()
    }

    Connections {
        target: page.service
        enabled: page.visible

        function onChanged() {
            page.syncState()
            page.followEnd()
        }
    }

    Connections {
        target: page.service

        function onPreviewReady(source, mime, name) {
            preview.source = source
            preview.fileName = name
            preview.open()
        }
        function onSaveReady(source, suggestion) {
            save.source = source
            save.selectedFile = suggestion
            save.open()
        }
    }

    Timer {
        id: searchDelay
        objectName: "livechatSearchDelay"
        interval: 350
        onTriggered: page.applyFilters()
    }

    Timer {
        id: scanTimer
        objectName: "livechatReadScan"
        interval: 700
        repeat: true
        running: page.visible && page.state.readOnlyValidation !== true
        onTriggered: page.displayed()
    }

    TolvarChannelListEnds {
        id: listEnds
        more: page.state.moreThreads === true
        moreEnabled: page.state.inboxBusy !== true
        moreText: "Load older conversations"
        moreName: "livechatMoreThreads"
        moreHeight: 38
        older: page.state.moreMessages === true
        olderEnabled: page.state.historyBusy !== true
        olderName: "livechatOlderMessages"
        buttonLook: page.buttonLook
        onMoreRequested: page.service.moreThreads()
        onOlderRequested: {
            page.followLatest = false
            page.service.moreMessages()
        }
    }

    // Every text of the page: plain text, never markup.
    component Label: Basic.Label {
        color: BusinessPalette.navy_804
        font.pixelSize: 14
        textFormat: Text.PlainText
    }

    component Button: TolvarChannelButton {
        look: page.buttonLook
    }

    component Choice: Basic.ComboBox {
        id: c

        implicitHeight: 40
        leftPadding: 12
        rightPadding: 28
        textRole: "title"
        valueRole: "value"
        contentItem: Label {
            text: c.displayText
            font.pixelSize: 12
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: BusinessPalette.grey_0
            radius: 8
            border.color: c.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
        }
        indicator: Image {
            x: c.width - 24
            y: 12
            width: 16
            height: 16
            source: "qrc:/data/tolvar-emoji/chevron.svg"
        }
        delegate: Component {
            Basic.ItemDelegate {
                id: entry

                required property var modelData
                required property int index

                width: c.width
                height: 42
                highlighted: c.highlightedIndex === index
                contentItem: Label {
                    text: String(entry.modelData.title ?? "")
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: entry.highlighted ? BusinessPalette.slate_61 : BusinessPalette.grey_0
                }
            }
        }
        popup: Basic.Popup { // qmllint disable deferred-property-id
            y: c.height + 4
            width: c.width
            padding: 6
            height: Math.min(280, entries.contentHeight + 12)
            contentItem: ListView { // qmllint disable deferred-property-id
                id: entries
                clip: true
                model: c.popup.visible ? c.delegateModel : null
                currentIndex: c.highlightedIndex
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
            }
            background: Rectangle {
                color: BusinessPalette.grey_0
                radius: 8
                border.color: BusinessPalette.slate_143
            }
        }
    }

    component Modal: Basic.Dialog {
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        background: Rectangle {
            color: BusinessPalette.grey_0
            radius: 12
            border.color: BusinessPalette.slate_143
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Conversation list: title, presence, search, filters, batch selection and the conversations.
        Rectangle {
            id: listColumn
            objectName: "livechatListColumn"
            Layout.fillHeight: true
            Layout.fillWidth: page.compact
            Layout.preferredWidth: page.compact ? page.width : 330
            visible: !page.compact || page.threadId.length === 0
            color: BusinessPalette.slate_27b
            border.color: BusinessPalette.slate_82b

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Image {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        sourceSize.width: 24
                        sourceSize.height: 24
                        source: "image://internal/livechat.svg"
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Live Chat"
                        font.pixelSize: 23
                        font.weight: Font.DemiBold
                    }
                    Button {
                        objectName: "livechatPreferences"
                        implicitWidth: 38
                        Accessible.name: "Live Chat preferences"
                        onClicked: preferences.open()
                        contentItem: Image {
                            source: "qrc:/data/tolvar-emoji/more.svg"
                            sourceSize.width: 20
                            sourceSize.height: 20
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    text: "Conversations from your websites"
                    color: BusinessPalette.slate_537
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }

                RowLayout {
                    Layout.fillWidth: true
                    Rectangle {
                        objectName: "livechatPresenceDot"
                        Layout.preferredWidth: 8
                        Layout.preferredHeight: 8
                        radius: 4
                        color: page.state.presence === "available" ? BusinessPalette.green_622
                                                                   : BusinessPalette.slate_355
                    }
                    Label {
                        objectName: "livechatPresence"
                        Layout.fillWidth: true
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        text: page.state.presence === "available" ? "Available on this device"
                                                                  : "Away on this device"
                    }
                    Button {
                        objectName: "livechatAway"
                        text: page.state.away === true ? "Go available" : "Set away"
                        enabled: page.state.ready === true
                        onClicked: page.service.setAway(page.state.away !== true)
                    }
                }

                Basic.TextField {
                    id: search
                    objectName: "livechatSearch"
                    Layout.fillWidth: true
                    implicitHeight: 42
                    leftPadding: 12
                    color: BusinessPalette.navy_804
                    placeholderText: "Find a visitor or message"
                    placeholderTextColor: BusinessPalette.slate_471
                    selectByMouse: true
                    maximumLength: 200
                    Accessible.name: "Find a visitor or message"
                    background: Rectangle {
                        color: BusinessPalette.grey_0
                        radius: 8
                        border.color: search.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
                    }
                    onTextEdited: {
                        if (!page.clearingSearch)
                            searchDelay.restart()
                    }
                }

                Choice {
                    id: sites
                    objectName: "livechatSite"
                    Layout.fillWidth: true
                    Accessible.name: "Website"
                    visible: Array.from(page.state.sites ?? []).length > 1
                    model: page.siteEntries
                    onActivated: page.applyFilters()
                }

                Choice {
                    id: statuses
                    objectName: "livechatStatus"
                    Layout.fillWidth: true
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

                ZarnithConversationSelection {
                    id: conversationSelection
                    objectName: "livechatConversationSelection"
                    Layout.fillWidth: true
                    available: page.state.ready === true && page.state.actionBusy !== true
                               && page.state.sending !== true
                    ids: page.service ? page.service.threadModel.keys : []
                    scope: page.accountScope + ":" + search.text + ":" + (sites.currentValue ?? "") + ":"
                           + (statuses.currentValue ?? "") + ":" + mine.checked + ":" + unread.checked
                    moreAvailable: page.state.moreThreads === true
                    controller: page.service ? page.service.conversationBatch : null
                    batch: controller ? controller.state : ({busy: false, error: ""}) // qmllint disable type
                    onRequested: (action, ids) => page.service.conversationAction(ids, action)
                    onRefreshRequested: page.service.refresh()
                }

                ListView {
                    id: threads
                    objectName: "livechatThreads"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8
                    clip: true
                    model: page.service ? page.service.threadModel : null
                    footer: listEnds.moreThreads
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    delegate: Basic.ItemDelegate {
                        id: threadRow

                        required property var row
                        readonly property string key: String(row.id ?? "")
                        readonly property bool current: key === page.threadId
                        readonly property string visitor: String(row.name ?? "").length > 0 ? String(row.name)
                                                                                            : "Website visitor"

                        objectName: "livechatThread-" + key
                        width: ListView.view.width
                        height: 96
                        padding: 12
                        Accessible.name: visitor + " · " + (String(row.site_name ?? "").length > 0
                                                            ? String(row.site_name) : "Live Chat")
                        onClicked: {
                            if (conversationSelection.selecting)
                                conversationSelection.toggle(key)
                            else
                                page.service.openThread(key)
                        }
                        background: Rectangle {
                            radius: 10
                            color: threadRow.current ? BusinessPalette.slate_67
                                 : threadRow.hovered ? BusinessPalette.slate_51b : BusinessPalette.grey_0
                            border.color: threadRow.current ? BusinessPalette.indigo_206 : BusinessPalette.slate_90
                        }
                        contentItem: ColumnLayout {
                            spacing: 5
                            RowLayout {
                                Layout.fillWidth: true
                                ZarnithSelectionCheck {
                                    visible: conversationSelection.selecting
                                    checked: conversationSelection.selected.indexOf(threadRow.key) >= 0
                                    enabled: conversationSelection.batch.busy !== true
                                    Layout.preferredWidth: 26
                                    Layout.preferredHeight: 28
                                    onClicked: conversationSelection.toggle(threadRow.key)
                                }
                                Label {
                                    objectName: "livechatThreadName"
                                    Layout.fillWidth: true
                                    text: threadRow.visitor
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                ZarnithUnreadBadge {
                                    objectName: "livechatThreadUnread"
                                    count: TolvarChatTools.unreadCount(threadRow.row)
                                }
                            }
                            Label {
                                objectName: "livechatThreadSummary"
                                Layout.fillWidth: true
                                text: String(threadRow.row.summary ?? "").length > 0 ? String(threadRow.row.summary)
                                                                               : "Attachment"
                                elide: Text.ElideRight
                                color: BusinessPalette.slate_584
                                font.pixelSize: 12
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Label {
                                    objectName: "livechatThreadSite"
                                    Layout.fillWidth: true
                                    text: String(threadRow.row.site_name ?? "").length > 0 ? String(threadRow.row.site_name)
                                                                                     : "Website"
                                    elide: Text.ElideRight
                                    font.pixelSize: 11
                                    color: BusinessPalette.slate_471
                                }
                                Label {
                                    text: Tolvar.messageDate(String(threadRow.row.updated_at ?? ""))
                                    font.pixelSize: 10
                                    color: BusinessPalette.slate_471
                                }
                            }
                        }
                    }

                    Label {
                        objectName: "livechatThreadsEmpty"
                        anchors.centerIn: parent
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: BusinessPalette.slate_471
                        visible: threads.count === 0
                        text: page.state.inboxBusy === true ? "Loading conversations…"
                            : page.state.ready === true && Array.from(page.state.sites ?? []).length > 0
                              ? "No conversations match these filters."
                            : page.state.ready === true ? "No websites are connected to this account."
                            : "Live Chat is unavailable. Use Refresh to try again."
                    }
                }
            }
        }

        // The open conversation: banner, header, messages, typing line and composer.
        ColumnLayout {
            id: conversationColumn
            objectName: "livechatConversationColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.compact || page.threadId.length > 0
            spacing: 0

            Rectangle {
                objectName: "livechatError"
                Layout.fillWidth: true
                Layout.preferredHeight: errorText.implicitHeight + 28
                visible: (page.state.error ?? "").length > 0
                color: BusinessPalette.red_29b
                Label {
                    id: errorText
                    anchors.fill: parent
                    anchors.margins: 14
                    text: page.state.error ?? ""
                    color: BusinessPalette.red_604
                    wrapMode: Text.WordWrap
                }
            }

            Item {
                objectName: "livechatWelcome"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.threadId.length === 0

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
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 23
                        text: "Welcome your website visitors."
                    }
                    Label {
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
                visible: page.threadId.length > 0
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
                            Button {
                                objectName: "livechatBack"
                                text: "‹"
                                Accessible.name: "Back to Live Chat"
                                visible: page.compact
                                onClicked: page.service.closeThread()
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "livechatTitle"
                                    Layout.fillWidth: true
                                    text: String(page.thread.name ?? "").length > 0 ? String(page.thread.name)
                                                                                    : "Website visitor"
                                    font.pixelSize: 21
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: "Live Chat · " + (String(page.thread.site_name ?? "").length > 0
                                                            ? String(page.thread.site_name) : "Website")
                                    font.pixelSize: 12
                                    color: BusinessPalette.slate_537
                                    elide: Text.ElideRight
                                }
                            }
                            ZarnithIconButton {
                                objectName: "livechatMute"
                                glyph: "bell"
                                label: page.state.muted === true ? "Unmute notifications" : "Mute notifications"
                                onClicked: page.service.setMuted(page.state.muted !== true)
                            }
                            ZarnithIconButton {
                                objectName: "livechatRefresh"
                                glyph: "arrow-clockwise"
                                label: "Refresh conversation"
                                onClicked: page.service.refresh()
                            }
                            ZarnithIconButton {
                                objectName: "livechatDelete"
                                glyph: "trash-simple"
                                label: "Delete conversation for me"
                                danger: true
                                enabled: conversationSelection.batch.busy !== true
                                onClicked: {
                                    conversationSelection.selected = [page.threadId]
                                    conversationSelection.selecting = true
                                    conversationSelection.confirmDelete()
                                }
                            }
                            ZarnithIconButton {
                                readonly property bool resolved: page.thread.status === "resolved"

                                objectName: "livechatResolve"
                                glyph: resolved ? "arrow-clockwise" : "check"
                                label: resolved ? "Reopen conversation" : "Resolve conversation"
                                enabled: page.state.canResolve === true && page.state.actionBusy !== true
                                onClicked: page.service.setStatus(resolved ? "open" : "resolved")
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                text: "Assigned to"
                                font.pixelSize: 12
                                color: BusinessPalette.slate_537
                            }
                            Label {
                                objectName: "livechatAssigneeName"
                                Layout.maximumWidth: 170
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                text: {
                                    const wanted = String(page.thread.assignee_id ?? "")
                                    const agents = Array.from((page.state.availability ?? {}).agents ?? [])
                                    const agent = agents.find(candidate => String(candidate.id) === wanted)
                                    return agent && String(agent.name ?? "").length > 0 ? String(agent.name)
                                                                                         : "Unassigned"
                                }
                            }
                            ZarnithIconButton {
                                objectName: "livechatTransfer"
                                glyph: "arrow-right"
                                label: "Transfer conversation"
                                enabled: page.state.canAssign === true && page.state.actionBusy !== true
                                onClicked: transfer.open()
                            }
                            ZarnithIconButton {
                                objectName: "livechatVisitor"
                                glyph: "info"
                                label: "Visitor details"
                                onClicked: page.showDetails(page.thread.visitorContext ?? page.thread.context ?? {},
                                                            String(page.thread.updated_at ?? ""))
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "livechatTeam"
                                font.pixelSize: 11
                                color: BusinessPalette.slate_537
                                text: {
                                    const availability = page.state.availability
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

                ListView {
                    id: messages
                    objectName: "livechatMessages"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: 18
                    spacing: 14
                    clip: true
                    model: page.service ? page.service.messageModel : null
                    header: listEnds.olderMessages
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    onCountChanged: page.followEnd()
                    onContentHeightChanged: page.followEnd()
                    onHeightChanged: page.followEnd()
                    onMovementStarted: page.followLatest = false
                    onMovementEnded: {
                        page.followLatest = atYEnd
                        page.displayed()
                    }

                    delegate: Item {
                        id: bubbleRow

                        required property var row
                        required property int index
                        readonly property string messageId: String(row.id ?? "")
                        readonly property bool mine: row.direction === "outgoing"
                        readonly property bool system: row.private === true || row.direction === "note"
                                                       || row.direction === "activity"
                        readonly property bool visitorContext: !mine && !system
                                                               && String(row.contextLine ?? "").length > 0
                        readonly property color fill: system ? BusinessPalette.amber_65b
                                                    : mine ? BusinessPalette.slate_47e : BusinessPalette.slate_35c

                        objectName: "livechatMessage-" + messageId
                        width: ListView.view.width
                        height: bubble.height

                        Rectangle {
                            id: bubble
                            objectName: "livechatBubble"
                            anchors.right: bubbleRow.mine ? parent.right : undefined
                            anchors.left: bubbleRow.mine ? undefined : parent.left
                            width: Math.min(parent.width, 620)
                            height: content.implicitHeight + 24
                            radius: 12
                            color: bubbleRow.fill
                            border.color: bubbleRow.system ? BusinessPalette.amber_155 : "transparent"

                            ColumnLayout {
                                id: content
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 12
                                spacing: 8

                                Label {
                                    objectName: "livechatSender"
                                    Layout.fillWidth: true
                                    text: bubbleRow.system ? (bubbleRow.row.private === true ? "Private note" : "Activity")
                                                           : String((bubbleRow.row.sender ?? {}).name ?? "")
                                    visible: text.length > 0
                                    font.pixelSize: 11
                                    color: BusinessPalette.slate_537
                                    elide: Text.ElideRight
                                }
                                Basic.TextArea {
                                    objectName: "livechatMessageText"
                                    Layout.fillWidth: true
                                    text: String(bubbleRow.row.content ?? "")
                                    visible: text.length > 0
                                    textFormat: TextEdit.PlainText
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    padding: 0
                                    leftPadding: 0
                                    rightPadding: 0
                                    background: null
                                    font.pixelSize: 14
                                    color: BusinessPalette.navy_804
                                }
                                RowLayout {
                                    objectName: "livechatMessageTimestamp"
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Label {
                                        text: Tolvar.messageDate(String(bubbleRow.row.createdAt ?? ""))
                                        font.pixelSize: 10
                                        color: BusinessPalette.slate_471
                                    }
                                    Label {
                                        objectName: "livechatReceipt"
                                        visible: bubbleRow.mine && page.state.readReceipts !== false
                                        text: {
                                            const status = [bubbleRow.row.deliveryStatus, bubbleRow.row.status].find(
                                                               value => value && String(value).length > 0)
                                            return Tolvar.providerReceipt(String(status ?? ""))
                                        }
                                        font.pixelSize: 10
                                        color: BusinessPalette.slate_537
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                                Repeater {
                                    model: Array.from(bubbleRow.row.attachments ?? [])
                                    delegate: ColumnLayout {
                                        id: attachmentBlock

                                        required property var modelData
                                        required property int index
                                        readonly property bool isImage: String(modelData.mime ?? "").startsWith("image/")
                                        readonly property url local: (page.state.media ?? {})[bubbleRow.messageId + ":" + index] ?? ""
                                        readonly property string name: String(modelData.name ?? "")

                                        Layout.fillWidth: true
                                        Component.onCompleted: {
                                            if (isImage)
                                                page.service.attachment(bubbleRow.messageId, index, "thumbnail")
                                        }

                                        T.AbstractButton {
                                            id: tile
                                            objectName: "livechatPhoto"
                                            Layout.fillWidth: true
                                            Layout.preferredHeight: Math.min(260, 0.75 * width)
                                            visible: attachmentBlock.isImage
                                            padding: 0
                                            Accessible.role: Accessible.Button
                                            Accessible.name: "Open image " + attachmentBlock.name
                                            onClicked: page.service.attachment(bubbleRow.messageId,
                                                                               attachmentBlock.index, "preview")
                                            background: Rectangle {
                                                radius: 8
                                                color: BusinessPalette.slate_84b
                                            }
                                            contentItem: Image {
                                                objectName: "livechatPicture"
                                                source: attachmentBlock.local
                                                fillMode: Image.PreserveAspectFit
                                                asynchronous: true
                                                sourceSize.width: 640
                                                sourceSize.height: 480
                                            }
                                            TapHandler {
                                                acceptedButtons: Qt.RightButton
                                                onTapped: {
                                                    page.imageMessage = {id: bubbleRow.messageId,
                                                                         index: attachmentBlock.index}
                                                    imageMenu.popup()
                                                }
                                            }
                                        }
                                        Label {
                                            objectName: "livechatImageLoading"
                                            visible: attachmentBlock.isImage && String(attachmentBlock.local).length === 0
                                            text: "Loading image…"
                                            font.pixelSize: 11
                                            color: BusinessPalette.slate_471
                                        }
                                        RowLayout {
                                            Layout.fillWidth: true
                                            ZarnithIconButton {
                                                objectName: "livechatOpenDocument"
                                                visible: !attachmentBlock.isImage
                                                glyph: "arrow-square-out"
                                                label: "Open document"
                                                onClicked: page.service.attachment(bubbleRow.messageId,
                                                                                   attachmentBlock.index, "preview")
                                            }
                                            Label {
                                                objectName: "livechatFileName"
                                                Layout.fillWidth: true
                                                text: attachmentBlock.name.length > 0 ? attachmentBlock.name
                                                                                      : "Attachment"
                                                font.pixelSize: 11
                                                color: BusinessPalette.slate_537
                                                elide: Text.ElideMiddle
                                            }
                                            ZarnithIconButton {
                                                objectName: "livechatSaveAttachment"
                                                glyph: "download-simple"
                                                label: "Save as"
                                                onClicked: page.service.attachment(bubbleRow.messageId,
                                                                                   attachmentBlock.index, "save")
                                            }
                                            ZarnithIconButton {
                                                objectName: "livechatCopyImage"
                                                visible: attachmentBlock.isImage
                                                glyph: "copy"
                                                label: "Copy image"
                                                onClicked: page.service.attachment(bubbleRow.messageId,
                                                                                   attachmentBlock.index, "copy")
                                            }
                                        }
                                    }
                                }
                                Flow {
                                    id: metadata
                                    objectName: "livechatMetadata"
                                    Layout.fillWidth: true
                                    visible: bubbleRow.visitorContext
                                    spacing: 12

                                    Row {
                                        height: 18
                                        spacing: 6
                                        Image {
                                            width: 20
                                            height: 18
                                            visible: String(bubbleRow.row.countryFlag ?? "").length > 0
                                            source: visible ? Tolvar.emojiImage(String(bubbleRow.row.countryFlag)) : ""
                                            fillMode: Image.PreserveAspectFit
                                        }
                                        Label {
                                            objectName: "livechatContext"
                                            height: 18
                                            width: Math.min(implicitWidth, Math.max(90, 0.48 * metadata.width))
                                            verticalAlignment: Text.AlignVCenter
                                            elide: Text.ElideRight
                                            font.pixelSize: 11
                                            color: BusinessPalette.slate_537
                                            text: [bubbleRow.row.location, bubbleRow.row.contextSummary].find(
                                                      value => value && String(value).length > 0) ?? "Visitor"
                                        }
                                    }
                                    Label {
                                        objectName: "livechatIp"
                                        visible: String(bubbleRow.row.ipAddress ?? "").length > 0
                                        height: 18
                                        width: Math.min(implicitWidth, metadata.width)
                                        verticalAlignment: Text.AlignVCenter
                                        elide: Text.ElideMiddle
                                        font.pixelSize: 11
                                        color: BusinessPalette.slate_537
                                        text: "IP " + String(bubbleRow.row.ipAddress ?? "")
                                    }
                                    Label {
                                        readonly property string entryPage: String((bubbleRow.row.context ?? {}).entryPage ?? "")

                                        objectName: "livechatEntryPage"
                                        visible: entryPage.length > 0
                                        height: 18
                                        width: Math.min(implicitWidth, metadata.width)
                                        verticalAlignment: Text.AlignVCenter
                                        elide: Text.ElideMiddle
                                        font.pixelSize: 11
                                        color: BusinessPalette.slate_537
                                        text: "Entry page: " + entryPage
                                    }
                                }
                                RowLayout {
                                    objectName: "livechatMessageActions"
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    T.AbstractButton {
                                        id: detailAction
                                        objectName: "livechatDetails"
                                        visible: bubbleRow.visitorContext
                                        implicitHeight: 28
                                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                        leftPadding: 8
                                        rightPadding: 8
                                        hoverEnabled: true
                                        Accessible.role: Accessible.Button
                                        Accessible.name: "Detail"
                                        onClicked: page.showDetails(bubbleRow.row.context ?? {},
                                                                    String(bubbleRow.row.createdAt ?? ""))
                                        contentItem: Label {
                                            text: "Detail"
                                            font.pixelSize: 11
                                            color: BusinessPalette.slate_571
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        background: Rectangle {
                                            radius: 6
                                            color: detailAction.hovered ? BusinessPalette.slate_82b : "transparent"
                                            border.color: detailAction.activeFocus ? BusinessPalette.indigo_482
                                                                                   : "transparent"
                                        }
                                    }
                                    T.AbstractButton {
                                        id: copyAction

                                        property bool copied: false
                                        readonly property color iconColor: copied ? BusinessPalette.green_684
                                                                                  : BusinessPalette.slate_471
                                        readonly property color behind: copied ? BusinessPalette.green_78
                                                                      : hovered ? BusinessPalette.slate_82b : bubbleRow.fill

                                        objectName: "livechatCopyMessage"
                                        visible: String(bubbleRow.row.content ?? "").length > 0
                                        implicitWidth: 30
                                        implicitHeight: 28
                                        padding: 2
                                        hoverEnabled: true
                                        Accessible.role: Accessible.Button
                                        Accessible.name: copied ? "Copied" : "Copy message"
                                        Basic.ToolTip.visible: hovered
                                        Basic.ToolTip.delay: 500
                                        Basic.ToolTip.text: Accessible.name
                                        onClicked: {
                                            copied = Tolvar.copyText(String(bubbleRow.row.content ?? ""))
                                            if (copied)
                                                copyReset.restart()
                                        }
                                        Timer {
                                            id: copyReset
                                            interval: 1800
                                            onTriggered: copyAction.copied = false
                                        }
                                        background: Rectangle {
                                            radius: 6
                                            color: copyAction.copied ? BusinessPalette.green_78
                                                 : copyAction.hovered ? BusinessPalette.slate_82b : "transparent"
                                            border.color: copyAction.activeFocus ? BusinessPalette.indigo_482
                                                                                 : "transparent"
                                        }
                                        contentItem: Item {
                                            Rectangle {
                                                x: 4
                                                y: 2
                                                width: 11
                                                height: 13
                                                radius: 2
                                                color: "transparent"
                                                border.width: 1.3
                                                border.color: copyAction.iconColor
                                            }
                                            Rectangle {
                                                x: 8
                                                y: 6
                                                width: 11
                                                height: 13
                                                radius: 2
                                                color: copyAction.behind
                                                border.width: 1.3
                                                border.color: copyAction.iconColor
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Label {
                    objectName: "livechatTyping"
                    Layout.fillWidth: true
                    visible: page.state.visitorTyping === true
                    leftPadding: 20
                    bottomPadding: 8
                    text: "Visitor is typing…"
                    font.pixelSize: 12
                    color: BusinessPalette.slate_471
                }

                // The composer.
                Rectangle {
                    objectName: "livechatComposerBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: composerColumn.implicitHeight + 28
                    color: BusinessPalette.slate_18
                    border.color: BusinessPalette.slate_82b

                    ColumnLayout {
                        id: composerColumn
                        anchors.fill: parent
                        anchors.margins: 14
                        spacing: 10

                        RowLayout {
                            objectName: "livechatDraftFiles"
                            Layout.fillWidth: true
                            visible: (page.state.fileName ?? "").length > 0
                            Image {
                                objectName: "livechatDraftThumbnail"
                                Layout.preferredWidth: 60
                                Layout.preferredHeight: 60
                                visible: String(page.state.fileMime ?? "").startsWith("image/")
                                source: visible ? (page.state.file ?? "") : ""
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                                sourceSize.width: 120
                                sourceSize.height: 120
                            }
                            Label {
                                objectName: "livechatDraftFilesText"
                                Layout.fillWidth: true
                                elide: Text.ElideMiddle
                                text: {
                                    const files = Array.from(page.state.draftFiles ?? [])
                                    return files.length > 1 ? files.length + " attachments · Sent separately in order"
                                                            : String(page.state.fileName ?? "")
                                }
                            }
                            Button {
                                objectName: "livechatEditFiles"
                                text: "Edit"
                                enabled: page.state.composerEnabled === true
                                onClicked: draftFilesMenu.open()
                            }
                        }

                        RowLayout {
                            objectName: "livechatPending"
                            Layout.fillWidth: true
                            visible: page.state.pending === true
                            Label {
                                objectName: "livechatPendingText"
                                Layout.fillWidth: true
                                font.pixelSize: 12
                                color: BusinessPalette.amber_631
                                text: page.state.sending === true ? "Sending your saved reply…" : "Delivery unconfirmed"
                            }
                            Button {
                                objectName: "livechatRetry"
                                text: "Retry saved reply"
                                enabled: page.state.sending !== true
                                onClicked: page.service.retrySend()
                            }
                        }

                        Basic.ScrollView {
                            id: composerScroll
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.min(140, Math.max(64, composer.implicitHeight))
                            clip: true
                            contentWidth: availableWidth

                            Basic.TextArea {
                                id: composer
                                objectName: "livechatComposer"
                                width: composerScroll.availableWidth
                                placeholderText: "Reply to this visitor…"
                                placeholderTextColor: BusinessPalette.slate_471
                                color: BusinessPalette.navy_804
                                wrapMode: TextEdit.Wrap
                                selectByMouse: true
                                padding: 12
                                enabled: page.state.composerEnabled === true
                                text: page.state.draft ?? ""
                                Accessible.name: "Reply"
                                background: Rectangle {
                                    color: BusinessPalette.grey_0
                                    radius: 8
                                    border.color: composer.activeFocus ? BusinessPalette.indigo_482
                                                                       : BusinessPalette.slate_143
                                }
                                onTextChanged: {
                                    if (activeFocus && page.service && text !== (page.state.draft ?? ""))
                                        page.service.draft(text)
                                }
                                Keys.onPressed: event => {
                                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                            && !(event.modifiers & (Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier))) {
                                        event.accepted = true
                                        if (page.state.canSend === true)
                                            page.service.send()
                                    }
                                }
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            Button {
                                objectName: "livechatAttach"
                                text: "Attach"
                                visible: page.state.canAttach === true
                                enabled: page.state.composerEnabled === true
                                onClicked: attach.open()
                            }
                            Button {
                                objectName: "livechatOpenTemplates"
                                text: "Templates"
                                enabled: page.state.composerEnabled === true
                                onClicked: {
                                    page.composerCursor = composer.cursorPosition
                                    templates.openLibrary()
                                }
                            }
                            T.AbstractButton {
                                id: emojiButton
                                objectName: "livechatEmoji"
                                implicitWidth: 38
                                implicitHeight: 38
                                enabled: page.state.composerEnabled === true
                                Accessible.role: Accessible.Button
                                Accessible.name: "Choose emoji"
                                onClicked: emoji.showFor("")
                                contentItem: Image {
                                    source: "qrc:/data/tolvar-emoji/reaction.svg"
                                    sourceSize.width: 22
                                    sourceSize.height: 22
                                    fillMode: Image.Pad
                                    opacity: emojiButton.enabled ? 1 : 0.45
                                }
                            }
                            Label {
                                objectName: "livechatLimits"
                                Layout.fillWidth: true
                                visible: page.state.canAttach === true
                                text: "PNG, JPEG, WebP or PDF · up to 5 MB"
                                font.pixelSize: 10
                                color: BusinessPalette.slate_471
                                elide: Text.ElideRight
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            Button {
                                objectName: "livechatSend"
                                primary: true
                                text: page.state.sending === true ? "Sending…" : "Send"
                                enabled: page.state.canSend === true
                                onClicked: page.service.send()
                            }
                        }
                    }
                }
            }
        }
    }

    // The popups of the page, opened by id from any region.
    TolvarTemplatesDialog {
        id: templates
        contextKey: page.accountScope + ":" + page.threadId
        contextActive: page.visible
        onChosen: content => page.insertTemplate(content)
    }

    TolvarEmojiPicker {
        id: emoji
        onChosen: value => {
            composer.insert(composer.cursorPosition, value)
            page.service.draft(composer.text)
            composer.forceActiveFocus()
        }
    }

    Basic.Menu {
        id: draftFilesMenu
        objectName: "livechatDraftFilesMenu"

        Instantiator {
            model: Array.from(page.state.draftFiles ?? [])
            delegate: Basic.MenuItem {
                required property var modelData
                required property int index

                text: {
                    const name = String(modelData.fileName ?? "")
                    if (name.length > 0)
                        return "Remove " + name
                    const file = String(modelData.file ?? "")
                    return "Remove " + file.substring(file.lastIndexOf("/") + 1)
                }
                onTriggered: page.service.removeFileAt(index)
            }
            onObjectAdded: (index, object) => draftFilesMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => draftFilesMenu.removeItem(object)
        }
    }

    FileDialog {
        id: attach

        // The accepted choice, as the service takes it.
        function take(files) {
            page.service.chooseFiles(Array.from(files).map(file => Qt.resolvedUrl(String(file))))
        }

        title: "Choose an attachment"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Images and PDF (*.png *.jpg *.jpeg *.webp *.pdf)"]
        onAccepted: take(selectedFiles)
    }

    FileDialog {
        id: save

        property url source

        // The accepted destination.
        function store(destination) {
            page.service.saveFile(source, destination)
        }

        objectName: "livechatSave"
        title: "Save attachment"
        fileMode: FileDialog.SaveFile
        onAccepted: store(selectedFile)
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

    Modal {
        id: preview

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
                        save.source = preview.source
                        save.selectedFile = preview.fileName
                        save.open()
                    }
                }
                Button {
                    text: "Close"
                    onClicked: preview.close()
                }
            }
        }
    }

    Modal {
        id: details

        readonly property var rows: visible && page.service ? page.service.visitorDetails(page.detailContext,
                                                                                          page.detailTimestamp) : []

        objectName: "livechatVisitorDetails"
        title: "Visitor details"
        width: Math.min(page.width - 32, 560)
        height: Math.min(page.height - 40, 660)

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Basic.ScrollView {
                id: detailScroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: availableWidth

                ColumnLayout {
                    width: detailScroll.availableWidth
                    spacing: 12
                    Repeater {
                        model: details.rows
                        delegate: ColumnLayout {
                            id: detailRow

                            required property var modelData

                            objectName: "livechatDetailRow"
                            Layout.fillWidth: true
                            spacing: 3
                            Label {
                                text: String(detailRow.modelData.label ?? "")
                                font.pixelSize: 11
                                color: BusinessPalette.slate_471
                            }
                            Basic.TextArea {
                                Layout.fillWidth: true
                                text: String(detailRow.modelData.value ?? "")
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                padding: 0
                                leftPadding: 0
                                rightPadding: 0
                                background: null
                                font.pixelSize: 13
                                color: BusinessPalette.navy_804
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "livechatLocationNote"
                Layout.fillWidth: true
                visible: String(((page.detailContext ?? {}).country ?? {}).code ?? "").length > 0
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: BusinessPalette.slate_471
                text: "Location is approximate. VPNs and mobile networks can show a different city."
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    text: "Close"
                    onClicked: details.close()
                }
            }
        }
    }

    Modal {
        id: transfer

        readonly property var entries: {
            const list = [{title: "Unassigned", value: ""}]
            for (const agent of Array.from((page.state.availability ?? {}).agents ?? [])) {
                const status = agent.status === "online" ? "Available" : agent.status === "away" ? "Away" : "Offline"
                list.push({title: String(agent.name ?? "") + " · " + status, value: String(agent.id ?? "")})
            }
            return list
        }

        objectName: "livechatTransferDialog"
        title: "Transfer conversation"
        width: Math.min(page.width - 32, 440)

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                color: BusinessPalette.slate_537
                text: "Choose a teammate who has access to this website."
            }
            Choice {
                id: assignee
                objectName: "livechatAssignee"
                Layout.fillWidth: true
                Accessible.name: "Teammate"
                model: transfer.entries
                currentIndex: {
                    const raw = page.thread.assignee_id
                    const wanted = raw === undefined || raw === null || raw === 0 ? "" : String(raw)
                    const at = Array.from(transfer.entries).findIndex(entry => entry.value === wanted)
                    return at < 0 ? 0 : at
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    text: "Cancel"
                    onClicked: transfer.close()
                }
                Button {
                    objectName: "livechatTransferConfirm"
                    text: "Transfer"
                    primary: true
                    enabled: page.state.canAssign === true && page.state.actionBusy !== true
                    onClicked: {
                        const value = String(assignee.currentValue ?? "")
                        page.service.assign(value.length > 0 ? value : null)
                        transfer.close()
                    }
                }
            }
        }
    }

    Modal {
        id: preferences

        function prefValue(key) {
            const site = String(prefSite.currentValue ?? "")
            const row = Array.from(page.state.preferences ?? []).find(entry => entry.siteId === site)
            return row ? row[key] !== false : true
        }

        objectName: "livechatPreferencesDialog"
        title: "Live Chat notifications"
        width: Math.min(page.width - 32, 450)

        ColumnLayout {
            anchors.fill: parent
            spacing: 12
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                color: BusinessPalette.slate_537
                text: "Choose a website to manage your notification preferences."
            }
            Choice {
                id: prefSite
                objectName: "livechatPreferenceSite"
                Layout.fillWidth: true
                Accessible.name: "Website"
                model: Array.from(page.state.sites ?? []).map(site => ({title: String(site.name ?? ""),
                                                                        value: site.id}))
            }
            Basic.CheckBox {
                id: pushPref
                objectName: "livechatPushPreference"
                text: "Desktop and mobile notifications"
                checked: preferences.prefValue("push")
            }
            Basic.CheckBox {
                id: emailPref
                objectName: "livechatEmailPreference"
                text: "Email notifications"
                checked: preferences.prefValue("email")
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    text: "Cancel"
                    onClicked: preferences.close()
                }
                Button {
                    objectName: "livechatSavePreferences"
                    text: "Save"
                    primary: true
                    enabled: !!prefSite.currentValue && String(prefSite.currentValue).length > 0
                             && prefSite.currentValue !== 0 && String(prefSite.currentValue) !== "0"
                    onClicked: {
                        page.service.preferences(String(prefSite.currentValue), pushPref.checked, emailPref.checked)
                        preferences.close()
                    }
                }
            }
        }
    }
}
