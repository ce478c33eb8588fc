import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The frame of the details pages about one message or a conversation's shared files: a back arrow with the title,
// then an optional tab bar, an optional list and the page's own items. It only asks its host to go back.
ColumnLayout {
    id: mainItem

    property string title
    property ChatMessageGui chatMessageGui
    property var tabbarModel
    property var listModel
    property bool showTitle: true
    readonly property alias tabbar: tabbar
    readonly property alias listView: listView
    // Items placed after the tab bar and the list, in the order given.
    property alias content: contentColumn.data

    signal goBackRequested

    spacing: Utils.getSizeWithScreenRatio(25)

    RowLayout {
        objectName: "headerRow"
        visible: mainItem.showTitle
        spacing: Utils.getSizeWithScreenRatio(5)
        BigButton {
            objectName: "backButton"
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            onClicked: mainItem.goBackRequested()
        }
        Text {
            objectName: "titleText"
            Layout.fillWidth: true
            text: mainItem.title
            font: Typography.h4
        }
    }

    ColumnLayout {
        id: contentColumn
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        spacing: Utils.getSizeWithScreenRatio(21)

        TabBar {
            id: tabbar
            objectName: "tabbar"
            visible: mainItem.tabbarModel !== undefined
            Layout.fillWidth: true
            Layout.preferredWidth: implicitWidth
            model: mainItem.tabbarModel
            // Four receipt states stay in view in the narrow panel, in every language.
            fitTabs: true
            pixelSize: Typography.h4.pixelSize
            textWeight: Typography.h4.weight
            spacing: Utils.getSizeWithScreenRatio(10)
        }

        ListView {
            id: listView
            objectName: "listView"
            visible: mainItem.listModel !== undefined
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Utils.getSizeWithScreenRatio(11)
            model: mainItem.listModel
        }
    }
}
