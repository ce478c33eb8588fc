pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import UtilsCpp
import Vorlane
import VorlaneScripts

// A day chooser: closed, the chosen day as a short text; open, a month calendar that closes once a day is chosen.
ComboBox {
    id: mainItem

    readonly property var selectedDate: calendar.selectedDate
    property alias calendar: calendar
    property alias contentText: contentText

    // A day chosen in the calendar or set by an owner both close the popup.
    onSelectedDateChanged: popup.close()

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: dateText
    readonly property Text dateText: Text {
        id: contentText
        objectName: "calendarDateText"
        leftPadding: Utils.getSizeWithScreenRatio(15)
        verticalAlignment: Text.AlignVCenter
        text: mainItem.selectedDate ? UtilsCpp.formatDate(mainItem.selectedDate, false, true, "ddd d, MMMM") : ""
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
        font.bold: true
    }

    popup: Control.Popup {
        objectName: "calendarPopup"
        x: 0
        y: mainItem.height
        width: Utils.getSizeWithScreenRatio(321)
        height: Utils.getSizeWithScreenRatio(270)
        closePolicy: Control.Popup.NoAutoClose
        topPadding: Utils.getSizeWithScreenRatio(25)
        bottomPadding: Utils.getSizeWithScreenRatio(24)
        leftPadding: Utils.getSizeWithScreenRatio(21)
        rightPadding: Utils.getSizeWithScreenRatio(19)

        onOpened: calendar.forceActiveFocus()

        // The popup's parts are held by the box: an id inside the popup would make its deferred assignment immediate.
        contentItem: mainItem.calendarView

        background: InnerBackgroundShape {}
    }

    readonly property Calendar calendarView: Calendar {
        id: calendar
        objectName: "calendar"
    }

    component InnerBackgroundShape: Item {
        Rectangle {
            id: calendarBackground
            anchors.fill: parent
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(16)
            border.color: DefaultStyle.main1_500_main
            border.width: calendar.activeFocus ? 1 : 0
        }
        DropShadowEffect {
            anchors.fill: calendarBackground
            source: calendarBackground
            blur: 0.1
            shadowOpacity: 0.1
        }
    }
}
