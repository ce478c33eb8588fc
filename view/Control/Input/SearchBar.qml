pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The search field of the lists: publishes its text in `text` (by default 300 ms after the last change), clears it
// with a button and, given a dial pad, takes the pad's digits and erase and passes keypad keys on to an open pad.
FocusScope {
    id: mainItem

    property bool magnifierVisible: true
    property var validator: RegularExpressionValidator {}
    // A NumericPadPopup, or a bare NumericPad (which offers no open/close and takes no keys).
    property var numericPadPopup
    property alias numericPadButton: dialerButton
    readonly property bool hasActiveFocus: textField.activeFocus
    property alias color: backgroundItem.color
    property bool delaySearch: true
    // How long `text` waits after the last change, in ms.
    property int searchDelay: 300
    property bool handleNumericPadPopupButtonsPressed: true
    property color borderColor: "transparent"
    property color focusedBorderColor: DefaultStyle.main2_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property string placeholderText: ""
    property color placeholderTextColor: DefaultStyle.main2_400
    property real textInputWidth: Utils.getSizeWithScreenRatio(350)
    property string text: textField.searchText
    // The text as typed, ahead of `text` by the search delay.
    readonly property alias typedText: textField.text

    readonly property bool padIsPopup: !!numericPadPopup && typeof numericPadPopup.open === "function"
    readonly property bool padVisible: !!numericPadPopup && numericPadPopup.visible

    signal openNumericPadRequested

    function clearText() {
        textField.text = ""
    }

    implicitWidth: textInputWidth
    implicitHeight: Utils.getSizeWithScreenRatio(50)

    Connections {
        target: mainItem.numericPadPopup || null
        enabled: mainItem.handleNumericPadPopupButtonsPressed
        ignoreUnknownSignals: true
        function onButtonPressed(text) {
            textField.text += text
        }
        function onWipe() {
            textField.text = textField.text.slice(0, -1)
        }
    }

    Rectangle {
        id: backgroundItem
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(28)
        color: DefaultStyle.grey_100
        border.color: textField.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                    : textField.activeFocus ? mainItem.focusedBorderColor
                    : mainItem.borderColor
        border.width: textField.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }

    EffectImage {
        id: magnifier
        visible: mainItem.magnifierVisible
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Utils.getSizeWithScreenRatio(20)
        height: Utils.getSizeWithScreenRatio(20)
        imageSource: AppIcons.magnifier
        colorizationColor: DefaultStyle.main2_500_main
    }

    Control.TextField {
        id: textField

        readonly property bool keyboardFocus: FocusHelper.keyboardFocus
        property string searchText

        objectName: "searchTextField"
        anchors.left: mainItem.magnifierVisible ? magnifier.right : parent.left
        anchors.leftMargin: mainItem.magnifierVisible ? 0 : Utils.getSizeWithScreenRatio(10)
        anchors.right: clearTextButton.left
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
        font.family: DefaultStyle.defaultFont
        color: DefaultStyle.main2_600
        selectByMouse: true
        validator: mainItem.validator
        placeholderText: mainItem.placeholderText
        placeholderTextColor: mainItem.placeholderTextColor
        background: null
        Accessible.name: qsTr("search_bar_accessible_name").arg(mainItem.placeholderText)
        cursorDelegate: Rectangle {
            visible: textField.cursorVisible
            color: DefaultStyle.main2_500_main
            width: Utils.getSizeWithScreenRatio(1)
        }

        onTextChanged: {
            if (mainItem.delaySearch)
                delayTimer.restart()
            else
                searchText = text
        }

        // Keypad keys and Return belong to the open pad.
        Keys.onPressed: event => {
            event.accepted = false
            const pad = mainItem.numericPadPopup
            if (mainItem.padIsPopup && pad.opened
                    && ((event.modifiers & Qt.KeypadModifier) || event.key === Qt.Key_Return)) {
                pad.keyPadKeyPressed(event)
                event.accepted = true
            }
        }

        Timer {
            id: delayTimer
            interval: mainItem.searchDelay
            repeat: false
            onTriggered: textField.searchText = textField.text
        }
    }

    Button {
        id: dialerButton
        objectName: "dialerButton"
        visible: mainItem.padIsPopup && textField.text.length === 0
        checked: mainItem.padVisible
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        anchors.verticalCenter: parent.verticalCenter
        width: Utils.getSizeWithScreenRatio(30)
        height: Utils.getSizeWithScreenRatio(30)
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        style: ButtonStyle.noBackground
        icon.source: AppIcons.dialer
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
        contentImageColor: mainItem.padVisible ? DefaultStyle.main1_500_main : DefaultStyle.main2_600
        hoveredImageColor: contentImageColor
        pressedImageColor: DefaultStyle.main2_800
        checkedImageColor: DefaultStyle.main1_500_main
        Accessible.name: qsTr("open_dialer_acccessibility_label")
        onClicked: {
            if (mainItem.padVisible) {
                mainItem.numericPadPopup.close()
            } else {
                mainItem.openNumericPadRequested()
                mainItem.numericPadPopup.open()
            }
        }
    }

    Button {
        id: clearTextButton
        objectName: "clearTextButton"
        visible: textField.text.length > 0 && mainItem.enabled
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        width: Utils.getSizeWithScreenRatio(24)
        height: mainItem.height
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        style: ButtonStyle.noBackground
        icon.source: AppIcons.closeX
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
        Accessible.name: qsTr("clear_text_input_acccessibility_label")
        onClicked: textField.clear()
    }
}
