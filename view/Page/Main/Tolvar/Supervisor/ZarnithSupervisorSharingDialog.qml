pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's AI sharing dialog: what is shared with whom, the notification switch and the consent.
Basic.Dialog {
    id: sharing

    required property var service
    property real pageWidth: 0

    objectName: "supervisorSharingDialog"

    anchors.centerIn: parent
    width: Math.min(520, sharing.pageWidth - 40)
    modal: true
    title: "AI sharing"
    padding: 18
    background: Rectangle {
        radius: 14
        color: "white"
        border.color: BusinessPalette.slate_157
    }
    header: Quick.Text {
        text: sharing.title
        padding: 18
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.DemiBold
        color: BusinessPalette.navy_804
    }
    footer: Item {
        implicitHeight: sharingClose.implicitHeight + 22

        ZarnithActionButton {
            id: sharingClose
            anchors.right: parent.right
            anchors.rightMargin: 18
            text: "Close"
            onClicked: sharing.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        Quick.Text {
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: "Assistant shares your messages and relevant CRM information with OpenRouter's AI providers, "
                  + "and voice audio with Google Gemini, to answer and perform requested tasks. AI credit may be "
                  + "charged. Large attachments are stored in this conversation; uploading does not automatically "
                  + "analyze or publish them. Review results before applying changes."
            wrapMode: Text.Wrap
            color: BusinessPalette.navy_804
        }
        Quick.Text {
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: "You can turn sharing off at any time. Requests already sent may still finish."
            wrapMode: Text.Wrap
            color: BusinessPalette.slate_527b
        }
        Basic.CheckBox {
            objectName: "supervisorNotifications"
            visible: sharing.service.notificationsReady === true
            text: "Assistant notifications"
            checked: sharing.service.notificationsEnabled === true
            onClicked: sharing.service.setNotifications(checked)
        }
        ZarnithActionButton {
            objectName: "supervisorConsent"
            text: sharing.service.consent ? "Turn off AI sharing" : "Allow AI sharing"
            onClicked: {
                sharing.service.allowAI(!sharing.service.consent)
                sharing.close()
            }
        }
    }
}
