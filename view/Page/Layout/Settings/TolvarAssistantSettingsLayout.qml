pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorlane

// "AI Integration": lets the user's own Claude Code or Codex answer the assistant chat on this computer, and guides
// through installing, signing in and connecting the tool. Everything shown and done belongs to the local AI runner;
// the page keeps only which card shows its details, the tool the file dialog was opened for and the copy feedback.
// Fixed English texts, plain pixel sizes and fixed colours; every choice takes effect at once.
AbstractSettingsLayout {
    id: mainItem

    // Plain text in the interface's font; a layout's width holds (the interface's own text item keeps its
    // one-line width when its text changes).
    component Label: Quick.Text {
        font.family: DefaultStyle.defaultFont
        textFormat: Quick.Text.PlainText
        // Set, so that it follows the reading direction.
        horizontalAlignment: Quick.Text.AlignLeft
    }

    // A button drawn as a link, underlined under the pointer or with the keyboard focus.
    component LinkButton: Control.Button {
        id: link
        padding: 0
        implicitHeight: 28
        Accessible.name: text
        background: Item {}
        contentItem: Label {
            text: link.text
            font.pixelSize: 13
            font.underline: link.hovered || link.activeFocus
            color: link.enabled ? BusinessPalette.indigo_482 : BusinessPalette.slate_333
            verticalAlignment: Quick.Text.AlignVCenter
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        Keys.onReturnPressed: link.clicked()
        Keys.onEnterPressed: link.clicked()
    }

    // The filled round button of a card's main action.
    component ActionButton: Control.Button {
        id: action
        implicitHeight: 32
        leftPadding: 16
        rightPadding: 16
        contentItem: Label {
            text: action.text
            color: BusinessPalette.grey_0
            font.pixelSize: 13
            font.weight: Font.DemiBold
            horizontalAlignment: Quick.Text.AlignHCenter
            verticalAlignment: Quick.Text.AlignVCenter
        }
        background: Rectangle {
            radius: 16
            color: action.pressed ? BusinessPalette.indigo_588 : BusinessPalette.indigo_482
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        Keys.onReturnPressed: action.clicked()
        Keys.onEnterPressed: action.clicked()
    }

    // One choice of a row of pills; the current one is filled.
    component Pill: Control.Button {
        id: pill
        property bool current: false
        property int pillHeight: 28
        implicitHeight: pillHeight
        leftPadding: 12
        rightPadding: 12
        contentItem: Label {
            text: pill.text
            font.pixelSize: 13
            color: pill.current ? BusinessPalette.grey_0 : BusinessPalette.navy_804
            horizontalAlignment: Quick.Text.AlignHCenter
            verticalAlignment: Quick.Text.AlignVCenter
        }
        background: Rectangle {
            radius: pill.pillHeight / 2
            color: pill.current ? BusinessPalette.indigo_482 : BusinessPalette.grey_0
            border.color: pill.current ? BusinessPalette.indigo_482 : BusinessPalette.slate_159
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        Keys.onReturnPressed: pill.clicked()
        Keys.onEnterPressed: pill.clicked()
    }

    // A command to copy and run by hand; "Copy" reads "Copied" for a moment after a click.
    component CommandBox: Rectangle {
        id: box
        property string command
        // How long the button reads "Copied" after a copy, in ms.
        property int copiedInterval: 1800
        readonly property var assistant: Tolvar.assistant
        Layout.fillWidth: true
        implicitHeight: commandRow.implicitHeight + 16
        color: BusinessPalette.grey_0
        radius: 8
        border.color: BusinessPalette.slate_124c
        Timer {
            id: copied
            interval: box.copiedInterval
        }
        RowLayout {
            id: commandRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Label {
                Layout.fillWidth: true
                text: box.command
                color: BusinessPalette.navy_804
                // Where Consolas is missing, the system's font configuration stands in a fixed-width font.
                font.family: "Consolas"
                font.pixelSize: 12
                wrapMode: Quick.Text.WrapAnywhere
            }
            LinkButton {
                objectName: "tolvarAiCopy"
                text: copied.running ? "Copied" : "Copy"
                Accessible.name: "Copy the command"
                onClicked: {
                    box.assistant.copy(box.command)
                    copied.restart()
                }
            }
        }
    }

    width: parent ? parent.width : 0
    saveButtonVisible: false
    contentModel: [{ title: "", subTitle: "", contentComponent: pageComponent }]

    Component {
        id: pageComponent
        ColumnLayout {
            id: page
            objectName: "tolvarAssistantPage"
            readonly property var assistant: Tolvar.assistant
            property string pickFor
            readonly property alias fileDialog: fileDialog

            function chooseFile(url) {
                page.assistant.choosePath(page.pickFor, url)
            }

            spacing: 16
            Component.onCompleted: {
                if (!page.assistant.checked && !page.assistant.checking)
                    page.assistant.check()
            }

            Label {
                Layout.fillWidth: true
                text: "Use Claude or ChatGPT to answer messages in your assistant chat from this computer, using your "
                      + "existing subscription. When enabled, your AI tool can use the connected business products "
                      + "available to your account."
                font.pixelSize: 14
                color: BusinessPalette.slate_584
                wrapMode: Quick.Text.WordWrap
                lineHeight: 1.25
            }

            // The switch, what answering is doing now and the last action's outcome.
            Rectangle {
                objectName: "tolvarAssistantStatusPanel"
                Layout.fillWidth: true
                Layout.preferredHeight: statusColumn.implicitHeight + 32
                radius: 12
                color: BusinessPalette.slate_27b
                border.color: BusinessPalette.slate_86
                ColumnLayout {
                    id: statusColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            text: "Answer my assistant chat on this computer"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: BusinessPalette.navy_804
                            wrapMode: Quick.Text.WordWrap
                        }
                        Switch {
                            objectName: "tolvarAssistantEnabled"
                            Accessible.name: "Answer my assistant chat on this computer"
                            checked: page.assistant.enabled
                            onCheckedChanged: {
                                if (checked !== page.assistant.enabled)
                                    page.assistant.enabled = checked
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: page.assistant.enabled
                        spacing: 10
                        Rectangle {
                            objectName: "tolvarAssistantStatusDot"
                            Layout.preferredWidth: 10
                            Layout.preferredHeight: 10
                            radius: 5
                            color: page.assistant.answering
                                   ? BusinessPalette.indigo_482
                                   : page.assistant.ready && page.assistant.status.endsWith("connected")
                                     ? BusinessPalette.green_631 : BusinessPalette.amber_490
                        }
                        Label {
                            objectName: "tolvarAssistantStatus"
                            Layout.fillWidth: true
                            text: page.assistant.status
                            font.pixelSize: 14
                            color: BusinessPalette.navy_804
                            wrapMode: Quick.Text.WordWrap
                        }
                        LinkButton {
                            objectName: "tolvarAssistantStopRun"
                            visible: page.assistant.answering
                            text: page.assistant.runCount > 1 ? "Stop these runs" : "Stop this run"
                            onClicked: page.assistant.stopRun()
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: page.assistant.enabled
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            text: "Keep this computer awake while answering is on"
                            font.pixelSize: 14
                            color: BusinessPalette.navy_804
                            wrapMode: Quick.Text.WordWrap
                        }
                        Switch {
                            objectName: "tolvarAssistantKeepAwake"
                            Accessible.name: "Keep this computer awake while answering is on"
                            checked: page.assistant.keepAwake
                            onCheckedChanged: {
                                if (checked !== page.assistant.keepAwake)
                                    page.assistant.keepAwake = checked
                            }
                        }
                    }
                    Label {
                        objectName: "tolvarAssistantDetail"
                        Layout.fillWidth: true
                        visible: page.assistant.enabled && text.length > 0
                        text: page.assistant.detail
                        font.pixelSize: 13
                        color: BusinessPalette.slate_584
                        wrapMode: Quick.Text.WordWrap
                        lineHeight: 1.25
                    }
                    Label {
                        objectName: "tolvarAssistantNotice"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: page.assistant.notice
                        font.pixelSize: 13
                        color: BusinessPalette.amber_694
                        wrapMode: Quick.Text.WordWrap
                        lineHeight: 1.25
                    }
                }
            }

            // One card per tool, in the runner's order. The rows are read by index so that a card (and whether it
            // shows its details) lives on while the runner's state changes.
            Repeater {
                model: page.assistant.programs.length
                delegate: Rectangle {
                    id: card
                    required property int index
                    readonly property var p: page.assistant.programs[index] ?? ({})
                    readonly property bool connected: p.status === "Connected"
                    property bool details: false
                    objectName: "tolvarAiCard_" + p.kind
                    Layout.fillWidth: true
                    Layout.preferredHeight: cardColumn.implicitHeight + 28
                    radius: 12
                    color: BusinessPalette.slate_27b
                    border.color: connected ? BusinessPalette.green_180 : BusinessPalette.slate_86

                    ColumnLayout {
                        id: cardColumn
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 14
                        spacing: 10

                        // The actions stand beside the title and status while both fit, and below them otherwise, so
                        // that the status is never cut short of its text by the buttons.
                        GridLayout {
                            id: cardHeader
                            objectName: "tolvarAiHeader_" + card.p.kind
                            readonly property bool stacked:
                                width < titleLine.implicitWidth + cardActions.implicitWidth + columnSpacing
                            Layout.fillWidth: true
                            columns: stacked ? 1 : 2
                            columnSpacing: 10
                            rowSpacing: 6
                            RowLayout {
                                id: titleLine
                                Layout.fillWidth: true
                                spacing: 10
                                Rectangle {
                                    objectName: "tolvarAiDot_" + card.p.kind
                                    Layout.preferredWidth: 10
                                    Layout.preferredHeight: 10
                                    radius: 5
                                    color: card.connected ? BusinessPalette.green_631 : BusinessPalette.slate_333
                                }
                                Label {
                                    text: card.p.title ?? ""
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    color: BusinessPalette.navy_804
                                }
                                Label {
                                    objectName: "tolvarAiStatus_" + card.p.kind
                                    Layout.fillWidth: true
                                    text: !page.assistant.checked
                                          ? "Looking…"
                                          : card.p.status + (card.p.inUse ? " · answering your chat" : "")
                                    font.pixelSize: 14
                                    color: card.connected ? BusinessPalette.green_700b : BusinessPalette.slate_584
                                    wrapMode: Quick.Text.NoWrap
                                    elide: Quick.Text.ElideRight
                                }
                            }
                            RowLayout {
                                id: cardActions
                                Layout.alignment: cardHeader.stacked ? Qt.AlignLeft : Qt.AlignRight
                                Layout.leftMargin: cardHeader.stacked ? 20 : 0
                                spacing: 10
                                ActionButton {
                                    objectName: "tolvarAiButton_" + card.p.kind
                                    visible: page.assistant.checked && (card.p.button ?? "") !== ""
                                    text: card.p.button ?? ""
                                    Accessible.name: text + " " + card.p.title
                                    onClicked: {
                                        if (!card.p.found)
                                            Qt.openUrlExternally(card.p.installUrl)
                                        else if (card.p.signedIn)
                                            page.assistant.openProgram(card.p.kind)
                                        else
                                            page.assistant.openSignIn(card.p.kind)
                                    }
                                }
                                LinkButton {
                                    objectName: "tolvarAiFindAgain_" + card.p.kind
                                    visible: page.assistant.checked && !card.p.found
                                    enabled: !page.assistant.checking
                                    text: page.assistant.checking ? "Looking…" : "Find again"
                                    onClicked: page.assistant.check()
                                }
                                LinkButton {
                                    objectName: "tolvarAiDetails_" + card.p.kind
                                    text: card.details ? "Hide details" : "Details"
                                    onClicked: card.details = !card.details
                                }
                            }
                        }

                        Label {
                            objectName: "tolvarAiInstallHint_" + card.p.kind
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            visible: page.assistant.checked && !card.p.found
                            text: "Install takes you to the install page of " + card.p.product
                                  + ". Install it, then choose Find again."
                            font.pixelSize: 13
                            color: BusinessPalette.slate_584
                            wrapMode: Quick.Text.WordWrap
                        }
                        Label {
                            objectName: "tolvarAiSignInHint_" + card.p.kind
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            visible: !!card.p.found && !card.p.signedIn
                            text: "Sign in opens Terminal and your browser. Sign in with the account that has your "
                                  + card.p.subscription + ", then come back here."
                            font.pixelSize: 13
                            color: BusinessPalette.slate_584
                            wrapMode: Quick.Text.WordWrap
                        }

                        // The pills wrap under each other where the card is narrow.
                        Flow {
                            objectName: "tolvarAiModelRow_" + card.p.kind
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            visible: card.p.kind === "claude" && !!card.p.found && !!card.p.signedIn
                            spacing: 10
                            Label {
                                height: 28
                                text: "Model"
                                font.pixelSize: 13
                                color: BusinessPalette.slate_584
                                verticalAlignment: Quick.Text.AlignVCenter
                            }
                            Repeater {
                                model: [{ text: "Opus", value: "opus" }, { text: "Sonnet", value: "sonnet" },
                                    { text: "My Claude default", value: "default" }]
                                delegate: Pill {
                                    required property var modelData
                                    objectName: "tolvarAiModel_" + modelData.value
                                    text: modelData.text
                                    Accessible.name: "Claude model " + modelData.text
                                    current: page.assistant.model === modelData.value
                                    onClicked: page.assistant.model = modelData.value
                                }
                            }
                        }

                        ColumnLayout {
                            objectName: "tolvarAiDetailsColumn_" + card.p.kind
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            visible: card.details
                            spacing: 8
                            Label {
                                objectName: "tolvarAiPath_" + card.p.kind
                                Layout.fillWidth: true
                                visible: !!card.p.found
                                text: card.p.product + (card.p.version ? " " + card.p.version : "") + " at "
                                      + card.p.path
                                font.pixelSize: 12
                                color: BusinessPalette.slate_584
                                wrapMode: Quick.Text.WrapAnywhere
                            }
                            RowLayout {
                                spacing: 16
                                LinkButton {
                                    objectName: "tolvarAiChoose_" + card.p.kind
                                    text: card.p.found ? "Choose another file…" : "It is installed: choose the file…"
                                    onClicked: {
                                        page.pickFor = card.p.kind
                                        fileDialog.open()
                                    }
                                }
                                LinkButton {
                                    objectName: "tolvarAiAutomatic_" + card.p.kind
                                    visible: !!card.p.byHand
                                    text: "Find it automatically"
                                    onClicked: page.assistant.clearPath(card.p.kind)
                                }
                                LinkButton {
                                    objectName: "tolvarAiDetailsFindAgain_" + card.p.kind
                                    enabled: !page.assistant.checking
                                    text: page.assistant.checking ? "Looking…" : "Find again"
                                    onClicked: page.assistant.check()
                                }
                            }
                            Label {
                                visible: !card.p.found
                                text: "To install from Terminal with the maker's own installer:"
                                font.pixelSize: 12
                                color: BusinessPalette.slate_584
                            }
                            CommandBox {
                                objectName: "tolvarAiInstallCommand_" + card.p.kind
                                visible: !card.p.found
                                command: card.p.installCommand ?? ""
                            }
                            Label {
                                visible: !!card.p.found && !card.p.signedIn
                                text: "To sign in from a terminal yourself:"
                                font.pixelSize: 12
                                color: BusinessPalette.slate_584
                            }
                            CommandBox {
                                objectName: "tolvarAiSignInCommand_" + card.p.kind
                                visible: !!card.p.found && !card.p.signedIn
                                command: card.p.signInCommand ?? ""
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: !!card.p.needsConnect
                                text: "Connect the assistant to your workspace once. Use the same account you use "
                                      + "in this app."
                                font.pixelSize: 12
                                color: BusinessPalette.slate_584
                                wrapMode: Quick.Text.WordWrap
                            }
                            ActionButton {
                                objectName: "tolvarAiConnect_" + card.p.kind
                                visible: !!card.p.needsConnect
                                text: "Connect workspace"
                                onClicked: page.assistant.openConnect(card.p.kind)
                            }
                            CommandBox {
                                objectName: "tolvarAiConnectCommand_" + card.p.kind
                                visible: !!card.p.needsConnect
                                command: card.p.connectCommand ?? ""
                            }
                        }
                    }
                }
            }

            Flow {
                objectName: "tolvarAssistantAnswerWith"
                Layout.fillWidth: true
                visible: page.assistant.enabled
                spacing: 10
                Label {
                    height: 30
                    text: "Answer with"
                    font.pixelSize: 13
                    color: BusinessPalette.slate_584
                    verticalAlignment: Quick.Text.AlignVCenter
                }
                Repeater {
                    model: [{ text: "Whichever is connected", value: "auto" }, { text: "Claude", value: "claude" },
                        { text: "ChatGPT (Codex)", value: "codex" }]
                    delegate: Pill {
                        required property var modelData
                        objectName: "tolvarAiChoice_" + modelData.value
                        pillHeight: 30
                        text: modelData.text
                        Accessible.name: "Answer with " + modelData.text
                        current: page.assistant.choice === modelData.value
                        onClicked: page.assistant.choice = modelData.value
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                text: "The assistant uses your connected workspace account. Keep this app open and signed in, and "
                      + "your computer awake, to receive replies. Requests sent while it is unavailable stay saved "
                      + "for when it returns. Your AI provider\u2019s subscription limits apply."
                font.pixelSize: 13
                color: BusinessPalette.slate_584
                wrapMode: Quick.Text.WordWrap
                lineHeight: 1.25
            }

            FileDialog {
                id: fileDialog
                objectName: "tolvarAiFileDialog"
                title: page.pickFor === "codex" ? "Choose codex" : "Choose claude"
                fileMode: FileDialog.OpenFile
                nameFilters: ["All files (*)"]
                onAccepted: page.chooseFile(selectedFile)
            }
        }
    }
}
