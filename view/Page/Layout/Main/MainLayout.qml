import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import UtilsCpp
import Vorlane

// The signed-in frame of the main window: the rail with the brand mark, and the header with who is signed in and
// the sign-out. The window forwards its navigation requests here; each selects the tab that answers it.
Rectangle {
    id: mainLayout

    // 0 Calls, 1 Team chat, 2 SMS, 3 Social, 4 Contacts, 5 Settings, 6 Live Chat, 7 AI Assistant.
    property int currentTab: 0

    signal addAccountRequest()
    signal accountRemoved()

    objectName: "mainPage"
    color: "#F4F6FC"

    function callCreated() {
        currentTab = 0
    }

    function goToCallHistory() {
        currentTab = 0
    }

    function goToNewCall() {
        currentTab = 0
    }

    function displayContactPage(contactAddress) {
        currentTab = 4
    }

    function createContact(name, contactAddress) {
        currentTab = 4
    }

    function displayChatPage(contactAddress) {
        currentTab = 1
    }

    function openChat(chat) {
        currentTab = 1
    }

    function scheduleMeeting(subject, addresses) {
        currentTab = 0
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 232
            color: "#142B50"

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16

                ZarnithBrand {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 70
                    Layout.bottomMargin: 28
                    pixelSize: 24
                    markSize: 34
                }
                Item {
                    Layout.fillHeight: true
                }
                Basic.Button {
                    id: signOut
                    objectName: "tolvarSignOut"
                    Layout.fillWidth: true
                    text: "Sign out"
                    Accessible.name: "Open Sign out"
                    onClicked: Tolvar.signOut()
                    contentItem: Basic.Label {
                        text: signOut.text
                        color: "white"
                        font.pixelSize: 15
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 8
                        color: signOut.hovered ? "#213D66" : "transparent"
                        border.width: signOut.activeFocus ? 2 : 0
                        border.color: "#A6BAFF"
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(80, identity.implicitHeight + 20)
                color: "white"

                TolvarAccountIdentity {
                    id: identity
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    displayName: Tolvar.displayName
                    activeNumber: Tolvar.activeNumber
                    extension: Tolvar.lineIdentity.length > 0 ? UtilsCpp.getUsername(Tolvar.lineIdentity) : ""
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
