pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The right-hand pane of the Calls tab for one history entry: the correspondent's head with its actions, an
// options menu (show or add the contact, copy the address, delete the history with this correspondent) and the
// calls with that address.
FocusScope {
    id: mainItem

    // The page's selected entry, its "Delete call history ?" confirmation for this correspondent.
    property var callHistoryGui: null
    property var deleteForUserPopup: null
    readonly property alias layout: contactDetail
    readonly property alias optionsButton: detailOptions
    readonly property alias callsList: detailListView

    signal createContactRequested(string name, string address)
    signal listViewUpdated
    signal conferenceChatDisplayRequested

    function copyAddress() {
        if (UtilsCpp.copyToClipboard(callHistoryGui.core.remoteAddress))
            UtilsCpp.showInformationPopup(qsTr("sip_address_copied_to_clipboard_toast"),
                                          qsTr("sip_address_copied_to_clipboard_message"), true)
        else
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("sip_address_copy_to_clipboard_error"), false)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CallHistoryLayout {
            id: contactDetail
            objectName: "contactDetail"

            property var contactObj: UtilsCpp.findFriendByAddress(specificAddress)
            property bool isLocalFriend: contact ? contact.core.isAppFriend : false

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(45)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(45)
            visible: mainItem.callHistoryGui !== null && mainItem.callHistoryGui !== undefined
            callHistoryGui: mainItem.callHistoryGui
            specificAddress: callHistoryGui ? callHistoryGui.core.remoteAddress : ""
            contact: contactObj && contactObj.value ? contactObj.value : null
            onConferenceChatDisplayRequested: mainItem.conferenceChatDisplayRequested()

            buttonContent: PopupButton {
                id: detailOptions
                objectName: "detailOptions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                popUpTitle: qsTr("call_history_options_accessible_name")
                popup.x: width
                popup.contentItem: FocusScope {
                    implicitWidth: optionsColumn.implicitWidth
                    implicitHeight: optionsColumn.implicitHeight
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Left || event.key === Qt.Key_Escape) {
                            detailOptions.close()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                            // Up and Down move between the entries, wrapping around.
                            const entries = optionsColumn.children
                            let index = -1
                            for (let i = 0; i < entries.length; ++i)
                                if (entries[i].activeFocus)
                                    index = i
                            const next = event.key === Qt.Key_Up ? detailOptions.getPreviousItem(index)
                                                                 : detailOptions.getNextItem(index)
                            if (next) {
                                next.forceActiveFocus(event.key === Qt.Key_Up ? Qt.BacktabFocusReason
                                                                              : Qt.TabFocusReason)
                                event.accepted = true
                            }
                        }
                    }

                    ColumnLayout {
                        id: optionsColumn
                        anchors.fill: parent
                        spacing: Utils.getSizeWithScreenRatio(10)

                        MenuEntry {
                            id: addContactButton
                            objectName: "addContactButton"
                            text: contactDetail.isLocalFriend ? qsTr("menu_see_existing_contact")
                                                              : qsTr("menu_add_address_to_contacts")
                            icon.source: contactDetail.isLocalFriend ? AppIcons.adressBook : AppIcons.plusCircle
                            onClicked: {
                                detailOptions.close()
                                if (contactDetail.isLocalFriend)
                                    Navigation.displayContactPage(contactDetail.contactAddress)
                                else
                                    mainItem.createContactRequested(contactDetail.contactName,
                                                                    contactDetail.contactAddress)
                            }
                        }
                        MenuEntry {
                            objectName: "copySIPAddressButton"
                            text: qsTr("menu_copy_sip_address")
                            icon.source: AppIcons.copy
                            onClicked: {
                                detailOptions.close()
                                mainItem.copyAddress()
                            }
                        }
                        Rectangle {
                            objectName: "optionsSeparator"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(2)
                            color: DefaultStyle.main2_400
                        }
                        MenuEntry {
                            objectName: "deleteHistoryButton"
                            text: qsTr("menu_delete_history")
                            icon.source: AppIcons.trashCan
                            style: ButtonStyle.hoveredBackgroundRed
                            onClicked: {
                                detailOptions.close()
                                if (mainItem.deleteForUserPopup)
                                    mainItem.deleteForUserPopup.open()
                            }
                        }
                    }
                }
            }

            detailContent: Item {
                objectName: "callsWithAddress"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignHCenter

                RoundedPane {
                    objectName: "callsPane"
                    width: parent.width
                    // The pane's inner margin is its padding.
                    height: Math.min(parent.height, detailListView.contentHeight) + topPadding + bottomPadding
                    visible: detailListView.count > 0
                    background: Rectangle {
                        color: DefaultStyle.grey_0
                        radius: Utils.getSizeWithScreenRatio(15)
                    }
                    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
                    // assignment immediate.
                    contentItem: detailList
                    readonly property CallHistoryListView detailList: CallHistoryListView {
                        id: detailListView
                        objectName: "detailListView"
                        spacing: Utils.getSizeWithScreenRatio(14)
                        clip: true
                        busyIndicatorSize: Utils.getSizeWithScreenRatio(40)
                        searchText: mainItem.callHistoryGui ? mainItem.callHistoryGui.core.remoteAddress : ""
                        Control.ScrollBar.vertical: ScrollBar {
                            objectName: "callsScrollBar"
                            policy: Control.ScrollBar.AlwaysOn
                            visible: detailListView.contentHeight > detailListView.height
                        }
                        // One call with this address: its kind with the status mark and its date, then its duration.
                        delegate: Item {
                            id: callRow

                            required property var modelData
                            readonly property var entry: modelData.core
                            readonly property bool missed: entry.status === VorlaneEnums.CallStatus.Missed
                            readonly property var statusMark: detailListView.statusIcon(entry.status, entry.isOutgoing)

                            width: detailListView.width
                            height: Utils.getSizeWithScreenRatio(56)

                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
                                anchors.rightMargin: Utils.getSizeWithScreenRatio(20)

                                ColumnLayout {
                                    Layout.alignment: Qt.AlignVCenter
                                    spacing: 0

                                    RowLayout {
                                        spacing: Utils.getSizeWithScreenRatio(6)

                                        EffectImage {
                                            objectName: "statusIcon"
                                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                                            imageSource: callRow.statusMark.source
                                            colorizationColor: callRow.statusMark.color
                                            rotation: callRow.statusMark.rotation
                                            transformOrigin: Item.Center
                                        }
                                        Text {
                                            objectName: "callKindText"
                                            text: detailListView.callKindText(callRow.entry.status, callRow.entry.isOutgoing)
                                            font.pixelSize: Typography.p1.pixelSize
                                            font.weight: Typography.p1.weight
                                        }
                                    }
                                    Text {
                                        objectName: "dateText"
                                        text: UtilsCpp.formatDate(callRow.entry.date)
                                        color: callRow.missed ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                                        font.weight: 300
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                // A call that never ran names why in place of its zero duration.
                                Text {
                                    readonly property bool showsReason: callRow.entry.duration === 0
                                                                        && callRow.entry.reasonText.length > 0
                                    objectName: "durationText"
                                    Layout.maximumWidth: callRow.width / 2
                                    horizontalAlignment: Text.AlignRight
                                    elide: Text.ElideRight
                                    text: showsReason ? callRow.entry.reasonText
                                                      : UtilsCpp.formatElapsedTime(callRow.entry.duration, false)
                                    color: showsReason ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
                                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                                    font.weight: 300
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The page's confirmation for this correspondent removes its calls.
    Connections {
        target: mainItem.deleteForUserPopup
        function onAccepted() {
            detailListView.model.removeEntriesWithFilter(detailListView.searchText)
            mainItem.listViewUpdated()
        }
    }

    component MenuEntry: IconLabelButton {
        Layout.fillWidth: true
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
    }
}
