import QtQuick
import QtQuick.Layouts
import SettingsTest
import UtilsCpp
import Vorlane

// Gallery page of the calling-code chooser, the phone-number input, the day chooser with its month calendar and
// the time picker: at rest, with an error, with long German texts; pictures open the country list and the calendar.
Item {
    id: page

    // Set by the gallery for pictures: opens the country list and the calendar.
    property bool showcase: false

    onShowcaseChanged: {
        if (showcase)
            dayBox.popup.open()
    }
    // The calling-code lists ask the library core for its dial plans when they are made: the core starts first.
    Component.onCompleted: {
        SettingsTest.settle()
        phoneColumn.active = true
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
        spacing: 50

        Loader {
            id: phoneColumn
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 360
            active: false
            // Qt 6.4's qmllint does not see the file's ids from inside the component.
            // qmllint disable unqualified
            sourceComponent: ColumnLayout {
                width: 360
                spacing: 10

                SectionTitle {
                    text: "Phone number"
                }
                Caption {
                    text: "at rest, mandatory"
                }
                PhoneNumberInput {
                    Layout.fillWidth: true
                    label: "Telefonnummer für die Kontoerstellung"
                    mandatory: true
                    placeholderText: "Telefonnummer"
                    defaultCallingCode: "33"
                    Accessible.name: "Telefonnummer"
                }
                Caption {
                    text: "with an error"
                }
                PhoneNumberInput {
                    id: erroneous
                    Layout.fillWidth: true
                    label: "Telefonnummer"
                    defaultCallingCode: "49"
                    initialPhoneNumber: "0612"
                    Accessible.name: "Telefonnummer mit Fehler"
                    Component.onCompleted: errorMessage = "Die Telefonnummer ist ungültig oder wird bereits verwendet"
                }
                Caption {
                    text: "calling code, open"
                }
                CountryIndicatorCombobox {
                    id: countryBox
                    Layout.preferredWidth: 130
                    Layout.preferredHeight: 49
                    defaultCallingCode: "1"
                    edgePadding: 16
                    enableBackgroundColors: true
                    Accessible.name: "Ländervorwahl"
                    // Opens for pictures once the countries have arrived, on the chosen one.
                    onCountChanged: {
                        if (page.showcase && count > 0)
                            Qt.callLater(popup.open)
                    }
                }
                // Room for the open list.
                Item {
                    Layout.preferredHeight: 250
                }
            }
            // qmllint enable unqualified
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Day and time"
            }
            Caption {
                text: "day, open"
            }
            CalendarComboBox {
                id: dayBox
                Layout.preferredWidth: 321
                Layout.preferredHeight: 49
                accessibleLabel: "Tag der Besprechung"
                Component.onCompleted: calendar.selectedDate = UtilsCpp.addYears(new Date(), 0)
            }
            // Room for the open calendar.
            Item {
                Layout.preferredHeight: 280
            }
            Caption {
                text: "time from 10:00"
            }
            TimeComboBox {
                Layout.preferredWidth: 120
                Layout.preferredHeight: 49
                accessibleLabel: "Beginn der Besprechung"
                minTime: UtilsCpp.createDateTime(new Date(), 10, 0)
                selectedDateTime: UtilsCpp.createDateTime(new Date(), 14, 30)
            }
        }
    }
}
