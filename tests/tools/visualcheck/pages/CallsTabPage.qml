import QtQuick
import SettingsCpp
import Vorlane

// The Calls tab over a seeded history: the second call (or the one at selectedIndex) selected under the call-forward
// banner, or (groupCall) the group-call pane with a long name and two chosen participants.
Rectangle {
    id: page

    property bool groupCall: false
    property int selectedIndex: 1
    readonly property var history: callPage.historyPane ? callPage.historyPane.listView : null
    readonly property var topPane: callPage.listStackView.currentItem
    readonly property var groupPane: callPage.shownList === "groupCall" ? topPane : null
    readonly property bool ready: !callPage.listStackView.busy && (groupCall
        ? !!groupPane && groupPane.addParticipantsLayout.participantList.count === 2
          && page.listed(groupPane.addParticipantsLayout.contactList)
        : !!history && !history.loading && history.count >= 7 && history.currentIndex === page.selectedIndex
          && SettingsCpp.callForwardToAddress === "voicemail")

    // The contact list's search came back: it is not searching before its search starts either.
    function listed(list) {
        return !list.loading && list.contactsList.count >= 3 && list.suggestionsList.count >= 2
    }

    function openGroupCall() {
        callPage.goToNewCall()
        topPane.callContactsList.groupCreationRequested()
        const pane = topPane
        pane.addParticipantsLayout.selectedParticipants = ["sip:carla@tolvar.test", "sip:dario@tolvar.test"]
        pane.groupName.text = "Kundenbetreuung Nordrhein-Westfalen, Wochenbesprechung Außendienst"
    }

    color: DefaultStyle.grey_0

    ImmediateTransitions {
        stacks: [callPage.listStackView]
    }

    CallPage {
        id: callPage
        anchors.fill: parent
    }

    Connections {
        target: page.history
        enabled: !page.groupCall
        function onCountChanged() {
            if (page.history.count >= 7)
                page.history.currentIndex = page.selectedIndex
        }
    }

    Component.onCompleted: {
        if (groupCall) {
            openGroupCall()
        } else {
            SettingsCpp.disableCallForward = false
            SettingsCpp.callForwardToAddress = "voicemail"
        }
    }
}
