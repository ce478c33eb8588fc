import QtQuick
import QtQuick.Layouts

// The window of received messages: the conversation and the text.
Notification {
    id: mainItem

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        Text {
            Layout.fillWidth: true
            text: mainItem.notificationData.chatRoomName || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: true
        }
        Text {
            Layout.fillWidth: true
            text: mainItem.notificationData.message || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }
}
