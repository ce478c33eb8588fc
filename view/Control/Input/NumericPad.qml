pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import CustomControls
import UtilsCpp
import Vorlane
import VorlaneScripts

// The telephone keypad: twelve round keys and an optional row with the call and erase buttons. Every key is
// announced by buttonPressed and turned into a tone here: DTMF into `currentCall`, or a local tone without one.
// The numeric keypad, Enter/Return and Backspace drive it; the arrow keys move between its keys.
FocusScope {
    id: mainItem

    // A CallGui that receives the keys as DTMF; unset or null plays local tones.
    property var currentCall
    property bool lastRowVisible: true
    readonly property bool keyboardFocus: FocusHelper.keyboardFocus

    // Local tones waiting to be played, in key order (see playTones).
    property var pendingTones: []
    property bool playingTones: false

    signal buttonPressed(string text)
    signal launchCall
    signal wipe

    // Shows the item's shadow and clicks it, as a key of the keyboard does.
    function keypadKeyPressedAtIndex(index) {
        const button = numPadGrid.getButtonAt(index)
        if (!button)
            return
        button.shadowEnabled = true
        button.clicked()
        removeButtonsShadow.restart()
    }

    // Gives the pad itself the focus with `reason`, not the key that held it last: the pad's frame shows a
    // keyboard focus and its key handler sees every key.
    function focusPad(reason) {
        focus = false
        for (let position = 0; position < 15; ++position)
            numPadGrid.getButtonAt(position).focus = false
        forceActiveFocus(reason)
    }

    function handleKeyPadEvent(event) {
        const key = event.key
        if (key >= Qt.Key_1 && key <= Qt.Key_9)
            keypadKeyPressedAtIndex(key - Qt.Key_1)
        else if (key === Qt.Key_0)
            keypadKeyPressedAtIndex(10)
        else if (key === Qt.Key_Asterisk)
            keypadKeyPressedAtIndex(9)
        else if (key === Qt.Key_Plus)
            buttonPressed("+")
        else if (key === Qt.Key_Enter || key === Qt.Key_Return)
            launchCall()
        else
            return
        event.accepted = true
    }

    // UtilsCpp.playDtmf turns the event loop while the library plays a tone, so keys keep arriving meanwhile.
    // The tones are played from the event loop after every receiver has seen the key, one at a time, in order:
    // keys pressed during a tone only join the queue.
    function playTones() {
        if (playingTones)
            return
        playingTones = true
        while (pendingTones.length > 0)
            UtilsCpp.playDtmf(pendingTones.shift())
        playingTones = false
    }

    // Key navigation from the positions; Qt Quick's key navigation passes over hidden targets.
    function linkNavigation() {
        for (let position = 0; position < 15; ++position) {
            const item = numPadGrid.getButtonAt(position)
            if (position === 12 || position === 14) {
                const other = numPadGrid.getButtonAt(position === 12 ? 14 : 12)
                item.KeyNavigation.left = other
                item.KeyNavigation.right = other
                item.KeyNavigation.up = numPadGrid.getButtonAt(position === 12 ? 10 : 11)
                item.KeyNavigation.down = numPadGrid.getButtonAt(1)
            } else if (position !== 13) {
                item.KeyNavigation.left = numPadGrid.getButtonAt(position - 1)
                item.KeyNavigation.right = numPadGrid.getButtonAt(position + 1)
                item.KeyNavigation.up = numPadGrid.getButtonAt(position - 3)
                item.KeyNavigation.down = numPadGrid.getButtonAt(position + 3)
            }
        }
    }

    width: numPadGrid.width
    height: numPadGrid.height
    implicitWidth: numPadGrid.implicitWidth
    implicitHeight: numPadGrid.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("numeric_pad_accessible_name")

    onButtonPressed: text => {
        if (currentCall && currentCall.core) {
            currentCall.core.lSendDtmf(text)
        } else {
            pendingTones.push(text)
            if (!playingTones)
                Utils.callLater(mainItem, mainItem.playTones)
        }
    }

    Component.onCompleted: linkNavigation()

    Keys.onPressed: event => {
        event.accepted = false
        if ((event.modifiers & Qt.KeypadModifier) || event.key === Qt.Key_Return)
            handleKeyPadEvent(event)
        if (event.key === Qt.Key_Backspace) {
            wipe()
            event.accepted = true
        }
    }

    Timer {
        id: removeButtonsShadow
        interval: 250
        repeat: false
        onTriggered: {
            for (let position = 0; position < 12; ++position)
                numPadGrid.getButtonAt(position).shadowEnabled = false
        }
    }

    // The keyboard frame of the pad itself, while it holds a focus that came by the keyboard.
    Rectangle {
        objectName: "keyboardFocusFrame"
        anchors.fill: parent
        anchors.margins: -Utils.getSizeWithScreenRatio(6)
        radius: Utils.getSizeWithScreenRatio(20)
        color: "transparent"
        border.color: DefaultStyle.main2_900
        border.width: Utils.getSizeWithScreenRatio(3)
        visible: mainItem.keyboardFocus
    }

    // A telephone keypad keeps its order in right-to-left layouts too.
    GridLayout {
        id: numPadGrid
        objectName: "numPadGrid"

        // The item at a position: 0-8 keys 1-9, 9-11 "*", "0", "#", 12 and 13 the call button, 14 the erase
        // button; positions wrap modulo 15 from -15 on.
        function getButtonAt(index) {
            const position = (index + 15) % 15
            if (position < 0)
                return null
            if (position < 9)
                return numPadRepeater.itemAt(position)
            if (position < 12)
                return digitRepeater.itemAt(position - 9)
            return position < 14 ? launchCallButton : eraseButton
        }

        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        columns: 3
        columnSpacing: Utils.getSizeWithScreenRatio(40)
        rowSpacing: Utils.getSizeWithScreenRatio(10)

        Repeater {
            id: numPadRepeater
            model: 9
            BigButton {
                id: numPadButton
                required property int index
                objectName: "numPadKey" + text
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Utils.getSizeWithScreenRatio(60)
                implicitHeight: Utils.getSizeWithScreenRatio(60)
                radius: Utils.getSizeWithScreenRatio(71)
                style: ButtonStyle.numericPad
                text: String(index + 1)
                textSize: Utils.getSizeWithScreenRatio(32)
                textWeight: Utils.getSizeWithScreenRatio(400)
                onClicked: mainItem.buttonPressed(numPadButton.text)
            }
        }

        Repeater {
            id: digitRepeater
            model: [{ pressText: "*", longPressText: "" }, { pressText: "0", longPressText: "+" },
                { pressText: "#", longPressText: "" }]
            BigButton {
                id: digitButton
                required property var modelData
                readonly property string pressText: modelData.pressText
                readonly property string longPressText: modelData.longPressText
                readonly property color labelColor: down ? pressedTextColor : textColor

                objectName: "numPadKey" + pressText
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Utils.getSizeWithScreenRatio(60)
                implicitHeight: Utils.getSizeWithScreenRatio(60)
                radius: Utils.getSizeWithScreenRatio(71)
                style: ButtonStyle.numericPad
                Accessible.name: longPressText.length > 0
                                 ? qsTr("numpad_longpress_accessible_name").arg(pressText).arg(longPressText)
                                 : pressText
                onClicked: mainItem.buttonPressed(pressText)
                // Connected, so a held key gives no click on release; only "0" has a text for it.
                onPressAndHold: {
                    if (longPressText.length > 0)
                        mainItem.buttonPressed(longPressText)
                }

                contentItem: Item {
                    Text {
                        x: (digitButton.width - width) / 2 - digitButton.leftPadding
                        y: digitButton.longPressText.length > 0 ? -digitButton.topPadding
                                                                : (digitButton.height - height) / 2
                                                                  - digitButton.topPadding
                        height: contentHeight
                        text: digitButton.pressText
                        color: digitButton.labelColor
                        font.pixelSize: Utils.getSizeWithScreenRatio(32)
                        font.weight: Utils.getSizeWithScreenRatio(400)
                    }
                    Text {
                        x: (digitButton.width - width) / 2 - digitButton.leftPadding
                        y: digitButton.height / 2 - digitButton.topPadding
                        text: digitButton.longPressText
                        color: digitButton.labelColor
                        font.pixelSize: Utils.getSizeWithScreenRatio(22)
                        visible: text.length > 0
                    }
                }
            }
        }


        Item {
            visible: mainItem.lastRowVisible
        }

        Button {
            id: launchCallButton
            objectName: "launchCallButton"
            visible: mainItem.lastRowVisible
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: Utils.getSizeWithScreenRatio(75)
            implicitHeight: Utils.getSizeWithScreenRatio(55)
            icon.width: Utils.getSizeWithScreenRatio(32)
            icon.height: Utils.getSizeWithScreenRatio(32)
            radius: Utils.getSizeWithScreenRatio(71)
            style: ButtonStyle.phoneGreen
            Accessible.name: qsTr("call_accessible_name")
            onClicked: mainItem.launchCall()
        }

        Button {
            id: eraseButton
            objectName: "eraseButton"
            visible: mainItem.lastRowVisible
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
            padding: Utils.getSizeWithScreenRatio(5)
            icon.source: AppIcons.backspaceFill
            icon.width: Utils.getSizeWithScreenRatio(38)
            icon.height: Utils.getSizeWithScreenRatio(38)
            style: ButtonStyle.noBackground
            Accessible.name: qsTr("erase_accessible_name")
            onClicked: mainItem.wipe()
            background: Rectangle {
                width: eraseButton.width
                height: eraseButton.height
                color: "transparent"
                border.color: eraseButton.keyboardFocus ? eraseButton.keyboardFocusedBorderColor : "transparent"
                border.width: eraseButton.keyboardFocus ? eraseButton.keyboardFocusedBorderWidth
                                                        : eraseButton.borderWidth
            }
        }
    }
}
