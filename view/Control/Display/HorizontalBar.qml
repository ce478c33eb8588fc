import QtQuick
import QtQuick.Layouts
import Vorlane

// A horizontal separator: a 1 px line across the width of its layout.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: DefaultStyle.main2_500_main
}
