import QtQuick
import QtQuick.Layouts
import Vorlane

// Gallery page of the dial pad: search bars (empty with the dial-pad button, with text and its clear button, a
// long German placeholder, disabled) over a dial-pad popup, and the in-call pad without its last row feeding a
// read-only bar as the call window uses them.
Item {
    id: page

    // Set by the gallery for pictures: opens the dial-pad popup under its bar.
    property bool showcase: false

    onShowcaseChanged: {
        if (showcase)
            padPopup.open()
    }

    // The text input of a bar, to show it filled.
    function fieldOf(bar) {
        for (let i = 0; i < bar.children.length; ++i) {
            if (bar.children[i].objectName === "searchTextField")
                return bar.children[i]
        }
        return null
    }

    implicitWidth: content.implicitWidth + 80
    implicitHeight: content.implicitHeight + 80

    component SectionTitle: Text {
        font: Typography.h4
        color: DefaultStyle.main1_700
    }
    component Caption: Text {
        font: Typography.p1s
        color: DefaultStyle.main2_500_main
    }

    RowLayout {
        id: content
        x: 40
        y: 40
        spacing: 60

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Search bars"
            }
            Caption {
                text: "empty, with dial pad"
            }
            SearchBar {
                id: dialBar
                objectName: "dialBar"
                Layout.preferredWidth: 360
                placeholderText: "Find contacts"
                numericPadPopup: padPopup
            }
            // Room for the open popup, which hangs below the bar.
            Item {
                Layout.preferredHeight: padPopup.height + 10
                Layout.preferredWidth: 360

                NumericPadPopup {
                    id: padPopup
                    y: 0
                    width: 360
                }
            }
            Caption {
                text: "with text"
            }
            SearchBar {
                objectName: "filledBar"
                Layout.preferredWidth: 360
                placeholderText: "Find contacts"
                Component.onCompleted: page.fieldOf(this).text = "Alice Martin"
            }
            Caption {
                text: "long German placeholder"
            }
            SearchBar {
                objectName: "germanBar"
                Layout.preferredWidth: 360
                placeholderText: "Kontakte, SIP-Adressen und Telefonnummern durchsuchen"
            }
            Caption {
                text: "disabled"
            }
            SearchBar {
                Layout.preferredWidth: 360
                enabled: false
                placeholderText: "Find contacts"
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "In-call pad"
            }
            Caption {
                text: "digits sent, no last row"
            }
            SearchBar {
                id: dtmfDisplay
                objectName: "dtmfDisplay"
                Layout.preferredWidth: 300
                enabled: false
                magnifierVisible: false
                numericPadPopup: inCallPad
                Component.onCompleted: page.fieldOf(this).text = "12#"
            }
            NumericPad {
                id: inCallPad
                objectName: "inCallPad"
                Layout.alignment: Qt.AlignHCenter
                lastRowVisible: false
            }
        }
    }
}
