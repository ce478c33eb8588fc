import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A clickable card row: icon, title, optional subtitle and optional trailing arrow, activated by click or key.
// An abstract button only for its accessible role (this Qt reads a plain control's role from C++ alone); clicks
// and keys are the row's own.
Control.AbstractButton {
    id: mainItem

    property string iconSource
    property string title
    property string subTitle
    property real iconSize: Utils.getSizeWithScreenRatio(32)
    property bool shadowEnabled: mouseArea.containsMouse || activeFocus
    property bool arrowImageVisible: false
    property alias image: leadingImage
    property int titleLineCount: 1


    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    width: content.implicitWidth
    height: content.implicitHeight
    activeFocusOnTab: true
    hoverEnabled: enabled

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
            mainItem.clicked()
            event.accepted = true
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent

        EffectImage {
            id: leadingImage
            Layout.preferredWidth: mainItem.iconSize
            Layout.preferredHeight: mainItem.iconSize
            imageSource: mainItem.iconSource
            colorizationColor: DefaultStyle.main1_500_main
        }
        ColumnLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                verticalAlignment: Quick.Text.AlignBottom
                maximumLineCount: mainItem.titleLineCount
                text: mainItem.title
                color: DefaultStyle.main2_600
                font: Typography.p2
            }
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                verticalAlignment: Quick.Text.AlignTop
                maximumLineCount: 2
                visible: mainItem.subTitle.length > 0
                text: mainItem.subTitle
                color: DefaultStyle.main2_500_main
                font: Typography.p1
            }
        }
        Item {
            Layout.fillWidth: true
        }
        EffectImage {
            objectName: "arrowImage"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            visible: mainItem.arrowImageVisible
            imageSource: AppIcons.rightArrow
            colorizationColor: DefaultStyle.main2_600
        }
    }

    DropShadowEffect {
        anchors.fill: content
        source: content
        enabled: mainItem.shadowEnabled
        visible: mainItem.shadowEnabled
        shadowColor: DefaultStyle.grey_1000
        blur: 0.1
        shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: mainItem.clicked()
    }
}
