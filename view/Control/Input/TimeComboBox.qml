pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import UtilsCpp
import Vorlane

// A time of day for a date-time whose day is chosen elsewhere: typed as hh:mm or chosen by the half hour, kept
// between the optional bounds and published in `selectedDateTime`.
ComboBox {
    id: mainItem

    property var selectedDateTime
    property string selectedTimeString: selectedDateTime ? Qt.formatDateTime(selectedDateTime, "hh:mm") : ""
    readonly property int selectedHour: Number(input.hour) || 0
    readonly property int selectedMin: Number(input.min) || 0
    property var minTime
    property var maxTime
    property alias contentText: input
    // Set while a value is moved to a bound, so that crossed bounds are not chased without end.
    property bool clamping: false

    function boundSet(bound) {
        return bound !== undefined && bound !== null
    }
    // Takes a time on the day of the current value; the clamping then applies.
    function takeTime(hour, min) {
        selectedDateTime = UtilsCpp.createDateTime(selectedDateTime, hour, min)
    }
    function takeTypedTime() {
        listView.currentIndex = -1
        takeTime(Number(input.hour) || 0, Number(input.min) || 0)
    }
    function clamp() {
        selectedTimeString = ""
        if (!clamping && selectedDateTime) {
            const low = boundSet(minTime)
            const high = boundSet(maxTime)
            // Crossed bounds: the value goes to the lower one once and the upper one is ignored.
            const crossed = low && high && UtilsCpp.timeOffset(minTime, maxTime) < 0
            let bound = null
            if (low && UtilsCpp.timeOffset(minTime, selectedDateTime) < 0)
                bound = minTime
            else if (high && !crossed && UtilsCpp.timeOffset(maxTime, selectedDateTime) > 0)
                bound = maxTime
            if (bound !== null) {
                clamping = true
                selectedDateTime = bound
                clamping = false
            }
        }
        selectedTimeString = selectedDateTime ? Qt.formatDateTime(selectedDateTime, "hh:mm") : ""
    }

    onSelectedDateTimeChanged: clamp()

    // The editable box hands a focus from Tab on to its input: the frame follows either.
    keyboardFocus: FocusHelper.keyboardFocus || input.keyboardFocus
    indicatorRightMargin: 10
    editable: true
    listView.model: 48
    listView.delegate: hourDelegate
    popup.width: 73
    popup.height: Math.min(204, listView.contentHeight)
    popup.closePolicy: Control.Popup.CloseOnPressOutside
    listView.currentIndex: -1

    // After the base has handed the focus to the list, typing goes on in the input.
    Connections {
        target: mainItem.popup
        function onOpened() {
            input.forceActiveFocus()
        }
    }

    contentItem: input

    // The content, made with the control since other bindings read it by its id.
    TextInput {
        id: input

        readonly property string hour: text.split(":")[0] ?? ""
        readonly property string min: text.split(":")[1] ?? ""
        readonly property bool keyboardFocus: FocusHelper.keyboardFocus

        objectName: "timeInput"
        inputMask: "00:00"
        text: mainItem.selectedTimeString
        color: DefaultStyle.main2_600
        font.pixelSize: Typography.p2l.pixelSize
        font.weight: Typography.p2l.weight
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter

        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
            else
                mainItem.takeTypedTime()
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                // Takes the typed time. The editable box hands its focus straight back to the input, which so
                // never loses it: the time is taken here. The key stops here so that it does not open the list.
                mainItem.takeTypedTime()
                mainItem.forceActiveFocus()
                event.accepted = true
            } else if (event.key === Qt.Key_Space) {
                if (mainItem.popup.opened)
                    mainItem.popup.close()
                else
                    mainItem.popup.open()
                event.accepted = true
            }
        }
    }

    Component {
        id: hourDelegate
        Text {
            id: hourRow

            required property int modelData
            readonly property int hour: Math.floor(modelData / 2)
            readonly property int min: modelData % 2 === 0 ? 0 : 30
            // None while no date is chosen yet.
            readonly property var currentDateTime: mainItem.selectedDateTime
                                                   ? UtilsCpp.createDateTime(mainItem.selectedDateTime, hour, min)
                                                   : null

            // Strictly later than the lower bound. Not `visible`, which reads false while the popup is closed.
            readonly property bool shown: !mainItem.boundSet(mainItem.minTime)
                                          || (!!currentDateTime
                                              && UtilsCpp.timeOffset(mainItem.minTime, currentDateTime) > 0)

            objectName: "hourRow"
            visible: shown
            height: shown ? 25 : 0
            width: mainItem.width
            text: currentDateTime ? Qt.formatDateTime(currentDateTime, "hh:mm") : ""
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Typography.p1.pixelSize
            font.weight: Typography.p1.weight

            Rectangle {
                anchors.fill: parent
                z: -1
                visible: hourMouse.containsMouse
                color: DefaultStyle.main2_200
            }
            MouseArea {
                id: hourMouse
                objectName: "hourRowMouse"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: {
                    mainItem.listView.currentIndex = hourRow.modelData
                    mainItem.takeTime(hourRow.hour, hourRow.min)
                    mainItem.popup.close()
                }
            }
        }
    }
}
