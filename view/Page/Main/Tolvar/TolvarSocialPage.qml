pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import QtMultimedia
import Vorlane
import VorlaneScripts

// The Social tab: the direct messages of the connected Facebook, Instagram and TikTok accounts. The page keeps
// view state only; it reads the social service's `state` once per change while it is shown, lists its
// conversations and messages through the service's row models, and acts by calling the service.
Item {
    id: page

    readonly property var service: Tolvar.social
    property var state: ({})
    readonly property var thread: state.thread ?? ({})
    readonly property string threadId: thread.id !== undefined && thread.id !== null ? String(thread.id) : ""
    readonly property string accountScope: state.accountScope ?? ""
    property var selected: []
    property var actionMessage: ({})
    property string imageMessage: ""
    property int imageIndex: -1
    property bool selecting: false
    property bool followLatest: true
    readonly property bool readOnlyValidation: state.readOnlyValidation === true
    readonly property bool compact: layoutRules.compact(width)
    property bool showConversation: !compact || threadId.length > 0
    readonly property bool platformConnected: {
        const chosen = platforms.currentValue ?? ""
        if (chosen.length === 0)
            return true
        return Array.from(state.accounts ?? []).some(account => account && account.platform === chosen)
    }
    property int composerCursor: 0
    property var forwardEntries: []
    // How long a photo may take before its tile offers a retry.
    property int photoTimeout: 15000
    // Set while the page empties the search field, which is no user edit.
    property bool clearingSearch: false

    readonly property var platformEntries: [
        {title: "All platforms", value: ""},
        {title: "Facebook", value: "facebook"},
        {title: "Instagram", value: "instagram"},
        {title: "TikTok", value: "tiktok"}
    ]
    readonly property var accountEntries: {
        const chosen = platforms.currentValue ?? ""
        const entries = [{title: "All accounts", value: "", platform: ""}]
        for (const account of Array.from(state.accounts ?? [])) {
            if (!account || (chosen.length > 0 && account.platform !== chosen))
                continue
            const title = [account.name, account.username].find(text => text && String(text).length > 0)
            entries.push({title: title ? String(title) : platformName(account.platform),
                          value: String(account.id ?? ""), platform: String(account.platform ?? "")})
        }
        return entries
    }

    function platformName(p) {
        return p === "facebook" ? "Facebook" : p === "instagram" ? "Instagram" : p === "tiktok" ? "TikTok" : "Social"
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
        const reactions = (m && m.reactions) ? m.reactions : {}
        const result = []
        for (const key of ["self", "participant"]) {
            const entry = reactions[key]
            if (entry && entry.action === "added" && entry.emoji && String(entry.emoji).length > 0
                    && (entry.fromMe === true) === (key === "self"))
                result.push({emoji: String(entry.emoji), mine: key === "self"})
        }
        return result
    }

    function forward(ids) {
        selected = Array.from(ids).map(String)
        forwardDialog.open()
    }

    function insertTemplate(content) {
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
        syncForwardEntries()
    }

    // The forward destinations as the drop-down lists them, replaced only when they change, so that a later
    // change of the service keeps the operator's choice.
    function syncForwardEntries() {
        const next = Array.from(state.forwardTargets ?? []).map(
                         target => ({title: String(target.title ?? "") + " · " + platformName(target.platform),
                                     value: String(target.id ?? ""), platform: String(target.platform ?? "")}))
        if (JSON.stringify(next) !== JSON.stringify(forwardEntries))
            forwardEntries = next
    }

    // Ids of the message rows whose bottom edge is in view, in list order.
    function visibleMessageIds() {
        const top = messages.contentY
        const bottom = top + messages.height + 1
        const rows = []
        const children = messages.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const item = children[i]
            if (!item || item.mid === undefined || !item.visible)
                continue
            const edge = item.y + item.height
            if (edge > top && edge <= bottom)
                rows.push(item)
        }
        rows.sort((a, b) => a.index - b.index)
        return rows.map(item => String(item.mid))
    }

    function readScan() {
        if (!page.visible || !messages.visible || !service)
            return
        const ids = visibleMessageIds()
        if (ids.length > 0)
            service.markVisibleRead(ids)
    }

    function restartReadScan() {
        if (page.visible && state.historyReady === true && !readOnlyValidation)
            readTimer.restart()
    }

    function followEnd() {
        if (followLatest)
            Qt.callLater(page.moveToEnd) // qmllint disable
    }

    function moveToEnd() {
        if (followLatest && messages.count > 0)
            messages.positionViewAtEnd()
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
        chooseAttachment.close()
        saveAttachment.close()
        saveAttachment.source = ""
    }

    function applyFilters() {
        if (service)
            service.filters(search.text, platforms.currentValue ?? "", accounts.currentValue ?? "")
    }

    objectName: "socialPage"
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
        clearingSearch = true
        search.text = ""
        clearingSearch = false
        platforms.currentIndex = 0
        accounts.currentIndex = 0
        selected = []
        selecting = false
        mediaPreview.close()
        saveAttachment.close()
        saveAttachment.source = ""
        imageMenu.close()
        emoji.close()
    }

    ChannelLayout {
        id: layoutRules
    }

    TolvarChannelListEnds {
        id: listEnds
        more: page.state.hasMoreThreads === true
        moreEnabled: page.state.inboxBusy !== true
        moreText: "Load more conversations"
        moreName: "socialMoreThreads"
        older: page.state.hasMoreMessages === true
        olderEnabled: page.state.historyBusy !== true
        olderName: "socialOlderMessages"
        olderHeight: 48
        onMoreRequested: page.service.moreThreads()
        onOlderRequested: {
            page.followLatest = false
            page.service.moreMessages()
        }
    }

    Connections {
        target: page.service
        enabled: page.visible

        function onChanged() {
            page.syncState()
            page.followEnd()
            page.restartReadScan()
        }
    }

    Connections {
        target: page.service

        function onPreviewReady(url, mime, name) {
            mediaPreview.url = url
            mediaPreview.mime = mime
            mediaPreview.fileName = name
            mediaPreview.open()
        }
        function onSaveReady(source, suggestion) {
            saveAttachment.source = source
            saveAttachment.selectedFile = suggestion
            saveAttachment.open()
        }
    }

    Timer {
        id: searchDelay
        objectName: "socialSearchDelay"
        interval: 350
        onTriggered: page.applyFilters()
    }

    Timer {
        id: readTimer
        objectName: "socialReadScan"
        interval: 700
        repeat: true
        running: page.visible && !page.readOnlyValidation
        onTriggered: page.readScan()
    }

    // Every text of the page: plain text, never markup.
    component Label: Basic.Label {
        color: BusinessPalette.navy_804
        font.pixelSize: 14
        textFormat: Text.PlainText
    }

    component Button: TolvarChannelButton {}

    component PlatformGlyph: Image {
        property string platform: ""
        readonly property string tint: platform === "facebook" ? BusinessPalette.blue_478
                                     : platform === "instagram" ? BusinessPalette.magenta_518
                                     : platform === "tiktok" ? BusinessPalette.navy_804 : ""

        width: 20
        height: 20
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
        sourceSize.width: 32
        sourceSize.height: 32
        fillMode: Image.PreserveAspectFit
        source: tint.length > 0 ? "image://internal/social-" + platform + ".svg?color=" + encodeURIComponent(tint) : ""
    }

    component PlatformLogo: Rectangle {
        property string platform: ""

        implicitWidth: 40
        implicitHeight: 40
        radius: 12
        color: platform === "facebook" ? BusinessPalette.slate_47c
             : platform === "instagram" ? BusinessPalette.magenta_49 : BusinessPalette.slate_53b

        PlatformGlyph {
            anchors.centerIn: parent
            width: 22
            height: 22
            sourceSize.width: 28
            sourceSize.height: 28
            platform: parent.platform
        }
    }

    component Choice: Basic.ComboBox {
        id: choice

        property bool showPlatformLogo: false
        readonly property string selectedPlatform: {
            const entries = Array.from(model ?? [])
            const entry = currentIndex >= 0 && currentIndex < entries.length ? entries[currentIndex] : null
            return entry && entry.platform ? String(entry.platform) : ""
        }

        implicitHeight: 40
        leftPadding: 12
        rightPadding: 28
        textRole: "title"
        valueRole: "value"
        contentItem: RowLayout {
            spacing: 9
            PlatformGlyph {
                objectName: "selectedAccountLogo"
                platform: choice.selectedPlatform
                visible: choice.showPlatformLogo && choice.selectedPlatform.length > 0
            }
            Label {
                Layout.fillWidth: true
                text: choice.displayText
                font.pixelSize: 12
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
        background: Rectangle {
            color: BusinessPalette.grey_0
            radius: 8
            border.color: choice.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
        }
        indicator: Image {
            x: choice.width - 24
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

                width: choice.width
                height: 42
                highlighted: choice.highlightedIndex === index
                contentItem: RowLayout {
                    spacing: 9
                    PlatformGlyph {
                        objectName: "accountOptionLogo"
                        platform: String(entry.modelData.platform ?? "")
                        visible: choice.showPlatformLogo && platform.length > 0
                    }
                    Label {
                        Layout.fillWidth: true
                        text: String(entry.modelData.title ?? "")
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: entry.highlighted ? BusinessPalette.slate_61 : BusinessPalette.grey_0
                }
            }
        }
        popup: Basic.Popup { // qmllint disable deferred-property-id
            y: choice.height + 4
            width: choice.width
            padding: 4
            height: Math.min(300, entries.contentHeight + 8)
            contentItem: ListView { // qmllint disable deferred-property-id
                id: entries
                clip: true
                model: choice.popup.visible ? choice.delegateModel : null
                currentIndex: choice.highlightedIndex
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
        id: modal

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 22
        width: parent ? Math.min(480, parent.width - 32) : 480
        T.Overlay.modal: Rectangle {
            color: BusinessPalette.navy_804_a40
        }
        background: Rectangle {
            color: BusinessPalette.grey_0
            radius: 16
            border.color: BusinessPalette.slate_127
        }
        header: Label {
            text: modal.title
            padding: 22
            bottomPadding: 6
            font.pixelSize: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Conversation list: title, search, filters, batch selection and the conversations.
        Rectangle {
            id: listColumn
            objectName: "socialListColumn"
            Layout.fillHeight: true
            Layout.fillWidth: page.compact
            Layout.preferredWidth: page.compact ? page.width : 330
            visible: !page.compact || !page.showConversation
            color: BusinessPalette.slate_27b

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 18
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: "Social"
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                    }
                    Basic.BusyIndicator {
                        objectName: "socialInboxBusy"
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        running: page.state.inboxBusy === true
                        visible: running
                    }
                }

                Label {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    text: "Your connected conversations"
                    font.pixelSize: 12
                    color: BusinessPalette.slate_531b
                    elide: Text.ElideRight
                }

                Basic.TextField {
                    id: search
                    objectName: "socialSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    leftPadding: 12
                    placeholderText: "Find a conversation"
                    placeholderTextColor: BusinessPalette.slate_504
                    color: BusinessPalette.navy_804
                    selectByMouse: true
                    Accessible.name: "Find a conversation"
                    background: Rectangle {
                        color: BusinessPalette.grey_0
                        radius: 9
                        border.color: search.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
                    }
                    onTextEdited: {
                        if (!page.clearingSearch)
                            searchDelay.restart()
                    }
                }

                Choice {
                    id: platforms
                    objectName: "socialPlatformFilter"
                    Layout.fillWidth: true
                    Accessible.name: "Social platform"
                    model: page.platformEntries
                    onActivated: {
                        accounts.currentIndex = 0
                        if (page.service)
                            page.service.filters(search.text, currentValue ?? "", "")
                    }
                }

                Choice {
                    id: accounts
                    objectName: "socialAccountFilter"
                    Layout.fillWidth: true
                    Accessible.name: "Connected account"
                    showPlatformLogo: true
                    model: page.accountEntries
                    onActivated: page.applyFilters()
                }

                ZarnithConversationSelection {
                    id: conversationSelection
                    objectName: "socialConversationSelection"
                    Layout.fillWidth: true
                    available: page.state.signedIn === true && page.state.actionBusy !== true
                               && page.state.sending !== true
                    ids: page.service ? page.service.threadModel.keys : []
                    scope: page.accountScope + ":" + search.text + ":" + (platforms.currentValue ?? "") + ":"
                           + (accounts.currentValue ?? "")
                    moreAvailable: page.state.hasMoreThreads === true
                    controller: page.service ? page.service.conversationBatch : null
                    batch: controller ? controller.state : ({busy: false, error: ""}) // qmllint disable type
                    onRequested: (action, ids) => page.service.conversationAction(ids, action)
                    onRefreshRequested: page.service.refresh()
                }

                ListView {
                    id: threads
                    objectName: "socialThreads"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 8
                    clip: true
                    model: page.service ? page.service.threadModel : null
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    delegate: T.AbstractButton {
                        id: threadRow

                        required property var row
                        readonly property string key: String(row.id ?? "")
                        readonly property bool current: key === page.threadId
                        readonly property int unread: TolvarChatTools.unreadCount(row)

                        objectName: "socialThread-" + key
                        width: ListView.view.width
                        height: 94
                        hoverEnabled: true
                        Accessible.role: Accessible.Button
                        Accessible.name: String(row.title ?? "") + ", " + page.platformName(row.platform)
                        Component.onCompleted: page.service.loadPreview(key)
                        onClicked: {
                            if (conversationSelection.selecting) {
                                conversationSelection.toggle(key)
                                return
                            }
                            page.showConversation = true
                            page.service.openThread(key)
                        }

                        Connections {
                            target: page.service
                            enabled: page.visible

                            function onChanged() {
                                page.service.loadPreview(threadRow.key)
                            }
                        }

                        background: Rectangle {
                            radius: 12
                            color: threadRow.current ? BusinessPalette.slate_63b
                                 : threadRow.hovered ? BusinessPalette.slate_53c : BusinessPalette.grey_0
                            border.color: threadRow.current ? BusinessPalette.indigo_235 : BusinessPalette.slate_92b
                        }
                        contentItem: RowLayout {
                            spacing: 10

                            ZarnithSelectionCheck {
                                visible: conversationSelection.selecting
                                checked: conversationSelection.selected.indexOf(threadRow.key) >= 0
                                enabled: conversationSelection.batch.busy !== true
                                Layout.preferredWidth: 26
                                Layout.preferredHeight: 28
                                onClicked: conversationSelection.toggle(threadRow.key)
                            }
                            PlatformLogo {
                                Layout.leftMargin: 12
                                platform: String(threadRow.row.platform ?? "")
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    Label {
                                        objectName: "socialThreadTitle"
                                        Layout.fillWidth: true
                                        text: String(threadRow.row.title ?? "")
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                    }
                                    ZarnithUnreadBadge {
                                        objectName: "socialThreadUnread"
                                        Layout.rightMargin: 12
                                        count: threadRow.unread > 0 ? threadRow.unread : 0
                                    }
                                }
                                Label {
                                    objectName: "socialThreadPreview"
                                    Layout.fillWidth: true
                                    Layout.rightMargin: 12
                                    text: String(threadRow.row.preview ?? "")
                                    font.pixelSize: 12
                                    color: BusinessPalette.slate_535
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "socialThreadTime"
                                    Layout.fillWidth: true
                                    text: page.platformName(threadRow.row.platform) + " · "
                                          + Tolvar.messageDate(String(threadRow.row.activityAt ?? ""))
                                    font.pixelSize: 10
                                    color: BusinessPalette.slate_473
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }

                    footer: listEnds.moreThreads

                    Label {
                        objectName: "socialThreadsEmpty"
                        anchors.centerIn: parent
                        width: parent.width - 20
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: BusinessPalette.slate_527c
                        visible: threads.count === 0 && page.state.inboxBusy !== true
                        text: !page.platformConnected
                              ? "No " + page.platformName(platforms.currentValue) + " account connected."
                              : (page.state.accounts ?? []).length > 0 ? "No conversations match these filters."
                              : "Connect a social account in Tolvar’s web inbox to see conversations here."
                    }
                }
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            visible: !page.compact
            color: BusinessPalette.slate_86
        }

        // The open conversation: header, banner, selection bar, messages and composer.
        ColumnLayout {
            id: conversationColumn
            objectName: "socialConversationColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.showConversation
            spacing: 0

            Rectangle {
                objectName: "socialHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 82
                visible: page.threadId.length > 0
                color: BusinessPalette.grey_0

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 12

                    Button {
                        objectName: "socialBack"
                        text: "Back"
                        visible: page.compact
                        onClicked: page.showConversation = false
                    }
                    PlatformLogo {
                        platform: String(page.thread.platform ?? "")
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "socialTitle"
                            Layout.fillWidth: true
                            text: page.state.title ?? ""
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            objectName: "socialSubtitle"
                            Layout.fillWidth: true
                            text: {
                                const source = page.thread.source ?? {}
                                const account = [page.thread.accountHandle, source.accountName].find(
                                                    value => value && String(value).length > 0)
                                return page.platformName(page.thread.platform) + " · "
                                        + (account ? String(account) : "Connected account")
                            }
                            font.pixelSize: 12
                            color: BusinessPalette.slate_527c
                            elide: Text.ElideRight
                        }
                    }
                    ZarnithIconButton {
                        id: conversationMenuButton
                        objectName: "socialConversationMenu"
                        glyph: "dots-three-vertical"
                        label: "Conversation actions"
                        onClicked: conversationMenu.showFor(conversationMenuButton)
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                visible: page.threadId.length > 0
                color: BusinessPalette.slate_86
            }

            Rectangle {
                objectName: "socialBanner"
                Layout.fillWidth: true
                Layout.preferredHeight: bannerText.implicitHeight + 24
                visible: bannerText.text.length > 0
                color: BusinessPalette.red_27b

                Label {
                    id: bannerText
                    objectName: "socialBannerText"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: (page.state.error ?? "").length > 0 ? page.state.error : (page.state.providerWarning ?? "")
                    font.pixelSize: 12
                    color: BusinessPalette.red_598b
                    wrapMode: Text.WordWrap
                }
            }

            RowLayout {
                objectName: "socialSelectionBar"
                Layout.fillWidth: true
                Layout.margins: 12
                visible: page.selecting
                spacing: 8

                Label {
                    objectName: "socialSelectedCount"
                    Layout.fillWidth: true
                    text: page.selected.length + " selected"
                    elide: Text.ElideRight
                }
                Button {
                    objectName: "socialForwardSelected"
                    text: "Forward"
                    enabled: page.selected.length > 0 && page.state.actionBusy !== true
                    onClicked: forwardDialog.open()
                }
                Button {
                    objectName: "socialDeleteSelected"
                    text: "Delete for me"
                    enabled: page.selected.length > 0 && page.state.actionBusy !== true
                    onClicked: deleteMessages.open()
                }
                Button {
                    objectName: "socialCancelSelection"
                    text: "Cancel"
                    onClicked: {
                        page.selecting = false
                        page.selected = []
                    }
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
                    visible: page.threadId.length === 0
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
                    Label {
                        objectName: "socialEmptyTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                        text: page.platformConnected ? "Every conversation, connected."
                                                     : "No " + page.platformName(platforms.currentValue)
                                                       + " account connected."
                    }
                    Label {
                        objectName: "socialEmptyText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: BusinessPalette.slate_524
                        text: page.platformConnected ? "Choose a conversation from your social inbox."
                                                     : "Connect a " + page.platformName(platforms.currentValue)
                                                       + " account in Tolvar’s web inbox to see conversations here."
                    }
                }

                ListView {
                    id: messages
                    objectName: "socialMessages"
                    anchors.fill: parent
                    anchors.margins: 18
                    visible: page.threadId.length > 0
                    spacing: 14
                    clip: true
                    model: page.state.historyReady === true && page.service ? page.service.messageModel : null
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}

                    onCountChanged: page.followEnd()
                    onContentHeightChanged: page.followEnd()
                    // A banner or a growing composer takes height from the list: the newest message stays in view.
                    onHeightChanged: page.followEnd()
                    onMovementStarted: page.followLatest = false
                    onMovementEnded: {
                        page.followLatest = atYEnd
                        if (atYEnd && !page.readOnlyValidation)
                            readTimer.restart()
                    }

                    header: listEnds.olderMessages

                    delegate: Item {
                        id: messageRow

                        required property var row
                        required property int index
                        readonly property string mid: String(row.id ?? "")
                        readonly property bool outgoing: row.direction === "outbound" || row.direction === "outgoing"
                        readonly property bool available: row.unavailable !== true
                        readonly property string day: Tolvar.messageDay(String(row.createdAt ?? ""))
                        readonly property bool attachmentOnly: String(row.text ?? "").trim().length === 0
                                                               && Array.from(row.attachments ?? []).length > 0

                        objectName: "socialMessage-" + mid
                        width: ListView.view.width
                        implicitHeight: rowColumn.implicitHeight
                        height: implicitHeight

                        // A layout as the delegate itself is not torn down safely by this Qt.
                        ColumnLayout {
                            id: rowColumn
                            width: parent.width
                            spacing: 6

                            Label {
                                objectName: "socialDaySeparator"
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 11
                                color: BusinessPalette.slate_512
                                text: messageRow.day
                                visible: {
                                    // The count announces every change of the rows, not only of this one.
                                    const model = page.service.messageModel
                                    if (messageRow.index <= 0 || messageRow.index > model.count)
                                        return true
                                    const previous = model.valueAt(messageRow.index - 1, "createdAt")
                                    return Tolvar.messageDay(String(previous ?? "")) !== messageRow.day
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                layoutDirection: messageRow.outgoing ? Qt.RightToLeft : Qt.LeftToRight

                                Basic.CheckBox {
                                    objectName: "socialSelectMessage"
                                    visible: page.selecting
                                    checked: page.selected.indexOf(messageRow.mid) >= 0
                                    Accessible.name: "Select message"
                                    onClicked: page.pick(messageRow.mid)
                                }

                                Rectangle {
                                    objectName: "socialBubble"
                                    Layout.preferredWidth: layoutRules.bubbleWidth(messageRow.width, page.selecting,
                                                                                   messageRow.attachmentOnly)
                                    Layout.preferredHeight: bubbleContent.implicitHeight + 24
                                    radius: 14
                                    color: messageRow.outgoing ? BusinessPalette.slate_49b : BusinessPalette.grey_0
                                    border.color: messageRow.outgoing ? BusinessPalette.slate_84 : BusinessPalette.slate_88b

                                    ColumnLayout {
                                        id: bubbleContent
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.top: parent.top
                                        anchors.margins: 12
                                        spacing: 8

                                        Label {
                                            objectName: "socialSender"
                                            Layout.fillWidth: true
                                            text: messageRow.outgoing ? "You"
                                                : String(messageRow.row.senderName ?? "").length > 0
                                                  ? String(messageRow.row.senderName) : (page.state.title ?? "")
                                            font.pixelSize: 11
                                            font.weight: Font.DemiBold
                                            color: BusinessPalette.slate_565
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                        Basic.Label {
                                            objectName: "socialMessageText"
                                            Layout.fillWidth: true
                                            text: messageRow.available ? Tolvar.emojiText(String(messageRow.row.text ?? ""), 22)
                                                                       : "Content unavailable"
                                            visible: text.length > 0
                                            textFormat: messageRow.available ? Text.RichText : Text.PlainText
                                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                            font.pixelSize: 14
                                            color: BusinessPalette.navy_804
                                        }
                                        Repeater {
                                            model: messageRow.available ? Array.from(messageRow.row.attachments ?? []) : []
                                            delegate: Item {
                                                id: attachmentItem

                                                required property var modelData
                                                readonly property int attachmentIndex: Number(modelData.index ?? 0)
                                                readonly property string type: String(modelData.type ?? "")
                                                readonly property string name: String(modelData.name ?? "")
                                                readonly property string mediaKey: page.threadId + "/" + messageRow.mid
                                                                                   + "/" + attachmentIndex
                                                readonly property url preview: (page.state.media ?? {})[mediaKey] ?? ""
                                                readonly property bool photo: type === "image" || type === "photo"
                                                                              || type.startsWith("image/")
                                                readonly property bool video: type === "video" || type.startsWith("video/")
                                                property bool loadTimedOut: false

                                                Layout.fillWidth: true
                                                Layout.preferredHeight: photo ? photoTile.height : video ? 190 : 42

                                                function askThumbnail() {
                                                    if (String(preview).length === 0)
                                                        page.service.thumbnail(messageRow.mid, attachmentIndex)
                                                }

                                                Component.onCompleted: {
                                                    page.service.thumbnail(messageRow.mid, attachmentIndex)
                                                    loadTimer.start()
                                                }

                                                Timer {
                                                    id: loadTimer
                                                    interval: page.photoTimeout
                                                    onTriggered: attachmentItem.loadTimedOut = true
                                                }

                                                Connections {
                                                    target: page.service
                                                    enabled: page.visible

                                                    function onChanged() {
                                                        attachmentItem.askThumbnail()
                                                    }
                                                }

                                                T.AbstractButton {
                                                    id: photoTile
                                                    objectName: "socialInlinePhoto"
                                                    visible: attachmentItem.photo
                                                    width: parent.width
                                                    height: layoutRules.photoHeight(picture.status === Image.Ready,
                                                                                    picture.implicitWidth,
                                                                                    picture.implicitHeight, width)
                                                    padding: 0
                                                    focusPolicy: Qt.StrongFocus
                                                    Accessible.role: Accessible.Button
                                                    Accessible.name: "Open photo"
                                                    onClicked: page.service.attachment(messageRow.mid,
                                                                                       attachmentItem.attachmentIndex)

                                                    function showMenu() {
                                                        page.imageMessage = messageRow.mid
                                                        page.imageIndex = attachmentItem.attachmentIndex
                                                        imageMenu.popup(photoTile)
                                                    }

                                                    Keys.onPressed: event => {
                                                        if (event.key === Qt.Key_Menu
                                                                || (event.key === Qt.Key_F10
                                                                    && (event.modifiers & Qt.ShiftModifier))) {
                                                            event.accepted = true
                                                            photoTile.showMenu()
                                                        }
                                                    }

                                                    TapHandler {
                                                        acceptedButtons: Qt.RightButton
                                                        onTapped: photoTile.showMenu()
                                                    }

                                                    background: Rectangle {
                                                        radius: 10
                                                        color: BusinessPalette.slate_47d
                                                        border.width: photoTile.activeFocus ? 2 : 0
                                                        border.color: BusinessPalette.indigo_482
                                                    }
                                                    contentItem: Item { // qmllint disable deferred-property-id
                                                        Image {
                                                            id: picture
                                                            objectName: "socialInlinePicture"
                                                            anchors.fill: parent
                                                            source: attachmentItem.photo ? attachmentItem.preview : ""
                                                            asynchronous: true
                                                            autoTransform: true
                                                            fillMode: Image.PreserveAspectFit
                                                            sourceSize.width: 640
                                                            sourceSize.height: 640
                                                        }
                                                        Basic.BusyIndicator {
                                                            objectName: "socialPhotoBusy"
                                                            anchors.centerIn: parent
                                                            width: 32
                                                            height: 32
                                                            running: picture.status !== Image.Ready
                                                                     && !attachmentItem.loadTimedOut
                                                            visible: running
                                                        }
                                                        Label {
                                                            objectName: "socialPhotoUnavailable"
                                                            anchors.centerIn: parent
                                                            width: parent.width
                                                            visible: picture.status !== Image.Ready
                                                                     && attachmentItem.loadTimedOut
                                                            horizontalAlignment: Text.AlignHCenter
                                                            wrapMode: Text.WordWrap
                                                            text: "Photo unavailable\nTap to retry"
                                                            font.pixelSize: 12
                                                            color: BusinessPalette.slate_502
                                                        }
                                                    }
                                                }

                                                T.AbstractButton {
                                                    id: videoTile
                                                    objectName: "socialVideoTile"
                                                    visible: attachmentItem.video
                                                    width: parent.width
                                                    height: 190
                                                    Accessible.role: Accessible.Button
                                                    Accessible.name: "Play video"
                                                    onClicked: page.service.attachment(messageRow.mid,
                                                                                       attachmentItem.attachmentIndex)
                                                    background: Rectangle {
                                                        radius: 10
                                                        color: BusinessPalette.slate_59
                                                    }
                                                    contentItem: ColumnLayout {
                                                        spacing: 0
                                                        Label {
                                                            Layout.fillWidth: true
                                                            Layout.fillHeight: true
                                                            horizontalAlignment: Text.AlignHCenter
                                                            verticalAlignment: Text.AlignVCenter
                                                            text: "▶"
                                                            font.pixelSize: 36
                                                        }
                                                        Label {
                                                            Layout.fillWidth: true
                                                            Layout.bottomMargin: 12
                                                            horizontalAlignment: Text.AlignHCenter
                                                            text: attachmentItem.name
                                                            font.pixelSize: 11
                                                            elide: Text.ElideRight
                                                            maximumLineCount: 1
                                                        }
                                                    }
                                                }

                                                Button {
                                                    objectName: "socialFileButton"
                                                    visible: !attachmentItem.photo && !attachmentItem.video
                                                    width: parent.width
                                                    height: 42
                                                    text: attachmentItem.name.length > 0 ? attachmentItem.name : "Attachment"
                                                    Accessible.name: "Preview " + (attachmentItem.name.length > 0
                                                                                   ? attachmentItem.name : "attachment")
                                                    enabled: page.state.attachmentBusy !== true
                                                    onClicked: page.service.attachment(messageRow.mid,
                                                                                       attachmentItem.attachmentIndex)
                                                }
                                            }
                                        }
                                        Label {
                                            objectName: "socialMessageTime"
                                            Layout.fillWidth: true
                                            text: {
                                                const time = Tolvar.messageDate(String(messageRow.row.createdAt ?? ""))
                                                if (!messageRow.outgoing)
                                                    return time
                                                const status = [messageRow.row.deliveryStatus, messageRow.row.status].find(
                                                                   value => value && String(value).length > 0)
                                                const receipt = Tolvar.providerReceipt(String(status ?? ""))
                                                return receipt.length > 0 ? time + " · " + receipt : time
                                            }
                                            font.pixelSize: 10
                                            color: BusinessPalette.slate_514
                                            wrapMode: Text.WordWrap
                                        }
                                    }
                                }

                                Item {
                                    Layout.fillWidth: true
                                }
                            }

                            RowLayout {
                                objectName: "socialActionLine"
                                Layout.alignment: messageRow.outgoing ? Qt.AlignRight : Qt.AlignLeft
                                spacing: 6

                                // Re-read at every change of the service: whether the message takes a reaction and
                                // whether one of its reactions waits for confirmation.
                                readonly property bool reactable: {
                                    page.state // qmllint disable
                                    return messageRow.available && page.service.canReact(messageRow.row)
                                }
                                readonly property bool pending: {
                                    page.state // qmllint disable
                                    return page.service.reactionPending(messageRow.mid)
                                }

                                T.AbstractButton {
                                    id: reactButton
                                    objectName: "socialReact"
                                    implicitWidth: 30
                                    implicitHeight: 28
                                    visible: parent.reactable
                                    enabled: page.state.actionBusy !== true && !parent.pending
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "React to message"
                                    onClicked: emoji.showFor(messageRow.mid)
                                    contentItem: Image {
                                        source: "qrc:/data/tolvar-emoji/reaction.svg"
                                        sourceSize.width: 20
                                        sourceSize.height: 20
                                        fillMode: Image.Pad
                                        opacity: reactButton.enabled ? 1 : 0.45
                                    }
                                }
                                T.AbstractButton {
                                    id: optionsButton
                                    objectName: "socialMessageOptions"
                                    implicitWidth: 30
                                    implicitHeight: 28
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Message options"
                                    onClicked: {
                                        page.actionMessage = messageRow.row
                                        messageMenu.showFor(optionsButton)
                                    }
                                    contentItem: Image {
                                        source: "qrc:/data/tolvar-emoji/more.svg"
                                        sourceSize.width: 20
                                        sourceSize.height: 20
                                        fillMode: Image.Pad
                                    }
                                }
                                Repeater {
                                    model: page.activeReactions(messageRow.row)
                                    delegate: T.AbstractButton {
                                        id: chip

                                        required property var modelData

                                        objectName: modelData.mine ? "socialOwnReaction" : "socialParticipantReaction"
                                        implicitWidth: 36
                                        implicitHeight: 28
                                        enabled: modelData.mine && page.state.actionBusy !== true
                                        Accessible.role: Accessible.Button
                                        Accessible.name: modelData.mine ? "Your reaction" : "Participant reaction"
                                        onClicked: page.service.react(messageRow.mid, chip.modelData.emoji)
                                        background: Rectangle {
                                            radius: 14
                                            color: chip.modelData.mine ? BusinessPalette.slate_51 : BusinessPalette.slate_43b
                                            border.color: chip.modelData.mine ? BusinessPalette.indigo_202
                                                                              : BusinessPalette.slate_114
                                        }
                                        contentItem: Item {
                                            Image {
                                                anchors.centerIn: parent
                                                width: 22
                                                height: 22
                                                source: Tolvar.emojiImage(chip.modelData.emoji)
                                                sourceSize.width: 22
                                                sourceSize.height: 22
                                                fillMode: Image.PreserveAspectFit
                                            }
                                        }
                                    }
                                }
                                Button {
                                    objectName: "socialCheckReaction"
                                    text: "Check saved reaction"
                                    visible: parent.pending
                                    enabled: page.state.actionBusy !== true
                                    onClicked: page.service.retryReaction(messageRow.mid)
                                }
                            }
                        }
                    }
                }

                Basic.BusyIndicator {
                    objectName: "socialHistoryBusy"
                    anchors.centerIn: parent
                    running: page.threadId.length > 0 && page.state.historyReady !== true
                             && page.state.historyBusy === true
                    visible: running
                }

                Label {
                    objectName: "socialNoMessages"
                    anchors.centerIn: parent
                    visible: page.threadId.length > 0 && page.state.historyReady === true && messages.count === 0
                    text: "No saved messages"
                    color: BusinessPalette.slate_500
                }
            }

            // The composer.
            ColumnLayout {
                objectName: "socialComposerColumn"
                Layout.fillWidth: true
                Layout.margins: 16
                visible: page.threadId.length > 0
                spacing: 9

                RowLayout {
                    objectName: "socialDeliveryNotice"
                    Layout.fillWidth: true
                    visible: page.state.unresolved === true || (page.state.sendNotice ?? "").length > 0
                    Label {
                        objectName: "socialDeliveryText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: BusinessPalette.amber_722
                        text: (page.state.sendNotice ?? "").length > 0
                              ? page.state.sendNotice : "Delivery is unconfirmed. Check before sending again."
                    }
                    Button {
                        objectName: "socialCheckDelivery"
                        text: "Check delivery"
                        visible: page.state.unresolved === true
                        enabled: page.state.sending !== true
                        onClicked: page.service.checkDelivery()
                    }
                }

                Label {
                    objectName: "socialReplyNotice"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: page.state.replyNotice ?? ""
                    font.pixelSize: 12
                    color: BusinessPalette.slate_520
                    wrapMode: Text.WordWrap
                }

                RowLayout {
                    objectName: "socialQuote"
                    Layout.fillWidth: true
                    visible: (page.state.quote ?? "").length > 0
                    Label {
                        Layout.fillWidth: true
                        text: "Replying to " + (page.state.quote ?? "")
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: BusinessPalette.slate_567
                    }
                    Button {
                        text: "Cancel reply"
                        onClicked: page.service.clearQuote()
                    }
                }

                RowLayout {
                    objectName: "socialDraftFiles"
                    Layout.fillWidth: true
                    visible: (page.state.fileName ?? "").length > 0
                    spacing: 10
                    Image {
                        objectName: "socialDraftThumbnail"
                        Layout.preferredWidth: 56
                        Layout.preferredHeight: 56
                        visible: !String(page.state.fileName ?? "").toLowerCase().endsWith(".mp4")
                        source: visible ? (page.state.file ?? "") : ""
                        sourceSize.width: 112
                        sourceSize.height: 112
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                    }
                    Label {
                        objectName: "socialDraftFilesText"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        text: {
                            const files = Array.from(page.state.draftFiles ?? [])
                            return files.length > 1 ? files.length + " attachments · Sent separately in order"
                                                    : String(page.state.fileName ?? "")
                        }
                    }
                    Button {
                        id: editFiles
                        objectName: "socialEditFiles"
                        text: "Edit"
                        enabled: page.state.sending !== true && page.state.unresolved !== true
                        onClicked: draftFilesMenu.open()
                    }
                }

                Basic.ProgressBar {
                    objectName: "socialUploadProgress"
                    Layout.fillWidth: true
                    visible: page.state.sending === true && (page.state.fileName ?? "").length > 0
                    value: page.state.uploadProgress ?? 0
                }

                Rectangle {
                    objectName: "socialComposerBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(160, Math.max(82, composer.contentHeight + 24))
                    radius: 12
                    color: BusinessPalette.grey_0
                    border.color: composer.activeFocus ? BusinessPalette.slate_337 : BusinessPalette.slate_131

                    Basic.ScrollView {
                        id: composerScroll
                        anchors.fill: parent
                        anchors.margins: 8
                        contentWidth: availableWidth

                        Basic.TextArea {
                            id: composer
                            objectName: "socialComposer"
                            width: composerScroll.availableWidth
                            background: null
                            color: BusinessPalette.navy_804
                            font.pixelSize: 14
                            placeholderText: "Write a message…"
                            placeholderTextColor: BusinessPalette.slate_469
                            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                            selectByMouse: true
                            text: page.state.draft ?? ""
                            enabled: page.state.composerEnabled === true && page.state.sending !== true
                            Accessible.name: "Message"
                            onTextChanged: {
                                if (page.service && text !== (page.state.draft ?? ""))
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
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    readonly property bool usable: page.state.composerEnabled === true && page.state.sending !== true

                    Button {
                        objectName: "socialAttach"
                        text: "Attach"
                        enabled: parent.usable
                        onClicked: chooseAttachment.open()
                    }
                    Button {
                        objectName: "socialOpenTemplates"
                        text: "Templates"
                        enabled: parent.usable
                        onClicked: {
                            page.composerCursor = composer.cursorPosition
                            templates.openLibrary()
                        }
                    }
                    T.AbstractButton {
                        id: emojiButton
                        objectName: "socialComposerEmoji"
                        implicitWidth: 36
                        implicitHeight: 34
                        enabled: parent.usable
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
                        objectName: "socialLimits"
                        Layout.fillWidth: true
                        text: page.thread.platform === "tiktok" ? "JPG / PNG · 3 MB" : "JPG / PNG / MP4 · 25 MB"
                        font.pixelSize: 10
                        color: BusinessPalette.slate_469
                        elide: Text.ElideRight
                    }
                    Button {
                        objectName: "socialSend"
                        primary: true
                        text: page.state.sending === true ? "Sending…" : "Send"
                        enabled: page.state.canSend === true
                        onClicked: page.service.send()
                    }
                }
            }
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
        readonly property bool usable: message.deleted !== true && message.unavailable !== true

        heading: "Message actions"
        actions: [
            {key: "reply", label: "Reply", icon: "arrow-elbow-left",
             enabled: usable && page.state.composerEnabled === true},
            {key: "copy", label: "Copy", icon: "copy", enabled: usable && String(message.text ?? "").length > 0},
            {key: "forward", label: "Forward", icon: "arrow-right", enabled: usable},
            {key: "select", label: "Select", icon: "check-square-offset"},
            {key: "delete", label: "Delete for me", icon: "trash-simple", danger: true}
        ]
        onChosen: key => {
            const id = String(message.id ?? "")
            if (key === "reply") {
                page.service.replyTo(id)
            } else if (key === "copy") {
                Tolvar.copyText(String(message.text ?? ""))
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

    TolvarTemplatesDialog {
        id: templates
        contextKey: page.accountScope + ":" + page.threadId
        contextActive: page.visible
        onChosen: content => page.insertTemplate(content)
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
            composer.insert(composer.cursorPosition, value)
            composer.forceActiveFocus()
        }
    }

    Basic.Menu {
        id: draftFilesMenu
        objectName: "socialDraftFilesMenu"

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
        id: chooseAttachment

        // The accepted choice, as the service takes it.
        function take(files) {
            page.service.chooseFiles(Array.from(files).map(file => Qt.resolvedUrl(String(file))))
        }

        title: "Choose a photo or video"
        fileMode: FileDialog.OpenFiles
        nameFilters: page.thread.platform === "tiktok" ? ["Photos (*.jpg *.jpeg *.png)"]
                                                       : ["Photos and video (*.jpg *.jpeg *.png *.mp4)"]
        onAccepted: take(selectedFiles)
    }

    FileDialog {
        id: saveAttachment

        property url source

        // The accepted destination; the attachment to save is forgotten either way.
        function store(destination) {
            if (String(source).length > 0)
                page.service.saveFile(source, destination)
            source = ""
        }

        objectName: "socialSaveAttachment"
        title: "Save attachment as"
        fileMode: FileDialog.SaveFile
        onAccepted: store(selectedFile)
        onRejected: source = ""
    }

    Modal {
        id: deleteMessages
        objectName: "socialDeleteMessages"
        title: "Delete for you?"

        ColumnLayout {
            anchors.fill: parent
            spacing: 18
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "These messages will be hidden from your Tolvar inbox. They will remain visible to the other participant."
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: "Cancel"
                    onClicked: deleteMessages.close()
                }
                Button {
                    objectName: "socialConfirmDeleteMessages"
                    text: "Delete for me"
                    primary: true
                    onClicked: {
                        page.service.hideMessages(page.selected)
                        page.selected = []
                        page.selecting = false
                        deleteMessages.close()
                    }
                }
            }
        }
    }

    Modal {
        id: deleteThread
        objectName: "socialDeleteThread"
        title: "Delete this conversation for you?"

        ColumnLayout {
            anchors.fill: parent
            spacing: 18
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "This clears your current conversation history. New messages can bring the conversation back. Nothing is unsent."
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: "Cancel"
                    onClicked: deleteThread.close()
                }
                Button {
                    objectName: "socialConfirmDeleteThread"
                    text: "Delete for me"
                    primary: true
                    onClicked: {
                        page.service.conversationAction([page.threadId], "delete")
                        deleteThread.close()
                    }
                }
            }
        }
    }

    Modal {
        id: forwardDialog
        objectName: "socialForwardDialog"
        title: "Forward to a conversation"
        onOpened: {
            forwardSearch.clearing = true
            forwardSearch.text = ""
            forwardSearch.clearing = false
            forwardDelay.stop()
            forwardChoice.destination = ""
            forwardChoice.currentIndex = -1
            page.service.loadForwardTargets("")
        }

        Timer {
            id: forwardDelay
            interval: 350
            onTriggered: page.service.loadForwardTargets(forwardSearch.text)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 16
            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                color: BusinessPalette.slate_531b
                text: "Choose a destination. You can review the draft before sending."
            }
            Basic.TextField {
                id: forwardSearch

                property bool clearing: false

                objectName: "socialForwardSearch"
                Layout.fillWidth: true
                placeholderText: "Find a destination"
                color: BusinessPalette.navy_804
                background: Rectangle {
                    color: BusinessPalette.grey_0
                    radius: 8
                    border.color: BusinessPalette.slate_143
                }
                onTextEdited: {
                    if (!clearing)
                        forwardDelay.restart()
                }
            }
            Choice {
                id: forwardChoice

                // The destination the operator picked; none until then.
                property string destination: ""

                // A new list keeps the pick when it still holds it; nothing is chosen for the operator.
                function keepDestination() {
                    const at = Array.from(page.forwardEntries).findIndex(entry => entry.value === destination)
                    if (at < 0)
                        destination = ""
                    currentIndex = at
                }

                objectName: "socialForwardChoice"
                Layout.fillWidth: true
                Accessible.name: "Destination"
                model: page.forwardEntries
                displayText: destination.length === 0 ? "Choose a conversation" : currentText
                onActivated: index => destination = String(page.forwardEntries[index].value)
                onModelChanged: Qt.callLater(forwardChoice.keepDestination) // qmllint disable
            }
            Button {
                objectName: "socialMoreDestinations"
                text: "Load more destinations"
                visible: page.state.forwardMore === true
                enabled: page.state.forwardBusy !== true
                onClicked: page.service.loadForwardTargets(forwardSearch.text, true)
            }
            Label {
                objectName: "socialNoDestinations"
                visible: page.state.forwardBusy !== true && forwardChoice.count === 0
                text: "No available conversations match."
                font.pixelSize: 12
                color: BusinessPalette.slate_531b
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    text: "Cancel"
                    onClicked: forwardDialog.close()
                }
                Button {
                    objectName: "socialPrepareForward"
                    text: "Prepare draft"
                    primary: true
                    enabled: forwardChoice.destination.length > 0 && page.state.actionBusy !== true
                    onClicked: {
                        page.service.forwardTo(forwardChoice.destination, page.selected)
                        forwardDialog.close()
                    }
                }
            }
        }
    }

    Modal {
        id: mediaPreview

        property url url
        property string mime: ""
        property string fileName: ""
        readonly property bool video: mime === "video/mp4"
        readonly property MediaPlayer player: videoLoader.item ? videoLoader.item.player : null // qmllint disable type
        readonly property bool playing: player !== null && player.playbackState === MediaPlayer.PlayingState

        objectName: "socialMediaPreview"
        title: fileName.length > 0 ? fileName : "Attachment"
        width: parent ? Math.min(840, parent.width - 40) : 840
        height: parent ? Math.min(700, parent.height - 40) : 700
        onClosed: url = ""

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Image {
                    objectName: "socialPreviewImage"
                    anchors.fill: parent
                    visible: !mediaPreview.video
                    source: mediaPreview.video ? "" : mediaPreview.url
                    fillMode: Image.PreserveAspectFit
                    autoTransform: true
                    asynchronous: true
                    sourceSize.width: 1600
                    sourceSize.height: 1600
                }
                // The player exists only while a video is shown: closing the preview stops and forgets it.
                Loader {
                    id: videoLoader
                    anchors.fill: parent
                    active: mediaPreview.visible && mediaPreview.video
                    // A document of its own: a component bound to this page is not made inside a dialog.
                    source: "TolvarSocialVideo.qml"
                    onLoaded: mediaPreview.player.source = mediaPreview.url
                }
            }

            // qmllint disable type
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Button {
                    objectName: "socialPreviewPlay"
                    visible: mediaPreview.video
                    text: mediaPreview.playing ? "Pause" : "▶ Play"
                    enabled: mediaPreview.player !== null
                    onClicked: {
                        if (mediaPreview.playing)
                            mediaPreview.player.pause()
                        else
                            mediaPreview.player.play()
                    }
                }
                Basic.Slider {
                    objectName: "socialPreviewPosition"
                    Layout.fillWidth: true
                    visible: mediaPreview.video
                    from: 0
                    to: mediaPreview.player ? Math.max(0, mediaPreview.player.duration) : 0
                    value: mediaPreview.player ? mediaPreview.player.position : 0
                    onMoved: mediaPreview.player.position = value
                }
                Item {
                    Layout.fillWidth: true
                    visible: !mediaPreview.video
                }
                ZarnithIconButton {
                    objectName: "socialPreviewCopy"
                    glyph: "copy"
                    label: "Copy image"
                    visible: mediaPreview.mime.startsWith("image/")
                    onClicked: page.service.copyImage(mediaPreview.url)
                }
                ZarnithIconButton {
                    objectName: "socialPreviewSave"
                    glyph: "download-simple"
                    label: "Save as"
                    onClicked: page.service.requestSave(mediaPreview.url, mediaPreview.fileName)
                }
                Button {
                    text: "Close"
                    onClicked: mediaPreview.close()
                }
            }
            // qmllint enable type
        }
    }
}
