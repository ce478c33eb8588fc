pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// Picks one emoji of the catalogue: category icons with a search field, the categories (or the search results)
// as grids, and the skin-tone swatches. A pick is inserted at the editor's cursor, when there is an editor, and
// emitted as text.
ColumnLayout {
    id: mainItem

    // A text editor offering cursorPosition and insert(position, text).
    property var editor
    property EmojiModel model: EmojiModel {
        iconsPath: "image://emoji/emojiSvgs/"
        iconsType: ".svg"
    }
    property var categories: ["Smileys & Emotion", "People & Body", "Animals & Nature", "Food & Drink",
        "Activities", "Travel & Places", "Objects", "Symbols", "Flags"]
    readonly property var categoryIcons: ["emoji-smiley.svg", "emoji-people.svg", "emoji-animal.svg",
        "emoji-food.svg", "emoji-activity.svg", "emoji-travel.svg", "emoji-object.svg", "emoji-symbol.svg",
        "emoji-flag.svg"]
    property ListModel searchModel: ListModel {}
    property bool searchMode: false
    property int skinColor: -1
    readonly property var swatchColors: [BusinessPalette.skinTone1, BusinessPalette.skinTone2, BusinessPalette.skinTone3,
                                         BusinessPalette.skinTone4, BusinessPalette.skinTone5, BusinessPalette.skinTone6]

    signal emojiClicked(string emoji)

    function changeSkinColor(index) {
        if (index === swatchRow.current)
            return
        swatchRepeater.itemAt(swatchRow.current + 1).scale = 0.6
        swatchRepeater.itemAt(index + 1).scale = 1
        swatchRow.current = index
        skinColor = index
    }

    function refreshSearchModel() {
        searchModel.clear()
        const results = model.search(searchField.text, skinColor)
        for (const path of results)
            searchModel.append({ path: path })
    }

    function clearSearchField() {
        searchMode = false
        searchField.widthSize = 0
        list.model = categories
        searchField.text = ""
    }

    function openSearch() {
        searchMode = true
        searchField.widthSize = categoriesRow.width - Utils.getSizeWithScreenRatio(25)
        list.model = 1
        searchField.forceActiveFocus()
    }

    // Opens the search view on `text`, as typing it would.
    function search(text) {
        openSearch()
        searchField.text = text
    }

    function markCategory(index) {
        if (index === categoriesRow.current)
            return
        categoriesRow.current = index
    }

    // The path of a search result, empty while the results are being replaced.
    function searchPath(row) {
        const result = row < searchModel.count ? searchModel.get(row) : null
        return result ? result.path : ""
    }

    function pick(path) {
        const text = Utils.codepointFromFilename(UtilsCpp.getFilename(path))
        if (editor)
            editor.insert(editor.cursorPosition, text)
        emojiClicked(text)
    }

    spacing: 0
    focus: true

    Keys.onPressed: event => {
        if (event.text.length === 0 || event.text.charCodeAt(0) < 0x20 || searchField.activeFocus)
            return
        openSearch()
        searchField.text = event.text
        event.accepted = true
    }

    RowLayout {
        id: categoriesRow
        objectName: "categoriesRow"

        property int current: 0

        Layout.preferredWidth: mainItem.width - Utils.getSizeWithScreenRatio(15)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(35)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
        Layout.alignment: Qt.AlignHCenter
        spacing: searchField.visible ? Utils.getSizeWithScreenRatio(7) : Utils.getSizeWithScreenRatio(17)
        clip: true

        EffectImage {
            objectName: "searchIcon"
            visible: !mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            imageSource: AppIcons.magnifier
            colorizationColor: DefaultStyle.main2_600
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.openSearch()
            }
        }
        EffectImage {
            objectName: "closeIcon"
            visible: mainItem.searchMode
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(21)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(21)
            imageSource: AppIcons.closeX
            colorizationColor: DefaultStyle.main1_500_main
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.clearSearchField()
            }
        }
        TextField {
            id: searchField
            objectName: "searchField"

            property real widthSize: 0

            Layout.preferredWidth: widthSize
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            visible: widthSize > 0
            placeholderText: qsTr("emoji_picker_search_placeholder")
            backgroundBorderColor: DefaultStyle.main1_500_main
            Behavior on widthSize {
                NumberAnimation {
                    duration: 400
                }
            }
            onTextChanged: {
                if (text.length > 0)
                    mainItem.refreshSearchModel()
                else
                    mainItem.searchModel.clear()
            }
        }
        Repeater {
            model: mainItem.categoryIcons
            delegate: EffectImage {
                required property int index
                required property string modelData
                objectName: "categoryIcon" + index
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                imageSource: "image://internal/" + modelData
                colorizationColor: categoriesRow.current === index ? DefaultStyle.main1_500_main : DefaultStyle.main2_600
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        mainItem.markCategory(parent.index)
                        list.positionViewAtIndex(parent.index, ListView.Beginning)
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "emojiList"
        // Without a highlight of its own the view would grow an empty one to the current row, drawing frames for
        // nothing while it grows.
        highlightFollowsCurrentItem: false
        Layout.preferredWidth: mainItem.width
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(250)
        Layout.fillHeight: true
        clip: true
        spacing: Utils.getSizeWithScreenRatio(30)
        topMargin: Utils.getSizeWithScreenRatio(7)
        bottomMargin: Utils.getSizeWithScreenRatio(7)
        leftMargin: Utils.getSizeWithScreenRatio(12)
        model: mainItem.categories
        onContentYChanged: {
            if (mainItem.searchMode)
                return
            const index = indexAt(0, contentY + 15)
            if (index >= 0)
                mainItem.markCategory(index)
        }
        delegate: Column {
            id: section
            required property int index
            required property var modelData
            readonly property string category: mainItem.searchMode ? "Search Result" : String(modelData)
            readonly property int columns: Math.round(list.width / Utils.getSizeWithScreenRatio(50))
            readonly property int tone: category === "People & Body" ? mainItem.skinColor : -1
            objectName: "section_" + category
            width: list.width - list.leftMargin

            Text {
                width: parent.width
                height: Utils.getSizeWithScreenRatio(20) + Utils.getSizeWithScreenRatio(8)
                text: section.category
                color: Qt.rgba(0, 0, 0, 0.5)
                font.pixelSize: Utils.getSizeWithScreenRatio(15)
                horizontalAlignment: Text.AlignLeft
                leftPadding: Utils.getSizeWithScreenRatio(6)
            }
            Grid {
                columns: Math.max(section.columns, 1)
                columnSpacing: Utils.getSizeWithScreenRatio(5)
                Repeater {
                    model: mainItem.searchMode ? mainItem.searchModel : mainItem.model.count(section.category)
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        readonly property string path: mainItem.searchMode ? mainItem.searchPath(index)
                                                                           : mainItem.model.path(section.category,
                                                                                                 index, section.tone)
                        width: Utils.getSizeWithScreenRatio(40)
                        height: Utils.getSizeWithScreenRatio(40)
                        radius: Utils.getSizeWithScreenRatio(40)
                        color: cellArea.containsMouse ? BusinessPalette.grey_98 : BusinessPalette.grey_0
                        Image {
                            anchors.centerIn: parent
                            width: Utils.getSizeWithScreenRatio(30)
                            height: Utils.getSizeWithScreenRatio(30)
                            sourceSize.width: width
                            sourceSize.height: height
                            asynchronous: true
                            source: cell.path
                        }
                        MouseArea {
                            id: cellArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: mainItem.pick(cell.path)
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        id: swatchRow
        objectName: "swatchRow"

        property int current: -1

        Layout.preferredHeight: Utils.getSizeWithScreenRatio(35)
        Layout.alignment: Qt.AlignHCenter
        spacing: 10

        Repeater {
            id: swatchRepeater
            model: mainItem.swatchColors
            delegate: Rectangle {
                required property int index
                required property string modelData
                objectName: "swatch" + index
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(3)
                radius: Utils.getSizeWithScreenRatio(30)
                color: modelData
                scale: index === 0 ? 1 : 0.65
                Behavior on scale {
                    NumberAnimation {
                        duration: 100
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        mainItem.changeSkinColor(parent.index - 1)
                        if (mainItem.searchMode)
                            mainItem.refreshSearchModel()
                    }
                }
            }
        }
    }
}
