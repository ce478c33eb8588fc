pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// One cell of a verification code: a single decimal digit, large and centred, with a coloured border, digit and
// underline while it holds the focus. The page that lays the cells out moves the focus and assembles the code.
// The cell never logs its text.
Control.TextField {
    id: mainItem

    property real inputSize: Utils.getSizeWithScreenRatio(100)
    property bool isError: false
    // A focus that came by Tab; the cell shows it with its focus border and underline.
    property bool keyboardFocus: FocusHelper.keyboardFocus

    // Sizes derived from inputSize are already scaled.
    width: inputSize * 0.9
    height: inputSize
    // Layouts place the cell at the same size.
    implicitWidth: inputSize * 0.9
    implicitHeight: inputSize
    color: activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.main2_500_main
    validator: RegularExpressionValidator {
        regularExpression: /[0-9]/
    }
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    overwriteMode: true
    // Reserves the room of one digit without showing it.
    placeholderText: "0"
    placeholderTextColor: "transparent"
    cursorDelegate: Item {}
    font.family: DefaultStyle.defaultFont
    font.pixelSize: Math.floor(inputSize / 2)
    font.weight: Utils.getSizeWithScreenRatio(300)

    background: BackgroundShape {}

    component BackgroundShape: Item {
        anchors.fill: parent

        Rectangle {
            id: background
            objectName: "background"
            width: mainItem.inputSize * 0.9
            height: mainItem.inputSize
            radius: mainItem.inputSize * 0.15
            border.width: Utils.getSizeWithScreenRatio(1)
            border.color: mainItem.isError ? DefaultStyle.danger_500_main
                        : mainItem.activeFocus ? DefaultStyle.main1_500_main
                        : DefaultStyle.main2_500_main
        }
        Rectangle {
            id: indicator
            objectName: "indicator"
            visible: mainItem.activeFocus
            color: DefaultStyle.main1_500_main
            height: Utils.getSizeWithScreenRatio(1)
            width: mainItem.inputSize * 0.67
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(mainItem.inputSize / 8)
        }
    }
}
