import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The picker of whom to call or write to: a search field with an optional dial pad, an optional button that starts
// a group instead, and the searchable list of favourites, contacts and suggestions. It only reports the choice.
FocusScope {
    id: mainItem

    property color searchBarColor: DefaultStyle.grey_100
    property color searchBarBorderColor: "transparent"
    property alias searchBar: searchBar
    property string startGroupButtonText
    property bool startGroupButtonVisible: true
    property NumericPadPopup numPadPopup
    property alias topContent: topLayout.data
    property bool topLayoutVisible: topLayout.children.length > 0
    property int searchBarRightMaring: Utils.getSizeWithScreenRatio(39)

    readonly property alias groupCreationButton: groupCreationButton
    readonly property alias contactList: contactList

    signal groupCreationRequested
    signal contactClicked(FriendGui contact)

    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(22)

        ColumnLayout {
            id: topLayout
            objectName: "topLayout"
            Layout.fillWidth: true
            visible: mainItem.topLayoutVisible
            spacing: Utils.getSizeWithScreenRatio(18)
        }

        ColumnLayout {
            objectName: "searchBlock"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(38)

            // Leaving the screen closes the dial pad; coming back does not reopen it.
            onVisibleChanged: {
                if (!visible && mainItem.numPadPopup)
                    mainItem.numPadPopup.close()
            }

            SearchBar {
                id: searchBar
                objectName: "searchBar"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.rightMargin: mainItem.searchBarRightMaring
                focus: true
                color: mainItem.searchBarColor
                borderColor: mainItem.searchBarBorderColor
                //: "Find contact"
                placeholderText: qsTr("search_bar_look_for_contact_text")
                numericPadPopup: mainItem.numPadPopup
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Down)
                        return
                    if (groupCreationButton.visible)
                        groupCreationButton.forceActiveFocus(Qt.TabFocusReason)
                    else
                        contactList.enterFromAbove()
                    event.accepted = true
                }
            }

            ColumnLayout {
                id: content
                objectName: "content"
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(32)

                Button {
                    id: groupCreationButton
                    objectName: "groupCreationButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(320)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(44)
                    padding: 0
                    visible: mainItem.startGroupButtonVisible
                    Accessible.name: mainItem.startGroupButtonText
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Up) {
                            searchBar.forceActiveFocus(Qt.BacktabFocusReason)
                            event.accepted = true
                        } else if (event.key === Qt.Key_Down) {
                            contactList.enterFromAbove()
                            event.accepted = true
                        }
                    }
                    onClicked: mainItem.groupCreationRequested()

                    background: Rectangle {
                        objectName: "groupButtonBackground"
                        anchors.fill: parent
                        radius: height / 2
                        // The tint lies behind the group icon: at the right edge when mirrored.
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop {
                                position: 0.0
                                color: groupCreationButton.mirrored ? DefaultStyle.grey_0 : DefaultStyle.main2_100
                            }
                            GradientStop {
                                position: 1.0
                                color: groupCreationButton.mirrored ? DefaultStyle.main2_100 : DefaultStyle.grey_0
                            }
                        }
                        border.color: DefaultStyle.main2_900
                        border.width: groupCreationButton.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
                    }
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(16)

                        Rectangle {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(44)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(44)
                            Layout.alignment: Qt.AlignVCenter
                            radius: width / 2
                            color: DefaultStyle.main1_500_main

                            EffectImage {
                                anchors.centerIn: parent
                                width: Utils.getSizeWithScreenRatio(24)
                                height: Utils.getSizeWithScreenRatio(24)
                                fillMode: Image.PreserveAspectFit
                                imageSource: AppIcons.usersThreeFilled
                                colorizationColor: DefaultStyle.grey_0
                            }
                        }
                        Text {
                            objectName: "groupButtonText"
                            Layout.alignment: Qt.AlignVCenter
                            Layout.fillWidth: true
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            text: mainItem.startGroupButtonText
                            color: DefaultStyle.grey_1000
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        EffectImage {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            Layout.alignment: Qt.AlignVCenter
                            imageSource: AppIcons.rightArrow
                            colorizationColor: DefaultStyle.main2_500_main
                        }
                    }
                }

                AllContactListView {
                    id: contactList
                    objectName: "contactList"

                    // Takes the keyboard at the first section's top, as the list's own Down key would.
                    function enterFromAbove() {
                        forceActiveFocus(Qt.TabFocusReason)
                        moveToNextSection(true)
                    }

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    showContactMenu: false
                    searchBarText: searchBar.text
                    onContactSelected: contact => mainItem.contactClicked(contact)
                }
            }
        }
    }
}
