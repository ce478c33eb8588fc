pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import UtilsCpp
import ConstantsCpp
import Vorlane
import VorlaneScripts

// The day picker for coming events: one page per month from the current one through `maxYears` years later.
// Days before today are shown but can be neither focused nor chosen.
ListView {
    id: mainItem

    property int maxYears: 5
    property var selectedDate
    // The model's functions notify nothing: the row count carries the change of the month list.
    readonly property int currentMonth: count > 0 ? calendarModel.monthAt(currentIndex) + 1 : 0
    readonly property int currentYear: count > 0 ? calendarModel.yearAt(currentIndex) : 0

    function previousPage() {
        if (currentIndex > 0)
            --currentIndex
    }
    function nextPage() {
        if (currentIndex < count - 1)
            ++currentIndex
    }
    // Chooses a day when it is today or later.
    function choose(date) {
        if (UtilsCpp.daysOffset(UtilsCpp.getCurrentDateTimeLocal(), date) >= 0)
            selectedDate = date
    }

    // The size of a month page in the date picker's popup. Unsized, the list would fit every month page at once
    // and make all of them.
    implicitWidth: Utils.getSizeWithScreenRatio(281)
    implicitHeight: Utils.getSizeWithScreenRatio(221)
    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    clip: true
    highlightMoveDuration: 100
    keyNavigationEnabled: false
    currentIndex: 0

    onCurrentYearChanged: console.debug("currentyear", currentYear)
    onCurrentMonthChanged: console.debug("current month", currentMonth)

    model: Control.CalendarModel {
        id: calendarModel
        // Qt 6.4's qmllint knows no date or locale types of the calendar controls.
        // qmllint disable type
        from: UtilsCpp.getCurrentDateTimeLocal()
        to: UtilsCpp.addYears(UtilsCpp.getCurrentDateTimeLocal(), mainItem.maxYears)
    // qmllint enable type
    }

    delegate: FocusScope {
        id: page

        required property int index
        required property int month
        required property int year

        // Moves the focus one step along the page's tab order; a header arrow there turns the page instead.
        function step(cell, forward) {
            const target = cell.nextItemInFocusChain(forward)
            if (target && target.objectName === "focusDay")
                target.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            else if (forward)
                mainItem.nextPage()
            else
                mainItem.previousPage()
        }

        objectName: "calendarPage"
        // A title's glyph may reach left of its page, into the one shown.
        clip: true
        // The page turned to gives the focus to its grid, which hands it to today's cell or the first one.
        ListView.onIsCurrentItemChanged: {
            if (ListView.isCurrentItem)
                monthGrid.forceActiveFocus()
        }
        width: mainItem.width
        height: mainItem.height

        ColumnLayout {
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(18)

            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(38)
                Text {
                    objectName: "calendarTitle"
                    text: UtilsCpp.toDateMonthAndYearString(new Date(page.year, page.month, 15))
                    font.pixelSize: Typography.p2l.pixelSize
                    font.weight: Typography.p2l.weight
                    font.capitalization: Font.Capitalize
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    id: previousButton
                    objectName: "previousButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    icon.source: AppIcons.leftArrow
                    padding: 0
                    icon.width: Utils.getSizeWithScreenRatio(20)
                    icon.height: Utils.getSizeWithScreenRatio(20)
                    style: ButtonStyle.noBackground
                    Accessible.name: qsTr("calendar_previous_month_accessible_name")
                    onClicked: mainItem.previousPage()
                }
                Button {
                    id: nextButton
                    objectName: "nextButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    icon.source: AppIcons.rightArrow
                    padding: 0
                    icon.width: Utils.getSizeWithScreenRatio(20)
                    icon.height: Utils.getSizeWithScreenRatio(20)
                    style: ButtonStyle.noBackground
                    Accessible.name: qsTr("calendar_next_month_accessible_name")
                    onClicked: mainItem.nextPage()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(12)

                Control.DayOfWeekRow {
                    Layout.fillWidth: true
                    // qmllint disable type
                    locale: monthGrid.locale
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        color: DefaultStyle.main2_400
                        horizontalAlignment: Quick.Text.AlignHCenter
                        verticalAlignment: Quick.Text.AlignVCenter
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: Utils.getSizeWithScreenRatio(300)
                    }
                }

                Control.MonthGrid {
                    id: monthGrid
                    objectName: "monthGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    year: page.year
                    month: page.month
                    locale: Qt.locale(ConstantsCpp.DefaultLocale)
                    // qmllint enable type

                    // The grid's dates are the days at midnight UTC: a day of the calendar is taken at local midnight.
                    onClicked: date => mainItem.choose(new Date(date.getUTCFullYear(), date.getUTCMonth(),
                                                                date.getUTCDate()))

                    delegate: FocusScope {
                        id: focusDay

                        required property var model
                        required property int index
                        readonly property date date: new Date(model.year, model.month, model.day)
                        readonly property bool isPast: UtilsCpp.daysOffset(UtilsCpp.getCurrentDateTimeLocal(), date) < 0
                        readonly property bool isSelectedDay: mainItem.selectedDate !== undefined
                                                              && mainItem.selectedDate !== null
                                                              && UtilsCpp.datesAreEqual(mainItem.selectedDate, date)
                        readonly property bool isToday: UtilsCpp.isCurrentDay(date)

                        readonly property bool keyboardFocus: FocusHelper.keyboardFocus

                        objectName: "focusDay"
                        activeFocusOnTab: !isPast
                        Accessible.role: Accessible.Button
                        Accessible.name: date.toLocaleDateString(Qt.locale(), Locale.LongFormat)
                        focus: (UtilsCpp.isCurrentMonth(date) && isToday) || index === 0

                        Keys.onPressed: event => {
                            if (focusDay.isPast)
                                return
                            switch (event.key) {
                            case Qt.Key_Space:
                            case Qt.Key_Enter:
                            case Qt.Key_Return:
                                mainItem.choose(focusDay.date)
                                event.accepted = true
                                break
                            case Qt.Key_Left:
                                page.step(focusDay, false)
                                event.accepted = true
                                break
                            case Qt.Key_Right:
                                page.step(focusDay, true)
                                event.accepted = true
                                break
                            }
                        }

                        MouseArea {
                            id: hoveringArea
                            anchors.fill: parent
                            hoverEnabled: !focusDay.isPast
                            acceptedButtons: focusDay.isPast ? Qt.NoButton : Qt.LeftButton
                            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onPressed: mouse => {
                                console.debug("focus day")
                                focusDay.forceActiveFocus()
                                mouse.accepted = false
                            }
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: Utils.getSizeWithScreenRatio(30)
                            height: Utils.getSizeWithScreenRatio(30)
                            radius: Utils.getSizeWithScreenRatio(50)
                            color: focusDay.isSelectedDay ? DefaultStyle.main1_500_main : "transparent"
                            border.width: focusDay.activeFocus || hoveringArea.containsMouse ? 1 : 0
                        }
                        Text {
                            anchors.centerIn: parent
                            text: UtilsCpp.toDateDayString(focusDay.date)
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: Utils.getSizeWithScreenRatio(300)
                            color: focusDay.isSelectedDay ? DefaultStyle.grey_0
                                 : focusDay.isToday ? DefaultStyle.main1_500_main
                                 : UtilsCpp.dateIsInMonth(focusDay.date, mainItem.currentMonth, mainItem.currentYear)
                                   ? DefaultStyle.main2_700 : DefaultStyle.main2_400
                        }
                    }
                }
            }
        }
    }
}
