import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The frame of the call window's side panel: a grey card with a white header (title, extra buttons, close button;
// or a sub-form row with back arrow, title, subtitle and validate button) over a scrolling area whose content the
// host loads into contentLoader. The close button only hides the frame; the host unloads the content.
Control.Page {
    id: mainItem

    property alias headerStack: headerStack
    property alias contentLoader: contentLoader
    // One item placed in the header's extra-button row; null empties the row.
    property Item customHeaderButtons: null
    readonly property int contentItemHeight: Math.floor(scrollView.height)
    property bool closeButtonVisible: true
    // Off, the content reaches both sides of the card.
    property bool sidePaddings: true
    property var firstContentFocusableItem: undefined
    property string headerTitleText
    property string headerSubtitleText
    property string headerValidateButtonText
    readonly property alias closeButton: closeButton
    readonly property alias scrollBar: scrollBar

    signal returnRequested
    signal validateRequested

    clip: true
    topPadding: Utils.getSizeWithScreenRatio(20)
    bottomPadding: Utils.getSizeWithScreenRatio(20)
    // The wider padding is at the start side: the left one, the right one when mirrored.
    leftPadding: !sidePaddings ? 0 : Utils.getSizeWithScreenRatio(mirrored ? 5 : 17)
    rightPadding: !sidePaddings ? 0 : Utils.getSizeWithScreenRatio(mirrored ? 17 : 5)

    // The row keeps only the latest item: earlier ones leave it.
    onCustomHeaderButtonsChanged: {
        for (let i = customButtonsRow.children.length - 1; i >= 0; --i) {
            const child = customButtonsRow.children[i]
            if (child !== customHeaderButtons)
                child.parent = null
        }
        if (customHeaderButtons)
            customHeaderButtons.parent = customButtonsRow
    }

    background: Rectangle {
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(15)
    }

    header: Control.Control {
        id: headerControl
        width: mainItem.width
        implicitHeight: Math.max(headerStack.height, Utils.getSizeWithScreenRatio(67))
        leftInset: Utils.getSizeWithScreenRatio(10)
        rightInset: Utils.getSizeWithScreenRatio(10)

        // Assigned by reference: an id inside the object bound to `background` would make that deferred
        // assignment immediate.
        background: headerBackground
        readonly property Rectangle headerBackground: Rectangle {
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(15)
            // Square lower corners: only the card's top corners are rounded.
            Rectangle {
                y: parent.height / 2
                width: parent.width
                height: parent.height / 2
                color: DefaultStyle.grey_0
            }
            RoundButton {
                id: closeButton
                objectName: "closeButton"
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                anchors.verticalCenter: parent.verticalCenter
                visible: mainItem.closeButtonVisible
                style: ButtonStyle.noBackground
                icon.source: AppIcons.closeX
                //: "Close %1 panel"
                Accessible.name: qsTr("close_name_panel_accessible_button").arg(mainItem.headerTitleText)
                onClicked: mainItem.visible = false
                Keys.onTabPressed: event => {
                    const target = mainItem.firstContentFocusableItem
                    if (target !== null && target !== undefined) {
                        target.forceActiveFocus(Qt.TabFocusReason)
                        event.accepted = true
                    } else {
                        event.accepted = false
                    }
                }
            }
        }

        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: headerContent
        readonly property Item headerContent: Item {
            StackLayout {
                id: headerStack
                objectName: "headerStack"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Utils.getSizeWithScreenRatio(15)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                anchors.verticalCenter: parent.verticalCenter
                currentIndex: 0

                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Text {
                        objectName: "headerTitle"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        verticalAlignment: Text.AlignVCenter
                        // Set, so that it mirrors to the start side in right-to-left.
                        horizontalAlignment: Text.AlignLeft
                        text: mainItem.headerTitleText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: DefaultStyle.main1_500_main
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                    }
                    RowLayout {
                        id: customButtonsRow
                        objectName: "customHeaderButtonsRow"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.rightMargin: closeButton.width
                    }
                }
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Button {
                        objectName: "returnButton"
                        Layout.alignment: Qt.AlignVCenter
                        style: ButtonStyle.noBackgroundOrange
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        onClicked: mainItem.returnRequested()
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.alignment: Qt.AlignVCenter
                        Text {
                            text: mainItem.headerTitleText
                            color: DefaultStyle.main1_500_main
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        Text {
                            objectName: "headerSubtitle"
                            text: mainItem.headerSubtitleText
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: Utils.getSizeWithScreenRatio(300)
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    SmallButton {
                        objectName: "validateButton"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.rightMargin: closeButton.width
                        style: ButtonStyle.main
                        text: mainItem.headerValidateButtonText
                        onClicked: mainItem.validateRequested()
                    }
                }
            }
        }
    }

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: panelScroll
    readonly property Control.ScrollView panelScroll: Control.ScrollView {
        id: scrollView
        objectName: "contentScrollView"
        contentWidth: availableWidth
        Control.ScrollBar.horizontal.policy: Control.ScrollBar.AlwaysOff
        Control.ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "contentScrollBar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: contentControl.height > scrollView.height
            policy: visible ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AlwaysOff
        }

        Control.Control {
            id: contentControl
            objectName: "contentControl"
            width: scrollView.width
            padding: 0
            // Room for the scroll bar, on the side where it stands.
            readonly property real barRoom: scrollBar.visible ? scrollBar.width + Utils.getSizeWithScreenRatio(10) : 0
            leftPadding: mirrored ? barRoom : 0
            rightPadding: mirrored ? 0 : barRoom
            // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
            // assignment immediate.
            contentItem: panelLoader
            readonly property Loader panelLoader: Loader {
                id: contentLoader
                objectName: "contentLoader"
                width: contentControl.width - contentControl.barRoom
            }
        }
    }
}
