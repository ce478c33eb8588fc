import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

ApplicationWindow {
    id: mainWindow

    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 560
    title: applicationName
    color: "#F4F6FC"

    // Called by the application logic to raise an in-app notice.
    function showInformationPopup(title, description, isSuccess) {
        noticeTitle.text = title
        noticeText.text = description
        notice.isSuccess = isSuccess
        notice.open()
    }

    function openMainPage(connectionSucceed) {
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16

        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/data/image/zarnith-app-icon.svg"
            sourceSize.width: 160
            sourceSize.height: 160
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: applicationName
            font.pixelSize: 32
            font.bold: true
            color: "#142B50"
        }
    }

    Popup {
        id: notice
        property bool isSuccess: true
        x: (parent.width - width) / 2
        y: 24
        padding: 16
        background: Rectangle {
            radius: 8
            color: "white"
            border.color: notice.isSuccess ? "#2E9E5B" : "#D8344A"
        }
        contentItem: ColumnLayout {
            Label { id: noticeTitle; font.bold: true; color: "#142B50" }
            Label { id: noticeText; color: "#142B50" }
        }
    }
}
