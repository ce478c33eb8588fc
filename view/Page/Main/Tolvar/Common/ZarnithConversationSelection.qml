import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Vorlane

// The bar above a conversation list: selection mode, select all, mark read, delete after a confirmation and
// refresh. It runs nothing itself: it emits `requested(action, ids)` and follows the host's batch (`batch`, the
// `state` of `controller`). Ids compare as text; `selected` is always replaced by a new list.
ColumnLayout {
    id: bar

    property var ids: []
    property var selected: []
    property bool available: true
    property bool selecting: false
    property string scope: ""
    property bool moreAvailable: false
    property var controller: null
    property var batch: ({busy: false, error: ""})
    property string deletionNotice: "This removes the selected conversations for you. Other participants keep their copies."
    readonly property bool allSelected: {
        const listed = texts(ids)
        if (listed.length === 0)
            return false
        const chosen = selected || []
        return listed.every(id => chosen.indexOf(id) >= 0)
    }

    signal requested(string action, var ids)
    signal refreshRequested

    function texts(list) {
        const result = []
        if (!list)
            return result
        for (let i = 0; i < list.length; ++i)
            result.push(String(list[i]))
        return result
    }

    function confirmDelete() {
        if (selected.length > 0 && !internal.busy)
            confirmation.open()
    }

    function reset() {
        selected = []
        selecting = false
        confirmation.close()
    }

    function toggle(id) {
        if (internal.busy)
            return
        selecting = true
        const text = String(id)
        const next = texts(selected)
        const at = next.indexOf(text)
        if (at >= 0)
            next.splice(at, 1)
        else
            next.push(text)
        selected = next
    }

    spacing: 4
    onScopeChanged: reset()
    onIdsChanged: {
        const listed = texts(ids)
        const kept = texts(selected).filter(id => listed.indexOf(id) >= 0)
        if (kept.length !== selected.length)
            selected = kept
    }

    QtObject {
        id: internal
        readonly property bool busy: !!(bar.batch && bar.batch.busy === true)
        readonly property string error: bar.batch && typeof bar.batch.error === "string" ? bar.batch.error : ""
    }

    Connections {
        target: bar.controller && typeof bar.controller === "object" ? bar.controller : null
        ignoreUnknownSignals: true

        function onFinished(action, succeeded, remaining) {
            const rest = bar.texts(remaining)
            bar.selected = rest
            bar.selecting = rest.length > 0
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 3

        ZarnithIconButton {
            objectName: "conversationSelectMode"
            glyph: bar.selecting ? "x" : "check-square-offset"
            label: bar.selecting ? "Finish selecting" : "Select conversations"
            enabled: !internal.busy
            onClicked: {
                if (bar.selecting)
                    bar.reset()
                else
                    bar.selecting = true
            }
        }
        ZarnithIconButton {
            objectName: "conversationSelectAll"
            visible: bar.selecting
            glyph: bar.allSelected ? "check-square-offset" : "squares-four"
            label: bar.allSelected ? "Deselect all"
                 : bar.moreAvailable ? "Select all loaded conversations" : "Select all conversations"
            enabled: !internal.busy
            onClicked: bar.selected = bar.allSelected ? [] : bar.texts(bar.ids)
        }
        Quick.Text {
            objectName: "conversationSelectionProgress"
            Layout.fillWidth: true
            text: internal.busy ? bar.batch.completed + " / " + bar.batch.total
                : bar.selecting ? bar.selected.length + " selected" : ""
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.slate_584
            font.pixelSize: 11
            elide: Quick.Text.ElideRight
            verticalAlignment: Quick.Text.AlignVCenter
        }
        ZarnithIconButton {
            objectName: "conversationMarkRead"
            glyph: "checks"
            label: "Mark selected as read"
            enabled: bar.available && bar.selected.length > 0 && !internal.busy
            onClicked: bar.requested("read", bar.texts(bar.selected))
        }
        ZarnithIconButton {
            objectName: "conversationDelete"
            glyph: "trash-simple"
            label: "Delete selected conversations"
            danger: true
            enabled: bar.available && bar.selected.length > 0 && !internal.busy
            onClicked: bar.confirmDelete()
        }
        ZarnithIconButton {
            objectName: "conversationRefresh"
            glyph: "arrow-clockwise"
            label: "Refresh conversations"
            enabled: !internal.busy
            onClicked: bar.refreshRequested()
        }
    }

    Quick.Text {
        objectName: "conversationSelectionHint"
        Layout.fillWidth: true
        visible: bar.selecting && bar.moreAvailable
        text: "Select all applies to loaded results."
        color: BusinessPalette.slate_527
        font.pixelSize: 10
        wrapMode: Quick.Text.WordWrap
    }

    Quick.Text {
        objectName: "conversationSelectionError"
        Layout.fillWidth: true
        visible: internal.error.length > 0
        text: internal.error
        // The runner's own error text may come from a server.
        textFormat: Quick.Text.PlainText
        color: BusinessPalette.red_604
        font.pixelSize: 11
        wrapMode: Quick.Text.WordWrap
    }

    Basic.Dialog {
        id: confirmation

        readonly property int count: bar.selected.length

        objectName: "conversationDeleteDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        width: parent ? Math.min(420, parent.width - 32) : 420
        padding: 20
        title: "Delete " + count + " conversation" + (count === 1 ? "?" : "s?")

        background: Rectangle {
            color: "white"
            radius: 14
            border.width: 1
            border.color: BusinessPalette.slate_143
        }

        header: Basic.Label {
            objectName: "conversationDeleteTitle"
            text: confirmation.title
            textFormat: Quick.Text.PlainText
            padding: 20
            bottomPadding: 6
            color: BusinessPalette.navy_804
            font.pixelSize: 17
            font.weight: Font.DemiBold
            wrapMode: Quick.Text.WordWrap
        }

        contentItem: Basic.Label {
            objectName: "conversationDeleteNotice"
            text: bar.deletionNotice
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.slate_584
            wrapMode: Quick.Text.WordWrap
        }

        footer: Basic.Control {
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 20

            contentItem: RowLayout {
                spacing: 8

                Item {
                    Layout.fillWidth: true
                }
                ZarnithAssistantButton {
                    objectName: "conversationDeleteCancel"
                    text: "Cancel"
                    onClicked: confirmation.close()
                }
                ZarnithAssistantButton {
                    objectName: "conversationDeleteConfirm"
                    text: "Delete"
                    onClicked: {
                        const copy = bar.texts(bar.selected)
                        confirmation.close()
                        bar.requested("delete", copy)
                    }
                }
            }
        }
    }
}
