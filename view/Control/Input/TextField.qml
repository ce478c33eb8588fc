pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The one-line input of the forms: a pill whose border tells error, keyboard focus and focus apart, an optional
// password eye and action button, and an optional owner property that receives the text once it passes its test.
// The field never logs its text: it may be a password.
Control.TextField {
    id: mainItem

    property bool hidden: false
    property bool isError: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool backgroundVisible: true
    property color backgroundColor: DefaultStyle.grey_100
    property color disabledBackgroundColor: DefaultStyle.grey_200
    property color backgroundBorderColor: DefaultStyle.grey_200
    property color activeBorderColor: DefaultStyle.main1_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property color errorBorderColor: DefaultStyle.danger_500_main
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property string initialText
    // Icon of the action button; empty or undefined hides it.
    property var customButtonIcon
    property var customCallback
    property string customButtonAccessibleName
    property string propertyName
    property var propertyOwner
    property var propertyOwnerGui
    property var isValid: function (text) {
        return true
    }
    // The owner's value that a text passing its test stands for.
    property var valueOfText: function (text) {
        return text
    }
    property bool toValidate: false
    property int idleTimeOut: 200
    // How long the cursor stays shown, then hidden, while it blinks, in ms.
    property int cursorBlinkPeriod: 600
    // Follows the owner's value until the first check, which sets it from the text.
    property bool empty: propertyOwnerGui ? !!propertyOwnerGui.core && hasNoLength(propertyOwnerGui.core[propertyName])
                                          : !!propertyOwner && hasNoLength(propertyOwner[propertyName])
    property bool canBeEmpty: true

    readonly property bool eyeShown: eyeButton.visible
    // The buttons sit at the trailing edge: the right one, or the left one in a mirrored layout.
    readonly property bool layoutMirrored: eyeButton.LayoutMirroring.enabled

    signal validationChecked(bool valid)
    signal enterPressed

    function hasNoLength(value) {
        return value !== undefined && value !== null && value.length === 0
    }

    function resetText() {
        text = initialText
    }

    function ownerValue() {
        return propertyOwnerGui ? propertyOwnerGui.core[propertyName] : propertyOwner[propertyName]
    }

    function updateText() {
        empty = text.length === 0
        if (empty && !canBeEmpty) {
            validationChecked(false)
            return
        }
        const test = isValid
        if (propertyName.length > 0 && test(text)) {
            const value = valueOfText(text)
            // Loose comparison on purpose: a number equal to the one the text spells is not written again.
            if (ownerValue() != value) {
                if (propertyOwnerGui)
                    propertyOwnerGui.core[propertyName] = value
                else
                    propertyOwner[propertyName] = value
            }
            validationChecked(true)
        } else {
            validationChecked(false)
        }
    }

    function fillPattern(pattern, first, second) {
        return pattern.replace(/%([12])/g, (match, index) => index === "1" ? first : second)
    }

    implicitHeight: Utils.getSizeWithScreenRatio(49)
    // The text never runs under the eye or the action button, on whichever side they sit.
    leftPadding: (eyeShown || customButton.visible) && layoutMirrored ? trailingInset : Utils.getSizeWithScreenRatio(15)
    rightPadding: (eyeShown || customButton.visible) && !layoutMirrored ? trailingInset : Utils.getSizeWithScreenRatio(15)
    readonly property real trailingInset: Utils.getSizeWithScreenRatio(5) + eyeButton.width + eyeButton.rightMargin
    echoMode: hidden && !eyeButton.checked ? TextInput.Password : TextInput.Normal
    verticalAlignment: TextInput.AlignVCenter
    color: isError ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
    placeholderTextColor: DefaultStyle.placeholders
    font.family: DefaultStyle.defaultFont
    font.pixelSize: Typography.p1.pixelSize
    font.weight: Typography.p1.weight
    selectByMouse: true
    activeFocusOnTab: true
    text: initialText
    Accessible.role: Accessible.EditableText

    // Sets the masked echo mode up before the first letter: typing the first letter of a password is slow
    // otherwise on some platforms.
    Component.onCompleted: {
        text = "workaround"
        resetText()
    }

    onTextChanged: {
        if (toValidate)
            idleTimer.restart()
    }
    onAccepted: {
        idleTimer.stop()
        updateText()
    }

    // Leaves every key to the base type, which handles it afterwards.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return)
            mainItem.enterPressed()
        event.accepted = false
    }
    // Right at the end of the text (which the text does not use) reaches the eye.
    KeyNavigation.priority: KeyNavigation.AfterItem
    KeyNavigation.right: eyeButton.visible && eyeButton.enabled ? eyeButton : null

    Timer {
        id: idleTimer
        objectName: "idleTimer"
        interval: mainItem.idleTimeOut
        repeat: false
        onTriggered: mainItem.accepted()
    }

    background: Rectangle {
        objectName: "inputBackground"
        implicitWidth: Utils.getSizeWithScreenRatio(200)
        visible: mainItem.backgroundVisible
        radius: Utils.getSizeWithScreenRatio(79)
        color: mainItem.enabled ? mainItem.backgroundColor : mainItem.disabledBackgroundColor
        border.color: mainItem.isError ? mainItem.errorBorderColor
                    : mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                    : mainItem.activeFocus ? mainItem.activeBorderColor
                    : mainItem.backgroundBorderColor
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth

        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: mainItem.keyboardFocus
        }
    }

    cursorDelegate: Rectangle {
        id: cursor
        objectName: "cursor"
        color: DefaultStyle.main1_500_main
        width: Utils.getSizeWithScreenRatio(1)
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: false

        SequentialAnimation {
            loops: Animation.Infinite
            running: mainItem.cursorVisible
            onStopped: cursor.visible = false
            PropertyAction {
                target: cursor
                property: "visible"
                value: true
            }
            PauseAnimation {
                duration: mainItem.cursorBlinkPeriod
            }
            PropertyAction {
                target: cursor
                property: "visible"
                value: false
            }
            PauseAnimation {
                duration: mainItem.cursorBlinkPeriod
            }
        }
    }

    Button {
        id: eyeButton
        objectName: "eyeButton"

        property real rightMargin: Utils.getSizeWithScreenRatio(15)

        z: 1
        visible: mainItem.hidden
        checkable: true
        style: ButtonStyle.noBackground
        icon.source: checked ? AppIcons.eyeShow : AppIcons.eyeHide
        width: Utils.getSizeWithScreenRatio(20)
        height: Utils.getSizeWithScreenRatio(20)
        icon.width: width
        icon.height: height
        padding: 0
        anchors.right: parent.right
        anchors.rightMargin: rightMargin
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: (checked ? qsTr("hide_accessible_name") : qsTr("show_accessible_name"))
                         .replace("%1", () => mainItem.Accessible.name)
        KeyNavigation.left: mainItem
    }

    Button {
        id: customButton
        objectName: "customButton"

        z: 1
        visible: mainItem.customButtonIcon !== undefined && mainItem.customButtonIcon !== null
                 && String(mainItem.customButtonIcon).length > 0
        style: ButtonStyle.noBackground
        icon.source: visible ? mainItem.customButtonIcon : ""
        width: visible ? Utils.getSizeWithScreenRatio(20) : 0
        height: Utils.getSizeWithScreenRatio(20)
        icon.width: width
        icon.height: height
        padding: 0
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: mainItem.fillPattern(qsTr("textfield_custom_button_accessible_name"),
                                              mainItem.customButtonAccessibleName, mainItem.Accessible.name)
        KeyNavigation.left: mainItem
        onClicked: {
            const callback = mainItem.customCallback
            if (typeof callback === "function")
                callback()
        }
    }
}
