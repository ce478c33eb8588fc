import QtQuick
import Vorlane

// The labelled field of the settings pages: a text field bound to one property of a settings object, whose
// failed checks show as a message under it; editing the text removes the message at once.
FormItemLayout {
    id: mainItem

    property var title
    property var placeHolder: ""
    property bool useTitleAsPlaceHolder: true
    property string propertyName: "value"
    // Each instance gets an array of its own.
    property var propertyOwner: []
    property var propertyOwnerGui
    // The owner's value: follows the owner's change notices, not the text being edited.
    property var value: propertyOwnerGui ? (propertyOwnerGui.core ? propertyOwnerGui.core[propertyName] : undefined)
                                         : (propertyOwner ? propertyOwner[propertyName] : undefined)
    property bool canBeEmpty: true
    property bool toValidate: false
    property var isValid: function (text) {
        return true
    }
    property alias valueOfText: textField.valueOfText
    // Whether a later change of the owner's value replaces the text; otherwise the text is the user's once the
    // field has opened.
    property bool followValue: false
    property alias text: textField.text
    property alias hidden: textField.hidden
    property alias validator: textField.validator
    property alias customButtonIcon: textField.customButtonIcon
    property alias customCallback: textField.customCallback
    property alias customButtonAccessibleName: textField.customButtonAccessibleName
    property alias textField: textField

    function empty() {
        textField.text = ""
    }

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // An empty or zero value shows as no text.
    function shownValue() {
        return value ? String(value) : ""
    }

    onValueChanged: {
        if (followValue && textField.text !== shownValue())
            textField.text = shownValue()
    }

    label: textOf(title)
    mandatory: false
    enableErrorText: true

    contentItem: TextField {
        id: textField
        objectName: "textField"
        width: parent ? parent.width : 0
        placeholderText: mainItem.textOf(mainItem.useTitleAsPlaceHolder ? mainItem.title : mainItem.placeHolder)
        initialText: mainItem.shownValue()
        propertyName: mainItem.propertyName
        propertyOwner: mainItem.propertyOwner
        propertyOwnerGui: mainItem.propertyOwnerGui
        canBeEmpty: mainItem.canBeEmpty
        isValid: mainItem.isValid
        toValidate: mainItem.toValidate
        Accessible.name: mainItem.label

        onTextChanged: mainItem.clearErrorText()
        onValidationChecked: valid => {
            if (valid)
                return
            if (!textField.canBeEmpty && textField.empty)
                mainItem.errorMessage = qsTr("textfield_error_message_cannot_be_empty")
            else
                mainItem.errorMessage = qsTr("textfield_error_message_unknown_format")
        }
    }
}
