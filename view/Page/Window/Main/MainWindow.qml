import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane

AbstractWindow {
    id: mainWindow

    minimumWidth: 800
    minimumHeight: 560
    title: Application.displayName
    color: "#F4F6FC"

    signal callCreated()

    function openMainPage(connectionSucceed) {
    }

    // Requests of the application logic to show a contact, its creation form or a conversation; the pages that
    // answer them follow these signals.
    signal contactPageRequested(string contactAddress)
    signal createContactPageRequested(string name, string contactAddress)
    signal chatRequested(var chat)
    signal chatPageRequested(string address)

    function displayContactPage(contactAddress) {
        contactPageRequested(contactAddress)
    }

    function displayCreateContactPage(name, contactAddress) {
        createContactPageRequested(name, contactAddress)
    }

    function openChat(chat) {
        chatRequested(chat)
    }

    // Opens the conversation with an address (the window base's message action).
    function displayChatPage(address) {
        chatPageRequested(address)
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
}
