import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// Team chat and business SMS in one page: the mode follows `sms`. The open conversation counts as on screen only
// while the page is visible, a conversation is selected and the application is active.
Rectangle {
    id: page

    property bool sms: false
    readonly property bool conversationSelected: Tolvar.activeTarget.length > 0
    // qmllint disable type
    readonly property bool conversationOnScreen: visible && conversationSelected
                                                 && Qt.application.state === Qt.ApplicationActive
    // qmllint enable type

    function focusComposer() {
        if (visible && conversationSelected)
            composer.forceActiveFocus()
    }

    objectName: "messagingPage"
    color: "#F4F6FC"
    onConversationOnScreenChanged: Tolvar.setConversationVisible(conversationOnScreen)
    Component.onDestruction: Tolvar.setConversationVisible(false)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 22
        spacing: 12

        Basic.Label {
            objectName: "messagingTitle"
            Layout.fillWidth: true
            text: page.sms ? "SMS" : "Team chat"
            color: "#142B50"
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Basic.Label {
            objectName: "messagingConversation"
            Layout.fillWidth: true
            text: page.conversationSelected ? Tolvar.activeTitle : "Select a conversation"
            textFormat: Text.PlainText
            color: "#66738B"
            font.pixelSize: 14
            elide: Text.ElideRight
        }
        Item {
            Layout.fillHeight: true
        }
        Basic.TextArea {
            id: composer
            objectName: "composer"
            Layout.fillWidth: true
            enabled: page.conversationSelected
            placeholderText: "Write a message"
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: "Message"
        }
    }
}
