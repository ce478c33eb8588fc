import QtQuick
import Vorlane

AbstractWindow {
    id: callsWindow

    property var call
    // Set when the user ended the call (a headset button, for one).
    property bool callTerminatedByUser: false
    property var conferenceInfo

    title: Application.displayName
    color: "#142B50"
}
