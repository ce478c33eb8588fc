pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane

// The controls test window: combo boxes, buttons with a long tooltip, a carousel, texts, text fields with their
// captions, digit inputs and a crowded tab bar.
Window {
    id: mainItem

    width: 960
    height: 600
    title: "Test"
    visible: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        // A window of its own follows the application's direction like the main window.
        LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            ColumnLayout {
                Text {
                    text: "Combobox with image"
                }
                ComboBox {
                    objectName: "comboWithImage"
                    Layout.preferredWidth: 200
                    model: [{ "text": "item 1", "img": AppIcons.info }, { "text": "item 2", "img": AppIcons.info },
                        { "text": "item 3", "img": AppIcons.info }]
                }
            }
            ColumnLayout {
                Text {
                    text: "Combobox without image"
                }
                ComboBox {
                    objectName: "comboWithoutImage"
                    Layout.preferredWidth: 200
                    model: ["item 1", "item 2", "item 3"]
                }
            }
        }
        RowLayout {
            Button {
                text: "button"
            }
            Button {
                text: "capital button"
                capitalization: Font.AllUppercase
            }
            Button {
                id: tooltipButton
                objectName: "tooltipButton"
                text: "button with long tooltip"
                hoverEnabled: true
                ToolTip {
                    objectName: "longToolTip"
                    visible: tooltipButton.hovered
                    delay: 1000
                    text: " Lorem ipsum dolor sit amet, consectetur adipiscing elit. Pellentesque ac tortor posuere, dignissim "
                      + "lorem ut, ultricies metus. Sed quis ipsum at lacus viverra commodo. Vivamus vestibulum, erat sit ame"
                      + "t tempus sollicitudin, nibh justo finibus elit, at luctus mi tortor eu orci. Aenean iaculis metus si"
                      + "t amet massa pellentesque, sed vestibulum sapien vehicula. Fusce faucibus ullamcorper sem, nec moles"
                      + "tie ipsum elementum vel. Phasellus eget justo vitae ex placerat posuere eget non mauris. Nam tempor "
                      + "ligula eget finibus vulputate. Duis in tortor quis urna dictum mollis. Aliquam erat volutpat. Intege"
                      + "r fermentum accumsan ligula, quis consequat est sagittis at. Sed non dui et justo venenatis laoreet "
                      + "in in lacus. Cras suscipit, velit sit amet tempus dapibus, ante dolor commodo arcu, eget varius ipsu"
                      + "m nisl ac quam. Curabitur lacinia, felis eu pharetra ultrices, ex mauris vulputate erat, nec sodales"
                      + " augue leo sed nunc. Suspendisse potenti. Morbi ullamcorper mauris nec est gravida, et malesuada est"
                      + " finibus. Nunc placerat, ipsum sit amet cursus efficitur, dui leo euismod mauris, nec gravida lectus"
                      + " neque a magna. Ut egestas, massa eget vehicula volutpat, justo nulla fringilla nisl, id tempor sapi"
                      + "en nibh vel libero. Donec aliquet, nulla vel laoreet eleifend, elit erat posuere est, quis consectet"
                      + "ur eros erat eget elit. Nullam vitae orci eu nisl efficitur tincidunt. Maecenas pulvinar elit quis s"
                      + "odales bibendum. Praesent vitae fermentum dolor, eu dapibus libero. Etiam a diam eu nibh pretium fac"
                      + "ilisis ut sed turpis. Vestibulum ante ipsum primis in faucibus orci luctus et ultrices posuere cubil"
                      + "ia curae. Integer lectus a."
                }
            }
        }
        Carousel {
            objectName: "carousel"
            Layout.preferredWidth: 300
            Layout.preferredHeight: 100
            // The window is small: the dots sit close under the slides.
            spacing: 10
            itemsCount: 4
            itemsList: [
                ColumnLayout {
                    Text {
                        text: "item 1"
                    }
                    Text {
                        text: "item 1"
                    }
                },
                RowLayout {
                    Text {
                        text: "item 2"
                    }
                    Text {
                        text: "item 2"
                    }
                },
                Text {
                    text: "item 3"
                },
                Text {
                    text: "item 4"
                }
            ]
        }
        RowLayout {
            Text {
                text: "default text"
            }
            Text {
                text: "scaled text"
                scaleLettersFactor: 2
            }
        }
        RowLayout {
            FormItemLayout {
                Layout.preferredWidth: 200
                label: "mandatory text input"
                mandatory: true
                contentItem: TextField {
                    width: parent.width
                    placeholderText: "default text"
                }
            }
            FormItemLayout {
                Layout.preferredWidth: 200
                label: "password text input"
                contentItem: TextField {
                    width: parent.width
                    placeholderText: "default text"
                    hidden: true
                }
            }
            FormItemLayout {
                Layout.preferredWidth: 200
                label: "text input with long long looooooooooooooooooooooooooooooooooooooooooooooooooooooooong label"
                contentItem: TextField {
                    width: parent.width
                    placeholderText: "long long long default text"
                }
            }
            FormItemLayout {
                Layout.preferredWidth: 200
                label: "number text input"
                contentItem: TextField {
                    width: parent.width
                    validator: IntValidator {}
                }
            }
        }
        ColumnLayout {
            Text {
                text: "4 digit inputs"
            }
            RowLayout {
                Repeater {
                    model: 4
                    DigitInput {}
                }
            }
        }
        TabBar {
            objectName: "tabBar"
            Layout.fillWidth: true
            spacing: 10
            contentWidth: 400
            model: [
                "A",
                "Lot",
                "Of",
                "Tab",
                "Buttons (which one has a very long label)",
                "For",
                "The",
                "Tab",
                "Bar",
                "To",
                "Not",
                "Have",
                "Enough",
                "Space",
                "To",
                "Display",
                "Them",
                "All"
            ]
        }
    }
}
