import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The Calls tab: the call history or the new-call form on the list side, the detail of a call on the right.
AbstractMainPage {
    id: mainItem

    // The list side's content: "history" or "newCall".
    readonly property string listContent: shownList
    property string shownList: "history"

    signal createContactRequested(string name, string address)
    signal goToCallForwardSettings()

    function goToNewCall() {
        if (shownList !== "newCall")
            shownList = "newCall"
    }

    function goToCallHistory() {
        if (shownList !== "history")
            shownList = "history"
    }

    objectName: "callPage"
    emptyListText: qsTr("history_empty_title")
    noItemButtonText: qsTr("history_call_start_title")
    newItemIconSource: AppIcons.newCall
    onNoItemButtonPressed: goToNewCall()
    onVisibleChanged: {
        if (!visible)
            goToCallHistory()
    }

    leftPanelContent: Text {
        objectName: "callPageTitle"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        Layout.topMargin: Utils.getSizeWithScreenRatio(20)
        text: mainItem.shownList === "newCall" ? qsTr("call_action_start_new_call") : qsTr("call_history_title")
        font.pixelSize: Typography.h2.pixelSize
        font.weight: Typography.h2.weight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
    }
}
