import QtQuick

// The Calls tab on its group-call pane.
CallsTabPage {
    groupCall: true
}
