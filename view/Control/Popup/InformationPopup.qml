import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The timed notice: a square card at the right edge of its parent that tells of a success or a failure, closes
// itself 5000 ms (`lifetime`; 0: never) after opening or after the pointer last left it, and reports each closing with
// its index. Its
// creator places it vertically and renumbers `index`. Title and description are rich text: callers escape every
// outside value they put in them.
Popup {
    id: mainItem

    property bool isSuccess: true
    property string title
    property string description
    property int index: 0
    // Width its creator keeps free at the parent's right edge.
    property real rightSpace: 0
    // How long the notice stays open after it opened or the pointer left it, in ms; 0: until it is closed.
    property int lifetime: 5000
    readonly property color tint: isSuccess ? DefaultStyle.success_500_main : DefaultStyle.danger_500_main

    signal closePopup(int index)

    closePolicy: Control.Popup.NoAutoClose
    x: parent ? parent.x + parent.width - width - rightSpace : 0
    rightMargin: Utils.getSizeWithScreenRatio(20)
    bottomMargin: Utils.getSizeWithScreenRatio(20)
    padding: Utils.getSizeWithScreenRatio(20)
    underlineColor: tint
    radius: 0
    focus: true
    // Rich texts take the hover for their links: resting on them holds the notice as on plain text.
    hovered: backgroundHovered || titleHover.hovered || descriptionHover.hovered

    onAboutToShow: {
        if (lifetime > 0)
            autoClosePopup.restart()
    }
    onHoveredChanged: {
        if (hovered)
            autoClosePopup.stop()
        else if (visible && lifetime > 0)
            autoClosePopup.restart()
    }
    onClosed: closePopup(index)

    Timer {
        id: autoClosePopup
        objectName: "autoClosePopup"
        interval: mainItem.lifetime
        repeat: false
        onTriggered: mainItem.close()
    }

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: messageRow
    readonly property RowLayout messageRow: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(24)
        focus: true
        LayoutMirroring.enabled: mainItem.layoutMirrored
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: mainItem.title + ", " + mainItem.description

        EffectImage {
            objectName: "noticeIcon"
            imageSource: mainItem.isSuccess ? AppIcons.smiley : AppIcons.smileySad
            colorizationColor: mainItem.tint
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
            width: Utils.getSizeWithScreenRatio(32)
            height: Utils.getSizeWithScreenRatio(32)
        }
        Rectangle {
            objectName: "separator"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
            Layout.preferredHeight: parent.height
            color: DefaultStyle.main2_200
        }
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(2)
            Layout.fillWidth: true

            RowLayout {
                spacing: 0
                Layout.fillWidth: true

                Text {
                    id: titleText
                    objectName: "noticeTitle"
                    Layout.fillWidth: true
                    text: mainItem.title
                    textFormat: Quick.Text.RichText
                    color: mainItem.tint
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                    onLinkActivated: link => UtilsCpp.activateLink(link)

                    HoverHandler {
                        id: titleHover
                        cursorShape: titleText.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }
                }
                Button {
                    id: closeButton
                    objectName: "closeButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                    visible: mainItem.hovered || hovered
                    style: ButtonStyle.noBackground
                    padding: 0
                    icon.source: AppIcons.closeX
                    icon.width: Utils.getSizeWithScreenRatio(20)
                    icon.height: Utils.getSizeWithScreenRatio(20)
                    Accessible.name: qsTr("information_popup_close_accessible_name")
                    onClicked: mainItem.close()
                }
            }
            Text {
                id: descriptionText
                objectName: "noticeDescription"
                Layout.fillWidth: true
                Layout.maximumWidth: Utils.getSizeWithScreenRatio(300)
                Layout.alignment: Qt.AlignHCenter
                text: mainItem.description
                textFormat: Quick.Text.RichText
                wrapMode: Quick.Text.WordWrap
                elide: Quick.Text.ElideNone
                color: DefaultStyle.main2_500_main
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Utils.getSizeWithScreenRatio(300)
                onLinkActivated: link => UtilsCpp.activateLink(link)

                HoverHandler {
                    id: descriptionHover
                    cursorShape: descriptionText.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }
    }
}
