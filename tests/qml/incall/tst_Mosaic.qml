import QtQuick
import QtQml.Models
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "Mosaic"
    visible: true
    when: windowShown
    width: 1000
    height: 600

    Component {
        id: mosaicComponent
        Mosaic {
            width: 1000
            height: 600
            margins: 0
            delegateModel: DelegateModel {
                model: ListModel {}
                delegate: Rectangle {
                    width: 10
                    height: 10
                }
            }
        }
    }

    function makeMosaic(count) {
        const mosaic = createTemporaryObject(mosaicComponent, testCase)
        for (let i = 0; i < count; ++i)
            mosaic.appendItem({ name: "item" + i })
        return mosaic
    }

    function test_gridFollowsTheCount_data() {
        return [
            { tag: "no item", count: 0, rows: 1, columns: 1, cell: 600 },
            { tag: "one item", count: 1, rows: 1, columns: 1, cell: 600 },
            { tag: "two side by side", count: 2, rows: 1, columns: 2, cell: 500 },
            { tag: "four", count: 4, rows: 2, columns: 2, cell: 300 },
            { tag: "five", count: 5, rows: 2, columns: 3, cell: 300 },
            { tag: "nine, the squarer grid", count: 9, rows: 3, columns: 3, cell: 200 }
        ]
    }
    function test_gridFollowsTheCount(data) {
        const mosaic = makeMosaic(data.count)
        compare(mosaic.rows, data.rows)
        compare(mosaic.columns, data.columns)
        tryCompare(mosaic, "cellWidth", data.cell)
        compare(mosaic.cellHeight, data.cell)
    }

    function test_resizeReshapesTheGrid() {
        const mosaic = makeMosaic(2)
        compare(mosaic.columns, 2)
        mosaic.width = 600
        compare(mosaic.rows, 2)
        compare(mosaic.columns, 2)
        tryCompare(mosaic, "cellWidth", 300)
        mosaic.width = 800
        mosaic.height = 1000
        compare(mosaic.rows, 2)
        compare(mosaic.columns, 1)
        tryCompare(mosaic, "cellWidth", 500)
    }

    function test_addHoldsBackWhatWouldReshape() {
        const mosaic = makeMosaic(4)
        mosaic.add({ name: "fifth" })
        compare(mosaic.delegateModel.model.count, 4)
        compare(mosaic.bufferModels.count, 1)
        compare(mosaic.tryToAdd({ name: "fifth" }), false)
        compare(mosaic.delegateModel.model.count, 4)
        mosaic.appendItem({ name: "fifth" })
        compare(mosaic.tryToAdd({ name: "sixth" }), true)
        compare(mosaic.delegateModel.model.count, 6)
        compare(mosaic.get(5).name, "sixth")
        mosaic.remove(6)
        compare(mosaic.delegateModel.model.count, 6)
        mosaic.remove(0)
        compare(mosaic.delegateModel.model.count, 5)
        mosaic.clear()
        compare(mosaic.delegateModel.model.count, 0)
        compare(mosaic.bufferModels.count, 0)
    }
}
