pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The call window's call list: every call with its pause and end buttons, and in the side panel's header a menu
// that merges all calls into one conference while that is allowed.
ColumnLayout {
    id: mainItem

    // The window's calls.
    property CallProxy callsModel: null
    property var frame: null
    readonly property CallListView callList: callListPane.contentItem as CallListView

    function putHeaderButton() {
        if (frame)
            frame.customHeaderButtons = mergeMenuComponent.createObject(mainItem)
    }

    spacing: 0
    Component.onCompleted: putHeaderButton()

    RoundedPane {
        id: callListPane
        objectName: "callListPane"
        Layout.fillWidth: true
        // At most the panel's own height, which the frame gives: its content height would follow this pane's, and
        // rows that come and go (calls merged into a conference) would lay the panel out again and again.
        Layout.maximumHeight: Math.max(0, mainItem.height - Layout.topMargin - Layout.bottomMargin)
        Layout.topMargin: Utils.getSizeWithScreenRatio(15)
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(16)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        visible: mainItem.callList.count > 0
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(6)
        topPadding: Utils.getSizeWithScreenRatio(15)
        bottomPadding: Utils.getSizeWithScreenRatio(16)
        contentItem: CallListView {
            objectName: "callListView"
        }
    }
    Item {
        Layout.fillHeight: true
    }

    Component {
        id: mergeMenuComponent
        PopupButton {
            id: mergeMenu
            objectName: "mergeMenuButton"
            // Two calls or more, none of them a meeting the user does not administer.
            visible: !!mainItem.callsModel && mainItem.callsModel.count >= 2 && !mainItem.callsModel.haveNonAdminMeeting // qmllint disable type
            //: "Merge all calls"
            popUpTitle: qsTr("Merger tous les appels")
            popup.contentItem: ColumnLayout {
                IconLabelButton {
                    objectName: "mergeAllButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.arrowsMerge
                    icon.width: Utils.getSizeWithScreenRatio(32)
                    icon.height: Utils.getSizeWithScreenRatio(32)
                    textSize: Utils.getSizeWithScreenRatio(14)
                    text: mergeMenu.popUpTitle
                    onClicked: {
                        mainItem.callsModel.lMergeAll()
                        mergeMenu.close()
                    }
                }
            }
        }
    }
}
