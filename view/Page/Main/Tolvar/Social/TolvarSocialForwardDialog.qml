pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The social page's dialog that forwards the selected messages into another conversation's draft: a delayed
// search over the destinations, the destination list (nothing chosen for the operator) and "Prepare draft".
TolvarInboxModal {
    id: forwardDialog

    required property var service
    property var entries: []
    property var pageState: ({})
    property var messageIds: []

    objectName: "socialForwardDialog"
    title: "Forward to a conversation"
    onOpened: {
        forwardSearch.clearing = true
        forwardSearch.text = ""
        forwardSearch.clearing = false
        forwardDelay.stop()
        forwardChoice.destination = ""
        forwardChoice.currentIndex = -1
        service.loadForwardTargets("")
    }

    Timer {
        id: forwardDelay
        interval: 350
        onTriggered: forwardDialog.service.loadForwardTargets(forwardSearch.text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        TolvarInboxLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: BusinessPalette.slate_531b
            horizontalAlignment: Text.AlignLeft
            text: "Choose a destination. You can review the draft before sending."
        }
        Basic.TextField {
            id: forwardSearch

            property bool clearing: false

            objectName: "socialForwardSearch"
            Layout.fillWidth: true
            placeholderText: "Find a destination"
            color: BusinessPalette.navy_804
            horizontalAlignment: TextInput.AlignLeft
            background: Rectangle {
                color: BusinessPalette.grey_0
                radius: 8
                border.color: BusinessPalette.slate_143
            }
            onTextEdited: {
                if (!clearing)
                    forwardDelay.restart()
            }
        }
        TolvarInboxChoice {
            id: forwardChoice

            // The destination the operator picked; none until then.
            property string destination: ""

            // A new list keeps the pick when it still holds it; nothing is chosen for the operator.
            function keepDestination() {
                const at = Array.from(forwardDialog.entries).findIndex(entry => entry.value === destination)
                if (at < 0)
                    destination = ""
                currentIndex = at
            }

            objectName: "socialForwardChoice"
            Layout.fillWidth: true
            Accessible.name: "Destination"
            model: forwardDialog.entries
            displayText: destination.length === 0 ? "Choose a conversation" : currentText
            onActivated: index => destination = String(forwardDialog.entries[index].value)
            onModelChanged: keepLater.restart()

            // Keeps the pick once on the next turn of the event loop, after the new list is in place.
            Timer {
                id: keepLater
                interval: 0
                onTriggered: forwardChoice.keepDestination()
            }
        }
        TolvarChannelButton {
            objectName: "socialMoreDestinations"
            text: "Load more destinations"
            visible: forwardDialog.pageState.forwardMore === true
            enabled: forwardDialog.pageState.forwardBusy !== true
            onClicked: forwardDialog.service.loadForwardTargets(forwardSearch.text, true)
        }
        TolvarInboxLabel {
            objectName: "socialNoDestinations"
            visible: forwardDialog.pageState.forwardBusy !== true && forwardChoice.count === 0
            text: "No available conversations match."
            font.pixelSize: 12
            color: BusinessPalette.slate_531b
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            TolvarChannelButton {
                text: "Cancel"
                onClicked: forwardDialog.close()
            }
            TolvarChannelButton {
                objectName: "socialPrepareForward"
                text: "Prepare draft"
                primary: true
                enabled: forwardChoice.destination.length > 0 && forwardDialog.pageState.actionBusy !== true
                onClicked: {
                    forwardDialog.service.forwardTo(forwardChoice.destination, forwardDialog.messageIds)
                    forwardDialog.close()
                }
            }
        }
    }
}
