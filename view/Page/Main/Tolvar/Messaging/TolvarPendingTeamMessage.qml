pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The notice of a team message saved before it was sent and not yet confirmed, with its retry.
Rectangle {
    objectName: "tolvarPendingMessage"
    implicitHeight: recoveryRow.implicitHeight + 20
    color: BusinessPalette.amber_65
    radius: 9

    RowLayout {
        id: recoveryRow
        anchors.fill: parent
        anchors.margins: 10

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Basic.Label {
                text: "Saved message awaiting confirmation"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: BusinessPalette.navy_804
            }
            Basic.Label {
                objectName: "tolvarPendingMessageSummary"
                Layout.fillWidth: true
                text: TeamRows.message(Tolvar.pendingTeamMessage).msg || "Attachment"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: BusinessPalette.slate_584
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        TolvarActionButton {
            objectName: "tolvarRetryPendingMessage"
            text: "Retry saved message"
            enabled: Tolvar.connected && !Tolvar.sending
            onClicked: Tolvar.retryPendingTeamMessage()
        }
    }
}
