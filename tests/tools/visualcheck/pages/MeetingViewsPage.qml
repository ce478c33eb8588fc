import QtQuick
import Vorlane

// The meeting list over the seeded meetings beside the meeting form creating a meeting and editing the list's first
// meeting (its participants shown).
Rectangle {
    id: root

    readonly property bool ready: !list.loading && list.count >= 5 && editLoader.status === Loader.Ready
                                  && settled.done
    readonly property var firstMeeting: list.count > 1 ? list.model.getAt(list.haveCurrentDate ? 0 : 1) : null

    color: DefaultStyle.grey_0

    MeetingListView {
        id: list
        x: 20
        width: 420
        height: parent.height
    }

    ConferenceInfoGui {
        id: newMeeting
    }

    MeetingForm {
        x: 470
        y: 20
        width: 420
        isCreation: true
        conferenceInfoGui: newMeeting
    }

    Loader {
        id: editLoader
        x: 940
        y: 20
        width: 420
        active: !!root.firstMeeting && !list.loading
        // qmllint disable unqualified
        sourceComponent: MeetingForm {
            isCreation: false
            conferenceInfoGui: root.firstMeeting
        }
        // qmllint enable unqualified
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 2000
        onTriggered: done = true
    }
}
