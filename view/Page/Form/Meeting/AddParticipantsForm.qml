import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// Chooses participants by searching the contacts and shows them as a grid of avatars under a count, each with a
// remove button. It only holds the selection: its users confirm and apply it.
FocusScope {
    id: mainItem

    //: "Find contacts"
    property string placeHolderText: qsTr("search_bar_search_contacts_placeholder")
    property var selectedParticipants: []
    property int selectedParticipantsCount: selectedParticipants.length
    property ConferenceInfoGui conferenceInfoGui
    property color searchBarColor: DefaultStyle.grey_100
    property color searchBarBorderColor: "transparent"
    property int participantscSrollBarRightMargin: Utils.getSizeWithScreenRatio(8)

    readonly property alias participantList: participantList
    readonly property alias searchBar: searchBar
    readonly property alias contactList: contactList

    // The contact list's copy back into the selection, once per turn of the event loop; an equal list is no
    // change.
    function copySelectionBack() {
        const copy = contactList.selectedContacts
        const current = selectedParticipants
        const same = copy.length === current.length && copy.every((address, index) => address === current[index])
        if (!same)
            selectedParticipants = copy.slice()
    }

    function scheduleCopyBack() {
        Utils.callLater(mainItem, mainItem.copySelectionBack)
    }

    // Leaves the form towards the item before it in the window's focus chain.
    function focusPreviousItem() {
        const previous = mainItem.nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(15)

        ParticipantGrid {
            id: participantList
            objectName: "participantList"
            selectedCount: mainItem.selectedParticipantsCount
            onRemoveRequested: address => contactList.removeSelectedContactByAddress(address)
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, mainItem.height / 3)
            visible: contentHeight > 0
            clip: true
            model: mainItem.selectedParticipants
            cellWidth: Utils.getSizeWithScreenRatio(68)
            cellHeight: Utils.getSizeWithScreenRatio(80)
            flow: GridView.FlowLeftToRight
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            // Up from the first cell, or without one, leaves the form.
            Keys.onUpPressed: event => {
                if (currentIndex <= 0)
                    mainItem.focusPreviousItem()
                else
                    moveCurrentIndexUp()
                event.accepted = true
            }

            header: ColumnLayout {
                id: countHeader
                readonly property var grid: GridView.view
                readonly property int count: grid ? grid.selectedCount : 0
                width: grid ? grid.width : 0
                spacing: 0

                Text {
                    objectName: "countText"
                    visible: countHeader.count > 0
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    //: "%n selected participant(s)"
                    text: qsTr("add_participant_selected_count", "", countHeader.count)
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: Utils.getSizeWithScreenRatio(300)
                    color: DefaultStyle.grey_1000
                }
                Item {
                    visible: countHeader.count > 0
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                }
            }

            delegate: FocusScope {
                id: cell

                required property var modelData
                required property int index
                // Asked once, when the cell is made.
                readonly property var displayNameObj: UtilsCpp.getDisplayName(modelData)
                readonly property string displayName: displayNameObj ? String(displayNameObj.value) : ""
                readonly property var grid: GridView.view

                width: grid ? grid.cellWidth : 0
                height: grid ? grid.cellHeight : 0

                ColumnLayout {
                    width: Utils.getSizeWithScreenRatio(50)
                    spacing: Utils.getSizeWithScreenRatio(4)

                    Avatar {
                        id: avatar
                        objectName: "participantAvatar"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(50)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                        _address: cell.modelData
                        shadowEnabled: false
                        secured: friendSecurityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified

                        Button {
                            objectName: "removeButton"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            width: Utils.getSizeWithScreenRatio(17)
                            height: Utils.getSizeWithScreenRatio(17)
                            padding: 0
                            icon.source: AppIcons.closeX
                            icon.width: Utils.getSizeWithScreenRatio(12)
                            icon.height: Utils.getSizeWithScreenRatio(12)
                            style: ButtonStyle.whiteSelected
                            shadowEnabled: true
                            //: "Remove participant %1"
                            Accessible.name: qsTr("remove_participant_accessible_name").arg(cell.displayName)
                            onClicked: cell.grid.removeRequested(cell.modelData)
                        }
                    }
                    Text {
                        objectName: "participantName"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(50)
                        maximumLineCount: 1
                        clip: true
                        elide: Text.ElideNone
                        wrapMode: Text.WrapAnywhere
                        text: cell.displayName
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.p3.pixelSize
                        font.weight: Typography.p3.weight
                        font.capitalization: Font.Capitalize
                    }
                }
            }

            Control.ScrollBar.vertical: ScrollBar {
                objectName: "participantScrollBar"
                parent: participantList
                anchors.top: participantList.top
                anchors.bottom: participantList.bottom
                anchors.right: participantList.right
                anchors.rightMargin: mainItem.participantscSrollBarRightMargin
                active: true
                interactive: true
                policy: Control.ScrollBar.AsNeeded
                visible: participantList.height < participantList.contentHeight
            }
        }

        SearchBar {
            id: searchBar
            objectName: "searchBar"
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(6)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(28)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            focus: participantList.count === 0
            placeholderText: mainItem.placeHolderText
            color: mainItem.searchBarColor
            borderColor: mainItem.searchBarBorderColor
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Up) {
                    if (participantList.count > 0) {
                        participantList.currentIndex = Math.max(participantList.currentIndex, 0)
                        participantList.forceActiveFocus(Qt.BacktabFocusReason)
                    } else {
                        mainItem.focusPreviousItem()
                    }
                    event.accepted = true
                } else if (event.key === Qt.Key_Down) {
                    contactList.forceActiveFocus(Qt.TabFocusReason)
                    contactList.moveToNextSection(true)
                    event.accepted = true
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(15)

            Text {
                objectName: "emptyListText"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                visible: !contactList.loading && contactList.count === 0
                text: searchBar.text.length > 0
                      //: "No result found…"
                      ? qsTr("list_filter_no_result_found")
                      //: "No contact for the moment"
                      : qsTr("contact_list_empty")
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
            }
            AllContactListView {
                id: contactList
                objectName: "contactList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                itemsRightMargin: Utils.getSizeWithScreenRatio(28)
                multiSelectionEnabled: true
                showContactMenu: false
                showMe: false
                confInfoGui: mainItem.conferenceInfoGui
                // A copy: the list edits its own in place and hands it back below.
                selectedContacts: mainItem.selectedParticipants.slice()
                searchBarText: searchBar.text
                onSelectedContactsChanged: mainItem.scheduleCopyBack()
                // Taking an address out takes every copy of it.
                onContactRemovedFromSelection: address => removeSelectedContactByAddress(address)
            }
        }
    }

    // The header and the cells reach the form through their grid: they do not see this file's ids. Qt 6.4 neither casts
    // to an inline component's type nor holds one in a property: they keep their grid untyped.
    component ParticipantGrid: GridView {
        property int selectedCount
        signal removeRequested(var address)
    }
}
