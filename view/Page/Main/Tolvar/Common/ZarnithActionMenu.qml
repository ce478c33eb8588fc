import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Vorlane

// The small modal menu of the business pages: an optional heading over a grid of icon tiles, three to a row.
// Each record of `actions` reads `key`, `label`, `icon`, `enabled`, `visible` and `danger`; only the boolean
// false disables or hides a tile. A click closes the menu before `chosen`, so a handler may open another popup.
Basic.Popup {
    id: menu

    property var actions: []
    property string heading: ""
    // The item below which the menu opens; null centres it.
    property Item anchorItem: null

    signal chosen(string key)

    function showFor(item) {
        anchorItem = item
        open()
    }

    function place() {
        const overlay = parent
        if (!overlay)
            return
        const anchored = anchorItem !== null
        const point = anchored ? anchorItem.mapToItem(overlay, 0, anchorItem.height) : Qt.point(0, 0)
        const position = placement.position(anchored, point, Qt.size(overlay.width, overlay.height),
                                            Qt.size(width, implicitHeight), implicitHeight)
        x = position.x
        y = position.y
    }

    function choose(action) {
        const key = action && action.key !== undefined ? String(action.key) : ""
        close()
        chosen(key)
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    padding: 12
    width: placement.width(280, parent ? parent.width : 0, parent !== null)
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside

    onAboutToShow: place()

    MenuPlacement {
        id: placement
    }

    // One action's tile; `picked` reports a click on an enabled tile.
    component Tile: Basic.AbstractButton {
        id: tile

        required property var modelData
        required property int index
        readonly property bool danger: !!modelData.danger
        readonly property string tint: !enabled ? BusinessPalette.slate_310 : danger ? BusinessPalette.red_539
                                      : BusinessPalette.indigo_482

        // Whether the label's words fill at most two lines of the tile, each word on one line.
        readonly property bool twoLines: {
            const room = availableWidth
            let lines = 1
            let line = ""
            for (const word of text.split(/\s+/).filter(part => part.length > 0)) {
                if (labelMetrics.advanceWidth(word) > room)
                    return false
                const joined = line.length > 0 ? line + " " + word : word
                if (labelMetrics.advanceWidth(joined) <= room) {
                    line = joined
                } else {
                    ++lines
                    line = word
                }
            }
            return lines <= 2
        }

        signal picked(var action)

        objectName: "actionMenuTile-" + (modelData.key !== undefined ? modelData.key : index)
        Layout.preferredWidth: 80
        Layout.preferredHeight: 62
        enabled: modelData.enabled !== false
        visible: modelData.visible !== false
        padding: 4
        text: modelData.label !== undefined && modelData.label !== null ? String(modelData.label) : ""
        Accessible.role: Accessible.Button
        Accessible.name: text

        onClicked: {
            if (enabled)
                picked(modelData)
        }

        FontMetrics {
            id: labelMetrics
            font.pixelSize: 11
        }

        background: Rectangle {
            objectName: "tileBackground"
            radius: 9
            color: tile.hovered || tile.activeFocus ? (tile.danger ? BusinessPalette.red_43 : BusinessPalette.slate_45b)
                                                     : "transparent"

            Item {
                objectName: "keyboardFocusFrame"
                anchors.fill: parent
                visible: tile.activeFocus
            }
        }

        contentItem: ColumnLayout {
            spacing: 4

            Item {
                Layout.fillHeight: true
            }
            Image {
                objectName: "tileIcon"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 21
                Layout.preferredHeight: 21
                sourceSize.width: 21
                sourceSize.height: 21
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: tile.modelData.icon
                        ? "image://internal/" + tile.modelData.icon + ".svg?color="
                          + encodeURIComponent(tile.tint)
                        : ""
            }
            Quick.Text {
                objectName: "tileLabel"
                Layout.fillWidth: true
                text: tile.text
                textFormat: Quick.Text.PlainText
                horizontalAlignment: Quick.Text.AlignHCenter
                // A label whose words fill two lines of the tile takes both ("Select messages"); a longer one
                // stays on one line, cut at its end.
                wrapMode: tile.twoLines ? Quick.Text.WordWrap : Quick.Text.NoWrap
                maximumLineCount: tile.twoLines ? 2 : 1
                elide: Quick.Text.ElideRight
                font.pixelSize: 11
                lineHeight: 0.95
                color: !tile.enabled ? BusinessPalette.slate_310 : tile.danger ? BusinessPalette.red_539
                       : BusinessPalette.navy_804
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    T.Overlay.modal: Rectangle {
        color: BusinessPalette.navy_804_a9
    }

    background: Rectangle {
        objectName: "actionMenuPanel"
        color: "white"
        radius: 14
        border.width: 1
        border.color: BusinessPalette.slate_143
    }

    contentItem: ColumnLayout {
        spacing: 8

        Quick.Text {
            objectName: "actionMenuHeading"
            Layout.fillWidth: true
            visible: menu.heading.length > 0
            text: menu.heading
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.slate_584
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Quick.Text.ElideRight
        }

        GridLayout {
            objectName: "actionMenuGrid"
            Layout.fillWidth: true
            columns: 3
            rowSpacing: 4
            columnSpacing: 4

            Repeater {
                model: menu.actions
                delegate: Tile {
                    onPicked: action => menu.choose(action)
                }
            }
        }
    }
}
