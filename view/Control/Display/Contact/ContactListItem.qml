import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import CustomControls
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// One row of a contact list: initial letter, avatar, name and the address that matches the search, the check
// mark of a multi-selection, optional call buttons and the contact menu. It reports clicks, hovering and
// deletion requests; it acts on the contact only for the favourite flag and the vCard share.
FocusScope {
    id: mainItem

    property FriendGui searchResultItem
    property bool showInitials: true
    property bool showDefaultAddress: true
    property bool showDisplayName: true
    property bool showActions: false
    property bool showContactMenu: true
    property string highlightText
    property bool displayNameCapitalization: true
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    property bool isSelected: false
    property bool isLastHovered: false
    // Whether a hover has lasted long enough to make the menu; a list clears it for rows scrolled under the pointer.
    property bool hoverSettled: true
    property var previousInitial
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)

    readonly property var core: searchResultItem ? searchResultItem.core : null
    readonly property string displayName: core ? core.fullName : ""
    readonly property string shownName: displayNameCapitalization ? UtilsCpp.capitalizeWords(displayName) : displayName
    readonly property string initial: initialOf(displayName)
    readonly property string addressFromFilter: core ? UtilsCpp.getAddressToDisplay(core.addresses, highlightText,
                                                                                     core.defaultAddress)
                                                     : ""
    readonly property bool canEdit: core !== null && core.isStored && !core.readOnly
    readonly property alias contactArea: contactArea
    // The menu button and its popup exist once the row was hovered or asked for its menu, not on every row.
    readonly property PopupButton friendPopup: friendPopupLoader.item as PopupButton
    property bool _menuRequested: false
    readonly property bool _menuShown: showContactMenu
                                       && (contactArea.containsMouse || isLastHovered
                                           || (friendPopup !== null && (friendPopup.hovered || friendPopup.popup.opened)))
    readonly property bool _checked: multiSelectionEnabled && selectedContacts.indexOf(addressFromFilter) !== -1

    signal clicked(var mouse)
    signal contactDeletionRequested(FriendGui contact)
    signal containsMouseChanged(bool containsMouse)

    // The letter a row shows for a name, compared between neighbouring rows.
    function initialOf(name) {
        return name && name.length > 0
                ? UtilsCpp.getInitials(name, 1).toLocaleLowerCase(AppCpp.localeAsString.replace("_", "-"))
                : ""
    }

    // Writes the contact's vCard into the vCard folder and hands it to the mail composer as the body.
    function shareContact() {
        Utils.shareContactCard(core, {
                                   //: "Error"
                                   "errorTitle": qsTr("information_popup_error_title"),
                                   //: "VCard creation failed"
                                   "errorText": qsTr("information_popup_vcard_creation_error"),
                                   //: "VCard created"
                                   "successTitle": qsTr("information_popup_vcard_creation_title"),
                                   //: "VCard has been saved in %1"
                                   "successText": qsTr("information_popup_vcard_creation_success"),
                                   //: "Share contact"
                                   "subject": qsTr("contact_sharing_email_title")
                               }, mainItem)
    }

    implicitHeight: visible ? Utils.getSizeWithScreenRatio(56) : 0
    Accessible.role: Accessible.ListItem
    Accessible.name: displayName

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(8)
        opacity: 0.7
        color: mainItem.isSelected ? DefaultStyle.main2_200 : DefaultStyle.main2_100
        visible: mainItem.isLastHovered || mainItem.isSelected
                 || (mainItem.friendPopup !== null && mainItem.friendPopup.hovered)
    }

    MouseArea {
        id: contactArea
        objectName: "contactArea"
        anchors.fill: parent
        enabled: mainItem.selectionEnabled
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        focus: !mainItem.showActions

        function handleClick(mouse) {
            forceActiveFocus()
            if (mouse && mouse.button === Qt.RightButton && mainItem.showContactMenu) {
                mainItem._menuRequested = true
                mainItem.friendPopup.open()
            } else
                mainItem.clicked(mouse)
        }

        onContainsMouseChanged: mainItem.containsMouseChanged(containsMouse)
        onClicked: mouse => handleClick(mouse)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                handleClick(undefined)
                event.accepted = true
            }
        }

        RowLayout {
            id: rowContent
            anchors.fill: parent
            anchors.rightMargin: mainItem.itemsRightMargin
            spacing: Utils.getSizeWithScreenRatio(16)

            // The row's texts are plain Qt Quick texts, laid out once: rows are many.
            Quick.Text {
                id: initialText
                objectName: "initialText"
                font.family: DefaultStyle.defaultFont
                visible: mainItem.showInitials
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.alignment: Qt.AlignVCenter
                opacity: mainItem.previousInitial !== mainItem.initial ? 1 : 0
                // A single letter of an outside name: plain text.
                textFormat: Quick.Text.PlainText
                text: mainItem.initial
                font.capitalization: Font.AllUppercase
                color: DefaultStyle.main2_400
                font.pixelSize: Utils.getSizeWithScreenRatio(20)
                font.weight: Utils.getSizeWithScreenRatio(500)
                horizontalAlignment: Quick.Text.AlignHCenter
                wrapMode: Quick.Text.NoWrap
                elide: Quick.Text.ElideNone
            }
            Avatar {
                objectName: "avatar"
                Layout.leftMargin: Utils.getSizeWithScreenRatio(5)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                contact: mainItem.searchResultItem
                shadowEnabled: false
            }
            // Takes the free width (the filler of the row) and never more: long names and addresses elide.
            ColumnLayout {
                id: textColumn
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                Layout.alignment: Qt.AlignVCenter
                spacing: 0

                Quick.Text {
                    id: displayNameText
                    objectName: "displayNameText"
                    visible: mainItem.showDisplayName
                    font.family: DefaultStyle.defaultFont
                    color: DefaultStyle.main2_600
                    // Replaces the text's own width (its whole line), so that it elides.
                    width: textColumn.width
                    Layout.fillWidth: true
                    horizontalAlignment: Quick.Text.AlignLeft
                    // Styled text: bold parts and entities, and it elides (rich text does not).
                    textFormat: Quick.Text.StyledText
                    // Laid out only where it shows.
                    text: !visible ? "" : UtilsCpp.boldTextPart(UtilsCpp.encodeEmojiToQmlRichFormat(mainItem.shownName),
                                                                mainItem.highlightText)
                    maximumLineCount: 1
                    wrapMode: Quick.Text.NoWrap
                    elide: Quick.Text.ElideRight
                    font.pixelSize: mainItem.showDefaultAddress ? Typography.h4.pixelSize : Typography.p1.pixelSize
                    font.weight: mainItem.showDefaultAddress ? Typography.h4.weight : Typography.p1.weight
                }
                Quick.Text {
                    id: addressText
                    objectName: "addressText"
                    visible: mainItem.showDefaultAddress
                    font.family: DefaultStyle.defaultFont
                    color: DefaultStyle.main2_600
                    width: textColumn.width
                    Layout.fillWidth: true
                    // Mirrored with the layout.
                    horizontalAlignment: Quick.Text.AlignLeft
                    Layout.topMargin: Utils.getSizeWithScreenRatio(2)
                    // Styled text: bold parts and entities, and it elides (rich text does not).
                    textFormat: Quick.Text.StyledText
                    text: !visible ? "" : UtilsCpp.boldTextPart(SettingsCpp.hideSipAddresses
                                                                ? UtilsCpp.getUsername(mainItem.addressFromFilter)
                                                                : mainItem.addressFromFilter, mainItem.highlightText)
                    maximumLineCount: 1
                    wrapMode: Quick.Text.NoWrap
                    elide: Quick.Text.ElideRight
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: Utils.getSizeWithScreenRatio(300)
                }
            }
            RowLayout {
                id: actionsRow
                objectName: "actionsRow"
                readonly property bool shown: mainItem.showActions || mainItem.showContactMenu
                                              || mainItem.multiSelectionEnabled
                visible: shown
                enabled: shown
                // A nested layout fills by default: the text column takes the free width instead.
                Layout.fillWidth: false
                spacing: shown ? Utils.getSizeWithScreenRatio(16) : 0
                Layout.rightMargin: Utils.getSizeWithScreenRatio(5)

                // The check mark exists only on the rows of a multi-selection.
                Loader {
                    active: mainItem.multiSelectionEnabled
                    visible: mainItem._checked
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                    sourceComponent: EffectImage {
                        objectName: "isSelectedCheck"
                        imageSource: AppIcons.check
                        colorizationColor: DefaultStyle.main1_500_main
                    }
                }
                // The call buttons exist only on rows that show them.
                Loader {
                    objectName: "actionButtonsLoader"
                    active: mainItem.showActions
                    visible: active
                    focus: mainItem.showActions
                    Layout.fillWidth: false
                    sourceComponent: actionButtonsComponent
                }
                IncubatingLoader {
                    id: friendPopupLoader
                    objectName: "friendPopupLoader"
                    active: mainItem.showContactMenu
                            && (mainItem._menuRequested
                                || (mainItem.hoverSettled && (contactArea.containsMouse || mainItem.isLastHovered)))
                    // Made over the next frames for a hover, as rows scrolled under the pointer are hovered one after
                    // the other; at once when asked for (which ends a load under way).
                    asynchronous: !mainItem._menuRequested
                    visible: mainItem.friendPopup !== null && mainItem._menuShown
                    sourceComponent: friendPopupComponent
                    // Kept once made: the pointer moves from the row onto the button and into the popup.
                    onLoaded: mainItem._menuRequested = true
                }
            }
        }
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: actionButtonsComponent

        RowLayout {
            id: actionButtons
            objectName: "actionButtons"
            spacing: Utils.getSizeWithScreenRatio(10)

            ContactActionButton {
                id: callButton
                objectName: "callButton"
                focus: visible
                icon.source: AppIcons.phone
                //: "Call %1"
                Accessible.name: qsTr("call_with_contact_name_accessible_button").arg(mainItem.displayName)
                onClicked: UtilsCpp.createCall(mainItem.addressFromFilter)
                KeyNavigation.right: videoCallButton.visible ? videoCallButton : chatButton
                KeyNavigation.left: chatButton.visible ? chatButton : videoCallButton
            }
            ContactActionButton {
                id: videoCallButton
                objectName: "videoCallButton"
                visible: SettingsCpp.videoEnabled
                focus: !callButton.visible
                icon.source: AppIcons.videoCamera
                //: "Video call %1"
                Accessible.name: qsTr("video_call_with_contact_name_accessible_button").arg(mainItem.displayName)
                onClicked: UtilsCpp.createCall(mainItem.addressFromFilter, {"localVideoEnabled": true})
                KeyNavigation.right: chatButton.visible ? chatButton : callButton
                KeyNavigation.left: callButton
            }
            ContactActionButton {
                id: chatButton
                objectName: "chatButton"
                visible: !SettingsCpp.disableChatFeature
                focus: !callButton.visible && !videoCallButton.visible
                icon.source: AppIcons.chatTeardropText
                //: "Message %1"
                Accessible.name: qsTr("message_with_contact_name_accessible_button").arg(mainItem.displayName)
                onClicked: {
                    console.debug("[ContactListItem.qml] Open conversation")
                    Navigation.displayChatPage(mainItem.addressFromFilter)
                }
                KeyNavigation.right: callButton
                KeyNavigation.left: videoCallButton.visible ? videoCallButton : callButton
            }
        }
    }
    Component {
        id: friendPopupComponent

        PopupButton {
            id: friendPopup
            objectName: "friendPopup"
            enabled: mainItem._menuShown
            popUpTitle: mainItem.displayName
            popup.padding: Utils.getSizeWithScreenRatio(10)
            popup.contentItem: ColumnLayout {
                spacing: 0

                IconLabelButton {
                    objectName: "favoriteButton"
                    visible: mainItem.canEdit
                    Layout.fillWidth: true
                    style: ButtonStyle.noBackground
                    spacing: Utils.getSizeWithScreenRatio(10)
                    textColor: DefaultStyle.main2_500_main
                    text: mainItem.core && mainItem.core.starred
                          //: "Remove from favorites"
                          ? qsTr("contact_details_remove_from_favourites")
                          //: "Add to favorites"
                          : qsTr("contact_details_add_to_favourites")
                    icon.source: mainItem.core && mainItem.core.starred ? AppIcons.heartFill : AppIcons.heart
                    contentImageColor: mainItem.core && mainItem.core.starred ? DefaultStyle.danger_500_main
                                                                              : DefaultStyle.main2_600
                    hoveredImageColor: mainItem.core && mainItem.core.starred ? DefaultStyle.main1_700
                                                                              : DefaultStyle.danger_700
                    onClicked: {
                        mainItem.core.lSetStarred(!mainItem.core.starred)
                        friendPopup.close()
                    }
                }
                IconLabelButton {
                    objectName: "shareButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.noBackground
                    spacing: Utils.getSizeWithScreenRatio(10)
                    textColor: DefaultStyle.main2_500_main
                    //: "Share"
                    text: qsTr("contact_details_share")
                    icon.source: AppIcons.shareNetwork
                    onClicked: mainItem.shareContact()
                }
                IconLabelButton {
                    objectName: "deleteButton"
                    visible: mainItem.canEdit
                    Layout.fillWidth: true
                    style: ButtonStyle.noBackgroundRed
                    spacing: Utils.getSizeWithScreenRatio(10)
                    //: "Delete"
                    text: qsTr("contact_details_delete")
                    icon.source: AppIcons.trashCan
                    onClicked: {
                        mainItem.contactDeletionRequested(mainItem.searchResultItem)
                        friendPopup.close()
                    }
                }
            }
        }
    }
    // qmllint enable unqualified

    // The round call, video-call and message buttons of the row.
    component ContactActionButton: Button {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
        radius: Utils.getSizeWithScreenRatio(40)
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
        style: ButtonStyle.grey
        keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
    }
}
