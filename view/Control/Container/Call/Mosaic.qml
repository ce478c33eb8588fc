import QtQuick
import QtQuick.Layouts
import QtQml.Models
import Vorlane
import VorlaneScripts

// Equal square cells in the grid of rows and columns that gives each the largest size in the space it has,
// centred both ways; the grid follows the number of items and the size.
ColumnLayout {
    id: mainItem

    property alias delegateModel: grid.model
    property alias cellWidth: grid.cellWidth
    property alias cellHeight: grid.cellHeight
    property alias margins: grid.margin
    property alias rows: grid.rows
    property alias columns: grid.columns
    readonly property alias grid: grid
    property ListModel bufferModels: ListModel {}

    function appendItem(item) {
        mainItem.delegateModel.model.append(item)
    }
    // Appends the item unless it would reshape the grid; then it waits in bufferModels until clear().
    function add(item) {
        if (!grid.isLayoutWillChanged())
            appendItem(item)
        else
            bufferModels.append(item)
    }
    function tryToAdd(item) {
        if (grid.isLayoutWillChanged())
            return false
        appendItem(item)
        return true
    }
    function remove(index) {
        if (mainItem.delegateModel.model.count > index)
            mainItem.delegateModel.model.remove(index)
    }
    function get(index) {
        return mainItem.delegateModel.model.get(index)
    }
    function clear() {
        const model = mainItem.delegateModel.model
        if (model && typeof model.clear === "function") {
            model.clear()
            bufferModels.clear()
        }
    }

    spacing: 0
    onWidthChanged: grid.updateLayout()
    onHeightChanged: grid.updateLayout()

    MosaicGrid {
        id: engine
    }

    GridView {
        id: grid
        objectName: "mosaicGrid"

        property real margin: Utils.getSizeWithScreenRatio(10)
        readonly property int itemCount: model && model.count !== undefined ? model.count
                                         : model && model.length !== undefined ? model.length : 0
        property int columns: 1
        property int rows: 1
        readonly property real computedWidth: (mainItem.width - margin) / columns
        readonly property real computedHeight: (mainItem.height - margin) / rows

        function getBestLayout(itemCount) {
            return engine.getBestLayout(itemCount, mainItem.width - margin, mainItem.height - margin)
        }
        function updateLayout() {
            const best = getBestLayout(itemCount)
            if (rows !== best[0])
                rows = best[0]
            if (columns !== best[1])
                columns = best[1]
        }
        function updateCells() {
            cellWidth = Math.min(computedWidth, computedHeight)
            cellHeight = cellWidth
        }
        function isLayoutWillChanged() {
            const best = getBestLayout(itemCount + 1)
            return best[0] !== rows || best[1] !== columns
        }

        Layout.preferredWidth: cellWidth * columns
        Layout.preferredHeight: cellHeight * rows
        Layout.alignment: Qt.AlignCenter
        interactive: false
        cellWidth: Math.min(computedWidth, computedHeight)
        cellHeight: Math.min(computedWidth, computedHeight)
        model: DelegateModel {}

        onItemCountChanged: updateLayout()
        onCountChanged: updateLayout()
        onComputedWidthChanged: Utils.callLater(grid, grid.updateCells)
        onComputedHeightChanged: Utils.callLater(grid, grid.updateCells)
    }
}
