import QtQuick
import QtQuick.Controls.Basic
import DesktopToolsCpp 1.0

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

    // The screen stays awake while the window fills it, and may sleep again once it is closed.
    property bool inFullScreen: false
    onVisibilityChanged: {
        const fullScreen = callsWindow.visibility === Window.FullScreen
        if (fullScreen !== inFullScreen) {
            inFullScreen = fullScreen
            DesktopToolsCpp.screenSaverStatus = !fullScreen
        }
    }
    onClosing: {
        inFullScreen = false
        DesktopToolsCpp.screenSaverStatus = true
    }

    signal informationShown(string title, string description, bool isSuccess)

    function showInformationPopup(title, description, isSuccess) {
        console.info("[CallsWindow] " + title + ": " + description)
        informationShown(title, description, isSuccess === undefined ? true : isSuccess)
    }
}
