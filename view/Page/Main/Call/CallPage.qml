pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts
import CustomControls

// The Calls tab: a stack of panes on the left (history, new call, group call) over a dial pad, and on the right
// the entry selected in the history.
AbstractMainPage {
    id: mainItem

    // A CallHistoryGui handle of the selected history entry, or null.
    property var selectedRowHistoryGui: null
    // While the selection follows the newest entry that came in.
    property bool followingNewest: false
    property AccountProxy accounts: AccountProxy {}
    property var account: accounts.defaultAccount
    property bool isRegistered: !!account && !!account.core
                                && account.core.registrationState === VorlaneEnums.RegistrationState.Ok

    readonly property alias listStackView: listStackView
    readonly property alias deleteHistoryPopup: deleteHistoryPopup
    readonly property alias deleteForUserPopup: deleteForUserPopup
    readonly property alias numericPadPopupItem: numericPadPopupItem
    // The pane shown on the left: "history", "newCall" or "groupCall".
    readonly property string shownList: {
        const name = listStackView.currentItem ? listStackView.currentItem.objectName : ""
        return name === "newCallItem" ? "newCall" : name === "groupCallItem" ? "groupCall" : "history"
    }
    // The history pane on top of the left stack, or null.
    readonly property var historyPane: listStackView.currentItem
                                        && listStackView.currentItem.objectName === "historyListItem"
                                        ? listStackView.currentItem : null

    signal listViewUpdated()
    signal goToCallForwardSettings()
    signal createCallFromSearchBarRequested()
    signal createContactRequested(string name, string address)

    function goToNewCall() {
        if (listStackView.currentItem && listStackView.currentItem.objectName !== "newCallItem")
            listStackView.push(newCallItem)
    }

    function goToCallHistory() {
        if (listStackView.currentItem && listStackView.currentItem.objectName !== "historyListItem")
            listStackView.replace(historyListItem)
    }

    function forceActiveFocus(reason) {
        if (historyPane)
            historyPane.newCallButton.forceActiveFocus(reason)
    }

    // The entry of the history's current row; a new handle of the same entry changes nothing. `following`: the row
    // became current as the newest entry came in, and a detail pane on top shows it without being made again, so
    // that a stream of calls costs the same for each.
    function selectHistoryRow(gui, following) {
        const entry = gui || null
        if (entry && selectedRowHistoryGui && entry.core === selectedRowHistoryGui.core)
            return
        if (entry === selectedRowHistoryGui)
            return
        followingNewest = !!following
        selectedRowHistoryGui = entry
        followingNewest = false
    }

    // The detail of the selected entry, or the empty pane.
    function showSelectedEntry() {
        const top = rightPanelStackView.currentItem
        if (followingNewest && selectedRowHistoryGui && top && top.objectName === "callHistoryDetail")
            return
        const pane = selectedRowHistoryGui ? selectedEntryComponent : emptySelectionComponent
        if (rightPanelStackView.depth === 0)
            rightPanelStackView.push(pane, {}, Control.StackView.Immediate)
        else
            rightPanelStackView.replace(pane, {}, Control.StackView.Immediate)
    }

    objectName: "callPage"
    //: "Empty call history"
    emptyListText: qsTr("call_history_empty_title")
    //: "New call"
    noItemButtonText: qsTr("history_call_start_title")
    newItemIconSource: AppIcons.newCall
    showDefaultItem: !!historyPane && historyPane.listView.count === 0 && historyPane.searchText.length === 0
                     && !historyPane.listView.loading
    onNoItemButtonPressed: goToNewCall()
    onSelectedRowHistoryGuiChanged: showSelectedEntry()
    onVisibleChanged: {
        if (!visible)
            goToCallHistory()
    }
    Component.onCompleted: {
        if (rightPanelStackView.depth === 0)
            showSelectedEntry()
    }

    Component {
        id: emptySelectionComponent
        Item {
            objectName: "emptySelection"
        }
    }

    // The pane of the selected history entry.
    Component {
        id: selectedEntryComponent
        CallHistoryDetail {
            objectName: "callHistoryDetail"
            callHistoryGui: mainItem.selectedRowHistoryGui
            deleteForUserPopup: mainItem.deleteForUserPopup
            onCreateContactRequested: (name, address) => mainItem.createContactRequested(name, address)
            onListViewUpdated: mainItem.listViewUpdated()
            onConferenceChatDisplayRequested: mainItem.rightPanelStackView.push(conversationComponent, {
                "callHistory": mainItem.selectedRowHistoryGui
            })
        }
    }

    // The conversation of the selected meeting, over its detail until Back.
    Component {
        id: conversationComponent
        CallHistoryConversation {
            onBackButtonPressed: mainItem.rightPanelStackView.pop()
        }
    }

    Dialog {
        id: deleteHistoryPopup
        objectName: "deleteHistoryPopup"
        width: Utils.getSizeWithScreenRatio(637)
        //: "Delete call history ?"
        title: qsTr("history_dialog_delete_all_call_logs_title")
        //: "Call history will be permanently deleted."
        text: qsTr("history_dialog_delete_all_call_logs_message")
    }

    Dialog {
        id: deleteForUserPopup
        objectName: "deleteForUserPopup"
        width: Utils.getSizeWithScreenRatio(637)
        //: "Delete call history ?"
        title: qsTr("history_dialog_delete_call_logs_title")
        //: "Call history with this user will be permanently deleted."
        text: qsTr("history_dialog_delete_call_logs_message")
    }

    leftPanelContent: Item {
        objectName: "callPageLeftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true

        Control.StackView {
            id: listStackView
            objectName: "listStackView"
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(45)
            clip: true
            initialItem: historyListItem
            focus: true
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus()
            }
        }

        Item {
            objectName: "numericPadArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Utils.getSizeWithScreenRatio(402)

            NumericPadPopup {
                id: numericPadPopupItem
                objectName: "numericPadPopupItem"
                width: parent.width
                height: parent.height
                visible: false
                onLaunchCall: mainItem.createCallFromSearchBarRequested()
            }
        }
    }

    Component {
        id: historyListItem

        FocusScope {
            objectName: "historyListItem"

            readonly property alias listView: historyListView
            readonly property alias newCallButton: newCallButton
            readonly property alias searchBar: searchBar
            readonly property string searchText: searchBar.text

            Connections {
                target: mainItem
                function onListViewUpdated() {
                    historyListView.model.reload()
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "titleRow"
                    Layout.fillWidth: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    Layout.fillHeight: false
                    spacing: Utils.getSizeWithScreenRatio(16)

                    Text {
                        objectName: "historyTitle"
                        Layout.fillWidth: true
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        //: "Calls"
                        text: qsTr("call_history_call_list_title")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    PopupButton {
                        id: removeHistory
                        objectName: "removeHistory"
                        focus: true
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        //: "Call history options"
                        popUpTitle: qsTr("call_history_list_options_accessible_name")
                        popup.x: 0
                        KeyNavigation.right: newCallButton
                        KeyNavigation.down: listStackView
                        popup.contentItem: ColumnLayout {
                            IconLabelButton {
                                objectName: "deleteHistoryButton"
                                Layout.fillWidth: true
                                focus: visible
                                //: "Delete history"
                                text: qsTr("menu_delete_history")
                                icon.source: AppIcons.trashCan
                                style: ButtonStyle.hoveredBackgroundRed
                                onClicked: {
                                    removeHistory.close()
                                    deleteHistoryPopup.open()
                                }
                            }
                        }
                    }
                    Button {
                        id: newCallButton
                        objectName: "newCallButton"
                        focus: true
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.newCall
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        //: "Create new call"
                        Accessible.name: qsTr("create_new_call_accessible_name")
                        KeyNavigation.left: removeHistory
                        KeyNavigation.down: listStackView
                        onClicked: {
                            console.debug("[CallPage]User: create new call")
                            listStackView.push(newCallItem)
                        }
                    }
                }

                SearchBar {
                    id: searchBar
                    objectName: "historySearchBar"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    focus: true
                    //: "Find call"
                    placeholderText: qsTr("call_search_in_history")
                    visible: historyListView.count > 0 || text.length > 0
                    KeyNavigation.up: newCallButton
                    KeyNavigation.down: historyListView
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return)
                            mainItem.createCallFromSearchBarRequested()
                    }
                }

                Button {
                    objectName: "callForwardBanner"
                    readonly property string destination: SettingsCpp.callForwardToAddress
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    visible: destination.length > 0 && !SettingsCpp.disableCallForward
                    radius: Utils.getSizeWithScreenRatio(25)
                    color: "transparent"
                    hoveredColor: "transparent"
                    pressedColor: "transparent"
                    borderColor: DefaultStyle.warning_500_main
                    borderWidth: Utils.getSizeWithScreenRatio(2)
                    icon.source: AppIcons.callForward
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    contentImageColor: DefaultStyle.warning_500_main
                    hoveredImageColor: DefaultStyle.warning_500_main
                    pressedImageColor: DefaultStyle.warning_500_main
                    textColor: DefaultStyle.warning_500_main
                    hoveredTextColor: DefaultStyle.warning_500_main
                    pressedTextColor: DefaultStyle.warning_500_main
                    textSize: Typography.p1.pixelSize
                    textWeight: Typography.p1.weight
                    //: "Forward calls to: " then "Voicemail" or the destination address
                    text: qsTr("call_forward_to_address_info")
                          + (destination === "voicemail" ? qsTr("call_forward_to_address_info_voicemail") : destination)
                    onClicked: mainItem.goToCallForwardSettings()
                }

                Item {
                    id: listArea
                    objectName: "historyListArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0

                        Text {
                            objectName: "historyEmptyText"
                            Layout.fillWidth: true
                            Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                            visible: historyListView.count === 0 && !historyListView.loading
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            //: "No result found…" / "No call in history"
                            text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found")
                                                            : qsTr("history_list_empty_history")
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        CallHistoryListView {
                            id: historyListView
                            objectName: "historyListView"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.topMargin: Utils.getSizeWithScreenRatio(38)
                            searchBar: searchBar
                            Control.ScrollBar.vertical: scrollBar
                            // The count the view had last: entries that came in are followed, a removed one's
                            // successor gets a detail of its own.
                            property int countBefore: 0

                            onCurrentIndexChanged: mainItem.selectHistoryRow(model.getAt(currentIndex), movingToNewest)
                            // Once the view has placed its current row among the new ones.
                            onCountChanged: {
                                const grown = count > countBefore
                                countBefore = count
                                if (grown)
                                    Utils.callLater(historyListView, followCurrentRow)
                                else
                                    Utils.callLater(historyListView, takeCurrentRow)
                            }
                            onMovingToNewestChanged: {
                                if (!movingToNewest)
                                    followCurrentRow()
                            }

                            function followCurrentRow() {
                                mainItem.selectHistoryRow(model.getAt(currentIndex), true)
                            }
                            function takeCurrentRow() {
                                mainItem.selectHistoryRow(model.getAt(currentIndex), false)
                            }
                        }
                    }

                    ScrollBar {
                        id: scrollBar
                        objectName: "historyScrollBar"
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                        visible: historyListView.contentHeight > listArea.height
                        active: visible
                        policy: Control.ScrollBar.AsNeeded
                    }
                }
            }
        }
    }

    Component {
        id: newCallItem

        FocusScope {
            id: newCallPane
            objectName: "newCallItem"
            width: listStackView.width
            height: listStackView.height

            readonly property alias callContactsList: callContactsList

            Control.StackView.onActivated: {
                if (!numericPadPopupItem.visible)
                    callContactsList.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard()
                                                      ? Qt.TabFocusReason : Qt.OtherFocusReason)
            }

            // Only the pane in front places the typed call: a hidden one may still hold an old search text. The
            // address is the one typed, also when Enter comes before the search delay has passed.
            Connections {
                target: mainItem
                enabled: listStackView.currentItem === newCallPane
                function onCreateCallFromSearchBarRequested() {
                    UtilsCpp.createCall(callContactsList.searchBar.typedText)
                }
            }

            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && callContactsList.searchBar.hasActiveFocus) {
                    mainItem.createCallFromSearchBarRequested()
                    event.accepted = true
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "newCallHeader"
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(10)

                    Button {
                        objectName: "backToHistoryButton"
                        focus: true
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        //: "Return to call history"
                        Accessible.name: qsTr("return_to_call_history_accessible_name")
                        KeyNavigation.down: listStackView
                        onClicked: {
                            console.debug("[CallPage]User: return to call history")
                            listStackView.pop()
                            listStackView.forceActiveFocus()
                        }
                    }
                    Text {
                        objectName: "newCallTitle"
                        Layout.fillWidth: true
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        //: "New call"
                        text: qsTr("call_action_start_new_call")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                NewCallForm {
                    id: callContactsList
                    objectName: "callContactsList"
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    numPadPopup: numericPadPopupItem
                    searchBarColor: DefaultStyle.grey_100
                    onContactClicked: contact => Navigation.startCallWithContact(contact, false, callContactsList)
                    onGroupCreationRequested: {
                        console.log("groupe call requetsed")
                        listStackView.push(groupCallItem)
                    }
                }
            }
        }
    }

    Component {
        id: groupCallItem

        GroupCreationFormLayout {
            id: groupCallPane
            objectName: "groupCallItem"
            //: "Group call"
            formTitle: qsTr("call_start_group_call_title")
            //: "Start"
            createGroupButtonText: qsTr("call_action_start_group_call")

            Control.StackView.onActivated: addParticipantsLayout.forceActiveFocus()
            onReturnRequested: {
                listStackView.pop()
                if (listStackView.currentItem)
                    listStackView.currentItem.forceActiveFocus()
            }
            onGroupCreationRequested: {
                const name = groupName.text
                if (name.length === 0) {
                    //: "Error", "A name must be provided for the call"
                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                  qsTr("group_call_error_must_have_name"), false)
                } else if (!mainItem.isRegistered) {
                    //: "Error", "You are not connected"
                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                  qsTr("group_call_error_not_connected"), false)
                } else {
                    UtilsCpp.createGroupCall(name, addParticipantsLayout.selectedParticipants)
                }
            }
        }
    }
}
