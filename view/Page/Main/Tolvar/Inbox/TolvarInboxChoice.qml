pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The drop-down of the social and live-chat pages over a list of {title, value[, platform]} entries. The social
// page shows each entry's platform mark (`showPlatformLogo`) and rounds the highlighted entry; the two pages'
// lists differ in padding and height.
Basic.ComboBox {
    id: choice

    property bool showPlatformLogo: false
    property real popupPadding: 4
    property real popupMaximumHeight: 300
    property real entryRadius: 6
    // The chosen entry's value as text; empty while nothing is chosen.
    readonly property string value: currentIndex >= 0 && currentValue !== undefined ? String(currentValue) : ""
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
        TolvarPlatformGlyph {
            objectName: "selectedAccountLogo"
            platform: choice.selectedPlatform
            visible: choice.showPlatformLogo && choice.selectedPlatform.length > 0
        }
        TolvarInboxLabel {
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
        x: choice.mirrored ? 8 : choice.width - 24
        y: 12
        width: 16
        height: 16
        source: "qrc:/data/tolvar-emoji/chevron.svg"
    }
    delegate: Component {
        Basic.ItemDelegate {
            id: option

            required property var modelData
            required property int index
            // The entry's platform and title, as text.
            readonly property var values: entryFields.values

            width: choice.width
            height: 42
            highlighted: choice.highlightedIndex === index
            TypedRowModel {
                id: entryFields
                entry: option.modelData
                fields: ({platform: "", title: ""})
            }
            contentItem: RowLayout {
                spacing: 9
                TolvarPlatformGlyph {
                    objectName: "accountOptionLogo"
                    platform: option.values.platform
                    visible: choice.showPlatformLogo && platform.length > 0
                }
                TolvarInboxLabel {
                    Layout.fillWidth: true
                    text: option.values.title
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
            background: Rectangle {
                radius: choice.entryRadius
                color: option.highlighted ? BusinessPalette.slate_61 : BusinessPalette.grey_0
            }
        }
    }
    popup: Basic.Popup { // qmllint disable deferred-property-id
        y: choice.height + 4
        width: choice.width
        padding: choice.popupPadding
        height: Math.min(choice.popupMaximumHeight, entries.contentHeight + 2 * choice.popupPadding)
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
