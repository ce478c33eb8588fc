pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// A selectable card: radio ring and bold title over a body text and an image; a click checks it, never unchecks.
Control.RadioButton {
    id: mainItem

    property string title
    property string contentText
    property string imgUrl
    // Unset, the ring and the checked border take the main colour.
    property color color: DefaultStyle.main1_500_main
    property bool keyboardFocus: FocusHelper.keyboardFocus

    hoverEnabled: true
    // The body stands under the indicator row: the card's height holds both, so the body is never cut.
    topPadding: Utils.getSizeWithScreenRatio(16) + indicatorRow.implicitHeight
    bottomPadding: 0

    MouseArea {
        objectName: "cardMouseArea"
        anchors.fill: parent
        hoverEnabled: false
        acceptedButtons: Qt.LeftButton
        cursorShape: mainItem.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (!mainItem.checked)
                mainItem.toggle()
        }
    }

    // The body laid out unseen at its preferred width: the height it needs on as many lines as it takes.
    Quick.Text {
        id: bodyHeight
        visible: false
        width: Utils.getSizeWithScreenRatio(220)
        text: mainItem.contentText
        textFormat: Quick.Text.PlainText
        wrapMode: Quick.Text.Wrap
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
    }

    background: Rectangle {
        objectName: "cardBackground"
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(20)
        // Keyboard focus frames the card as the other controls are framed.
        border.color: mainItem.keyboardFocus ? DefaultStyle.main2_900 : mainItem.checked ? mainItem.color : "transparent"
        border.width: mainItem.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 1
    }

    indicator: indicatorRow

    // The indicator, made with the control since other bindings read it by its id.
    RowLayout {
        id: indicatorRow
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(13)
        anchors.top: parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(8)
        spacing: Utils.getSizeWithScreenRatio(4)

        RadioRing {
            objectName: "backgroundArea"
            implicitWidth: Utils.getSizeWithScreenRatio(16)
            implicitHeight: Utils.getSizeWithScreenRatio(16)
            ringColor: mainItem.color
            checked: mainItem.checked
        }
        Text {
            objectName: "cardTitle"
            visible: mainItem.title.length > 0
            text: mainItem.title
            font.bold: true
            font.pixelSize: Utils.getSizeWithScreenRatio(16)
            color: DefaultStyle.grey_900
        }
        Button {
            padding: 0
            background: Item {}
            icon.source: AppIcons.info
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(2)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(2)
            width: Utils.getSizeWithScreenRatio(2)
            height: Utils.getSizeWithScreenRatio(2)
            icon.width: Utils.getSizeWithScreenRatio(2)
            icon.height: Utils.getSizeWithScreenRatio(2)
            activeFocusOnTab: false
            Accessible.ignored: true
        }
    }

    contentItem: ContentLayout {}

    component ContentLayout: ColumnLayout {
        anchors.top: indicatorRow.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(13)
        anchors.right: parent.right

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.alignment: Qt.AlignVCenter

            Text {
                id: innerText
                objectName: "innerText"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(220)
                Layout.preferredHeight: Math.max(Utils.getSizeWithScreenRatio(100), bodyHeight.implicitHeight)
                Layout.fillHeight: true
                verticalAlignment: Text.AlignVCenter
                text: mainItem.contentText
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
            }
            Image {
                objectName: "cardImage"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                Layout.fillHeight: true
                source: mainItem.imgUrl
                fillMode: Image.PreserveAspectFit
            }
        }
    }
}
