pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The bar of an audio clip being played or recorded: a pill in the main gradient with a white overlay growing
// from the start edge, a play/pause/stop button and the time. It plays nothing itself: the view that embeds it
// feeds the duration, the position or the value, calls start(), resume() and stop(), and answers its signals.
ProgressBar {
    id: mainItem

    property bool stopAtEnd: true
    property bool resetAtEnd: true
    property bool blockValueAtEnd: true
    // Milliseconds.
    property int progressDuration
    property int progressPosition
    property bool recording: false
    property alias animationTest: animationTest
    // Set while the end handling assigns the value: its own change is not a second end.
    property bool handlingEnd: false

    signal playStopButtonToggled
    signal endReached
    signal refreshPositionRequested
    signal seekRequested(int ms)

    function start() {
        value = 0
        animationTest.start()
    }

    function resume() {
        if (value >= 100)
            value = 0
        animationTest.start()
    }

    function stop() {
        animationTest.stop()
    }

    function handleEnd() {
        if (handlingEnd || value <= 100)
            return
        handlingEnd = true
        if (stopAtEnd)
            stop()
        if (resetAtEnd) {
            value = 0
            progressPosition = 0
        } else if (blockValueAtEnd) {
            value = 100
            progressPosition = progressDuration
        }
        handlingEnd = false
        endReached()
    }

    // The seek target of a click at x, counted from the start edge.
    function seekTarget(x) {
        const fromStart = mirrored ? width - x : x
        return Math.trunc(fromStart * progressDuration / width)
    }

    from: 0
    to: 101
    padding: 0
    clip: true
    // Without a length there is no progress to show (and no end to report).
    value: progressDuration > 0 ? progressPosition * to / progressDuration : 0
    onValueChanged: handleEnd()

    Timer {
        id: animationTest
        interval: 5
        repeat: true
        running: false
        onTriggered: mainItem.refreshPositionRequested()
    }

    background: BackgroundShape {}

    contentItem: Item {
        objectName: "contentRect"

        RoundButton {
            objectName: "playButton"
            z: parent.z + 1
            anchors.left: parent.left
            anchors.leftMargin: Utils.getSizeWithScreenRatio(9)
            anchors.verticalCenter: parent.verticalCenter
            icon.width: Utils.getSizeWithScreenRatio(14)
            icon.height: Utils.getSizeWithScreenRatio(14)
            icon.source: !animationTest.running ? AppIcons.playFill
                       : mainItem.recording ? AppIcons.stopFill
                       : AppIcons.pauseFill
            style: ButtonStyle.player
            Accessible.name: !animationTest.running ? qsTr("media_progress_bar_play_accessible_name")
                           : mainItem.recording ? qsTr("media_progress_bar_stop_accessible_name")
                           : qsTr("media_progress_bar_pause_accessible_name")
            onClicked: mainItem.playStopButtonToggled()
        }
        Control.Control {
            objectName: "timePill"
            anchors.right: parent.right
            anchors.rightMargin: Utils.getSizeWithScreenRatio(9)
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: Utils.getSizeWithScreenRatio(18)
            rightPadding: Utils.getSizeWithScreenRatio(18)
            topPadding: Utils.getSizeWithScreenRatio(5)
            bottomPadding: Utils.getSizeWithScreenRatio(5)

            background: Rectangle {
                color: DefaultStyle.grey_0
                radius: Utils.getSizeWithScreenRatio(50)
            }
            contentItem: RowLayout {
                objectName: "timeRow"
                spacing: mainItem.recording ? Utils.getSizeWithScreenRatio(5) : 0

                EffectImage {
                    objectName: "recordDot"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                    visible: mainItem.recording
                    imageSource: AppIcons.recordFill
                    colorizationColor: DefaultStyle.danger_500_main
                }
                Text {
                    objectName: "durationText"
                    text: UtilsCpp.formatElapsedTime(mainItem.progressPosition > 0
                                                     ? mainItem.progressPosition / 1000
                                                     : mainItem.progressDuration / 1000)
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
            }
        }
    }

    component BackgroundShape: Item {
        implicitWidth: Utils.getSizeWithScreenRatio(250)
        implicitHeight: Utils.getSizeWithScreenRatio(60)

        Rectangle {
            id: backgroundArea
            objectName: "backgroundArea"
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(70)
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0.0
                    color: DefaultStyle.main1_300
                }
                GradientStop {
                    position: 1.0
                    color: DefaultStyle.main1_500_main
                }
            }
        }
        // Its alpha is the pill's outline.
        Rectangle {
            id: mask
            anchors.fill: parent
            visible: false
            radius: backgroundArea.radius
        }
        Item {
            id: progressRectangle
            anchors.fill: parent
            visible: false
            Rectangle {
                objectName: "overlay"
                // The overlay grows from the start edge.
                x: mainItem.mirrored ? parent.width - width : 0
                width: mainItem.barWidth
                height: backgroundArea.height
                color: DefaultStyle.grey_0
                opacity: 0.5
            }
        }
        OpacityMaskEffect {
            objectName: "opacityEffect"
            anchors.fill: progressRectangle
            source: ShaderEffectSource {
                sourceItem: progressRectangle
            }
            maskSource: ShaderEffectSource {
                sourceItem: mask
            }
        }
        MouseArea {
            objectName: "progression"
            anchors.fill: parent
            onClicked: mouse => mainItem.seekRequested(mainItem.seekTarget(mouse.x))
        }
    }
}
