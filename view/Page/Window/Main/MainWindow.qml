import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import DesktopToolsCpp 1.0

ApplicationWindow {
    id: mainWindow

    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 560
    title: Application.displayName
    color: "#F4F6FC"

    signal callCreated()

    // The screen stays awake while the window fills it.
    property bool inFullScreen: false
    onVisibilityChanged: {
        const fullScreen = mainWindow.visibility === Window.FullScreen
        if (fullScreen !== inFullScreen) {
            inFullScreen = fullScreen
            DesktopToolsCpp.screenSaverStatus = !fullScreen
        }
    }

    // Called by the application logic to raise an in-app notice.
    signal informationShown(string title, string description, bool isSuccess)

    function showInformationPopup(title, description, isSuccess) {
        informationShown(title, description, isSuccess === undefined ? true : isSuccess)
        notice.title = title
        notice.text = description
        notice.isSuccess = isSuccess === undefined ? true : isSuccess
        notice.open()
        noticeTimer.restart()
    }

    // Asks the user a question; the dialog object receives the answer (1 yes, 0 no).
    function showConfirmationPopup(requestDialog) {
        confirmation.request = requestDialog
        confirmation.open()
    }

    function openMainPage(connectionSucceed) {
    }

    // Requests of the application logic to show a contact, its creation form or a conversation; the pages that
    // answer them follow these signals.
    signal contactPageRequested(string contactAddress)
    signal createContactPageRequested(string name, string contactAddress)
    signal chatRequested(var chat)

    function displayContactPage(contactAddress) {
        contactPageRequested(contactAddress)
    }

    function displayCreateContactPage(name, contactAddress) {
        createContactPageRequested(name, contactAddress)
    }

    function openChat(chat) {
        chatRequested(chat)
    }

    function reauthenticateAccount(username, domain, callback) {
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
            text: Application.displayName
            font.pixelSize: 32
            font.bold: true
            color: "#142B50"
        }
    }

    Popup {
        id: notice
        objectName: "informationPopup"
        property bool isSuccess: true
        property string title
        property string text
        x: (parent.width - width) / 2
        y: 24
        padding: 16
        background: Rectangle {
            radius: 8
            color: "white"
            border.color: notice.isSuccess ? "#2E9E5B" : "#D8344A"
        }
        contentItem: ColumnLayout {
            Label { objectName: "informationTitle"; text: notice.title; font.bold: true; color: "#142B50" }
            Label { objectName: "informationText"; text: notice.text; color: "#142B50" }
        }
        Timer { id: noticeTimer; interval: 5000; onTriggered: notice.close() }
    }

    Dialog {
        id: confirmation
        objectName: "confirmationPopup"
        property var request
        anchors.centerIn: parent
        // A set width: the buttons fill it, and long questions and addresses wrap inside it.
        width: Math.min(560, parent.width - 64)
        modal: true
        title: request ? request.message : ""
        standardButtons: Dialog.Yes | Dialog.No
        header: Label {
            objectName: "confirmationTitle"
            text: confirmation.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            padding: 12
            bottomPadding: 0
            color: "#142B50"
        }
        // The details may come from a link: shown as plain text.
        contentItem: Label {
            text: confirmation.request ? confirmation.request.details : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#142B50"
        }
        onAccepted: if (request) request.result(1)
        onRejected: if (request) request.result(0)
    }
}
