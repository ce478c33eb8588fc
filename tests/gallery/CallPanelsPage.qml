import QtQuick
import QtQuick.Layouts
import SettingsTest
import Vorlane

// Gallery page of the call window's side panels over stand-in calls: the conference layout form and the screen
// sharing panel (screens tab sharing, windows tab) on a conference hosted by a peer, and the encryption panel of a
// post-quantum ZRTP call. A titled window with an icon stands for another application.
Item {
    id: page

    property bool showcase: false
    property var zrtpCall: null
    property var conferenceCall: null
    property string failure
    // The windows tab lists what is open once shown; without an X11 display it stays empty.
    readonly property bool ready: failure !== "" || (!!zrtpCall && zrtpCall.core.zrtpStats.sasAlgo !== ""
                                                     && !!conferenceCall && screens.isLocalScreenSharing
                                                     && windows.tabBar.currentIndex === 1)
    // What the page still waits for, for the walker's report.
    readonly property string waitingFor: failure !== "" ? "" : !zrtpCall ? "the ZRTP call"
                                         : zrtpCall.core.zrtpStats.sasAlgo === "" ? "the ZRTP algorithms"
                                         : !conferenceCall ? "the conference call"
                                         : !screens.isLocalScreenSharing ? "the screen sharing (asked: " + sharingAsked
                                                                           + ", call state " + conferenceCall.core.state + ")"
                                         : windows.tabBar.currentIndex !== 1 ? "the windows tab" : ""

    // The next page of the process starts without these calls.
    Component.onDestruction: {
        ConferenceTest.end()
        CallPanelTest.endAllCalls()
        CallPanelTest.closeWindows()
    }

    implicitWidth: content.implicitWidth + 80
    implicitHeight: content.implicitHeight + 80

    // After the page is shown: the stand-ins answer while the event loop runs.
    Timer {
        interval: 0
        running: true
        onTriggered: page.fill()
    }

    function fill() {
        if (!CallPanelTest.signIn()) {
            failure = "sign-in"
            return
        }
        CallPanelTest.openWindow("Quartalszahlen 2026 – Entwurf für die Geschäftsleitung.ods", "#2e7d32")
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.Zrtp, "MLK1")
        zrtpCall = CallPanelTest.peerCalls()
        if (!zrtpCall) {
            failure = "call"
            return
        }
        zrtpCall.core.lAccept(false)
    }

    // Set once the conference is asked for: hosting it runs the event loop, in which the ZRTP call's statistics
    // change again and would ask for a second conference, which took the first one's call.
    property bool joining: false

    // The conference once the ZRTP call has negotiated its algorithms.
    function join() {
        joining = true
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.None, "")
        if (!ConferenceTest.hostConference("Wochenplanung")) {
            failure = "conference"
            return
        }
        conferenceCall = CallPanelTest.nextCall()
        // Shown now, the windows tab lists the windows open at this moment.
        windows.tabBar.currentIndex = 1
    }

    Connections {
        target: page.zrtpCall ? page.zrtpCall.core : null
        function onZrtpStatsChanged() {
            if (!page.joining && page.zrtpCall.core.zrtpStats.sasAlgo !== "")
                page.join()
        }
    }

    // Sharing the first screen once the panel knows the conference and the source, and the conference's call can
    // take the update: asked while the call renegotiated (a loaded machine), the request was dropped and the page
    // waited for sharing that never came. Each return of the call to its running streams without sharing asks again.
    property bool sharingAsked: false
    function shareFirstScreen() {
        if (sharingAsked || !screens.conference || !screens.desc || !conferenceCall
                || conferenceCall.core.state !== VorlaneEnums.CallState.StreamsRunning)
            return
        sharingAsked = true
        screens.desc.core.screenSharingIndex = 0
        screens.conference.core.lToggleScreenSharing()
    }
    Connections {
        target: page.conferenceCall ? page.conferenceCall.core : null
        function onStateChanged() {
            if (page.conferenceCall.core.state !== VorlaneEnums.CallState.StreamsRunning
                    || screens.isLocalScreenSharing)
                return
            page.sharingAsked = false
            page.shareFirstScreen()
        }
    }
    Connections {
        target: screens
        function onConferenceChanged() {
            page.shareFirstScreen()
        }
        function onDescChanged() {
            page.shareFirstScreen()
        }
    }

    component SectionTitle: Text {
        font: Typography.h4
        color: DefaultStyle.main1_700
    }
    component PanelFrame: Rectangle {
        default property alias panel: holder.data
        property alias title: heading.text

        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 380
        Layout.preferredHeight: 640
        color: DefaultStyle.grey_100
        radius: 15

        SectionTitle {
            id: heading
            x: 20
            y: 16
        }
        Item {
            id: holder
            anchors.fill: parent
            anchors.topMargin: 56
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.bottomMargin: 20
        }
    }

    RowLayout {
        id: content
        x: 40
        y: 40
        spacing: 30

        PanelFrame {
            title: "Layout"
            ChangeLayoutForm {
                anchors.fill: parent
                call: page.conferenceCall
                onChangeLayoutRequested: index => page.conferenceCall.core.lSetConferenceVideoLayout(index)
            }
        }
        PanelFrame {
            title: "Encryption"
            EncryptionSettings {
                anchors.fill: parent
                call: page.zrtpCall
            }
        }
        PanelFrame {
            title: "Screen sharing"
            ScreencastSettings {
                id: screens
                anchors.fill: parent
                call: page.conferenceCall
            }
        }
        PanelFrame {
            title: "Screen sharing: windows"
            ScreencastSettings {
                id: windows
                anchors.fill: parent
                call: page.conferenceCall
            }
        }
    }
}
