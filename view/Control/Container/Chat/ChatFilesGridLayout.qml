pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The file tiles of a message in a grid whose column count gives the fewest rows, then the fewest empty cells.
GridLayout {
    id: mainItem

    property ChatMessageContentProxy proxyModel
    readonly property int itemCount: tiles.count
    property int itemWidth: Utils.getSizeWithScreenRatio(95)
    property real maxWidth: Utils.getSizeWithScreenRatio(3 * 105)
    readonly property int optimalColumns: {
        const maxColumns = Math.floor(maxWidth / itemWidth)
        if (maxColumns < 1)
            return 1
        let best = 1
        let minRows = Number.MAX_VALUE
        let minEmpty = Number.MAX_VALUE
        for (let columns = maxColumns; columns >= 1; --columns) {
            const rows = Math.ceil(itemCount / columns)
            const empty = columns * rows - itemCount
            if (rows < minRows || (rows === minRows && empty < minEmpty)) {
                best = columns
                minRows = rows
                minEmpty = empty
            }
        }
        return best
    }

    columns: optimalColumns
    rowSpacing: Utils.getSizeWithScreenRatio(5)
    columnSpacing: Utils.getSizeWithScreenRatio(5)

    Repeater {
        id: tiles
        model: mainItem.proxyModel
        delegate: FileView {
            required property var modelData
            contentGui: modelData
            visible: modelData !== null && modelData !== undefined
            Layout.preferredWidth: mainItem.itemWidth
            Layout.preferredHeight: mainItem.itemWidth
            width: mainItem.itemWidth
            height: mainItem.itemWidth
        }
    }
}
