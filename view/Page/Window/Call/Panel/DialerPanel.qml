import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The call window's dial pad: its keys go to the current call as DTMF (or play locally without one) and show in a
// field above it. The window hands it the keys pressed anywhere while it shows.
FocusScope {
    id: mainItem

    property var currentCall: null
    readonly property alias numericPad: numPad
    readonly property alias searchBar: searchBar

    // Keys of the numeric keypad press the pad's keys; Backspace drops the last shown character. Enter does
    // nothing here: there is nothing to call. While the pad holds the focus it takes the keys itself.
    function handleKey(event) {
        if (numPad.activeFocus)
            return
        const key = event.key
        if (key === Qt.Key_Backspace) {
            numPad.wipe()
            return
        }
        if (!(event.modifiers & Qt.KeypadModifier))
            return
        if (key >= Qt.Key_1 && key <= Qt.Key_9)
            numPad.keypadKeyPressedAtIndex(key - Qt.Key_1)
        else if (key === Qt.Key_0)
            numPad.keypadKeyPressedAtIndex(10)
        else if (key === Qt.Key_Asterisk)
            numPad.keypadKeyPressedAtIndex(9)
        else if (key === Qt.Key_Plus)
            numPad.buttonPressed("+")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(41)
        Item {
            Layout.fillHeight: true
        }
        SearchBar {
            id: searchBar
            objectName: "dialerSearchBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            // Shows what the pad typed; nobody types into it.
            enabled: false
            magnifierVisible: false
            color: DefaultStyle.grey_0
            borderColor: DefaultStyle.grey_200
            placeholderText: ""
            numericPadButton.visible: false
            numericPadPopup: numPad
        }
        NumericPad {
            id: numPad
            objectName: "dialerNumericPad"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(18)
            lastRowVisible: false
            currentCall: mainItem.currentCall
        }
    }
}
