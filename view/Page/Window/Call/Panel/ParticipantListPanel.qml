pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The call window's participants panel: the conference's participants, then, for an administrator, a page to pick
// more of them. It titles the side-panel frame and puts its share menu into the frame's header.
Control.Control {
    id: mainItem

    property CallGui call: null
    // The side-panel frame holding the panel.
    property var frame: null
    readonly property alias participantsStack: participantsStack
    readonly property alias participantList: participantList

    function titleList() {
        if (frame && participantsStack.currentItem === listPage)
            //: "Participants (%1)"
            frame.headerTitleText = qsTr("conference_participants_list_title").arg(participantList.count)
    }

    function shareLink() {
        const conference = call ? call.core.conference : null
        const link = conference ? conference.core.uri : call ? call.core.remoteAddress : ""
        const window = Window.window as AbstractWindow
        if (!window)
            return
        if (link.length > 0 && UtilsCpp.copyToClipboard(link))
            //: "Copied"
            window.showInformationPopup(qsTr("copied"),
                                        //: "Meeting link has been copied to the clipboard"
                                        qsTr("information_popup_meeting_address_copied_to_clipboard"), true)
        else
            //: "Error"
            window.showInformationPopup(qsTr("information_popup_error_title"),
                                        //: "The meeting link could not be copied"
                                        qsTr("information_popup_meeting_address_copy_failed"), false)
    }

    // A new share menu in the frame's header, replacing what it held.
    function putHeaderButton() {
        if (frame)
            frame.customHeaderButtons = headerButtonComponent.createObject(mainItem)
    }

    padding: 0
    Component.onCompleted: titleList()

    Connections {
        target: mainItem.frame
        function onReturnRequested() {
            if (participantsStack.depth > 1)
                participantsStack.pop(Control.StackView.Immediate)
        }
        function onValidateRequested() {
            if (participantsStack.depth < 2)
                return
            participantList.model.addAddresses(participantsStack.selectedParticipants)
            participantsStack.pop(Control.StackView.Immediate)
        }
    }

    Component {
        id: headerButtonComponent
        PopupButton {
            id: headerButton
            objectName: "participantsMenuButton"
            //: "Share meeting link"
            popUpTitle: qsTr("conference_share_link_title")
            popup.contentItem: ColumnLayout {
                IconLabelButton {
                    objectName: "shareLinkButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.shareNetwork
                    text: headerButton.popUpTitle
                    onClicked: mainItem.shareLink()
                }
            }
        }
    }

    contentItem: participantsStack

    // The content, made with the control since other bindings read it by its id.
    Control.StackView {
        id: participantsStack
        objectName: "participantsStack"
        // The addresses picked on the add page.
        property var selectedParticipants: []

        implicitHeight: mainItem.height
        initialItem: listPage
        onCurrentItemChanged: {
            if (!currentItem)
                return
            if (mainItem.frame)
                mainItem.frame.headerStack.currentIndex = currentItem === listPage ? 0 : 1
            if (currentItem === listPage) {
                if (mainItem.frame)
                    mainItem.frame.headerSubtitleText = ""
                mainItem.titleList()
            }
        }

        Item {
            id: listPage
            objectName: "participantListPage"
            ParticipantListView {
                id: participantList
                objectName: "participantListView"
                width: parent.width
                height: Math.min(contentHeight, parent.height)
                rightMargin: 0
                call: mainItem.call
                onCountChanged: mainItem.titleList()
                // Shown again (it shows once it has content, and when its page comes back): a new header menu.
                onVisibleChanged: {
                    if (visible) {
                        mainItem.putHeaderButton()
                        mainItem.titleList()
                    }
                }
                onAddParticipantRequested: participantsStack.push(addPageComponent, {}, Control.StackView.Immediate)
            }
        }
    }

    Component {
        id: addPageComponent
        AddParticipantsForm {
            id: addPage
            objectName: "addParticipantsPage"
            searchBarColor: DefaultStyle.grey_0
            searchBarBorderColor: DefaultStyle.grey_200
            Component.onCompleted: showSelection()
            onSelectedParticipantsChanged: showSelection()
            onSelectedParticipantsCountChanged: showSelection()

            function showSelection() {
                participantsStack.selectedParticipants = selectedParticipants.slice()
                if (!mainItem.frame)
                    return
                //: "Add participants"
                mainItem.frame.headerTitleText = qsTr("meeting_schedule_add_participants_title")
                mainItem.frame.headerSubtitleText = qsTr("group_call_participant_selected", "", selectedParticipantsCount)
                    .arg(selectedParticipantsCount)
            }
        }
    }
}
