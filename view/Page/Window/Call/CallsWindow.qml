import QtQuick
import Vorlane
import VorlaneScripts

AbstractWindow {
    id: callsWindow
    objectName: "calls"

    property var call
    // Set when the user ended the call (a headset button, for one).
    property bool callTerminatedByUser: false
    property var conferenceInfo

    title: Application.displayName
    color: "#142B50"

    CallLayout {
        id: callLayout
        objectName: "callLayout"
        anchors.fill: parent
        anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
        anchors.topMargin: Utils.getSizeWithScreenRatio(10)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
        call: callsWindow.call ? callsWindow.call : null
        callTerminatedByUser: callsWindow.callTerminatedByUser
    }
}
