import QtQuick
import QtQuick.Layouts
import Vorlane

// A page of the main layout's stack: made the first time its tab is shown and kept from then on (the assignment
// replaces the binding).
ComponentSlot {
    active: StackLayout.isCurrentItem
    onItemChanged: {
        if (item)
            active = true
    }
}
