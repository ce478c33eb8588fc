import QtQuick
import QtQuick.Layouts
import Vorlane

// Gallery page of the form inputs: text fields in their states (password with its eye, action button, error,
// disabled, right-to-left text), form items with label, mark, help and indication, and decorated settings
// fields bound to an owner, one of them showing its error line.
Item {
    id: page

    implicitWidth: 760
    implicitHeight: column.implicitHeight + 40

    QtObject {
        id: owner
        property string displayName: "Alice Martin"
        property string serverAddress: ""
        property string expiry: "3600"
        property string downloadFolder: "/home/alice/Downloads"
    }

    // After the fields' own start-up, which clears their messages.
    Timer {
        interval: 0
        running: true
        onTriggered: serverField.errorMessage = qsTranslate("DecoratedTextField",
                                                            "textfield_error_message_cannot_be_empty")
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: page.width - 40
        spacing: 16

        GridLayout {
            columns: 2
            columnSpacing: 20
            rowSpacing: 12
            Layout.fillWidth: true

            TextField {
                objectName: "plainField"
                Layout.fillWidth: true
                placeholderText: "Display name"
                Accessible.name: "Display name"
            }
            TextField {
                objectName: "filledField"
                Layout.fillWidth: true
                initialText: "alice@example.org"
                Accessible.name: "Address"
            }
            TextField {
                objectName: "passwordField"
                Layout.fillWidth: true
                hidden: true
                initialText: "s3cret-Pass"
                Accessible.name: "Password"
            }
            TextField {
                objectName: "customButtonField"
                Layout.fillWidth: true
                initialText: "/home/alice/Downloads"
                customButtonIcon: AppIcons.arrowSquareOut
                customButtonAccessibleName: "Choose folder"
                customCallback: function () {}
                Accessible.name: "Download folder"
            }
            TextField {
                objectName: "errorField"
                Layout.fillWidth: true
                isError: true
                initialText: "not an address"
                Accessible.name: "SIP address"
            }
            TextField {
                objectName: "disabledField"
                Layout.fillWidth: true
                enabled: false
                initialText: "Managed by your provider"
                Accessible.name: "Provider"
            }
            TextField {
                objectName: "rightToLeftField"
                Layout.fillWidth: true
                initialText: "שלום עולם, מה שלומך?"
                Accessible.name: "Greeting"
            }
            TextField {
                objectName: "rightToLeftPassword"
                Layout.fillWidth: true
                hidden: true
                initialText: "סיסמה"
                Accessible.name: "Hebrew password"
            }
        }

        GridLayout {
            columns: 2
            columnSpacing: 20
            rowSpacing: 8
            Layout.fillWidth: true

            FormItemLayout {
                objectName: "sipAddressItem"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                label: "SIP address"
                mandatory: true
                labelIndication: "required"
                tooltip: "The address other people call you at, such as sip:alice@example.org"
                contentItem: TextField {
                    width: parent.width
                    placeholderText: "sip:alice@example.org"
                    Accessible.name: "SIP address"
                }
            }
            DecoratedTextField {
                id: serverField
                objectName: "serverField"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                title: "Server address"
                propertyOwner: owner
                propertyName: "serverAddress"
                canBeEmpty: false
                toValidate: true
            }
            DecoratedTextField {
                objectName: "displayNameField"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                title: "Display name"
                propertyOwner: owner
                propertyName: "displayName"
                toValidate: true
            }
            DecoratedTextField {
                objectName: "expiryField"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                title: "Registration expiry"
                placeHolder: "Seconds"
                useTitleAsPlaceHolder: false
                propertyOwner: owner
                propertyName: "expiry"
                toValidate: true
                isValid: text => !isNaN(Number(text))
            }
            DecoratedTextField {
                objectName: "germanField"
                Layout.fillWidth: true
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignTop
                title: "Ordner für heruntergeladene Dateien und empfangene Anhänge aus Unterhaltungen"
                tooltip: "Hier werden Dateien abgelegt, die Sie in Unterhaltungen empfangen oder herunterladen."
                propertyOwner: owner
                propertyName: "downloadFolder"
                toValidate: true
                customButtonIcon: AppIcons.arrowSquareOut
                customButtonAccessibleName: "Ordner wählen"
                customCallback: function () {}
            }
            DecoratedTextField {
                objectName: "passwordDecorated"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                title: "Account password"
                hidden: true
                text: "hunter22"
            }
        }
    }
}
