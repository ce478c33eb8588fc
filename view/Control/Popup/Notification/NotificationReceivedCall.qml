import QtQuick
import QtQuick.Layouts

// The window of an incoming call: who calls.
Notification {
    id: mainItem

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        Text {
            Layout.fillWidth: true
            text: mainItem.notificationData.displayName || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.bold: true
        }
        Text {
            Layout.fillWidth: true
            text: mainItem.notificationData.remoteAddress || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }
}
