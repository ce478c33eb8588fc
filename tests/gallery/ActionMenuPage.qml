import QtQuick
import Vorlane

// Gallery page of the business action menu, open below its anchor: a heading, ordinary, danger, disabled and
// hidden tiles, a second row, and long German labels that elide.
Item {
    id: page

    implicitWidth: 420
    implicitHeight: 330

    Rectangle {
        id: anchor
        x: 24
        y: 20
        width: 32
        height: 32
        radius: 8
        color: "#E8EDFA"

        Image {
            anchors.centerIn: parent
            source: "qrc:/data/tolvar-emoji/more.svg"
            sourceSize.width: 20
            sourceSize.height: 20
        }
    }

    ZarnithActionMenu {
        id: menu
        heading: "Unterhaltung mit Kundenservice für Geschäftskundenanfragen"
        actions: [
            {key: "read", label: "Als gelesen markieren", icon: "checks"},
            {key: "mute", label: "Mute", icon: "bell-slash"},
            {key: "facebook", label: "Facebook", icon: "social-facebook"},
            {key: "hidden", label: "Hidden", icon: "copy", visible: false},
            {key: "forward", label: "Forward", icon: "forward", enabled: false},
            {key: "delete", label: "Delete", icon: "trash-simple", danger: true}
        ]
    }

    Component.onCompleted: menu.showFor(anchor)
}
