import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// A conversation event between the bubbles: its text and time, centred between two hairlines; important events
// (a removed participant, a left group, a degraded security level) in the danger colour.
RowLayout {
    id: mainItem

    property EventLogGui eventLogGui
    readonly property var eventCore: eventLogGui ? eventLogGui.core : null

    height: Utils.getSizeWithScreenRatio(40)
    visible: eventCore !== null && eventCore.handled
    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DefaultStyle.main2_200
    }
    ColumnLayout {
        Layout.leftMargin: Utils.getSizeWithScreenRatio(20)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
        Layout.alignment: Qt.AlignVCenter
        spacing: 0
        Text {
            objectName: "eventText"
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            text: mainItem.eventCore ? mainItem.eventCore.eventDetails : ""
            font: Typography.p3
            color: mainItem.eventCore && mainItem.eventCore.important ? DefaultStyle.danger_500_main
                                                                      : DefaultStyle.main2_500_main
        }
        Text {
            objectName: "eventTime"
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            text: mainItem.eventCore ? UtilsCpp.toDateTimeString(mainItem.eventCore.timestamp) : ""
            font: Typography.p3
            color: DefaultStyle.main2_500_main
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DefaultStyle.main2_200
    }
}
