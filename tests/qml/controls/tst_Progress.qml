import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest

// Progress bar, ring, busy indicator and the media bar of audio clips.
FrameTestCase {
    id: testCase
    name: "Progress"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: barComponent
        ProgressBar {
            x: 20
            y: 20
            width: 300
            height: 20
        }
    }
    Component {
        id: ringComponent
        RoundProgressBar {
            x: 20
            y: 20
            width: 100
            height: 100
        }
    }
    Component {
        id: busyComponent
        Item {
            property alias indicator: indicator
            x: 20
            y: 20
            width: 100
            height: 100
            BusyIndicator {
                id: indicator
            }
        }
    }
    Component {
        id: mediaComponent
        MediaProgressBar {
            x: 20
            y: 20
            width: 300
            height: 60
        }
    }
    Component {
        id: darkMediaComponent
        Rectangle {
            property alias bar: darkBar
            width: 340
            height: 100
            color: "black"
            MediaProgressBar {
                id: darkBar
                x: 20
                y: 20
                width: 300
                height: 60
                progressDuration: 10000
            }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    // The grabbed pixel at (x, y) of the item is close to the colour.
    function near(image, x, y, color) {
        const pixel = image.pixel(x, y)
        const wanted = Qt.color(color)
        return Math.abs(pixel.r - wanted.r) < 0.08 && Math.abs(pixel.g - wanted.g) < 0.08
               && Math.abs(pixel.b - wanted.b) < 0.08
    }

    function test_textPlacement_data() {
        return [
            { tag: "empty: centred on the track", value: 0, text: "0%", centered: true },
            { tag: "too short for the text", value: 0.02, text: "2%", centered: true },
            { tag: "wide enough: on the bar", value: 0.5, text: "50%", centered: false },
            { tag: "full", value: 1, text: "100%", centered: false },
        ]
    }

    function test_textPlacement(data) {
        const bar = createTemporaryObject(barComponent, testCase, { value: data.value })
        const text = findChild(bar, "innerText")
        compare(bar.innerText, data.text)
        compare(bar.barWidth, data.value * bar.width)
        compare(bar.centeredText, data.centered)
        compare(text.parent, data.centered ? findChild(bar, "content") : findChild(bar, "bar"))
        verify(Qt.colorEqual(text.color, data.centered ? DefaultStyle.info_500_main : DefaultStyle.grey_0))
        // Hidden text: the placement still follows the measure.
        bar.innerTextVisible = false
        verify(!text.visible)
        compare(bar.centeredText, data.centered)
    }

    function test_mirroredBarGrowsFromTheRight() {
        const bar = createTemporaryObject(barComponent, testCase, { value: 0.25 })
        bar.LayoutMirroring.enabled = true
        const filled = findChild(bar, "bar")
        compare(bar.barWidth, 75)
        compare(filled.x + filled.width, findChild(bar, "content").width)
    }

    function test_ring() {
        const ring = createTemporaryObject(ringComponent, testCase, { value: 50 })
        compare(findChild(ring, "ringText").text, "50%")
        ring.value = 33.5
        compare(findChild(ring, "ringText").text, "33.5%")
        ring.value = 50
        rendered(ring)
        const image = grabImage(ring)
        // The ring runs through the middle of each side: the progress on the right, only the dial on the left.
        const shape = findChild(ring, "ring")
        const centre = ring.leftPadding + shape.x + Math.round(shape.width / 2)
        const middle = ring.topPadding + shape.y + Math.round(shape.height / 2)
        const radius = shape.progressionRadius
        verify(near(image, centre + radius, middle, DefaultStyle.main1_500_main), "progress on the right")
        verify(near(image, centre - radius, middle, DefaultStyle.main1_100), "dial on the left")
    }

    function test_busyIndicatorTurnsOnlyWhileShown() {
        const holder = createTemporaryObject(busyComponent, testCase)
        const indicator = holder.indicator
        compare(indicator.width, Utils.getSizeWithScreenRatio(60))
        verify(indicator.turning)
        holder.visible = false
        verify(!indicator.turning)
        holder.visible = true
        verify(indicator.turning)
        indicator.visible = false
        verify(!indicator.turning)
        // A smaller size draws the icon at that size while the inner indicator keeps its own.
        indicator.visible = true
        indicator.width = 20
        indicator.height = 20
        const image = findChild(indicator, "busyImage")
        compare(image.imageWidth, 20)
        compare(indicator.indicatorWidth, Utils.getSizeWithScreenRatio(60))
    }

    function test_mediaEnd_data() {
        return [
            { tag: "defaults: stop and reset", resetAtEnd: true, blockValueAtEnd: true, value: 0, position: 0,
              running: false, reportsAgain: false },
            { tag: "held at the end", resetAtEnd: false, blockValueAtEnd: true, value: 100, position: 10000,
              running: false, reportsAgain: false },
            { tag: "neither reset nor hold", resetAtEnd: false, blockValueAtEnd: false, value: 100.5,
              position: 9950, running: false, reportsAgain: true },
            { tag: "running on", stopAtEnd: false, resetAtEnd: true, blockValueAtEnd: true, value: 0, position: 0,
              running: true, reportsAgain: false },
        ]
    }

    function test_mediaEnd(data) {
        const bar = createTemporaryObject(mediaComponent, testCase, { progressDuration: 10000,
            resetAtEnd: data.resetAtEnd, blockValueAtEnd: data.blockValueAtEnd,
            stopAtEnd: data.stopAtEnd !== undefined ? data.stopAtEnd : true })
        const ended = spy(bar, "endReached")
        bar.resume()
        verify(bar.animationTest.running)
        bar.progressPosition = 5000
        compare(bar.value, 50.5)
        compare(ended.count, 0)
        // 100 is not the end.
        bar.value = 100
        compare(ended.count, 0)
        bar.progressPosition = 9950
        bar.value = 100.5
        compare(ended.count, 1)
        compare(bar.value, data.value)
        compare(bar.progressPosition, data.position)
        compare(bar.animationTest.running, data.running)
        fuzzyCompare(bar.barWidth, data.value / 101 * bar.width, 1e-9)
        // Left above 100, every further change there is another end.
        if (data.reportsAgain) {
            bar.value = 101
            compare(ended.count, 2)
        }
    }

    function test_mediaDefaultBinding() {
        const bar = createTemporaryObject(mediaComponent, testCase)
        const ended = spy(bar, "endReached")
        const text = findChild(bar, "durationText")
        // No length: no progress and no end.
        bar.progressPosition = 5000
        compare(bar.value, 0)
        compare(ended.count, 0)
        bar.progressPosition = 0
        bar.progressDuration = 800
        compare(text.text, "00:00")
        bar.progressDuration = 200000
        compare(text.text, "03:20")
        bar.progressPosition = 65500
        compare(text.text, "01:05")
        // Past 100/101 of the length: the end, once, and back to the start.
        bar.progressPosition = 199000
        compare(ended.count, 1)
        compare(bar.value, 0)
        compare(bar.progressPosition, 0)
        compare(text.text, "03:20")
    }

    function test_mediaRunning() {
        const bar = createTemporaryObject(mediaComponent, testCase, { progressDuration: 10000 })
        const refresh = spy(bar, "refreshPositionRequested")
        const toggled = spy(bar, "playStopButtonToggled")
        const button = findChild(bar, "playButton")
        compare(String(button.icon.source), AppIcons.playFill)
        verify(!bar.animationTest.running)
        bar.value = 40
        bar.resume()
        compare(bar.value, 40)
        compare(String(button.icon.source), AppIcons.pauseFill)
        refresh.wait(10000)
        bar.stop()
        compare(String(button.icon.source), AppIcons.playFill)
        bar.value = 100
        bar.resume()
        compare(bar.value, 0)
        bar.value = 30
        bar.start()
        compare(bar.value, 0)
        bar.recording = true
        compare(String(button.icon.source), AppIcons.stopFill)
        verify(findChild(bar, "recordDot").visible)
        compare(findChild(bar, "timeRow").spacing, Utils.getSizeWithScreenRatio(5))
        bar.recording = false
        verify(!findChild(bar, "recordDot").visible)
        compare(findChild(bar, "timeRow").spacing, 0)
        // The button only asks: the view starts and stops the bar.
        mouseClick(button)
        compare(toggled.count, 1)
        verify(bar.animationTest.running)
        bar.stop()
    }

    function test_mediaSeek_data() {
        return [
            { tag: "left to right", mirrored: false, x: 150, ms: 4999 },
            { tag: "right to left", mirrored: true, x: 150, ms: 4999 },
            { tag: "a quarter", mirrored: false, x: 75, ms: 2499 },
            { tag: "a quarter, right to left", mirrored: true, x: 225, ms: 2499 },
        ]
    }

    function test_mediaSeek(data) {
        const bar = createTemporaryObject(mediaComponent, testCase, { progressDuration: 9999 })
        bar.LayoutMirroring.enabled = data.mirrored
        const seek = spy(bar, "seekRequested")
        mouseClick(bar, data.x, 30)
        compare(seek.count, 1)
        compare(seek.signalArguments[0][0], data.ms)
        compare(bar.value, 0)
    }

    function test_mediaOverlayIsClippedToThePill() {
        const ground = createTemporaryObject(darkMediaComponent, testCase)
        const bar = ground.bar
        bar.value = 50.5
        compare(bar.position, 0.5)
        compare(findChild(bar, "overlay").width, 150)
        rendered(ground)
        const image = grabImage(ground)
        // Inside the pill the white overlay lightens the gradient; past its width the gradient shows as it is.
        const inside = image.pixel(20 + 100, 20 + 30)
        const past = image.pixel(20 + 200, 20 + 30)
        verify(inside.r > past.r + 0.1, "overlay inside: " + inside + " past it: " + past)
        // In the rounded corners, outside the pill, neither the gradient nor the overlay is drawn.
        const corner = image.pixel(20 + 2, 20 + 2)
        verify(corner.r < 0.05 && corner.g < 0.05 && corner.b < 0.05, "corner: " + corner)
        const cornerUnderOverlay = image.pixel(20 + 4, 20 + 56)
        verify(cornerUnderOverlay.r < 0.05, "corner under the overlay: " + cornerUnderOverlay)
    }
}
