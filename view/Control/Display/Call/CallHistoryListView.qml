import QtQuick
import QtQuick as Quick
import CustomControls
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The calls of the default account, newest first: filtered by a search text, loaded a page at a time, with a
// current row kept in sight, arrow-key moves that carry a focus reason and a call-back button per row.
ListView {
    id: mainItem

    property SearchBar searchBar
    property bool loading: false
    property string searchText: searchBar ? searchBar.text : ""
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool lastFocusByNavigationKeyboard: false
    property int lastMouseContainsIndex: -1
    // A newest row came in and becomes the current one on the next turn.
    readonly property bool newestRowPending: newestRow.running
    // While the current row moves to the newest row that came in.
    property bool movingToNewest: false

    signal resultsReceived

    // Icon, colour and turn of a call's status mark.
    function statusIcon(status, outgoing) {
        switch (status) {
        case VorlaneEnums.CallStatus.Declined:
        case VorlaneEnums.CallStatus.DeclinedElsewhere:
        case VorlaneEnums.CallStatus.Aborted:
        case VorlaneEnums.CallStatus.EarlyAborted:
            return { "source": AppIcons.arrowElbow, "color": DefaultStyle.danger_500_main, "rotation": outgoing ? 180 : 0 }
        case VorlaneEnums.CallStatus.Missed:
            return { "source": outgoing ? AppIcons.arrowUpRight : AppIcons.arrowDownLeft,
                "color": DefaultStyle.danger_500_main, "rotation": 0 }
        default:
            return { "source": outgoing ? AppIcons.arrowUpRight : AppIcons.arrowDownLeft,
                "color": outgoing ? DefaultStyle.info_500_main : DefaultStyle.success_500_main, "rotation": 0 }
        }
    }

    function callKindText(status, outgoing) {
        return status === VorlaneEnums.CallStatus.Missed ? qsTr("notification_missed_call_title")
            : outgoing ? qsTr("call_outgoing") : qsTr("call_audio_incoming")
    }

    function moveToCurrentItem() {
        if (currentIndex >= 0)
            Utils.updatePosition(mainItem, mainItem)
    }

    function focusSearchBar() {
        if (!searchBar)
            return false
        searchBar.forceActiveFocus(Qt.BacktabFocusReason)
        return true
    }

    function selectFirstRow() {
        if (currentIndex === -1 && count > 0)
            currentIndex = 0
    }

    function callBack(entry) {
        if (entry.isConference) {
            const window = UtilsCpp.getOrCreateCallsWindow()
            if (!window)
                return
            window.setupConference(entry.conferenceInfo)
            UtilsCpp.smartShowWindow(window)
        } else {
            UtilsCpp.createCall(entry.remoteAddress)
        }
    }

    clip: true
    // Rows are not pooled: an ended call inserts its row at the top and pushes one out at the bottom, and a
    // pool would keep every row pushed out alive.
    reuseItems: false
    keyNavigationEnabled: false
    activeFocusOnTab: true
    flickDeceleration: 10000
    spacing: Utils.getSizeWithScreenRatio(10)
    currentIndex: -1
    Accessible.role: Accessible.List

    // Half a view of rows kept made beyond each edge: a page at the end of the scroll makes its rows within reach,
    // and a deeper buffer made it miss its frame budget.
    Component.onCompleted: cacheBuffer = Math.max(0, height / 2)
    onCountChanged: {
        // A reset may leave the current row past the end.
        if (currentIndex >= count)
            currentIndex = count - 1
        selectFirstRow()
        if (atYBeginning)
            positionViewAtBeginning()
    }
    onActiveFocusChanged: {
        if (activeFocus)
            selectFirstRow()
    }
    onCurrentItemChanged: moveToCurrentItem()
    onAtYEndChanged: {
        if (atYEnd && count > 0)
            nextPage.restart()
    }
    onResultsReceived: loading = false

    Behavior on contentY {
        NumberAnimation {
            id: scrollAnimation
            duration: 500
            easing.type: Easing.OutExpo
            alwaysRunToEnd: true
        }
    }

    Connections {
        target: mainItem.currentItem
        function onYChanged() {
            if (scrollAnimation.running && mainItem.currentItem.y !== 0)
                mainItem.moveToCurrentItem()
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            console.log("Back")
            event.accepted = focusSearchBar()
        } else if (event.key === Qt.Key_Up) {
            if (currentIndex === 0) {
                if (focusSearchBar()) {
                    lastFocusByNavigationKeyboard = false
                    event.accepted = true
                }
            } else if (currentIndex > 0) {
                lastFocusByNavigationKeyboard = true
                currentIndex = currentIndex - 1
                currentItem.forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
        } else if (event.key === Qt.Key_Down && currentIndex >= 0) {
            lastFocusByNavigationKeyboard = true
            currentIndex = Math.min(currentIndex + 1, count - 1)
            currentItem.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }

    model: CallHistoryProxy {
        id: callHistoryProxy

        filterText: mainItem.searchText
        initialDisplayItems: Math.max(20, Math.round(2 * mainItem.height / Utils.getSizeWithScreenRatio(56)))
        displayItemsStep: Math.floor(3 * initialDisplayItems / 2)
        onFilterTextChanged: maxDisplayItems = initialDisplayItems
        onListAboutToBeReset: mainItem.loading = true
        onModelAboutToBeReset: mainItem.loading = true
        onModelReset: mainItem.resultsReceived()
        // A call that ended comes in as the newest row; as after a reload, it becomes the current one once the
        // view has taken the row (it moves its current row down on an insert above it).
        onRowsInserted: (parent, first) => {
            if (first === 0)
                newestRow.restart()
        }
    }

    // The next page comes on the turn after the view reached its end: rows inserted while the view is still laying
    // out the move that got it there are all made at once, the whole page, not only those it shows and keeps near.
    Timer {
        id: nextPage
        interval: 0
        onTriggered: callHistoryProxy.displayMore()
    }

    // Runs once the view has had the inserted newest row: the turn after the model's signal.
    Timer {
        id: newestRow
        interval: 0
        onTriggered: {
            mainItem.forceLayout()
            mainItem.movingToNewest = true
            mainItem.currentIndex = 0
            mainItem.movingToNewest = false
        }
    }

    // The page's delete-all confirmation empties the whole history.
    Connections {
        target: mainItem.deleteHistoryDialog()
        function onAccepted() {
            callHistoryProxy.removeAllEntries()
        }
    }

    // The confirmation named "deleteHistoryPopup" of the enclosing page, if any.
    function deleteHistoryDialog() {
        for (let item = parent; item; item = item.parent) {
            const dialog = item.deleteHistoryPopup
            if (dialog)
                return dialog
        }
        return null
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the header and delegate components.
    // qmllint disable unqualified
    header: Item {
        width: mainItem.width
        height: busyIndicator.height

        BusyIndicator {
            id: busyIndicator
            objectName: "historyBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.loading
            height: visible ? mainItem.busyIndicatorSize : 0
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: mainItem.busyIndicatorSize
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    // The sizes of a row, scaled once for the view rather than in every row.
    QtObject {
        id: rowSizes
        readonly property real height: Utils.getSizeWithScreenRatio(56)
        readonly property real avatar: Utils.getSizeWithScreenRatio(45)
        readonly property real margin: Utils.getSizeWithScreenRatio(10)
        readonly property real lineSpacing: Utils.getSizeWithScreenRatio(5)
        readonly property real statusIcon: Utils.getSizeWithScreenRatio(12)
        readonly property real statusSpacing: Utils.getSizeWithScreenRatio(6)
        readonly property real buttonMargin: Utils.getSizeWithScreenRatio(5)
        readonly property real buttonSidePadding: Utils.getSizeWithScreenRatio(20)
        readonly property real buttonEndPadding: Utils.getSizeWithScreenRatio(11)
        readonly property real radius: Utils.getSizeWithScreenRatio(8)
        readonly property real frame: Utils.getSizeWithScreenRatio(3)
    }

    // A row is a few plain items placed by anchors: long histories make it by the page, so each item and binding
    // counts. The mouse area comes first, under the rest.
    delegate: FocusScope {
        id: historyItem

        required property var modelData
        required property int index
        readonly property var entry: modelData.core
        readonly property var statusMark: mainItem.statusIcon(entry.status, entry.isOutgoing)
        readonly property string dateText: UtilsCpp.formatDate(entry.date)
        readonly property bool showsKeyboardFrame: backgroundMouseArea.keyboardFocus
            || (backgroundMouseArea.activeFocus && mainItem.lastFocusByNavigationKeyboard)

        objectName: "historyItem" + index
        width: mainItem.width
        height: rowSizes.height
        Accessible.role: Accessible.ListItem

        MouseArea {
            id: backgroundMouseArea
            objectName: "backgroundMouseArea"
            property bool keyboardFocus: FocusHelper.keyboardFocus
            anchors.fill: parent
            hoverEnabled: true
            focus: true
            Accessible.name: qsTr("call_history_entry_accessible_name")
                .arg(mainItem.callKindText(historyItem.entry.status, historyItem.entry.isOutgoing))
                .arg(historyItem.entry.displayName).arg(historyItem.dateText)
            onContainsMouseChanged: {
                if (containsMouse)
                    mainItem.lastMouseContainsIndex = historyItem.index
                else if (mainItem.lastMouseContainsIndex === historyItem.index)
                    mainItem.lastMouseContainsIndex = -1
            }
            onPressed: {
                mainItem.lastFocusByNavigationKeyboard = false
                mainItem.currentIndex = historyItem.index
                mainItem.forceActiveFocus()
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Right && callButton.visible)
                    callButton.forceActiveFocus(Qt.TabFocusReason)
            }

            Rectangle {
                objectName: "rowBackground"
                anchors.fill: parent
                opacity: 0.7
                radius: rowSizes.radius
                color: mainItem.currentIndex === historyItem.index ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                border.color: DefaultStyle.main2_900
                border.width: historyItem.showsKeyboardFrame ? rowSizes.frame : 0
                visible: mainItem.currentIndex === historyItem.index
                    || mainItem.lastMouseContainsIndex === historyItem.index
            }
        }
        ListAvatar {
            id: historyAvatar
            objectName: "historyAvatar"
            // Looked up only for a party the entry knows as a contact (or a meeting, which it does not match):
            // the others show the entry's name, with no lookup of their own on the library thread.
            property var contactObj: historyItem.entry.hasContact || historyItem.entry.isConference
                ? UtilsCpp.findFriendByAddress(historyItem.entry.remoteAddress) : null
            anchors.left: parent.left
            anchors.leftMargin: rowSizes.margin
            anchors.verticalCenter: parent.verticalCenter
            width: rowSizes.avatar
            height: rowSizes.avatar
            contact: contactObj && contactObj.value ? contactObj.value : null
            displayNameVal: historyItem.entry.displayName
            isConference: historyItem.entry.isConference
        }
        // The name and, under it, the status mark and the date: a column centred beside the avatar.
        Quick.Text {
            id: nameText
            objectName: "displayNameText"
            anchors.left: historyAvatar.right
            anchors.right: callButton.left
            anchors.leftMargin: rowSizes.margin
            anchors.rightMargin: rowSizes.margin
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -(dateText.height + rowSizes.lineSpacing) / 2
            // Mirrored beside the avatar in a right-to-left layout.
            horizontalAlignment: Quick.Text.AlignLeft
            text: historyItem.entry.displayName
            textFormat: Quick.Text.PlainText
            elide: Quick.Text.ElideRight
            font: Typography.p1
            color: DefaultStyle.main2_600
        }
        Image {
            id: statusIcon
            objectName: "statusIcon"
            readonly property url imageSource: historyItem.statusMark.source
            readonly property color colorizationColor: historyItem.statusMark.color
            anchors.left: nameText.left
            anchors.verticalCenter: dateText.verticalCenter
            width: rowSizes.statusIcon
            height: rowSizes.statusIcon
            sourceSize.width: width
            sourceSize.height: height
            source: Utils.tintedIconSource(imageSource, colorizationColor)
            rotation: historyItem.statusMark.rotation
        }
        Quick.Text {
            id: dateText
            objectName: "dateText"
            anchors.left: statusIcon.right
            anchors.leftMargin: rowSizes.statusSpacing
            anchors.top: nameText.bottom
            anchors.topMargin: rowSizes.lineSpacing
            text: historyItem.dateText
            textFormat: Quick.Text.PlainText
            font: Typography.p3
            color: DefaultStyle.main2_600
        }
        ListIconButton {
            id: callButton
            objectName: "callButton"
            anchors.right: parent.right
            anchors.rightMargin: rowSizes.buttonMargin
            anchors.verticalCenter: parent.verticalCenter
            horizontalPadding: rowSizes.buttonSidePadding
            verticalPadding: rowSizes.buttonEndPadding
            iconSource: AppIcons.phone
            visible: !historyItem.entry.isConference || !SettingsCpp.disableMeetingsFeature
            Accessible.name: qsTr("call_name_accessible_button").arg(historyItem.entry.displayName)
            onActivated: mainItem.callBack(historyItem.entry)
            onActiveFocusChanged: {
                if (!activeFocus) {
                    console.log("Unfocus button")
                    focus = false
                    backgroundMouseArea.focus = true
                }
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Left) {
                    mainItem.lastFocusByNavigationKeyboard = true
                    backgroundMouseArea.forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
        }
    }
    // qmllint enable unqualified
}
