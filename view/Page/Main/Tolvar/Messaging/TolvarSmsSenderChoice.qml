pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane
import VorlaneScripts

// The drop-down of the SMS sending numbers, shown as the page formats numbers.
Basic.ComboBox {
    id: sender

    // The user chose the sending number `id`.
    signal chosen(string id)

    objectName: "tolvarSmsSender"
    implicitHeight: 46
    leftPadding: 14
    rightPadding: 38
    Accessible.name: "SMS sending number"
    model: Tolvar.senders
    textRole: "senderId"
    valueRole: "senderId"
    enabled: !Tolvar.sending
    // The text and the value are the same field: the number as text.
    onActivated: index => chosen(textAt(index))

    contentItem: Basic.Label {
        objectName: "tolvarSmsSenderText"
        text: sender.displayText.length > 0 ? TolvarChatTools.displayNumber(sender.displayText)
                                            : "Choose a sending number"
        textFormat: Text.PlainText
        color: BusinessPalette.navy_804
        font.pixelSize: 15
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Image {
        x: sender.width - width - 14
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        sourceSize.width: 18
        sourceSize.height: 18
        fillMode: Image.PreserveAspectFit
        source: "image://internal/caret-down.svg?color=%23142B50"
    }
    background: Rectangle {
        color: "white"
        radius: 9
        border.color: sender.activeFocus || sender.popup.visible ? BusinessPalette.indigo_482
                      : BusinessPalette.slate_157
        border.width: sender.activeFocus ? 2 : 1
    }
    delegate: Basic.ItemDelegate {
        id: senderOption

        required property var modelData
        required property int index
        readonly property bool highlightedRow: sender.highlightedIndex === index

        width: sender.width - 12
        height: 44
        text: sender.textAt(index)
        highlighted: highlightedRow
        contentItem: Basic.Label {
            text: TolvarChatTools.displayNumber(senderOption.text)
            textFormat: Text.PlainText
            color: senderOption.highlightedRow ? "white" : BusinessPalette.navy_804
            font.pixelSize: 15
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 6
            color: senderOption.highlightedRow ? BusinessPalette.navy_804
                                               : senderOption.hovered ? BusinessPalette.slate_53 : "white"
        }
    }
    popup: Basic.Popup {
        y: sender.height + 5
        width: sender.width
        padding: 6
        // The list's natural height is that of its rows.
        height: Math.min((contentItem ? contentItem.implicitHeight : 0) + 12, 276)
        background: Rectangle {
            color: "white"
            border.color: BusinessPalette.slate_194
            radius: 10
        }
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: sender.popup.visible ? sender.delegateModel : null
            currentIndex: sender.highlightedIndex
            Basic.ScrollIndicator.vertical: Basic.ScrollIndicator {}
        }
    }
}
