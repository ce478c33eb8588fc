import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A combo box bound to a property of an owner, named by `propertyName`: it shows the entry equal to the owner's
// value and follows its changes; only a user's choice writes into the owner.
ComboBox {
    id: mainItem

    property string propertyName
    // The owner, unless a handle is given: then the handle's core is.
    property var propertyOwner
    property var propertyOwnerGui
    property alias entries: mainItem.model

    // A user's choice, before it is written into the owner: a handler that applies it elsewhere at once runs first.
    signal choosing(var value)

    function owner() {
        return propertyOwnerGui ? propertyOwnerGui.core : propertyOwner
    }

    function indexForCurrentValue() {
        const target = owner()
        const entries = model
        if (!target || !entries)
            return -1
        const value = target[propertyName]
        if (value === undefined || value === null)
            return -1
        return Utils.findIndex(entries, entry => Utils.equalObject(entry, value))
    }

    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
    currentIndex: indexForCurrentValue()

    onActivated: {
        const target = owner()
        if (currentIndex >= 0 && currentValue !== undefined) {
            choosing(currentValue)
            if (target)
                target[propertyName] = currentValue
        }
        // The popup's choice ended the binding: the field shows what the owner holds, chosen or not.
        currentIndex = Qt.binding(indexForCurrentValue)
    }
}
