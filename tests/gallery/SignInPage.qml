import QtQuick
import QtQuick.Layouts
import Vorlane

// Gallery page of the sign-in controls: the SIP sign-in form (showing its missing-user-name error), a row of
// four verification-code cells (filled, focused, empty, in error) and the welcome carousel with three slides.
Item {
    id: page

    property bool showcase: false

    implicitWidth: 900
    implicitHeight: 560

    // An item below `root` by object name.
    function find(root, name) {
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            if (child.objectName === name)
                return child
            const found = find(child, name)
            if (found)
                return found
        }
        return null
    }

    onShowcaseChanged: {
        if (!showcase)
            return
        find(form, "passwordEdit").text = "s3cret"
        find(form, "connectionButton").trigger()
        focusedCell.forceActiveFocus()
    }

    RowLayout {
        x: 30
        y: 30
        spacing: 60

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 40

            LoginForm {
                id: form
                objectName: "loginForm"
            }
            RowLayout {
                spacing: 12
                DigitInput {
                    objectName: "filledCell"
                    text: "4"
                    Accessible.name: "Code digit 1"
                }
                DigitInput {
                    id: focusedCell
                    objectName: "focusedCell"
                    text: "7"
                    Accessible.name: "Code digit 2"
                }
                DigitInput {
                    objectName: "emptyCell"
                    Accessible.name: "Code digit 3"
                }
                DigitInput {
                    objectName: "errorCell"
                    text: "1"
                    isError: true
                    Accessible.name: "Code digit 4"
                }
            }
        }
        Carousel {
            id: carousel
            objectName: "carousel"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            Layout.preferredHeight: 260
            itemsCount: 3
            itemsList: Repeater {
                model: [
                    "Willkommen bei Tolvar: Anrufe, Nachrichten und Besprechungen Ihres Unternehmens an einem Ort",
                    "Sichere Gespräche, Ende-zu-Ende verschlüsselt",
                    "Open source and made for teams"
                ]
                delegate: Text {
                    required property string modelData
                    text: modelData
                    wrapMode: Text.Wrap
                    font.pixelSize: Typography.h3.pixelSize
                    font.weight: Typography.h3.weight
                    color: DefaultStyle.main2_600
                }
            }
        }
    }
}
