import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The frame of a contact's page: a banner with the avatar and the page's items, an action button, a second line and
// the presence note above the page's body. Narrower than `minimumWidthForSwitchintToRowLayout` the header stacks
// its parts in one column and the note goes into the banner's column.
ColumnLayout {
    id: mainItem

    property FriendGui contact: null
    property alias button: rightButton
    property alias bannerContent: bannerLayout.data
    property alias secondLineContent: verticalLayoutSecondLine.data
    property alias content: detailLayout.data
    property real minimumWidthForSwitchintToRowLayout: Utils.getSizeWithScreenRatio(756)
    property var useVerticalLayout: header.width < minimumWidthForSwitchintToRowLayout
    // The width the banner's text (a name) asks for beside the avatar: in the column arrangement the banner widens
    // from its 341 to show it whole; the header's grid narrows it again to the header's width.
    property real bannerTextWidth: 0
    readonly property real bannerWidth: useVerticalLayout
                                        ? Math.max(Utils.getSizeWithScreenRatio(341),
                                                   Utils.getSizeWithScreenRatio(100 + 32 + 21) + bannerTextWidth)
                                        : Utils.getSizeWithScreenRatio(341)
    readonly property bool hasNote: contact !== null && contact.core.presenceNote !== ""

    spacing: Utils.getSizeWithScreenRatio(30)

    GridLayout {
        id: header
        objectName: "contactHeader"
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(64)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(64)
        Layout.topMargin: Utils.getSizeWithScreenRatio(56)
        // As high as its parts: the detail area takes the rest.
        Layout.fillHeight: false
        columns: mainItem.useVerticalLayout ? 1 : children.length
        columnSpacing: Utils.getSizeWithScreenRatio(49)
        rowSpacing: Utils.getSizeWithScreenRatio(27)

        ColumnLayout {
            objectName: "bannerColumn"
            spacing: Utils.getSizeWithScreenRatio(16)
            Layout.preferredWidth: mainItem.bannerWidth
            Layout.fillHeight: false

            Item {
                objectName: "banner"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)

                // The card starts under the avatar's middle: the avatar straddles its border.
                GradientRectangle {
                    anchors.fill: parent
                    anchors.leftMargin: avatar.width / 2
                    radius: Utils.getSizeWithScreenRatio(15)
                    borderGradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0.0
                            color: DefaultStyle.grey_100
                        }
                        GradientStop {
                            position: 1.0
                            color: DefaultStyle.main2_200
                        }
                    }
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop {
                            position: 0.0
                            color: DefaultStyle.grey_0
                        }
                        GradientStop {
                            position: 1.0
                            color: DefaultStyle.grey_100
                        }
                    }
                }
                RowLayout {
                    id: bannerLayout
                    objectName: "bannerLayout"
                    anchors.fill: parent
                    anchors.rightMargin: Utils.getSizeWithScreenRatio(21)
                    spacing: Utils.getSizeWithScreenRatio(32)
                    Avatar {
                        id: avatar
                        objectName: "contactAvatar"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                        contact: mainItem.contact
                    }
                }
            }
            PresenceNoteLayout {
                objectName: "bannerPresenceNote"
                visible: mainItem.useVerticalLayout && mainItem.hasNote
                friendGui: mainItem.contact
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(412)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(85)
            }
        }
        RowLayout {
            id: verticalLayoutSecondLine
            objectName: "secondLine"
            visible: mainItem.useVerticalLayout
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: false
        }
        MediumButton {
            id: rightButton
            objectName: "contactHeaderButton"
            Layout.alignment: Qt.AlignHCenter
            style: ButtonStyle.main
        }
    }

    Item {
        objectName: "noteStrip"
        visible: !mainItem.useVerticalLayout && mainItem.hasNote
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(79)
        PresenceNoteLayout {
            objectName: "stripPresenceNote"
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(412)
            height: Utils.getSizeWithScreenRatio(85)
            friendGui: mainItem.contact
        }
    }

    StackLayout {
        id: detailLayout
        objectName: "detailLayout"
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(64)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(64)
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(53)
        Layout.topMargin: mainItem.useVerticalLayout ? 0 : Utils.getSizeWithScreenRatio(30)
    }
}
