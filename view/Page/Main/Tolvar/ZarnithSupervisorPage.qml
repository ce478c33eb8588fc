pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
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
    readonly property int draftBytes: service ? service.textBytes(composer.text) : 0
    readonly property string conversationTitle: {
        if (!service)
            return "Assistant"
        const rows = service.conversationModel
        void rows.count // rowWithKey is read again whenever the rows change
        const title = String(rows.rowWithKey(String(service.conversationId ?? "")).title ?? "")
        return title.length > 0 ? title : "Assistant"
    }
    property var selectedCard: ({})
    property string deleteId: ""
    property string reportId: ""
    property var exportFile: ({})
    // The message whose actions menu is open.
    property var actionMessage: ({})
    property string displayedConversation: service ? String(service.conversationId ?? "") : ""
    readonly property var batchState: service && service.conversationBatch
                                      ? service.conversationBatch.state : ({busy: false, error: ""})
    readonly property bool batchBusy: batchState.busy === true

    function historyTime(value) {
        return rules.historyTime(String(value ?? ""))
    }

    function plainBody(text) {
        return rules.plainBody(text)
    }

    function searchNow() {
        historySearch.stop()
        service.history(search.text, channel.currentValue ?? "all")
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
                ids.push(String(row.message.id ?? "")) // qmllint disable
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
        deleteId = String(service.conversationId ?? "")
        deletion.open()
    }

    function openReport() {
        reportDialog.open()
    }

    // The chosen emoji goes in at the remembered cursor, or at the end when the text became shorter.
    function insertEmoji(emoji) {
        const position = Math.min(composerCursor, composer.length)
        composer.insert(position, emoji)
        service.setDraft(composer.text)
        composer.forceActiveFocus()
        composer.cursorPosition = position + emoji.length
    }

    // Files and recordings are taken only for the conversation that was open when they were asked for.
    function acceptsFilesFor(target) {
        return target === String(service.conversationId ?? "") && service.authorized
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
        if (!send.enabled)
            return
        if (!service.consent) {
            openSharing()
            return
        }
        followLatest = true
        service.setDraft(composer.text)
        service.send()
    }

    objectName: "supervisorPage"
    color: "white"

    Component.onCompleted: {
        if (service) {
            composer.text = service.draft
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
            if (composer.text !== page.service.draft)
                composer.text = page.service.draft
        }
        function onChanged() {
            const id = String(page.service.conversationId ?? "")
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
                Qt.callLater(transcript.followNow) // qmllint disable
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
        id: rules
    }

    Timer {
        id: historySearch
        objectName: "supervisorHistorySearch"
        interval: 300
        onTriggered: page.service.history(search.text, channel.currentValue ?? "all")
    }

    // The page's text button: primary, danger, flat or secondary.
    component ActionButton: Basic.Button {
        id: button

        property bool primary: false
        property bool danger: false

        implicitHeight: flat ? 28 : 40
        implicitWidth: Math.max(36, label.implicitWidth + (flat ? 16 : 28))
        leftPadding: flat ? 8 : 14
        rightPadding: flat ? 8 : 14
        Accessible.name: text
        contentItem: Quick.Text { // qmllint disable deferred-property-id
            id: label
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            font.pixelSize: button.flat ? 12 : 14
            color: !button.enabled ? BusinessPalette.slate_310 : button.primary ? "white"
                   : button.danger ? BusinessPalette.red_510 : BusinessPalette.indigo_482
        }
        background: Rectangle {
            radius: 10
            color: button.flat ? (button.hovered ? BusinessPalette.slate_65b : "transparent")
                   : button.primary ? (button.enabled ? BusinessPalette.indigo_482 : BusinessPalette.slate_80b)
                   : button.danger ? BusinessPalette.red_29b
                   : button.hovered ? BusinessPalette.slate_39 : "white"
            border.width: button.activeFocus ? 2 : button.flat ? 0 : 1
            border.color: button.danger ? BusinessPalette.red_127 : BusinessPalette.slate_108
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: sidebar
            objectName: "supervisorSidebar"
            Layout.fillHeight: true
            Layout.preferredWidth: rules.sidebarWidth(page.width)
            color: BusinessPalette.slate_35

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12

                Quick.Text {
                    text: "Assistant"
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: BusinessPalette.navy_804
                }
                Quick.Text {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    text: "Your business conversations with AI"
                    font.pixelSize: 13
                    color: BusinessPalette.slate_584
                    elide: Text.ElideRight
                }
                Basic.TextField {
                    id: search
                    objectName: "supervisorSearch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 46
                    padding: 12
                    font.pixelSize: 14
                    color: BusinessPalette.navy_804
                    placeholderText: "Search conversations"
                    placeholderTextColor: BusinessPalette.slate_527
                    selectByMouse: true
                    Accessible.name: "Search conversations"
                    background: Rectangle {
                        color: "white"
                        radius: 9
                        border.width: search.activeFocus ? 2 : 1
                        border.color: search.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
                    }
                    onTextEdited: historySearch.restart()
                    Keys.onReturnPressed: page.searchNow()
                    Keys.onEnterPressed: page.searchNow()
                }
                ActionButton {
                    objectName: "supervisorNewConversation"
                    Layout.fillWidth: true
                    primary: true
                    text: "+ New conversation"
                    enabled: page.service.authorized && page.service.loaded
                             && (!page.service.busy || page.service.textSending) && !page.service.acceptingMessage
                    onClicked: page.service.newConversation()
                }
                Basic.ComboBox {
                    id: channel
                    objectName: "supervisorChannel"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    // The indicator's side keeps the wider padding in either direction.
                    leftPadding: mirrored ? 30 : 12
                    rightPadding: mirrored ? 12 : 30
                    Accessible.name: "Conversation type"
                    textRole: "label"
                    valueRole: "value"
                    model: [
                        {label: "All conversations", value: "all"},
                        {label: "Text", value: "text"},
                        {label: "Voice", value: "voice"}
                    ]
                    contentItem: Quick.Text {
                        text: channel.displayText
                        font.pixelSize: 13
                        color: BusinessPalette.indigo_482
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        color: "white"
                        radius: 9
                        border.color: channel.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
                    }
                    onActivated: index => page.service.history(search.text, channel.valueAt(index))
                }
                ZarnithConversationSelection {
                    id: conversationSelection
                    objectName: "supervisorSelection"
                    Layout.fillWidth: true
                    available: page.service.authorized && !page.service.busy && !page.service.pending
                               && page.voice && page.voice.phase === "idle"
                    ids: page.service.conversationModel.keys
                    scope: Tolvar.lineIdentity + ":" + (page.service.authorized ? "true" : "false") + ":"
                           + search.text + ":" + (channel.currentValue ?? "all")
                    moreAvailable: page.service.historyMore
                    controller: page.service.conversationBatch
                    batch: page.batchState
                    onRequested: (action, ids) => page.service.conversationAction(ids, action)
                    onRefreshRequested: page.service.history(search.text, channel.currentValue ?? "all")
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 8

                    ListView {
                        id: historyList
                        objectName: "supervisorHistory"
                        anchors.fill: parent
                        clip: true
                        spacing: 8
                        boundsBehavior: Flickable.StopAtBounds
                        model: page.service.conversationModel
                        Basic.ScrollBar.vertical: Basic.ScrollBar {}
                        delegate: HistoryRow {}
                    }
                    Quick.Text {
                        objectName: "supervisorHistoryEmpty"
                        anchors.centerIn: parent
                        width: parent.width
                        visible: page.service.conversationModel.count === 0 && !page.service.historyBusy
                        text: search.text.length > 0 ? "No matching conversations"
                                                     : "Your conversations will appear here"
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        color: BusinessPalette.slate_527b
                    }
                }
                ActionButton {
                    objectName: "supervisorMoreHistory"
                    Layout.fillWidth: true
                    visible: page.service.historyMore
                    text: page.service.historyBusy ? "Loading…" : "Load more conversations"
                    enabled: !page.service.historyBusy
                    onClicked: page.service.moreHistory()
                }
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

            Rectangle {
                objectName: "supervisorHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 62
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 8

                    Basic.Label {
                        text: "AI"
                        font.bold: true
                        font.pixelSize: 18
                        color: BusinessPalette.indigo_482
                        padding: 10
                        background: Rectangle {
                            radius: 22
                            color: BusinessPalette.slate_33
                        }
                    }
                    Quick.Text {
                        objectName: "supervisorTitle"
                        Layout.fillWidth: true
                        text: page.conversationTitle
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: 19
                        color: BusinessPalette.navy_804
                        elide: Text.ElideRight
                    }
                    ZarnithIconButton {
                        objectName: "supervisorVoiceMode"
                        glyph: page.voiceMode ? "chat-text" : "microphone"
                        label: page.voiceMode ? "Chat" : "Voice"
                        enabled: page.voiceMode
                                 || (page.service.authorized && !page.service.conversationUnavailable)
                        onClicked: {
                            if (page.voiceMode)
                                page.service.stopVoice()
                            page.voiceMode = !page.voiceMode
                        }
                    }
                    ZarnithIconButton {
                        objectName: "supervisorSharing"
                        glyph: "shield-warning"
                        label: "AI sharing"
                        onClicked: page.openSharing()
                    }
                    ZarnithIconButton {
                        objectName: "supervisorRefresh"
                        glyph: "arrow-clockwise"
                        label: "Refresh conversation"
                        enabled: page.service.authorized && !page.service.busy
                        onClicked: page.service.refresh()
                    }
                    ZarnithIconButton {
                        objectName: "supervisorDelete"
                        glyph: "trash-simple"
                        label: "Delete conversation"
                        danger: true
                        enabled: page.service.authorized && !page.service.pending && !page.service.busy
                                 && !page.batchBusy
                        onClicked: page.confirmDelete()
                    }
                    ZarnithIconButton {
                        id: actionsButton
                        objectName: "supervisorActions"
                        glyph: "dots-three-vertical"
                        label: "Conversation actions"
                        onClicked: conversationActions.showFor(actionsButton)
                    }
                }
            }

            Basic.Label {
                objectName: "supervisorError"
                Layout.fillWidth: true
                visible: String(page.service.error ?? "").length > 0
                text: page.service.error ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                padding: 12
                color: BusinessPalette.red_610
                background: Rectangle {
                    color: BusinessPalette.red_29b
                }
            }

            ActionButton {
                objectName: "supervisorConnect"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                visible: !page.service.authorized
                text: page.service.busy ? "Connecting…" : "Connect Assistant"
                enabled: !page.service.busy
                onClicked: page.service.enter()
            }

            ActionButton {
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

                ListView {
                    id: transcript
                    objectName: "supervisorTranscript"
                    anchors.fill: parent
                    visible: !page.voiceMode && page.service.loaded && page.service.conversationReady
                    clip: true
                    spacing: 18
                    topMargin: 20
                    bottomMargin: 20
                    leftMargin: 20
                    rightMargin: 20
                    reuseItems: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.service.messages
                    Basic.ScrollBar.vertical: Basic.ScrollBar {}
                    delegate: MessageRow {}

                    function nearEnd() {
                        return atYEnd || originY + contentHeight - (contentY + height) < 100
                    }
                    // The end including the bottom margin, which positionViewAtEnd leaves out.
                    function toEnd() {
                        positionViewAtEnd()
                        const end = originY + contentHeight + bottomMargin - height
                        if (end > contentY)
                            contentY = end
                    }
                    function followNow() {
                        if (page.followLatest && !moving)
                            toEnd()
                    }

                    onMovementStarted: page.followLatest = false
                    onMovementEnded: page.followLatest = nearEnd()
                    onContentHeightChanged: {
                        if (page.followLatest && !moving)
                            followTimer.restart()
                    }
                    onHeightChanged: {
                        if (page.followLatest && !moving)
                            followTimer.restart()
                    }
                    onCountChanged: {
                        if (page.followLatest)
                            Qt.callLater(transcript.followNow) // qmllint disable
                    }

                    Quick.Text {
                        objectName: "supervisorEmptyPrompt"
                        anchors.centerIn: parent
                        visible: transcript.count === 0 && page.service.authorized && !page.service.busy
                        text: "How can I help with your business?"
                        font.pixelSize: 19
                        color: BusinessPalette.slate_476
                    }
                }
                ColumnLayout {
                    id: voicePanel
                    objectName: "supervisorVoicePanel"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 40, 480)
                    visible: page.voiceMode
                    spacing: 22

                    readonly property string phase: page.voice ? String(page.voice.phase ?? "idle") : "idle"
                    readonly property bool muted: page.voice !== null && page.voice.muted === true
                    readonly property bool starting: page.service.voiceStarting === true

                    Quick.Text {
                        objectName: "supervisorVoiceError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: page.voice ? String(page.voice.error ?? "") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: BusinessPalette.red_610
                    }
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 240
                        Layout.preferredHeight: 240

                        Repeater {
                            model: 3
                            delegate: Rectangle {
                                required property int index
                                anchors.centerIn: parent
                                width: 170 + 26 * index
                                height: width
                                radius: width / 2
                                color: "transparent"
                                border.color: BusinessPalette.slate_145b
                                scale: voicePanel.phase === "listening" && page.voice
                                       ? 1 + Number(page.voice.level ?? 0) * 0.1 : 1
                                Behavior on scale {
                                    NumberAnimation {
                                        duration: 90
                                    }
                                }
                            }
                        }
                        Basic.Button {
                            id: voiceButton
                            objectName: "supervisorVoiceButton"
                            anchors.centerIn: parent
                            width: 140
                            height: 140
                            enabled: !voicePanel.starting
                            text: voicePanel.starting ? "Connecting…" : voicePanel.phase === "idle" ? "Start voice"
                                  : voicePanel.phase === "speaking" ? "Interrupt" : "Listening"
                            Accessible.name: text
                            onClicked: page.startOrInterruptVoice()
                            background: Rectangle {
                                radius: 70
                                color: BusinessPalette.slate_39
                                border.color: BusinessPalette.indigo_482
                            }
                            contentItem: Image {
                                fillMode: Image.Pad
                                sourceSize.width: 42
                                sourceSize.height: 42
                                source: "image://internal/" + (voicePanel.muted ? "microphone-slash.svg"
                                                                                : "microphone.svg")
                                        + "?color=%234053C8"
                            }
                        }
                    }
                    Quick.Text {
                        objectName: "supervisorVoiceStatus"
                        Layout.alignment: Qt.AlignHCenter
                        text: voicePanel.starting ? "Connecting…" : voicePanel.muted ? "Microphone muted"
                              : voicePanel.phase === "idle" ? "Tap to connect" : voicePanel.phase.toLowerCase()
                        color: BusinessPalette.slate_527b
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 12

                        ActionButton {
                            objectName: "supervisorMute"
                            Layout.preferredWidth: 120
                            text: voicePanel.muted ? "Unmute" : "Mute"
                            enabled: voicePanel.phase !== "idle"
                            onClicked: page.voice.mute()
                        }
                        ActionButton {
                            objectName: "supervisorEndVoice"
                            Layout.preferredWidth: 120
                            danger: true
                            text: "End voice"
                            enabled: voicePanel.starting || voicePanel.phase !== "idle"
                            onClicked: page.service.stopVoice()
                        }
                    }
                    ActionButton {
                        objectName: "supervisorBackToChat"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Chat"
                        onClicked: {
                            page.service.stopVoice()
                            page.voiceMode = false
                        }
                    }
                }
                Timer {
                    id: followTimer
                    objectName: "supervisorFollowTimer"
                    interval: 0
                    onTriggered: transcript.followNow()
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

            ActionButton {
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
                    Layout.fillWidth: true
                    text: String(page.service.replyLabel ?? "").length > 0 ? page.service.replyLabel : "Thinking…"
                    textFormat: Text.PlainText
                    color: BusinessPalette.slate_584
                    elide: Text.ElideRight
                }
            }

            Rectangle {
                objectName: "supervisorComposerArea"
                Layout.fillWidth: true
                Layout.preferredHeight: composeColumn.implicitHeight + 24
                visible: !page.voiceMode
                color: "white"

                ColumnLayout {
                    id: composeColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 6

                    Quick.Text {
                        objectName: "assistantConsentHint"
                        visible: page.service.loaded && !page.service.consent
                        text: "Review AI sharing to send messages or use voice."
                        font.pixelSize: 12
                        color: BusinessPalette.slate_527b
                    }
                    ColumnLayout {
                        objectName: "supervisorAttachmentCards"
                        Layout.fillWidth: true
                        spacing: 6

                        Repeater {
                            model: page.transfer ? page.transfer.selections : []
                            delegate: ZarnithAttachmentDraft {
                                required property var modelData
                                Layout.fillWidth: true
                                file: modelData
                                uploadState: String(page.transfer.state ?? "")
                                busy: page.transfer.busy
                                removable: !page.transfer.frozen
                                progress: page.transfer.progress
                                onPreview: mediaPreview.showLocal(modelData)
                                onPauseOrResume: {
                                    if (page.service.conversationUnavailable)
                                        return
                                    if (page.transfer.busy) {
                                        page.transfer.pause()
                                    } else {
                                        page.service.setDraft(composer.text)
                                        page.service.send()
                                    }
                                }
                                onRemove: {
                                    mediaPreview.close()
                                    page.transfer.remove(String(modelData.id ?? ""))
                                }
                            }
                        }
                    }
                    ActionButton {
                        objectName: "supervisorRemovePending"
                        visible: page.transfer !== null && page.transfer.frozen
                        enabled: page.transfer !== null && !page.transfer.busy
                        text: "Remove pending attachments"
                        onClicked: {
                            mediaPreview.close()
                            page.transfer.remove()
                        }
                    }
                    Basic.ProgressBar {
                        objectName: "supervisorUploadProgress"
                        Layout.fillWidth: true
                        visible: page.transfer !== null && page.transfer.busy
                        value: page.transfer ? page.transfer.progress : 0
                    }
                    Quick.Text {
                        objectName: "supervisorTransferError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: page.transfer ? String(page.transfer.error ?? "") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BusinessPalette.red_610
                    }
                    Quick.Text {
                        objectName: "supervisorMediaError"
                        Layout.fillWidth: true
                        visible: text.length > 0 && !mediaPreview.opened
                        text: page.transfer ? String(page.transfer.mediaError ?? "") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BusinessPalette.red_610
                    }
                    RowLayout {
                        objectName: "supervisorDownloadLine"
                        Layout.fillWidth: true
                        visible: page.transfer !== null && String(page.transfer.downloading ?? "").length > 0
                                 && !mediaPreview.opened
                        spacing: 8

                        Quick.Text {
                            text: "Downloading file…"
                            color: BusinessPalette.slate_584
                        }
                        Basic.ProgressBar {
                            Layout.fillWidth: true
                            value: page.transfer ? page.transfer.downloadProgress : 0
                            indeterminate: !page.transfer || page.transfer.downloadProgress <= 0
                        }
                        ActionButton {
                            flat: true
                            text: "Cancel"
                            onClicked: page.transfer.cancelPreview()
                        }
                    }
                    Basic.ScrollView {
                        id: composerScroll
                        Layout.fillWidth: true
                        Layout.preferredHeight: 78
                        clip: true

                        Basic.TextArea {
                            id: composer
                            objectName: "supervisorComposer"
                            enabled: page.service.authorized && page.service.loaded
                            placeholderText: "Write to Assistant…"
                            placeholderTextColor: BusinessPalette.slate_527
                            Accessible.name: "Write to Assistant…"
                            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                            textFormat: TextEdit.PlainText
                            selectByMouse: true
                            color: BusinessPalette.navy_804
                            padding: 14
                            leftPadding: 14
                            font.pixelSize: 15
                            background: Rectangle {
                                color: "white"
                                radius: 10
                                border.width: composer.activeFocus ? 2 : 1
                                border.color: composer.activeFocus ? BusinessPalette.indigo_482
                                                                   : BusinessPalette.slate_157
                            }
                            onTextChanged: {
                                if (activeFocus)
                                    page.service.setDraft(text)
                            }
                            Keys.onPressed: event => {
                                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                                    return
                                if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier))
                                    return
                                event.accepted = true
                                if (send.enabled)
                                    send.clicked()
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Basic.ToolButton {
                            id: emojiButton
                            objectName: "supervisorEmoji"
                            Layout.preferredWidth: 38
                            Layout.preferredHeight: 38
                            enabled: composer.enabled
                            Accessible.name: "Choose emoji"
                            Basic.ToolTip.visible: hovered
                            Basic.ToolTip.text: "Choose emoji"
                            onClicked: {
                                page.composerCursor = composer.cursorPosition
                                emojiPicker.showFor("")
                            }
                            background: Rectangle {
                                radius: 10
                                color: emojiButton.hovered || emojiButton.activeFocus ? BusinessPalette.slate_47
                                                                                      : "transparent"
                            }
                            contentItem: Image {
                                fillMode: Image.PreserveAspectFit
                                sourceSize.width: 22
                                sourceSize.height: 22
                                source: "qrc:/data/tolvar-emoji/reaction.svg"
                            }
                        }
                        ActionButton {
                            id: attachButton
                            objectName: "supervisorAttach"
                            text: "+ Attach"
                            Accessible.name: "Attach to Assistant"
                            enabled: !page.service.conversationUnavailable && page.transfer !== null
                                     && page.transfer.canAdd
                            onClicked: attachMenu.popup(attachButton, 0, -attachMenu.implicitHeight - 4)
                        }
                        ZarnithIconButton {
                            objectName: "supervisorRecordVoice"
                            glyph: "microphone"
                            label: "Record a voice message"
                            enabled: page.service.authorized && !page.service.conversationUnavailable
                                     && page.transfer !== null && page.transfer.audioEnabled && page.transfer.canAdd
                                     && !page.service.callActive
                            onClicked: {
                                voiceRecorder.targetKey = String(page.service.conversationId ?? "")
                                voiceRecorder.open()
                            }
                        }
                        Quick.Text {
                            Layout.fillWidth: true
                            text: "Enter to send · Shift+Enter for new line"
                            font.pixelSize: 11
                            color: BusinessPalette.slate_527b
                            elide: Text.ElideRight
                        }
                        ActionButton {
                            id: send
                            objectName: "supervisorSend"
                            primary: true
                            text: "Send"
                            Accessible.name: "Send to Assistant"
                            enabled: !page.batchBusy && page.service.authorized
                                     && !page.service.conversationUnavailable && page.service.loaded
                                     && page.service.conversationReady
                                     && (!page.service.busy || page.service.textSending)
                                     && !page.service.acceptingMessage
                                     && !voiceRecorder.opened
                                     && !(page.transfer && page.transfer.busy)
                                     && page.draftBytes <= 8000
                                     && (composer.text.trim().length > 0
                                         || (page.transfer !== null && page.transfer.selected === true))
                            onClicked: page.sendDraft()
                        }
                    }
                    Quick.Text {
                        objectName: "supervisorByteCounter"
                        Layout.fillWidth: true
                        text: (page.draftBytes > 8000 ? "Message is too long. " : "") + page.draftBytes
                              + " / 8,000 bytes · AI can make mistakes. Review proposed changes."
                        font.pixelSize: 11
                        color: BusinessPalette.slate_424
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    component HistoryRow: Basic.ItemDelegate {
        id: entry

        required property var row
        readonly property string rowId: String(entry.row.id ?? "")
        readonly property bool open: rowId === String(page.service.conversationId ?? "")
        readonly property bool selecting: conversationSelection.selecting

        objectName: "supervisorConversation-" + rowId
        width: ListView.view ? ListView.view.width : 0
        height: 104
        padding: 12
        clip: true
        text: String(entry.row.title ?? "").length > 0 ? String(entry.row.title) : "Conversation"
        Accessible.name: text
        background: Rectangle {
            radius: 12
            color: entry.open ? BusinessPalette.navy_804 : entry.hovered ? BusinessPalette.slate_65b : "white"
            border.color: entry.activeFocus ? BusinessPalette.indigo_482
                          : entry.open ? BusinessPalette.navy_804 : BusinessPalette.slate_110
        }
        contentItem: RowLayout {
            spacing: 8

            ZarnithSelectionCheck {
                objectName: "supervisorConversationCheck"
                Layout.preferredWidth: 26
                Layout.preferredHeight: 28
                visible: entry.selecting
                Accessible.name: "Select conversation"
                checked: conversationSelection.selected.indexOf(entry.rowId) >= 0
                enabled: !page.batchBusy
                onClicked: conversationSelection.toggle(entry.rowId)
            }
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                radius: 12
                color: entry.open ? BusinessPalette.indigo_482 : BusinessPalette.slate_57

                Quick.Text {
                    anchors.centerIn: parent
                    text: "AI"
                    font.pixelSize: 17
                    font.bold: true
                    color: entry.open ? "white" : BusinessPalette.indigo_482
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 6

                Quick.Text {
                    objectName: "supervisorConversationTitle"
                    Layout.fillWidth: true
                    text: entry.text
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: entry.open ? "white" : BusinessPalette.navy_804
                    elide: Text.ElideRight
                }
                Quick.Text {
                    objectName: "supervisorConversationKind"
                    Layout.fillWidth: true
                    text: entry.row.channel === "voice" ? "Voice conversation" : "Assistant conversation"
                    font.pixelSize: 13
                    color: entry.open ? BusinessPalette.slate_76 : BusinessPalette.slate_584
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Quick.Text {
                        objectName: "supervisorConversationTime"
                        Layout.fillWidth: true
                        text: page.historyTime(entry.row.updatedAt)
                        horizontalAlignment: Text.AlignRight
                        font.pixelSize: 10
                        color: entry.open ? BusinessPalette.slate_76 : BusinessPalette.slate_531
                        elide: Text.ElideRight
                    }
                    ZarnithUnreadBadge {
                        objectName: "supervisorConversationUnread"
                        count: page.service.unreadConversations[entry.rowId] ? 1 : 0
                        description: "unread conversation"
                    }
                }
            }
        }
        onClicked: {
            if (selecting) {
                conversationSelection.toggle(rowId)
                return
            }
            page.followLatest = true
            page.service.openConversation(rowId)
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

    component MessageRow: Item {
        id: bubble

        required property var message
        required property int index
        readonly property bool mine: message.role === "user"
        readonly property string messageId: String(message.id ?? "")
        readonly property string text: String(message.text ?? "")
        readonly property bool hasText: text.trim().length > 0
        readonly property var formatted: page.service.formatReply(text)
        readonly property var workflow: message.workflow ?? ({})
        // On screen: the card previews of this message may load.
        readonly property bool shown: page.visible && transcript.visible && y + height > transcript.contentY
                                      && y < transcript.contentY + transcript.height

        function selectBody() {
            page.selectText(body)
        }

        objectName: "supervisorMessage-" + messageId
        width: ListView.view ? ListView.view.width - 40 : 0
        height: messageColumn.implicitHeight

        ColumnLayout {
            id: messageColumn
            x: bubble.mine ? bubble.width - width : 0
            width: Math.min(660, bubble.width)
            spacing: 5

            Quick.Text {
                text: bubble.mine ? "You" : "Assistant"
                font.pixelSize: 12
                font.bold: true
                color: BusinessPalette.slate_527b
            }
            Rectangle {
                objectName: "supervisorTextBubble-" + bubble.messageId
                Layout.fillWidth: true
                Layout.preferredHeight: body.implicitHeight
                visible: bubble.hasText
                radius: 14
                color: bubble.mine ? BusinessPalette.navy_804 : BusinessPalette.slate_35
                border.color: bubble.mine ? BusinessPalette.navy_804 : BusinessPalette.slate_110

                TextEdit {
                    id: body
                    objectName: "assistantRichText-" + bubble.messageId
                    width: parent.width
                    padding: 12
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.RichText
                    font.pixelSize: 15
                    color: bubble.mine ? "white" : BusinessPalette.navy_804
                    text: bubble.mine ? page.plainBody(bubble.text) : String(bubble.formatted.html ?? "")
                    onLinkActivated: link => page.service.openLink(link)
                }
            }
            Repeater {
                model: bubble.message.attachments ?? []
                delegate: MediaCard {
                    autoPreview: bubble.shown
                }
            }
            Repeater {
                model: bubble.formatted.links ?? []
                delegate: MediaCard {
                    autoPreview: bubble.shown
                }
            }
            Repeater {
                model: bubble.message.actions ?? []
                delegate: ActionButton {
                    required property var modelData
                    objectName: "supervisorReviewAction"
                    text: "Review proposed settings"
                    onClicked: page.service.action(String(modelData))
                }
            }
            ColumnLayout {
                objectName: "supervisorWorkflow"
                Layout.fillWidth: true
                visible: bubble.workflow.version === 1
                spacing: 5

                Quick.Text {
                    text: "Workflow plan"
                    font.bold: true
                    color: BusinessPalette.navy_804
                }
                Repeater {
                    model: bubble.workflow.version === 1 ? bubble.workflow.steps ?? [] : []
                    delegate: Quick.Text {
                        required property var modelData
                        Layout.fillWidth: true
                        text: String(modelData.label ?? "") + (modelData.needsSetup ? " · Setup required" : "")
                              + (String(modelData.detail ?? "").length > 0 ? "\n" + modelData.detail : "")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BusinessPalette.slate_527b
                    }
                }
                Repeater {
                    model: bubble.workflow.version === 1 ? bubble.workflow.blockers ?? [] : []
                    delegate: Quick.Text {
                        required property var modelData
                        Layout.fillWidth: true
                        text: String(modelData)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BusinessPalette.red_610
                    }
                }
                ActionButton {
                    objectName: "supervisorOpenWorkflow"
                    visible: bubble.workflow.canBuild === true
                    text: "Open workflow draft"
                    onClicked: page.service.workflow(bubble.messageId, "workflow")
                }
                ActionButton {
                    objectName: "supervisorOpenAgent"
                    visible: bubble.workflow.canPrepareAgent === true
                    text: "Open agent setup"
                    onClicked: page.service.workflow(bubble.messageId, "agent")
                }
                Quick.Text {
                    text: "Saving and activation are separate."
                    font.pixelSize: 11
                    color: BusinessPalette.slate_424
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                Quick.Text {
                    objectName: "supervisorMessageTime"
                    text: page.messageTime(bubble.message.createdAt)
                    font.pixelSize: 11
                    color: BusinessPalette.slate_453
                }
                Item {
                    Layout.fillWidth: true
                }
                Quick.Text {
                    objectName: "supervisorDeliveryState"
                    visible: text.length > 0
                    text: String(bubble.message.deliveryState ?? "")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: BusinessPalette.slate_527b
                }
                ZarnithIconButton {
                    objectName: "supervisorCopyMessage"
                    visible: bubble.hasText
                    glyph: "copy"
                    label: "Copy message"
                    onClicked: Tolvar.copyText(bubble.text)
                }
                ZarnithIconButton {
                    objectName: "supervisorSelectMessage"
                    visible: bubble.hasText
                    glyph: "check-square-offset"
                    label: "Select message text"
                    onClicked: page.selectText(body)
                }
                ZarnithIconButton {
                    id: moreButton
                    objectName: "supervisorMessageActions"
                    glyph: "dots-three-vertical"
                    label: "Message actions"
                    onClicked: page.showMenuFor(bubble, moreButton)
                }
            }
        }
    }

    component MediaCard: ZarnithAssistantMedia {
        required property var modelData
        Layout.fillWidth: true
        file: modelData
        transfer: page.transfer
        onPreview: chosen => mediaPreview.showFile(chosen)
        onSave: chosen => {
            page.exportFile = chosen
            saveAttachment.open()
        }
        onOpenLink: url => page.service.openLink(url)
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

    Basic.Dialog {
        id: actionDialog
        objectName: "supervisorActionDialog"

        readonly property var card: page.selectedCard ?? ({})

        parent: page
        anchors.centerIn: parent
        width: Math.min(580, page.width - 40)
        height: Math.min(540, page.height - 40)
        modal: true
        title: String(card.title ?? "").length > 0 ? String(card.title) : "Review settings"
        padding: 18
        background: Rectangle {
            radius: 14
            color: "white"
            border.color: BusinessPalette.slate_157
        }
        header: Quick.Text {
            text: actionDialog.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            padding: 18
            bottomPadding: 4
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
        }
        footer: Item {
            implicitHeight: closeAction.implicitHeight + 22

            ActionButton {
                id: closeAction
                objectName: "supervisorActionClose"
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.top: parent.top
                text: "Close"
                onClicked: actionDialog.close()
            }
        }

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 10

            Quick.Text {
                objectName: "supervisorActionEffect"
                Layout.fillWidth: true
                text: String(actionDialog.card.effect ?? "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: BusinessPalette.slate_584
            }
            Basic.ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                ColumnLayout {
                    width: actionDialog.availableWidth
                    spacing: 6

                    Repeater {
                        model: actionDialog.card.fields ?? []
                        delegate: Quick.Text {
                            required property var modelData
                            objectName: "supervisorActionField"
                            Layout.fillWidth: true
                            text: String(modelData.label ?? "") + ": " + String(modelData.value ?? "")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: BusinessPalette.navy_804
                        }
                    }
                }
            }
            Quick.Text {
                objectName: "supervisorActionStatus"
                Layout.fillWidth: true
                visible: text.length > 0
                color: BusinessPalette.slate_527b
                text: String(actionDialog.card.statusText ?? "").length > 0 ? String(actionDialog.card.statusText)
                      : String(actionDialog.card.state ?? "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            ActionButton {
                objectName: "supervisorApplyAction"
                text: "Apply reviewed settings"
                enabled: actionDialog.card.canApply === true && !page.service.busy && page.service.consent
                onClicked: page.service.approveAction(String(actionDialog.card.id ?? ""),
                                                      String(actionDialog.card.digest ?? ""))
            }
        }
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
                chooseAttachment.targetConversation = String(page.service.conversationId ?? "")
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

    Basic.Dialog {
        id: sharing
        objectName: "supervisorSharingDialog"

        parent: page
        anchors.centerIn: parent
        width: Math.min(520, page.width - 40)
        modal: true
        title: "AI sharing"
        padding: 18
        background: Rectangle {
            radius: 14
            color: "white"
            border.color: BusinessPalette.slate_157
        }
        header: Quick.Text {
            text: sharing.title
            padding: 18
            bottomPadding: 4
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
        }
        footer: Item {
            implicitHeight: sharingClose.implicitHeight + 22

            ActionButton {
                id: sharingClose
                anchors.right: parent.right
                anchors.rightMargin: 18
                text: "Close"
                onClicked: sharing.close()
            }
        }

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 12

            Quick.Text {
                Layout.fillWidth: true
                text: "Assistant shares your messages and relevant CRM information with OpenRouter's AI providers, "
                      + "and voice audio with Google Gemini, to answer and perform requested tasks. AI credit may be "
                      + "charged. Large attachments are stored in this conversation; uploading does not automatically "
                      + "analyze or publish them. Review results before applying changes."
                wrapMode: Text.Wrap
                color: BusinessPalette.navy_804
            }
            Quick.Text {
                Layout.fillWidth: true
                text: "You can turn sharing off at any time. Requests already sent may still finish."
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_527b
            }
            Basic.CheckBox {
                objectName: "supervisorNotifications"
                visible: page.service.notificationsReady === true
                text: "Assistant notifications"
                checked: page.service.notificationsEnabled === true
                onClicked: page.service.setNotifications(checked)
            }
            ActionButton {
                objectName: "supervisorConsent"
                text: page.service.consent ? "Turn off AI sharing" : "Allow AI sharing"
                onClicked: {
                    page.service.allowAI(!page.service.consent)
                    sharing.close()
                }
            }
        }
    }

    Basic.Dialog {
        id: deletion
        objectName: "supervisorDeletion"

        parent: page
        anchors.centerIn: parent
        modal: true
        title: "Delete this conversation?"
        padding: 18
        background: Rectangle {
            radius: 14
            color: "white"
            border.color: BusinessPalette.slate_157
        }
        header: Quick.Text {
            text: deletion.title
            padding: 18
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
        }
        contentItem: Item {
            implicitWidth: 300
        }
        footer: Item {
            implicitHeight: deletionButtons.implicitHeight + 22
            implicitWidth: deletionButtons.implicitWidth + 36

            Row {
                id: deletionButtons
                anchors.right: parent.right
                anchors.rightMargin: 18
                spacing: 8

                ActionButton {
                    objectName: "supervisorDeleteCancel"
                    text: "Cancel"
                    onClicked: deletion.close()
                }
                ActionButton {
                    objectName: "supervisorDeleteConfirm"
                    danger: true
                    text: "Yes"
                    onClicked: {
                        deletion.close()
                        page.service.deleteConversation(page.deleteId)
                    }
                }
            }
        }
    }

    Basic.Dialog {
        id: reportDialog
        objectName: "supervisorReport"

        readonly property var rows: Array.from(page.service.reportableMessages ?? [])
        readonly property var chosen: reportReply.currentIndex >= 0 && reportReply.currentIndex < rows.length
                                      ? rows[reportReply.currentIndex] : null
        readonly property int detailBytes: page.service.textBytes(details.text)

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(460, parent.width - 32) : 460
        modal: true
        focus: true
        padding: 20
        title: "Report Assistant reply"
        background: Rectangle {
            radius: 16
            color: "white"
            border.color: BusinessPalette.slate_143
        }
        header: Quick.Text {
            text: reportDialog.title
            padding: 20
            bottomPadding: 6
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
        }
        onAboutToShow: {
            details.text = ""
            reason.currentIndex = 0
            const preselected = rows.findIndex(row => String(row.id) === page.reportId)
            reportReply.currentIndex = rows.length === 0 ? -1 : Math.max(0, preselected)
        }

        contentItem: ColumnLayout { // qmllint disable deferred-property-id
            spacing: 12

            Quick.Text {
                Layout.fillWidth: true
                text: "Choose the reply and tell us what needs attention."
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_584
                font.pixelSize: 13
            }
            Basic.ComboBox {
                id: reportReply
                objectName: "supervisorReportReply"
                Layout.fillWidth: true
                Accessible.name: "Reply to report"
                model: reportDialog.rows
                textRole: "title"
                valueRole: "id"
            }
            Quick.Text {
                objectName: "supervisorReportPreview"
                Layout.fillWidth: true
                text: reportDialog.chosen ? String(reportDialog.chosen.text ?? "").substring(0, 280) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: BusinessPalette.slate_527
                font.pixelSize: 12
            }
            Basic.ComboBox {
                id: reason
                objectName: "supervisorReportReason"
                Layout.fillWidth: true
                Accessible.name: "Report reason"
                textRole: "label"
                valueRole: "value"
                model: [
                    {label: "Incorrect answer", value: "incorrect"},
                    {label: "Unsafe content", value: "unsafe"},
                    {label: "Inappropriate content", value: "inappropriate"},
                    {label: "Privacy concern", value: "privacy"},
                    {label: "Other", value: "other"}
                ]
            }
            Basic.TextArea {
                id: details
                objectName: "supervisorReportDetails"
                Layout.fillWidth: true
                Layout.preferredHeight: 105
                padding: 10
                placeholderText: "Details (optional)"
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                color: BusinessPalette.navy_804
                background: Rectangle {
                    radius: 8
                    color: BusinessPalette.slate_27b
                    border.color: BusinessPalette.slate_110
                }
            }
            Quick.Text {
                objectName: "supervisorReportBytes"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: reportDialog.detailBytes + " / 2000 bytes"
                font.pixelSize: 11
                color: reportDialog.detailBytes > 2000 ? BusinessPalette.red_539 : BusinessPalette.slate_527
            }
        }
        footer: Basic.Control {
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 20

            contentItem: RowLayout { // qmllint disable deferred-property-id
                spacing: 8

                Item {
                    Layout.fillWidth: true
                }
                ZarnithAssistantButton {
                    objectName: "supervisorReportCancel"
                    text: "Cancel"
                    onClicked: reportDialog.close()
                }
                ZarnithAssistantButton {
                    objectName: "supervisorReportSend"
                    text: "Send report"
                    enabled: reportDialog.chosen !== null && String(reportDialog.chosen.id ?? "").length > 0
                             && reportDialog.detailBytes <= 2000
                    onClicked: {
                        page.service.report(String(reportDialog.chosen.id), String(reason.currentValue),
                                            details.text)
                        reportDialog.close()
                    }
                }
            }
        }
    }
}
