import QtQuick
import SettingsCpp
import Vorlane

// The Calls tab over a seeded history: the second call selected under the call-forward banner, or (groupCall) the
// group-call pane with a long name and two chosen participants.
Rectangle {
    id: page

    property bool groupCall: false
    readonly property var history: callPage.historyPane ? callPage.historyPane.listView : null
    readonly property var topPane: callPage.listStackView.currentItem
    readonly property var groupPane: callPage.shownList === "groupCall" ? topPane : null
    readonly property bool ready: !callPage.listStackView.busy && (groupCall
        ? !!groupPane && groupPane.addParticipantsLayout.participantList.count === 2
          && page.listed(groupPane.addParticipantsLayout.contactList)
        : !!history && !history.loading && history.count >= 7 && history.currentIndex === 1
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
                page.history.currentIndex = 1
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
