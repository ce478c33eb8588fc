import QtQuick

// Shows one item made from a component, as a Loader shows its source component, for components of files bound to
// their ids (pragma ComponentBehavior: Bound): Qt 6.4's Loader makes its item in a context of its own and refuses
// those ("Cannot instantiate bound component outside its creation context"); a repeater's delegate is made where
// the component belongs. Like a Loader, the slot is a focus scope, its item fills it and it takes the item's
// implicit size.
FocusScope {
    id: slot

    property Component sourceComponent
    property bool active: true
    readonly property alias item: maker.madeItem

    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    Repeater {
        id: maker

        property Item madeItem: null

        model: slot.active && slot.sourceComponent ? 1 : 0
        delegate: slot.sourceComponent
        onItemAdded: (index, item) => {
            item.width = Qt.binding(() => slot.width)
            item.height = Qt.binding(() => slot.height)
            madeItem = item
        }
        onItemRemoved: (index, item) => {
            if (madeItem === item)
                madeItem = null
        }
    }
}
