import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// The two-pane frame of the overview pages: a list at the start (the left, the right when mirrored), and beside it
// either the empty state (picture, sentence, create button) or the page's detail stack. The divider keeps the list
// between 200 and 500 wide.
FocusScope {
    id: mainItem

    property string noItemButtonText
    property string newItemIconSource
    property string emptyListText
    property bool showDefaultItem: true
    property color rightPanelColor: DefaultStyle.grey_100
    property alias leftPanelContent: leftPanel.data
    property alias rightPanelStackView: rightPanelStackView
    property alias rightPanel: rightPanel
    property int rightPanelStackTopMargin: 0
    property int rightPanelStackBottomMargin: 0

    signal noItemButtonPressed()

    // The split view lays its panes out from the left whatever the mirroring: mirrored, the list goes last.
    function orderPanes() {
        const listIndex = LayoutMirroring.enabled ? 1 : 0
        if (splitView.itemAt(listIndex) !== leftPanel)
            splitView.moveItem(1 - listIndex, listIndex)
    }

    LayoutMirroring.onEnabledChanged: orderPanes()
    Component.onCompleted: orderPanes()

    Control.SplitView {
        id: splitView
        objectName: "splitView"
        anchors.fill: parent
        anchors.topMargin: Utils.getSizeWithScreenRatio(10)
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: Utils.getSizeWithScreenRatio(6)
            color: T.SplitHandle.hovered ? DefaultStyle.main2_200 : DefaultStyle.grey_200
        }

        ColumnLayout {
            id: leftPanel
            objectName: "leftPanel"
            spacing: 0
            T.SplitView.preferredWidth: Utils.getSizeWithScreenRatio(404)
            T.SplitView.minimumWidth: Utils.getSizeWithScreenRatio(200)
            T.SplitView.maximumWidth: Utils.getSizeWithScreenRatio(500)
            T.SplitView.fillHeight: true
        }

        Rectangle {
            id: rightPanel
            objectName: "rightPanel"
            color: mainItem.rightPanelColor
            clip: true
            T.SplitView.fillWidth: true
            T.SplitView.fillHeight: true

            StackLayout {
                id: rightPanelPages
                objectName: "rightPanelPages"
                anchors.fill: parent
                currentIndex: mainItem.showDefaultItem ? 0 : 1

                Item {
                    id: defaultItem
                    objectName: "defaultItem"

                    ColumnLayout {
                        anchors.centerIn: parent
                        spacing: Utils.getSizeWithScreenRatio(30)

                        Image {
                            objectName: "noItemImage"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(359)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(314)
                            source: AppIcons.noItemImage
                            sourceSize.width: width
                            sourceSize.height: height
                            fillMode: Image.PreserveAspectFit
                        }
                        Text {
                            objectName: "emptyListText"
                            Layout.alignment: Qt.AlignHCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: mainItem.emptyListText
                            font.pixelSize: Typography.h3.pixelSize
                            font.weight: Typography.h3.weight
                        }
                        BigButton {
                            objectName: "noItemButton"
                            Layout.alignment: Qt.AlignHCenter
                            style: ButtonStyle.main
                            text: mainItem.noItemButtonText
                            icon.source: mainItem.newItemIconSource
                            spacing: Utils.getSizeWithScreenRatio(8)
                            onPressed: mainItem.noItemButtonPressed()
                        }
                    }
                }

                Item {
                    Control.StackView {
                        id: rightPanelStackView
                        objectName: "rightPanelStackView"
                        anchors.fill: parent
                        // The page passes scaled margins.
                        anchors.topMargin: mainItem.rightPanelStackTopMargin
                        anchors.bottomMargin: mainItem.rightPanelStackBottomMargin
                    }
                }
            }
        }
    }
}
