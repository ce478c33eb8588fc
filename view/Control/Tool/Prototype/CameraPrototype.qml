import QtQuick
import Vorlane

// Developer prototype: an avatar under a video item that is built anew whenever it asks for a new renderer.
Window {
    id: mainItem

    // The avatar's example address, on the stand-in's test domain.
    property string exampleAddress: "sip:alice@tolvar.test"

    width: 800
    height: 400
    visible: true

    Rectangle {
        anchors.centerIn: parent
        width: 200
        height: 300
        color: "gray"

        Avatar {
            anchors.centerIn: parent
            width: 100
            height: 100
            _address: mainItem.exampleAddress
        }
        // Sized by the loader, which fills the rectangle.
        Loader {
            id: cameraLoader
            objectName: "cameraLoader"
            anchors.fill: parent
            sourceComponent: Rectangle {
                property alias camera: camera
                color: "red"
                CameraGui {
                    id: camera
                    objectName: "camera"
                    anchors.fill: parent
                    visible: isReady
                    onVisibleChanged: console.log("Ready?", visible)
                }
            }

            Timer {
                id: resetTimer
                interval: 1
                onTriggered: {
                    cameraLoader.active = false
                    cameraLoader.active = true
                }
            }
            Connections {
                // The loaded rectangle's video item.
                target: cameraLoader.item ? cameraLoader.item.camera : null // qmllint disable type
                function onRequestNewRenderer() {
                    console.log("Request new renderer")
                    resetTimer.restart()
                }
            }
        }
    }
}
