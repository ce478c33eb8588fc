import QtQuick
import QtQuick.Layouts

// A page of the main layout's stack: made the first time its tab is shown and kept from then on (the assignment
// replaces the binding).
Loader {
    active: StackLayout.isCurrentItem
    onLoaded: active = true
}
