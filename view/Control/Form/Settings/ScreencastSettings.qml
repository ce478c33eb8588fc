pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// Screen sharing in a conference: the screens and the titled windows of the computer as live thumbnails, a share
// button that starts and stops sharing, and while sharing a click on another source switches to it at once. The
// choice lives in the call's source descriptor; the tiles show what it reports.
ColumnLayout {
    id: mainItem

    property var call: null
    property var conference: call ? call.core.conference : null
    property var desc: call ? call.core.videoSourceDescriptor : null
    property bool isLocalScreenSharing: conference ? conference.core.isLocalScreenSharing : false
    property bool screenSharingAvailable: !!conference && (!conference.core.isScreenSharingEnabled
                                                            || isLocalScreenSharing)
    // Inner parts for the owner.
    readonly property alias tabBar: bar
    readonly property alias windowsView: windowsLayout

    // While sharing, the chosen source becomes the shared one at once.
    function choose(write) {
        if (!desc)
            return
        write(desc.core)
        if (conference && conference.core.isLocalScreenSharing)
            call.core.videoSourceDescriptor = desc
    }

    spacing: Utils.getSizeWithScreenRatio(12)
    onIsLocalScreenSharingChanged: {
        if (isLocalScreenSharing && call && desc)
            call.core.videoSourceDescriptor = desc
    }

    // The thumbnail tile of both tabs: a button, so that assistive technology and the keyboard reach it too.
    component ScreenPreviewLayout: Control.AbstractButton {
        id: tile

        property var entry: ({})
        property int screenIndex: 0
        property bool selected: false
        property bool displayScreen: true
        property real horizontalMargin: 0
        readonly property bool isWindow: !!entry.windowId && Number(entry.windowId) !== 0
        readonly property string caption: isWindow ? (entry.name || "")
                                                   //: "Screen %1", %1 the screen's number from 1
                                                   : qsTr("screencast_settings_screen").arg(screenIndex + 1)
        property bool keyboardFocus: FocusHelper.keyboardFocus

        leftPadding: Utils.getSizeWithScreenRatio(18)
        rightPadding: Utils.getSizeWithScreenRatio(18)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)
        activeFocusOnTab: true
        focusPolicy: Qt.TabFocus
        Accessible.name: caption
        // Space is the button's own key.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                tile.clicked()
            }
        }

        background: Item {
            Rectangle {
                objectName: "tileBackground"
                anchors.fill: parent
                anchors.leftMargin: tile.horizontalMargin
                anchors.rightMargin: tile.horizontalMargin
                color: tile.selected ? DefaultStyle.main2_100 : DefaultStyle.grey_0
                border.width: Utils.getSizeWithScreenRatio(2)
                border.color: tile.selected ? DefaultStyle.main2_400 : DefaultStyle.main2_200
                radius: Utils.getSizeWithScreenRatio(10)

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tile.clicked()
                }
            }
            Rectangle {
                objectName: "keyboardFocusFrame"
                anchors.fill: parent
                anchors.leftMargin: tile.horizontalMargin
                anchors.rightMargin: tile.horizontalMargin
                visible: tile.keyboardFocus
                color: "transparent"
                border.width: Utils.getSizeWithScreenRatio(3)
                border.color: DefaultStyle.main2_900
                radius: Utils.getSizeWithScreenRatio(10)
            }
        }
        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: cardContent
        readonly property ColumnLayout cardContent: ColumnLayout {
            spacing: 0

            Item {
                id: thumbnailArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                Image {
                    objectName: "thumbnail"
                    anchors.centerIn: parent
                    width: parent.width
                    height: parent.height
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    sourceSize.width: Math.max(1, Math.trunc(thumbnailArea.width))
                    sourceSize.height: Math.max(1, Math.trunc(thumbnailArea.height))
                    source: thumbnailArea.width > 0 && thumbnailArea.height > 0
                            ? (tile.isWindow ? "image://window/" + tile.entry.windowId
                                             : "image://screen/" + tile.entry.screenIndex)
                            : ""
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                spacing: Utils.getSizeWithScreenRatio(5)

                Image {
                    objectName: "windowIcon"
                    visible: tile.isWindow
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(15)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(15)
                    sourceSize.width: Math.trunc(Utils.getSizeWithScreenRatio(15))
                    sourceSize.height: Math.trunc(Utils.getSizeWithScreenRatio(15))
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    source: tile.isWindow ? "image://window_icon/" + tile.entry.windowId : ""
                }
                Text {
                    objectName: "caption"
                    Layout.fillWidth: true
                    text: tile.caption
                    horizontalAlignment: Quick.Text.AlignHCenter
                    font.pixelSize: Utils.getSizeWithScreenRatio(tile.displayScreen ? 14 : 10)
                    wrapMode: Quick.Text.NoWrap
                    elide: Quick.Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        //: "Please choose the screen or window you would like to share with other participants."
        text: qsTr("screencast_settings_choose_window_text")
        wrapMode: Quick.Text.WordWrap
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
        color: DefaultStyle.main2_500_main
    }
    TabBar {
        id: bar
        objectName: "sourceTabs"
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(40)
        pixelSize: Utils.getSizeWithScreenRatio(16)
        //: "Full screen"
        model: [qsTr("screencast_settings_all_screen_label"),
            //: "Window"
            qsTr("screencast_settings_one_window_label")]
    }
    StackLayout {
        id: stacklayout
        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: bar.currentIndex

        ListView {
            id: screensLayout
            objectName: "screensLayout"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? contentHeight : 0
            spacing: Utils.getSizeWithScreenRatio(16)
            clip: true
            currentIndex: -1
            // Filled when made (setting the mode enumerates) and again each time the tab shows.
            model: ScreenProxy {
                id: screensList
                mode: ScreenList.SCREENS
            }
            onVisibleChanged: {
                if (visible)
                    screensList.update()
                else
                    currentIndex = -1
            }
            delegate: ScreenPreviewLayout {
                required property var model
                required property int index

                objectName: "screenTile" + index
                width: screensLayout.width
                height: Utils.getSizeWithScreenRatio(219)
                horizontalMargin: Utils.getSizeWithScreenRatio(28 - 20)
                entry: model["$modelData"]
                screenIndex: index
                selected: !!mainItem.desc && mainItem.desc.core.screenSharingIndex === index
                onClicked: {
                    screensLayout.currentIndex = index
                    mainItem.choose(source => source.screenSharingIndex = index)
                }
            }
        }
        GridView {
            id: windowsLayout
            objectName: "windowsLayout"
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? contentHeight : 0
            cellWidth: width / 2
            cellHeight: Utils.getSizeWithScreenRatio(112 + 15)
            clip: true
            currentIndex: -1
            // Empty until the tab first shows; enumerated again each time it shows.
            model: ScreenProxy {
                id: windowsList
                mode: ScreenList.WINDOWS
            }
            onVisibleChanged: {
                if (visible)
                    windowsList.update()
                else
                    currentIndex = -1
            }
            delegate: Item {
                id: cell

                required property var model
                required property int index
                readonly property var entry: model["$modelData"]

                width: windowsLayout.cellWidth
                height: windowsLayout.cellHeight

                ScreenPreviewLayout {
                    objectName: "windowTile" + cell.index
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(7)
                    displayScreen: false
                    entry: cell.entry
                    screenIndex: cell.index
                    selected: !!mainItem.desc && mainItem.desc.core.windowId !== 0
                              && String(mainItem.desc.core.windowId) === String(cell.entry.windowId)
                    onClicked: {
                        windowsLayout.currentIndex = cell.index
                        mainItem.choose(source => source.windowId = cell.entry.windowId)
                    }
                }
            }
        }
    }
    BigButton {
        objectName: "shareButton"
        Layout.preferredHeight: height
        height: implicitHeight
        visible: mainItem.screenSharingAvailable
        enabled: mainItem.isLocalScreenSharing || windowsLayout.currentIndex !== -1 || screensLayout.currentIndex !== -1
        style: ButtonStyle.main
        text: mainItem.conference && mainItem.conference.core.isLocalScreenSharing
              //: "Stop"
              ? qsTr("stop")
              //: "Share"
              : qsTr("share")
        onClicked: mainItem.conference.core.lToggleScreenSharing()
    }
}
