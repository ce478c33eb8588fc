import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A change of the ephemeral-message setting: an outlined pill with a countdown clock and the event's text.
Rectangle {
    id: mainItem

    property EventLogGui eventLogGui
    readonly property var eventCore: eventLogGui ? eventLogGui.core : null

    anchors.centerIn: parent
    visible: eventCore !== null && eventCore.handled
    width: content.implicitWidth + Utils.getSizeWithScreenRatio(15)
    height: content.implicitHeight + Utils.getSizeWithScreenRatio(15)
    radius: Utils.getSizeWithScreenRatio(10)
    border.width: Utils.getSizeWithScreenRatio(2)
    border.color: DefaultStyle.main2_200
    color: "transparent"

    RowLayout {
        id: content
        anchors.centerIn: parent
        EffectImage {
            Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(20) : 0
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            imageSource: AppIcons.clockCountDown
            colorizationColor: DefaultStyle.main2_400
        }
        Text {
            objectName: "eventText"
            text: mainItem.eventCore ? mainItem.eventCore.eventDetails : ""
            font: Typography.p3
            color: DefaultStyle.main2_400
        }
    }
}
