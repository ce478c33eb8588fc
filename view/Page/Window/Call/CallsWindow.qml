import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: callsWindow

    property var call
    // Set when the user ended the call (a headset button, for one).
    property bool callTerminatedByUser: false
    property var conferenceInfo

    width: 1000
    height: 700
    title: Application.displayName
    color: "#142B50"

    function showInformationPopup(title, description, isSuccess) {
        console.info("[CallsWindow] " + title + ": " + description)
    }
}
