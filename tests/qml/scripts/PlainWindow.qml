import QtQuick

// A window without an exit status.
Window {
    property string label
    width: 120
    height: 80
}
