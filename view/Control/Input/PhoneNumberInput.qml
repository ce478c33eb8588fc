pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// An international phone number in two parts in one rounded frame: the country's calling code and the national
// digits, under an optional caption and above an error line that clears itself. The owner joins and checks them.
ColumnLayout {
    id: mainItem

    property string label
    property bool mandatory: false
    property string placeholderText
    property string initialPhoneNumber
    property string defaultCallingCode
    readonly property string phoneNumber: textField.text
    readonly property string countryCode: combobox.text
    property alias errorMessage: errorText.text
    property bool enableErrorText: true
    readonly property bool keyboardFocus: combobox.keyboardFocus || textField.keyboardFocus
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    readonly property bool partHasFocus: combobox.activeFocus || textField.activeFocus

    spacing: Utils.getSizeWithScreenRatio(5)

    Text {
        objectName: "phoneNumberCaption"
        visible: mainItem.label.length > 0
        text: mainItem.label + (mainItem.mandatory ? "*" : "")
        verticalAlignment: Quick.Text.AlignVCenter
        color: mainItem.partHasFocus ? DefaultStyle.main1_500_main : DefaultStyle.main2_600
        font.pixelSize: Typography.p2.pixelSize
        font.weight: Typography.p2.weight
    }

    Control.Control {
        objectName: "phoneNumberFrame"
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)

        background: InnerBackgroundShape {}

        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: fieldRow
        readonly property RowLayout fieldRow: RowLayout {
            CountryIndicatorCombobox {
                id: combobox
                objectName: "countryCombobox"
                implicitWidth: Utils.getSizeWithScreenRatio(110)
                edgePadding: Utils.getSizeWithScreenRatio(16)
                Layout.fillHeight: true
                defaultCallingCode: mainItem.defaultCallingCode
                //: %1 is the phone-number field's accessible name
                Accessible.name: qsTr("prefix_phone_number_accessible_name").arg(mainItem.Accessible.name)
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                color: DefaultStyle.main2_600
            }
            TextField {
                id: textField
                objectName: "numberField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Digits read left to right whatever the layout's direction.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                placeholderText: mainItem.placeholderText
                initialText: mainItem.initialPhoneNumber
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]+/
                }
                //: %1 is the phone-number field's accessible name
                Accessible.name: qsTr("number_phone_number_accessible_name").arg(mainItem.Accessible.name)
                // The frame behind draws fill and border: the field itself only its keyboard-focus ring.
                backgroundColor: "transparent"
                disabledBackgroundColor: "transparent"
                backgroundBorderColor: "transparent"
                activeBorderColor: "transparent"
                keyboardFocusedBorderColor: mainItem.keyboardFocusedBorderColor
                keyboardFocusedBorderWidth: mainItem.keyboardFocusedBorderWidth
            }
        }
    }

    TemporaryText {
        id: errorText
        objectName: "errorText"
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(-3)
        color: DefaultStyle.danger_500_main
        verticalAlignment: Quick.Text.AlignVCenter
        elide: Quick.Text.ElideRight
        wrapMode: Quick.Text.Wrap
        font.pixelSize: Utils.getSizeWithScreenRatio(13)
        font.family: DefaultStyle.defaultFont
        font.bold: true
    }

    component InnerBackgroundShape: Rectangle {
        id: contentBackground
        objectName: "contentBackground"
        radius: Utils.getSizeWithScreenRatio(63)
        color: DefaultStyle.grey_100
        border.width: mainItem.borderWidth
        border.color: mainItem.errorMessage.length > 0 ? DefaultStyle.danger_500_main
                    : mainItem.partHasFocus ? DefaultStyle.main1_500_main
                    : DefaultStyle.grey_200
    }
}
