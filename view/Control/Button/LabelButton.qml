import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A round icon button with its caption underneath: the main actions of contact and conversation pages.
ColumnLayout {
    id: mainItem

    property string label
    property alias button: roundButton
    property alias text: caption

    spacing: Utils.getSizeWithScreenRatio(8)

    Button {
        id: roundButton
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(56)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(56)
        padding: Utils.getSizeWithScreenRatio(16)
        radius: Utils.getSizeWithScreenRatio(40)
        style: ButtonStyle.grey
        contentImageColor: DefaultStyle.main2_600
        Accessible.name: mainItem.label
    }
    Text {
        id: caption
        Layout.alignment: Qt.AlignHCenter
        text: mainItem.label
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
    }
}
