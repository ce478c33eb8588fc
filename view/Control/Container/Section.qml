import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A column of content closed by a one-pixel separator line.
ColumnLayout {
    id: mainItem

    property alias content: innerLayout.data
    property alias contentLayout: innerLayout

    spacing: Utils.getSizeWithScreenRatio(15)

    ColumnLayout {
        id: innerLayout
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(8)
    }
    Rectangle {
        objectName: "separator"
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
        color: DefaultStyle.main2_200
    }
}
