pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The selected contact of the Contacts tab: its header with call and message actions, then collapsible sections
// (addresses and numbers, company, shared media and documents, device trust, other actions). It follows the tab's
// selection through its bindings: the tab keeps one while a contact is selected.
FocusScope {
    id: mainItem

    // The Contacts tab that shows the panel.
    property var page: null
    readonly property FriendGui contact: page ? page.selectedContact : null
    readonly property var contactCore: contact ? contact.core : null
    readonly property string contactAddress: contactCore ? contactCore.defaultAddress : ""
    readonly property var computedContactNameObj: contactAddress.length > 0 ? UtilsCpp.getDisplayName(contactAddress)
                                                                            : null
    readonly property string computedContactName: computedContactNameObj && computedContactNameObj.value
                                                  ? computedContactNameObj.value : ""
    readonly property string contactName: contactCore ? contactCore.fullName : computedContactName
    readonly property bool writable: !!contactCore && contactCore.isStored && !contactCore.readOnly
    readonly property alias contactLayout: contactLayout
    readonly property alias flickable: flickable
    readonly property alias trustSection: trustSection
    readonly property alias devicesList: deviceTrust.devicesList

    function focusEditButton() {
        contactLayout.button.forceActiveFocus(Qt.TabFocusReason)
    }

    function verifyDevice(name, address) {
        if (SettingsCpp.getDisplayDeviceCheckConfirmation()) {
            page.verifyDevicePopup.deviceName = name
            page.verifyDevicePopup.deviceAddress = address
            page.verifyDevicePopup.open()
        } else {
            UtilsCpp.createCall(address, {}, VorlaneEnums.MediaEncryption.Zrtp)
        }
    }

    function shareContact() {
        if (!contactCore)
            return
        Utils.shareContactCard(contactCore, {
                                   "errorTitle": qsTr("information_popup_error_title"),
                                   //: "VCard creation failed"
                                   "errorText": qsTr("contact_details_share_error_mesage"),
                                   //: "VCard created"
                                   "successTitle": qsTr("contact_details_share_success_title"),
                                   //: "VCard has been saved in %1"
                                   "successText": qsTr("contact_details_share_success_mesage"),
                                   //: "Share contact"
                                   "subject": qsTr("contact_details_share_email_title")
                               }, page)
    }

    function showSharedFiles(filter) {
        page.rightPanelStackView.push(page.contactSharedFilesComponent, { "filter": filter })
    }

    // Call, message and video call.
    component ActionsButtons: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(58)
        LabelButton {
            objectName: "callAction"
            button.icon.source: AppIcons.phone
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Call"
            label: qsTr("contact_call_action")
            button.onClicked: Navigation.startCallWithContact(mainItem.contact, false, mainItem.page)
        }
        LabelButton {
            objectName: "messageAction"
            visible: !SettingsCpp.disableChatFeature
            button.icon.source: AppIcons.chatTeardropText
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Message"
            label: qsTr("contact_message_action")
            button.onClicked: Navigation.sendMessageToContact(mainItem.contact, mainItem.page)
        }
        LabelButton {
            objectName: "videoCallAction"
            visible: SettingsCpp.videoEnabled
            button.icon.source: AppIcons.videoCamera
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Video call"
            label: qsTr("contact_video_call_action")
            button.onClicked: Navigation.startCallWithContact(mainItem.contact, true, mainItem.page)
        }
    }

    // An entry of the other actions.
    component ActionEntry: IconLabelButton {
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
        style: ButtonStyle.noBackground
        Accessible.name: text
    }

    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
        color: DefaultStyle.main2_200
    }

    objectName: "contactDetail"

    Connections {
        target: FocusNavigator
        function onFocusChanged(item, keyboardFocus) {
            if (keyboardFocus && item && Utils.isDescendant(item, flickable.contentItem))
                Utils.ensureVisibleY(item, flickable)
        }
    }

    ContactLayout {
        id: contactLayout
        anchors.fill: parent
        contact: mainItem.contact
        //: "Edit"
        button.text: qsTr("contact_details_edit")
        button.icon.source: AppIcons.pencil
        button.style: ButtonStyle.tertiary
        button.color: DefaultStyle.main1_100
        button.visible: mainItem.writable
        button.onClicked: mainItem.page.editContact(mainItem.contact)
        // The row arrangement holds the name beside the actions only when it fits there whole; else the actions
        // go to the second line and the banner widens for the name. Both action rows show the same buttons, one
        // of them visible: the wider one is the shown one, whichever arrangement is in use.
        bannerTextWidth: nameText.implicitWidth
        minimumWidthForSwitchintToRowLayout: Math.max(
            Utils.getSizeWithScreenRatio(756),
            Utils.getSizeWithScreenRatio(100 + 32 + 32 + 21) + nameText.implicitWidth
            + Math.max(bannerActions.implicitWidth, secondLineActions.implicitWidth)
            + (mainItem.writable ? Utils.getSizeWithScreenRatio(49) + button.implicitWidth : 0))

        bannerContent: [
            ColumnLayout {
                objectName: "nameColumn"
                Layout.fillWidth: true
                spacing: 0
                Text {
                    id: nameText
                    objectName: "contactName"
                    Layout.fillWidth: true
                    text: UtilsCpp.capitalizeWords(mainItem.contactName)
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    // Elided where the room ends, not at the last word that fits.
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: Typography.h2.pixelSize
                    font.weight: Typography.h2.weight
                }
                Text {
                    objectName: "contactPresence"
                    Layout.fillWidth: true
                    visible: !!mainItem.contactCore
                    text: mainItem.contactCore ? mainItem.contactCore.presenceStatus : ""
                    color: mainItem.contactCore ? mainItem.contactCore.presenceColor : DefaultStyle.main2_500_main
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                }
            },
            ActionsButtons {
                id: bannerActions
                objectName: "bannerActions"
                visible: !contactLayout.useVerticalLayout
            }
        ]
        secondLineContent: ActionsButtons {
            id: secondLineActions
            objectName: "secondLineActions"
        }

        content: Flickable {
            id: flickable
            objectName: "detailFlickable"
            contentWidth: width
            contentHeight: sections.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Control.ScrollBar.vertical: ScrollBar {
                objectName: "detailScrollBar"
                policy: flickable.contentHeight > flickable.height ? Control.ScrollBar.AsNeeded
                                                                    : Control.ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: sections
                width: flickable.width
                spacing: Utils.getSizeWithScreenRatio(32)

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(15)

                    ContactDetailSection {
                        id: addressSection
                        objectName: "addressSection"
                        //: "Contact details"
                        label: qsTr("contact_details_numbers_and_addresses_title")
                        content: ListView {
                            id: addressList
                            objectName: "addressList"
                            // Without a highlight of its own the view would grow an empty one to the current row, drawing frames for
                            // nothing while it grows.
                            highlightFollowsCurrentItem: false
                            implicitHeight: contentHeight
                            interactive: false
                            spacing: Utils.getSizeWithScreenRatio(9)
                            model: mainItem.contactCore
                                   ? UtilsCpp.append(mainItem.contactCore.addresses, mainItem.contactCore.phoneNumbers)
                                   : []
                            delegate: ColumnLayout {
                                id: addressRow
                                required property var modelData
                                required property int index
                                readonly property string address: modelData.address
                                width: addressList.width
                                spacing: Utils.getSizeWithScreenRatio(9)
                                objectName: "addressRow" + index

                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(46)
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Text {
                                            objectName: "addressLabel"
                                            Layout.fillWidth: true
                                            text: addressRow.modelData.label
                                            font: Typography.p2
                                            horizontalAlignment: Text.AlignLeft
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            objectName: "addressText"
                                            Layout.fillWidth: true
                                            text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(addressRow.address)
                                                                               : addressRow.address
                                            font: Typography.p1
                                            horizontalAlignment: Text.AlignLeft
                                            elide: Text.ElideRight
                                        }
                                    }
                                    Button {
                                        objectName: "addressCallButton"
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                        padding: 0
                                        style: ButtonStyle.noBackground
                                        icon.source: AppIcons.phone
                                        icon.width: Utils.getSizeWithScreenRatio(24)
                                        icon.height: Utils.getSizeWithScreenRatio(24)
                                        //: "Call address %1"
                                        Accessible.name: qsTr("call_adress_accessible_name").arg(addressRow.address)
                                        onClicked: UtilsCpp.createCall(addressRow.address)
                                    }
                                }
                                Separator {
                                    visible: addressRow.index < addressList.count - 1
                                }
                            }
                        }
                    }

                    Control.Control {
                        objectName: "companyPane"
                        Layout.fillWidth: true
                        visible: !!mainItem.contactCore
                                 && (mainItem.contactCore.organization.length > 0 || mainItem.contactCore.job.length > 0)
                        leftPadding: Utils.getSizeWithScreenRatio(20)
                        rightPadding: Utils.getSizeWithScreenRatio(20)
                        topPadding: Utils.getSizeWithScreenRatio(17)
                        bottomPadding: Utils.getSizeWithScreenRatio(17)
                        background: Rectangle {
                            color: DefaultStyle.grey_0
                            radius: Utils.getSizeWithScreenRatio(15)
                        }
                        contentItem: ColumnLayout {
                            spacing: Utils.getSizeWithScreenRatio(9)
                            RowLayout {
                                objectName: "companyRow"
                                visible: !!mainItem.contactCore && mainItem.contactCore.organization.length > 0
                                spacing: Utils.getSizeWithScreenRatio(8)
                                Text {
                                    Layout.alignment: Qt.AlignBaseline
                                    //: "Company :"
                                    text: qsTr("contact_details_company_name")
                                    font: Typography.p2
                                }
                                Text {
                                    objectName: "companyText"
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignBaseline
                                    text: mainItem.contactCore ? mainItem.contactCore.organization : ""
                                    font: Typography.p1
                                    horizontalAlignment: Text.AlignLeft
                                    elide: Text.ElideRight
                                }
                            }
                            RowLayout {
                                objectName: "jobRow"
                                visible: !!mainItem.contactCore && mainItem.contactCore.job.length > 0
                                spacing: Utils.getSizeWithScreenRatio(8)
                                Text {
                                    Layout.alignment: Qt.AlignBaseline
                                    //: "Job :"
                                    text: qsTr("contact_details_job_title")
                                    font: Typography.p2
                                }
                                Text {
                                    objectName: "jobText"
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignBaseline
                                    text: mainItem.contactCore ? mainItem.contactCore.job : ""
                                    font: Typography.p1
                                    horizontalAlignment: Text.AlignLeft
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }

                ContactDetailSection {
                    objectName: "mediaSection"
                    visible: !SettingsCpp.disableChatFeature
                    //: "Medias & documents"
                    label: qsTr("contact_details_medias_and_documents_title")
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(9)
                        SharedFilesEntry {
                            objectName: "showMediaButton"
                            icon.source: AppIcons.shareNetwork
                            //: "Show shared media"
                            text: qsTr("contact_details_medias_subtitle")
                            onClicked: mainItem.showSharedFiles(ChatMessageFileProxy.Medias)
                        }
                        Separator {}
                        SharedFilesEntry {
                            objectName: "showDocumentsButton"
                            icon.source: AppIcons.pdf
                            //: "Show shared documents"
                            text: qsTr("contact_details_documents_subtitle")
                            onClicked: mainItem.showSharedFiles(ChatMessageFileProxy.Documents)
                        }
                    }
                }

                ContactDetailSection {
                    id: trustSection
                    objectName: "trustSection"
                    //: "Trust"
                    label: qsTr("contact_details_trust_title")
                    icon: AppIcons.question
                    onTitleIconClicked: mainItem.page.trustInfoDialog.open()
                    content: ContactDeviceTrust {
                        id: deviceTrust
                        contactCore: mainItem.contactCore
                        onVerifyRequested: (name, address) => mainItem.verifyDevice(name, address)
                    }
                }

                ContactDetailSection {
                    objectName: "actionsSection"
                    //: "Other actions"
                    label: qsTr("contact_details_actions_title")
                    content: ColumnLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        ActionEntry {
                            id: editEntry
                            objectName: "editEntry"
                            visible: mainItem.writable
                            icon.source: AppIcons.pencil
                            text: qsTr("contact_details_edit")
                            onClicked: mainItem.page.editContact(mainItem.contact)
                        }
                        Separator {
                            visible: editEntry.visible
                        }
                        ActionEntry {
                            id: favouriteEntry
                            objectName: "favouriteEntry"
                            readonly property bool starred: !!mainItem.contactCore && mainItem.contactCore.starred
                            visible: mainItem.writable
                            icon.source: starred ? AppIcons.heartFill : AppIcons.heart
                            //: "Remove from favorites", "Add to favorites"
                            text: starred ? qsTr("contact_details_remove_from_favourites")
                                          : qsTr("contact_details_add_to_favourites")
                            onClicked: {
                                if (mainItem.contactCore)
                                    mainItem.contactCore.lSetStarred(!starred)
                            }
                        }
                        Separator {
                            visible: favouriteEntry.visible
                        }
                        ActionEntry {
                            objectName: "shareEntry"
                            icon.source: AppIcons.shareNetwork
                            //: "Share"
                            text: qsTr("contact_details_share")
                            onClicked: mainItem.shareContact()
                        }
                        Separator {
                            visible: deleteEntry.visible
                        }
                        ActionEntry {
                            id: deleteEntry
                            objectName: "deleteEntry"
                            visible: mainItem.writable
                            style: ButtonStyle.noBackgroundRed
                            icon.source: AppIcons.trashCan
                            //: "Delete contact"
                            text: qsTr("contact_details_delete")
                            onClicked: mainItem.page.deleteContact(mainItem.contact)
                        }
                    }
                }

                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }

    // A full-width button of the media section: icon, text, arrow.
    component SharedFilesEntry: Button {
        id: entry
        Layout.fillWidth: true
        style: ButtonStyle.noBackground
        padding: 0
        Accessible.name: text
        contentItem: RowLayout {
            spacing: Utils.getSizeWithScreenRatio(8)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                imageSource: entry.icon.source
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                Layout.fillWidth: true
                text: entry.text
                font: Typography.p1
                horizontalAlignment: Text.AlignLeft
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                imageSource: AppIcons.rightArrow
                colorizationColor: DefaultStyle.main2_600
            }
        }
    }
}
