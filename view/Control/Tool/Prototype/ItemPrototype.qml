import QtQuick
import QtQuick.Controls.Basic as Control

// Developer prototype: a stack view that swaps between two components every second, starting on an orange square.
Rectangle {
    id: mainItem

    property Component component1: Rectangle {
        objectName: "redSquare"
        width: 100
        height: width
        color: "red"
    }
    property Component component2: Rectangle {
        objectName: "greenSquare"
        width: 100
        height: width
        color: "green"
    }
    property bool step: false
    // How long each square stays, in ms.
    property int stepInterval: 1000

    color: "black"
    onStepChanged: stack.replace(step ? component1 : component2)

    Timer {
        interval: mainItem.stepInterval
        repeat: true
        running: true
        onTriggered: mainItem.step = !mainItem.step
    }

    Control.StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        initialItem: Rectangle {
            objectName: "orangeSquare"
            width: 100
            height: width
            color: "orange"
        }
    }
}
