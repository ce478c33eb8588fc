import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp

// The contact rows and avatars over the seeded stand-in: every stored contact, the same contacts searched for a
// text found in a second address with multi-selection, and the avatars of the accounts in each registration state.
Rectangle {
    id: page

    // Rows, accounts and the presences the peers published have all arrived.
    property bool ready: false

    // The letter of the row above, as the contact lists pass it on.
    function initialAbove(proxy, index) {
        if (index <= 0)
            return undefined
        const name = proxy.getAt(index - 1).core.fullName
        return name.length > 0 ? UtilsCpp.getInitials(name, 1).toLowerCase() : ""
    }

    function presencesArrived() {
        let published = 0
        for (let row = 0; row < allContacts.count; ++row)
            if (allContacts.getAt(row).core.presence !== VorlaneEnums.Presence.Undefined)
                ++published
        return published >= 5
    }

    Timer {
        interval: 200
        repeat: true
        running: !page.ready
        onTriggered: {
            if (!(allContacts.count >= 8 && searched.count >= 1 && accounts.count >= 4 && page.presencesArrived()))
                return
            // The hovered row shows its contact menu, made over the frames after the hover.
            const hovered = contactsView.itemAtIndex(4)
            if (!hovered || !hovered.friendPopup)
                return
            if (!hovered.friendPopup.popup.opened)
                hovered.friendPopup.open()
            else
                page.ready = true
        }
    }

    color: DefaultStyle.grey_0

    MagicSearchProxy {
        id: allContacts
        searchText: "*"
        aggregationFlag: VorlaneEnums.MagicSearchAggregation.Friend
        sourceFlags: VorlaneEnums.MagicSearchSource.Friends
        filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.Other
        onInitialized: forceUpdate()
    }
    MagicSearchProxy {
        id: searched
        searchText: "zuhause"
        aggregationFlag: VorlaneEnums.MagicSearchAggregation.Friend
        sourceFlags: VorlaneEnums.MagicSearchSource.Friends
        filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.Other
        onInitialized: forceUpdate()
    }
    AccountProxy {
        id: accounts
    }

    component Heading: Text {
        font.pixelSize: Typography.h3.pixelSize
        font.weight: Typography.h3.weight
        color: DefaultStyle.main2_700
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 30
        spacing: 40

        ColumnLayout {
            Layout.preferredWidth: 460
            Layout.fillHeight: true
            spacing: 10

            Heading {
                text: "Contacts"
            }
            ListView {
                id: contactsView
                objectName: "allContacts"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: allContacts
                spacing: 4
                interactive: false
                delegate: ContactListItem {
                    required property var model
                    required property int index
                    width: ListView.view.width
                    searchResultItem: model["$modelData"]
                    previousInitial: page.initialAbove(allContacts, index) // qmllint disable unqualified
                    isSelected: index === 3
                    isLastHovered: index === 4
                    itemsRightMargin: 8
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 460
            Layout.fillHeight: true
            spacing: 10

            Heading {
                text: "Search \"zuhause\", multi-selection"
            }
            ListView {
                objectName: "searched"
                Layout.fillWidth: true
                Layout.preferredHeight: count * 60
                clip: true
                model: searched
                interactive: false
                delegate: ContactListItem {
                    required property var model
                    required property int index
                    width: ListView.view.width
                    searchResultItem: model["$modelData"]
                    previousInitial: page.initialAbove(searched, index) // qmllint disable unqualified
                    highlightText: "zuhause"
                    multiSelectionEnabled: true
                    selectedContacts: ["sip:anna@zuhause.tolvar.test"]
                    itemsRightMargin: 8
                }
            }
            Heading {
                text: "Names only, actions shown"
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 130
                clip: true
                model: allContacts
                interactive: false
                delegate: ContactListItem {
                    required property var model
                    required property int index
                    visible: index >= 4 && index <= 5
                    width: ListView.view.width
                    searchResultItem: model["$modelData"]
                    showDefaultAddress: false
                    showInitials: false
                    showActions: true
                    itemsRightMargin: 8
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            Heading {
                text: "Accounts"
            }
            Flow {
                Layout.fillWidth: true
                spacing: 24

                Repeater {
                    model: accounts
                    delegate: ColumnLayout {
                        required property var model
                        spacing: 6

                        Avatar {
                            Layout.preferredWidth: 100
                            Layout.preferredHeight: 100
                            Layout.alignment: Qt.AlignHCenter
                            account: parent.model["$modelData"]
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: parent.model["$modelData"].core.humaneReadableRegistrationState
                        }
                    }
                }
            }
            Heading {
                text: "Meeting, no input, number"
            }
            Row {
                spacing: 24

                Avatar {
                    width: 100
                    height: 100
                    isConference: true
                    _address: "sip:team-meeting@tolvar.test"
                }
                Avatar {
                    width: 100
                    height: 100
                }
                Avatar {
                    width: 100
                    height: 100
                    _address: "sip:+33612345678@tolvar.test"
                    shadowEnabled: false
                }
                Avatar {
                    width: 45
                    height: 45
                    secured: true
                    securityBreach: true
                    _address: "sip:albert.meier@tolvar.test"
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
