import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The user's meetings in order of start under month and week headers, the day named once per day and today marked;
// without a meeting today a row "No meeting for today" stands at today's place. A right click offers deletion,
// which the page carries out.
ListView {
    id: mainItem

    property string searchBarText
    property bool hoverEnabled: true
    property ConferenceInfoGui selectedConference: null
    property ConferenceInfoGui confToBeSelected: null
    property bool loading: false
    property bool haveCurrentDate: confInfoProxy.haveCurrentDate
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)

    signal meetingDeletionRequested(ConferenceInfoGui confInfo, bool canCancel)

    // The user's choice: a restore still queued from an earlier load keeps it.
    function selectIndex(index) {
        currentIndex = index
        if (!loading)
            confToBeSelected = selectedConference
    }

    function resetSelections() {
        selectedConference = null
        currentIndex = -1
    }

    function scrollToCurrentDate() {
        currentIndex = -1
        confInfoProxy.selectData(confInfoProxy.getCurrentDateConfInfo())
        moveToCurrentItem()
    }

    // After a load: the meeting selected before it (or by the user since), else today's meeting or place.
    function restoreSelection() {
        if (confToBeSelected)
            confInfoProxy.selectData(confToBeSelected)
        else
            confInfoProxy.selectData(confInfoProxy.getCurrentDateConfInfo())
    }

    // The delete popup, one for the list, opens over the card that was right-clicked.
    function openDeletePopup(area, row, x, y) {
        deletePopup.row = row
        deletePopup.parent = area
        deletePopup.x = x
        deletePopup.y = y
        deletePopup.open()
    }

    function moveToCurrentItem() {
        if (currentIndex >= 0)
            positionViewAtIndex(currentIndex, ListView.Contain)
    }

    clip: true
    cacheBuffer: Math.max(0, Math.round(height / 2))
    spacing: Utils.getSizeWithScreenRatio(8)
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    activeFocusOnTab: true
    currentIndex: -1
    Accessible.role: Accessible.List

    // A list made over meetings already loaded gets no reset: its completion ends its load.
    Component.onCompleted: {
        confInfoProxy.invalidate()
        if (count > 0)
            Utils.callLater(mainItem, mainItem.restoreSelection)
    }
    onCurrentItemChanged: {
        moveToCurrentItem()
        if (currentItem)
            selectedConference = currentItem.itemGui // qmllint disable type
    }
    onCurrentIndexChanged: {
        if (currentIndex === -1)
            resetSelections()
    }
    onAtYEndChanged: {
        if (atYEnd && count > 0)
            confInfoProxy.displayMore()
    }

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
            if (scrollAnimation.running)
                mainItem.moveToCurrentItem()
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up) {
            selectIndex(currentIndex > 0 ? currentIndex - 1 : count - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            selectIndex(currentIndex >= 0 && currentIndex < count - 1 ? currentIndex + 1 : 0)
            event.accepted = true
        }
    }

    model: ConferenceInfoProxy {
        id: confInfoProxy

        // The meeting's row once the display limit holds it, or the one of today for null; -1 when filtered out.
        function selectData(confInfoGui) {
            mainItem.currentIndex = loadUntil(confInfoGui)
        }

        filterText: mainItem.searchBarText
        filterType: ConferenceInfoProxy.None
        initialDisplayItems: Math.max(20, Math.round(2 * mainItem.height / Utils.getSizeWithScreenRatio(63)))
        displayItemsStep: Math.floor(initialDisplayItems / 2)
        onModelAboutToBeReset: {
            mainItem.confToBeSelected = mainItem.selectedConference
            mainItem.loading = true
        }
        // The view takes the reset after this handler: the selection follows once it has.
        onModelReset: {
            mainItem.loading = false
            Utils.callLater(mainItem, mainItem.restoreSelection)
        }
        // A re-sort or re-filter (a meeting added or removed, a new day) rebuilds the view's rows as a reset does:
        // the selection is kept the same way.
        onLayoutAboutToBeChanged: mainItem.confToBeSelected = mainItem.selectedConference
        onLayoutChanged: Utils.callLater(mainItem, mainItem.restoreSelection)
        // A meeting the user saved becomes the selection, kept as the user's choice.
        onConferenceInfoUpdated: confInfoGui => {
            selectData(confInfoGui)
            if (!mainItem.loading)
                mainItem.confToBeSelected = mainItem.selectedConference
        }
    }

    Control.ScrollBar.vertical: ScrollBar {
        objectName: "meetingScrollBar"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        rightPadding: Utils.getSizeWithScreenRatio(8)
        active: true
        interactive: true
        policy: mainItem.contentHeight > mainItem.height ? Control.ScrollBar.AlwaysOn : Control.ScrollBar.AlwaysOff
    }

    // Qt 6.4 makes a list's header, footer and sections in a context of their own, which refuses components bound to
    // this file (pragma ComponentBehavior: Bound): qmllint does not see the file's ids from inside its components.
    // qmllint disable unqualified
    header: Item {
        width: mainItem.width
        height: busyIndicator.height

        BusyIndicator {
            id: busyIndicator
            objectName: "meetingBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.loading
            height: visible ? mainItem.busyIndicatorSize : 0
            width: mainItem.busyIndicatorSize
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: visible ? mainItem.busyIndicatorSize : 0
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    footer: Item {
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(38)
    }

    // The month comes as the context's `section`, which the view updates when it reuses a header.
    section.property: "$sectionMonth"
    section.criteria: ViewSection.FullString
    section.delegate: Quick.Text {
        objectName: "meetingSectionHeader"
        width: mainItem.width
        text: String(section)
        textFormat: Quick.Text.PlainText
        color: DefaultStyle.main2_600
        font.pixelSize: Utils.getSizeWithScreenRatio(20)
        font.weight: Utils.getSizeWithScreenRatio(800)
        font.capitalization: Font.Capitalize
        wrapMode: Quick.Text.NoWrap
        topPadding: Utils.getSizeWithScreenRatio(24)
        bottomPadding: Utils.getSizeWithScreenRatio(16)
        height: Utils.getSizeWithScreenRatio(29) + topPadding + bottomPadding
        horizontalAlignment: Quick.Text.AlignLeft
    }

    Popup {
        id: deletePopup
        objectName: "meetingDeletePopup"
        // The row whose card was right-clicked.
        property Item row: null
        padding: Utils.getSizeWithScreenRatio(10)
        closePolicy: Control.Popup.CloseOnPressOutside | Control.Popup.CloseOnPressOutsideParent
                     | Control.Popup.CloseOnEscape
        onClosed: row = null
        contentItem: IconLabelButton {
            objectName: "meetingDeleteButton"
            style: ButtonStyle.hoveredBackgroundRed
            icon.source: AppIcons.trashCan
            //: "Delete meeting"
            text: qsTr("meeting_info_delete")
            onClicked: {
                const row = deletePopup.row
                if (row && row.itemGui)
                    mainItem.meetingDeletionRequested(row.itemGui, row.canCancel)
                deletePopup.close()
            }
        }
    }

    // The sizes of a row, scaled once for the view rather than in every row.
    QtObject {
        id: rowSizes
        readonly property real weekHeader: Utils.getSizeWithScreenRatio(19)
        readonly property real weekInset: Utils.getSizeWithScreenRatio(55)
        readonly property real gap: Utils.getSizeWithScreenRatio(16)
        readonly property real dateColumn: Utils.getSizeWithScreenRatio(32)
        readonly property real dateColumnHeight: Utils.getSizeWithScreenRatio(51)
        readonly property real dayName: Utils.getSizeWithScreenRatio(19)
        readonly property real cardGap: Utils.getSizeWithScreenRatio(23)
        readonly property real cardWidth: Utils.getSizeWithScreenRatio(265)
        readonly property real cardHeight: Utils.getSizeWithScreenRatio(63)
        readonly property real cardMargin: Utils.getSizeWithScreenRatio(5)
        readonly property real radius: Utils.getSizeWithScreenRatio(10)
        readonly property real sideMargin: Utils.getSizeWithScreenRatio(16)
        readonly property real endMargin: Utils.getSizeWithScreenRatio(10)
        readonly property real icon: Utils.getSizeWithScreenRatio(24)
        readonly property real iconGap: Utils.getSizeWithScreenRatio(8)
        readonly property real lineGap: Utils.getSizeWithScreenRatio(2)
        readonly property real dayNumber: Utils.getSizeWithScreenRatio(20)
        readonly property real dayWeight: Utils.getSizeWithScreenRatio(800)
    }

    delegate: FocusScope {
        id: itemDelegate

        required property var model
        required property int index
        readonly property ConferenceInfoGui itemGui: model["$modelData"]
        readonly property string week: model["$sectionWeek"] || ""
        readonly property var core: itemGui ? itemGui.core : null
        readonly property ConferenceInfoGui previousConfInfoGui: index > 0 ? mainItem.model.getAt(index - 1) : null
        readonly property var previousCore: previousConfInfoGui ? previousConfInfoGui.core : null
        readonly property var dateTime: core ? core.dateTime : UtilsCpp.getCurrentDateTimeLocal()
        readonly property var endDateTime: core ? core.endDateTime : UtilsCpp.getCurrentDateTimeLocal()
        readonly property string day: UtilsCpp.toDateDayNameString(dateTime)
        readonly property string dateString: UtilsCpp.toDateString(dateTime)
        readonly property string previousDateString: index > 0
            ? UtilsCpp.toDateString(previousCore ? previousCore.dateTime : UtilsCpp.getCurrentDateTimeLocal()) : ""
        readonly property string previousWeek: index > 0
            ? String(mainItem.model.data(mainItem.model.index(index - 1, 0), Qt.DisplayRole + 2) || "") : ""
        readonly property bool haveModel: core ? core.haveModel : false
        readonly property bool isCanceled: !!core && core.state === VorlaneEnums.ConferenceInfoState.Cancelled
        readonly property bool isSelected: core ? !!mainItem.selectedConference
                                                  && mainItem.selectedConference.core === core
                                                : !mainItem.selectedConference || !mainItem.selectedConference.core
        readonly property bool showsWeek: index === 0 || previousWeek !== week
        readonly property bool showsDate: previousDateString === "" || previousDateString !== dateString
        readonly property real topOffset: showsWeek ? rowSizes.gap : 0
        readonly property var isMeObj: core ? UtilsCpp.isMe(core.organizerAddress) : null
        readonly property bool canCancel: !!isMeObj && isMeObj.value === true && !isCanceled
                                          && UtilsCpp.daysOffset(UtilsCpp.getCurrentDateTimeLocal(), endDateTime) >= 0

        objectName: core ? "meetingItem" + index : "meetingPlaceholder"
        width: mainItem.width
        height: (showsWeek ? weekHeader.height + rowSizes.gap : 0) + rowSizes.cardHeight
        enabled: haveModel
        visible: !mainItem.loading
        Accessible.role: Accessible.ListItem
        Accessible.name: core ? core.subject : placeholderText.text

        Quick.Text {
            id: weekHeader
            objectName: "meetingWeekHeader"
            anchors.left: parent.left
            anchors.leftMargin: rowSizes.weekInset
            anchors.top: parent.top
            height: rowSizes.weekHeader
            visible: itemDelegate.showsWeek
            text: itemDelegate.week
            textFormat: Quick.Text.PlainText
            font: Typography.p1
            color: DefaultStyle.main2_500_main
        }

        Item {
            id: rowContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: rowSizes.cardHeight

            Column {
                id: dateColumn
                objectName: "meetingDateColumn"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: rowSizes.dateColumn
                height: rowSizes.dateColumnHeight
                visible: itemDelegate.showsDate

                Quick.Text {
                    objectName: "meetingDayName"
                    width: parent.width
                    height: rowSizes.dayName
                    horizontalAlignment: Quick.Text.AlignHCenter
                    // Locales whose short names end with a dot ("Mi.") keep one.
                    text: itemDelegate.day.substring(0, 3).replace(/\.$/, "") + "."
                    textFormat: Quick.Text.PlainText
                    color: DefaultStyle.main2_500_main
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                    font.capitalization: Font.Capitalize
                    wrapMode: Quick.Text.NoWrap
                }
                Rectangle {
                    objectName: "meetingDayCircle"
                    readonly property bool today: UtilsCpp.isCurrentDay(itemDelegate.dateTime)
                    width: rowSizes.dateColumn
                    height: rowSizes.dateColumn
                    radius: width / 2
                    color: today ? DefaultStyle.main1_500_main : "transparent"
                    Quick.Text {
                        objectName: "meetingDayNumber"
                        anchors.centerIn: parent
                        text: UtilsCpp.toDateDayString(itemDelegate.dateTime)
                        textFormat: Quick.Text.PlainText
                        color: parent.today ? DefaultStyle.grey_0 : DefaultStyle.main2_500_main
                        font.pixelSize: rowSizes.dayNumber
                        font.weight: rowSizes.dayWeight
                    }
                }
            }

            Item {
                id: cardArea
                anchors.left: parent.left
                anchors.leftMargin: rowSizes.dateColumn + rowSizes.cardGap
                anchors.verticalCenter: parent.verticalCenter
                width: rowSizes.cardWidth
                height: rowSizes.cardHeight

                Rectangle {
                    id: card
                    objectName: "meetingCard"
                    anchors.fill: parent
                    anchors.rightMargin: rowSizes.cardMargin
                    radius: rowSizes.radius
                    color: itemDelegate.isSelected ? DefaultStyle.main2_200 : DefaultStyle.grey_0
                    visible: !!itemDelegate.core || mainItem.currentIndex === itemDelegate.index
                }
                DropShadowEffect {
                    anchors.fill: card
                    source: card
                    visible: !!itemDelegate.core
                    shadowColor: DefaultStyle.grey_1000
                    blur: 0.7
                    shadowOpacity: 0.2
                }
                ColumnLayout {
                    anchors.fill: card
                    anchors.leftMargin: rowSizes.sideMargin
                    anchors.rightMargin: rowSizes.sideMargin
                    anchors.topMargin: rowSizes.endMargin
                    anchors.bottomMargin: rowSizes.endMargin
                    spacing: rowSizes.lineGap
                    visible: !!itemDelegate.core

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: rowSizes.iconGap
                        EffectImage {
                            Layout.preferredWidth: rowSizes.icon
                            Layout.preferredHeight: rowSizes.icon
                            imageSource: AppIcons.videoconference
                            colorizationColor: DefaultStyle.main2_600
                        }
                        Quick.Text {
                            objectName: "meetingSubject"
                            Layout.fillWidth: true
                            text: itemDelegate.core ? itemDelegate.core.subject : ""
                            textFormat: Quick.Text.PlainText
                            font.pixelSize: Typography.p2.pixelSize
                            font.weight: Typography.p2.weight
                            color: DefaultStyle.main2_600
                            maximumLineCount: 1
                            elide: Quick.Text.ElideRight
                            horizontalAlignment: Quick.Text.AlignLeft
                        }
                    }
                    Quick.Text {
                        objectName: "meetingTimeLine"
                        Layout.fillWidth: true
                        //: "Meeting canceled"
                        text: itemDelegate.isCanceled ? qsTr("meeting_info_cancelled")
                                                      : UtilsCpp.toDateHourString(itemDelegate.dateTime) + " - "
                                                        + UtilsCpp.toDateHourString(itemDelegate.endDateTime)
                        textFormat: Quick.Text.PlainText
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                        color: itemDelegate.isCanceled ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                        horizontalAlignment: Quick.Text.AlignLeft
                    }
                }
                Quick.Text {
                    id: placeholderText
                    objectName: "meetingPlaceholderText"
                    anchors.left: card.left
                    anchors.right: card.right
                    anchors.leftMargin: rowSizes.sideMargin
                    anchors.rightMargin: rowSizes.cardMargin
                    anchors.verticalCenter: card.verticalCenter
                    visible: !itemDelegate.core
                    //: "No meeting for today"
                    text: qsTr("meetings_list_no_meeting_for_today")
                    textFormat: Quick.Text.PlainText
                    lineHeightMode: Quick.Text.FixedHeight
                    lineHeight: Utils.getSizeWithScreenRatio(18)
                    font.pixelSize: Typography.p2.pixelSize
                    font.weight: Typography.p2.weight
                    color: DefaultStyle.main2_600
                    horizontalAlignment: Quick.Text.AlignLeft
                }
                MouseArea {
                    id: cardMouseArea
                    objectName: "meetingCardArea"
                    anchors.fill: card
                    enabled: !!itemDelegate.core
                    visible: enabled
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    hoverEnabled: mainItem.hoverEnabled
                    cursorShape: itemDelegate.isCanceled ? Qt.ArrowCursor : Qt.PointingHandCursor
                    onClicked: mouse => {
                        if (mouse.button === Qt.RightButton)
                            mainItem.openDeletePopup(cardMouseArea, itemDelegate, mouse.x, mouse.y)
                        else if (!itemDelegate.isCanceled)
                            mainItem.selectIndex(itemDelegate.index)
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
