import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The picker of whom to call or to hand the current call to: the contact picker with a group-call entry and,
// when asked for, the other ongoing calls above the search field.
CreationFormLayout {
    id: mainItem

    property bool displayCurrentCalls: false
    // In a side panel the search field takes the keyboard as the form shows: the user types at once.
    property bool focusSearchWhenShown: false
    readonly property CallListView callList: callsPane.contentItem as CallListView

    function focusSearchIfShown() {
        if (focusSearchWhenShown && visible)
            searchBar.forceActiveFocus(Qt.OtherFocusReason)
    }
    onVisibleChanged: focusSearchIfShown()
    Component.onCompleted: Utils.callLater(mainItem, mainItem.focusSearchIfShown)

    signal transferCallToAnotherRequested(CallGui dest)

    //: "Group call"
    startGroupButtonText: qsTr("call_start_group_call_title")
    startGroupButtonVisible: !SettingsCpp.disableMeetingsFeature
    topLayoutVisible: displayCurrentCalls && mainItem.callList.count > 0

    topContent: [
        Text {
            objectName: "ongoingCallsLabel"
            visible: mainItem.callList.count > 0
            //: "Ongoing call"
            text: qsTr("call_transfer_active_calls_label")
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        },
        Flickable {
            objectName: "ongoingCallsArea"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: mainItem.height / 2
            contentHeight: callsPane.height
            contentWidth: width
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            RoundedPane {
                id: callsPane
                anchors.left: parent.left
                anchors.right: parent.right
                contentItem: CallListView {
                    objectName: "ongoingCallList"
                    isTransferList: true
                    onTransferCallToAnotherRequested: dest => mainItem.transferCallToAnotherRequested(dest)
                }
            }
        }
    ]
}
