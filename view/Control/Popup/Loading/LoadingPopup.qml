import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The wait notice of a window: a busy indicator over a one-line message and, when asked for, a Cancel button that
// runs the caller's function before closing. Only its owner closes it otherwise.
Popup {
    id: mainItem

    property string text
    property bool cancelButtonVisible: false
    property var callback

    modal: true
    closePolicy: Control.Popup.NoAutoClose
    anchors.centerIn: parent
    padding: Utils.getSizeWithScreenRatio(20)
    underlineColor: DefaultStyle.main1_500_main
    radius: Utils.getSizeWithScreenRatio(15)

    contentItem: ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(15)
        LayoutMirroring.enabled: mainItem.layoutMirrored
        LayoutMirroring.childrenInherit: true

        BusyIndicator {
            objectName: "loadingIndicator"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(33)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(33)
            indicatorWidth: Utils.getSizeWithScreenRatio(33)
            indicatorHeight: Utils.getSizeWithScreenRatio(33)
        }
        Text {
            objectName: "loadingText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: mainItem.text.length > 0
            text: mainItem.text
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
        }
        MediumButton {
            objectName: "loadingCancelButton"
            Layout.alignment: Qt.AlignHCenter
            visible: mainItem.cancelButtonVisible
            style: ButtonStyle.main
            text: qsTr("cancel")
            onClicked: {
                const run = mainItem.callback
                if (typeof run === "function")
                    run()
                mainItem.close()
            }
        }
    }
}
