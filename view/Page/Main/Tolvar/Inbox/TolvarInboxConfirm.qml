import QtQuick
import QtQuick.Layouts
import Vorlane

// A question of the social page: its explanation, Cancel and the confirming button (`confirmName`).
TolvarInboxModal {
    id: confirm

    property string text: ""
    property string confirmText: "Delete for me"
    property string confirmName: ""

    signal confirmed

    ColumnLayout {
        anchors.fill: parent
        spacing: 18
        TolvarInboxLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            text: confirm.text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            TolvarChannelButton {
                text: "Cancel"
                onClicked: confirm.close()
            }
            TolvarChannelButton {
                objectName: confirm.confirmName
                text: confirm.confirmText
                primary: true
                onClicked: {
                    confirm.confirmed()
                    confirm.close()
                }
            }
        }
    }
}
