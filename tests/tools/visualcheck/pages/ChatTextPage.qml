import QtQuick
import QtQuick.Layouts
import Vorlane
import SettingsCpp
import SettingsTest

// A text body with links from the peer's message, an updated meeting invitation as the stand-in's scheduler sends
// it, and the chat emoji picker searching "smile".
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    readonly property var conversation: chats && chats.count > 0 ? chats.data(chats.index(0, 0), 0) : null
    readonly property string peerText: conversation ? conversation.core.lastMessageText : ""
    readonly property var invitation: ChatTextTest.invitationContent("Quartalsplanung Vertrieb und Kundenbetreuung", {
        state: "updated",
        start: new Date(2027, 2, 9, 14, 30),
        minutes: 90,
        description: "Bitte vorher lesen: https://example.org/agenda <img src=http://example.org/x.png>",
        participants: ["sip:jonas@tolvar.test", "sip:carol@tolvar.test", "sip:anna.kowalski@tolvar.test"]
    })
    readonly property bool ready: settled.done && body.height > 0 && textCard.height === body.height + 24

    // The search field grows and the swatch scales over their animations once the results are in.
    QuietTimer {
        id: settled
        property bool done: false
        running: picker.searchModel.count > 0
        interval: 800
        onTriggered: done = true
    }

    color: DefaultStyle.grey_200

    // The stand-in account has no meeting server; the card shows Join as with one.
    Component.onCompleted: SettingsCpp.disableMeetingsFeature = false

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Column {
            Layout.alignment: Qt.AlignTop
            spacing: 16

            Rectangle {
                id: textCard
                width: 420
                height: body.height + 24
                radius: 16
                color: DefaultStyle.grey_0
                ChatTextContent {
                    id: body
                    x: 12
                    y: 12
                    width: 396
                    contentGui: page.peerText.length > 0 ? ChatTextTest.textContent(page.peerText) : null
                    searchedTextPart: "Tagesordnung"
                }
            }
            Item {
                width: 420
                height: emojiBody.height
                ChatTextContent {
                    id: emojiBody
                    width: parent.width
                    contentGui: ChatTextTest.textContent("😀 🎉\n👋")
                }
            }
            ChatMessageInvitationBubble {
                width: 490
                conferenceInfoGui: page.invitation ? page.invitation.core.conferenceInfo : null
            }
        }
        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 393
            Layout.preferredHeight: 291
            radius: 16
            color: DefaultStyle.grey_0
            EmojiPicker {
                id: picker
                anchors.fill: parent
            }
            // After the search field completed, which sets its own text.
            Timer {
                running: true
                interval: 0
                onTriggered: {
                    picker.changeSkinColor(2)
                    picker.search("smile")
                }
            }
        }
    }
}
