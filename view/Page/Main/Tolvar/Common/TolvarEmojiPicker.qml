pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Vorlane

// The business emoji picker: search, category and skin tone over the business emoji catalogue. Opened with a
// message id it chooses a reaction to that message and asks `reactionService` whether the message takes one;
// opened with an empty id it chooses text for a composer. `chosen` comes before the popup closes, and
// `messageId` and `reaction` keep their values after closing, so a handler tells the two apart.
Basic.Popup {
    id: picker

    property string messageId: ""
    property int tone: 0
    property var reactionService: Tolvar
    // The reaction service is the social inbox service: its `state` map supplies messages and busy flag.
    property bool socialReaction: false
    property string category: ""
    property var results: []
    property alias searchText: searchField.text
    // The search field takes the keyboard focus on opening.
    property bool focusSearch: true

    readonly property bool reaction: messageId.length > 0
    readonly property var message: {
        const wanted = messageId
        if (wanted.length === 0 || !visible)
            return ({})
        if (socialReaction) {
            // The service's message rows, looked up by key; their count announces every change.
            const rows = reactionService ? reactionService.messageModel : null
            return rows && rows.count >= 0 ? rows.rowWithKey(wanted) : ({})
        }
        const list = Tolvar.messages || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && String(list[i].id) === wanted)
                return list[i]
        }
        return ({})
    }
    readonly property bool permitted: !reaction || (!!reactionService && reactionService.canReact(message) === true)
    readonly property bool busy: {
        if (!socialReaction)
            return Tolvar.messageActionBusy
        const state = reactionService ? reactionService.pageState : undefined
        return !!(state && state.actionBusy)
    }
    readonly property bool cellsEnabled: permitted && !busy
    readonly property int columns: gridCells.columns(emojiGrid.width)
    readonly property string policyText: !permitted ? "Reactions are unavailable for this message."
                                         : !socialReaction && Tolvar.activeSms
                                           ? "Visible to your team only. No text is sent."
                                           : "React with any emoji."

    readonly property var categories: ["All emoji", "Smileys & Emotion", "People & Body", "Animals & Nature",
        "Food & Drink", "Travel & Places", "Activities", "Objects", "Symbols", "Flags"]
    readonly property var tones: ["All tones", "Light", "Medium-light", "Medium", "Medium-dark", "Dark"]

    // Set while showFor resets the filters, so that it searches once.
    property bool resetting: false

    signal chosen(string emoji)

    function showFor(id) {
        resetting = true
        messageId = id
        searchField.text = ""
        category = ""
        resetting = false
        if (id.length > 0 && !socialReaction)
            Tolvar.refreshReaction(id)
        open()
        refresh()
    }

    function refresh() {
        results = Tolvar.emojiSearch(searchField.text, category, tone)
        emojiGrid.currentIndex = results.length > 0 ? 0 : -1
        emojiGrid.positionViewAtBeginning()
    }

    function choose(emoji) {
        chosen(emoji)
        close()
    }

    objectName: "tolvarEmojiPicker"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: fit.width(460, parent ? parent.width : 0, !!parent)
    height: fit.width(540, parent ? parent.height : 0, !!parent)
    padding: 18
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    onToneChanged: refresh()
    onCategoryChanged: {
        if (!resetting)
            refresh()
    }
    onOpened: {
        if (focusSearch)
            searchField.forceActiveFocus()
    }

    MenuPlacement {
        id: fit
    }

    EmojiGrid {
        id: gridCells
    }

    // The drop-down of both filters.
    component Choice: Basic.ComboBox {
        id: choice

        implicitHeight: 40
        leftPadding: mirrored ? 28 : 12
        rightPadding: mirrored ? 12 : 28

        background: Rectangle {
            color: "white"
            radius: 8
            border.width: 1
            border.color: choice.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_149

            Item {
                objectName: "keyboardFocusFrame"
                anchors.fill: parent
                visible: choice.activeFocus
            }
        }

        contentItem: Quick.Text {
            text: choice.displayText
            textFormat: Quick.Text.PlainText
            horizontalAlignment: Quick.Text.AlignLeft
            color: BusinessPalette.navy_804
            font.pixelSize: 12
            verticalAlignment: Quick.Text.AlignVCenter
            elide: Quick.Text.ElideRight
        }

        indicator: Image {
            x: choice.mirrored ? 6 : choice.width - 22
            y: 12
            width: 16
            height: 16
            sourceSize.width: 16
            sourceSize.height: 16
            source: "qrc:/data/tolvar-emoji/chevron.svg"
        }

        // Wrapped by hand: an inline component does not wrap a delegate object in 6.4.
        delegate: Component {
            Basic.ItemDelegate {
                id: entry

                required property var modelData
                required property int index
                readonly property bool lit: choice.highlightedIndex === index

                width: choice.width
                height: 38
                highlighted: lit

                contentItem: Quick.Text {
                    text: entry.modelData
                    textFormat: Quick.Text.PlainText
                    horizontalAlignment: Quick.Text.AlignLeft
                    font.pixelSize: 12
                    verticalAlignment: Quick.Text.AlignVCenter
                    elide: Quick.Text.ElideRight
                    color: entry.lit ? "white" : BusinessPalette.navy_804
                }

                background: Rectangle {
                    color: entry.lit ? BusinessPalette.indigo_482 : "white"
                }
            }
        }
    }

    T.Overlay.modal: Rectangle {
        color: BusinessPalette.navy_804_a31
    }

    background: Rectangle {
        color: "white"
        radius: 18
        border.width: 1
        border.color: BusinessPalette.slate_149
    }

    // Texts are aligned explicitly, so that mirroring puts them on the right.
    ColumnLayout {
        anchors.fill: parent
        // The overlay is no child of the page, so it does not inherit the page's mirroring.
        LayoutMirroring.enabled: picker.mirrored || Application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Quick.Text {
                objectName: "tolvarEmojiTitle"
                Layout.fillWidth: true
                text: picker.reaction ? "Add a reaction" : "Choose an emoji"
                textFormat: Quick.Text.PlainText
                horizontalAlignment: Quick.Text.AlignLeft
                color: BusinessPalette.navy_804
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Quick.Text.ElideRight
            }

            Basic.ToolButton {
                id: closeButton

                objectName: "tolvarEmojiClose"
                text: "×"
                font.pixelSize: 24
                Accessible.name: "Close emoji picker"
                onClicked: picker.close()

                background: Rectangle {
                    radius: 10
                    color: closeButton.hovered || closeButton.activeFocus ? BusinessPalette.slate_47 : "transparent"

                    Item {
                        objectName: "keyboardFocusFrame"
                        anchors.fill: parent
                        visible: closeButton.activeFocus
                    }
                }
            }
        }

        Quick.Text {
            objectName: "tolvarEmojiPolicy"
            Layout.fillWidth: true
            visible: picker.reaction
            text: picker.policyText
            textFormat: Quick.Text.PlainText
            horizontalAlignment: Quick.Text.AlignLeft
            color: BusinessPalette.slate_531
            font.pixelSize: 12
            wrapMode: Quick.Text.WordWrap
        }

        Basic.TextField {
            id: searchField

            objectName: "tolvarEmojiSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            placeholderText: "Search emoji"
            horizontalAlignment: TextInput.AlignLeft
            Accessible.name: placeholderText
            color: BusinessPalette.navy_804
            placeholderTextColor: BusinessPalette.slate_531
            selectByMouse: true
            onTextChanged: {
                if (!picker.resetting)
                    picker.refresh()
            }

            background: Rectangle {
                color: BusinessPalette.slate_25
                radius: 9
                border.width: 1
                border.color: searchField.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_125

                Item {
                    objectName: "keyboardFocusFrame"
                    anchors.fill: parent
                    visible: searchField.activeFocus
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Choice {
                id: categoryBox

                objectName: "tolvarEmojiCategory"
                Layout.fillWidth: true
                Accessible.name: "Emoji category"
                model: picker.categories
                onActivated: index => picker.category = index === 0 ? "" : picker.categories[index]

                Binding on currentIndex {
                    value: Math.max(0, picker.categories.indexOf(picker.category))
                    restoreMode: Binding.RestoreNone
                }
            }

            Choice {
                id: toneBox

                objectName: "tolvarEmojiTone"
                Layout.preferredWidth: 125
                Accessible.name: "Emoji skin tone"
                model: picker.tones
                onActivated: index => picker.tone = index

                Binding on currentIndex {
                    value: picker.tone
                    restoreMode: Binding.RestoreNone
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // One stop of the Tab chain: the arrow keys move between the cells, Return or Space chooses.
            GridView {
                id: emojiGrid

                function chooseCurrent() {
                    if (picker.cellsEnabled && currentIndex >= 0 && currentIndex < picker.results.length)
                        picker.choose(picker.results[currentIndex].emoji)
                }

                objectName: "tolvarEmojiGrid"
                anchors.fill: parent
                clip: true
                model: picker.results
                cellHeight: 48
                cellWidth: gridCells.cellWidth(width)
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "Emoji"
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                Keys.onReturnPressed: chooseCurrent()
                Keys.onEnterPressed: chooseCurrent()
                Keys.onSpacePressed: chooseCurrent()

                delegate: Basic.AbstractButton {
                    id: cell

                    required property var modelData
                    required property int index
                    // The grid's current cell while the grid has the keyboard focus.
                    readonly property bool keyboardCurrent: emojiGrid.activeFocus && emojiGrid.currentIndex === index

                    objectName: "tolvarEmoji-" + modelData.image
                    width: emojiGrid.cellWidth
                    height: 48
                    padding: 8
                    focusPolicy: Qt.NoFocus
                    enabled: picker.cellsEnabled
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.text: modelData.name
                    Basic.ToolTip.delay: 500
                    onClicked: picker.choose(modelData.emoji)

                    contentItem: Image {
                        source: cell.modelData.source
                        sourceSize.width: 40
                        sourceSize.height: 40
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        opacity: cell.enabled ? 1 : 0.4
                    }

                    background: Rectangle {
                        radius: 9
                        color: cell.hovered || cell.keyboardCurrent ? BusinessPalette.slate_53 : "transparent"
                        border.width: cell.keyboardCurrent ? 1 : 0
                        border.color: BusinessPalette.indigo_482
                    }
                }

                Item {
                    objectName: "keyboardFocusFrame"
                    visible: emojiGrid.activeFocus
                }
            }

            Quick.Text {
                objectName: "tolvarEmojiEmpty"
                anchors.centerIn: parent
                visible: emojiGrid.count === 0
                text: "No matching emoji"
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.slate_531
            }
        }

        Quick.Text {
            objectName: "tolvarEmojiCount"
            Layout.fillWidth: true
            text: picker.results.length + " emoji"
            textFormat: Quick.Text.PlainText
            horizontalAlignment: Quick.Text.AlignLeft
            color: BusinessPalette.slate_531
            font.pixelSize: 11
        }
    }
}
