import QtQuick
import QtQuick.Layouts
import QtTest
import Vorlane 1.0

// The slides with their dot row: the direction of the sliding fade, quick moves, the current dot and the indicator
// over it, with slides from a Repeater; mirrored, the slides keep to the right edge and the directions swap.
TestCase {
    id: testCase
    name: "Carousel"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: carouselComponent
        Carousel {
            width: 400
            height: 300
            itemsCount: 3
            itemsList: Repeater {
                model: 3
                // Narrower than the carousel: its place shows which edge the slides keep to.
                delegate: Rectangle {
                    required property int index
                    objectName: "slide" + index
                    Layout.maximumWidth: 300
                    color: ["#fdd", "#dfd", "#ddf"][index]
                }
            }
        }
    }

    function make(mirrored) {
        const carousel = createTemporaryObject(carouselComponent, testCase)
        if (mirrored) {
            carousel.LayoutMirroring.enabled = true
            carousel.LayoutMirroring.childrenInherit = true
        }
        waitForItemPolished(carousel)
        return carousel
    }

    // Where a settled slide sits: the layout's start edge.
    function homeX(carousel, slide) {
        return carousel.LayoutMirroring.enabled ? findChild(carousel, "carouselStackLayout").width - slide.width : 0
    }

    function slide(carousel, index) {
        return findChild(carousel, "slide" + index)
    }

    function dot(carousel, index) {
        return findChild(carousel, "carouselDot" + index)
    }

    function indicatorCentredOn(carousel, index) {
        const indicator = findChild(carousel, "currentIndicator")
        const button = dot(carousel, index)
        const centre = button.mapToItem(indicator.parent, button.width / 2, 0).x
        return Math.abs(indicator.x + indicator.width / 2 - centre) < 0.01
    }

    function test_repeaterSlides() {
        const carousel = make()
        compare(findChild(carousel, "carouselButton").count, 3)
        compare(carousel.currentIndex, 0)
        verify(slide(carousel, 0).visible)
        verify(!slide(carousel, 1).visible)
        compare(carousel.currentItem, dot(carousel, 0))
        compare(dot(carousel, 1).Accessible.name, "Slide 2")
        // The indicator starts over the first dot once the row is laid out.
        tryVerify(() => indicatorCentredOn(carousel, 0), 15000)
    }

    function test_direction_data() {
        return [
            { tag: "forward comes from the right", from: 0, to: 2, sign: 1, mirrored: false },
            { tag: "back comes from the left", from: 2, to: 1, sign: -1, mirrored: false },
            { tag: "mirrored forward comes from the left", from: 0, to: 2, sign: -1, mirrored: true },
            { tag: "mirrored back comes from the right", from: 2, to: 1, sign: 1, mirrored: true }
        ]
    }

    function test_direction(data) {
        const carousel = make(data.mirrored)
        if (data.from !== 0) {
            carousel.goToSlide(data.from)
            tryCompare(slide(carousel, data.from), "opacity", 1, 15000)
        }
        const target = slide(carousel, data.to)
        mouseClick(dot(carousel, data.to))
        compare(carousel.currentIndex, data.to)
        verify(target.visible)
        verify(!slide(carousel, data.from).visible)
        // The move starts a third of the width away on its side and fades in from nothing.
        const home = homeX(carousel, target)
        verify((target.x - home) * data.sign > 0, "x " + target.x + " home " + home)
        verify(Math.abs(target.x - home) <= target.width / 3 + 0.01)
        verify(target.opacity < 1)
        tryCompare(target, "x", home, 15000)
        tryCompare(target, "opacity", 1, 15000)
        compare(carousel.currentItem, dot(carousel, data.to))
        tryVerify(() => indicatorCentredOn(carousel, data.to), 15000)
    }

    function test_quickMoves() {
        const carousel = make()
        carousel.goToSlide(1)
        carousel.goToSlide(2)
        const last = slide(carousel, 2)
        // 300 ms after the last move, waited on the animation rather than the clock.
        tryVerify(() => last.opacity === 1 && last.x === 0, 15000)
        compare(slide(carousel, 1).opacity, 1)
        compare(slide(carousel, 1).x, 0)
        compare(carousel.currentIndex, 2)
    }

    function test_currentDotStartsNothing() {
        const carousel = make()
        const first = slide(carousel, 0)
        mouseClick(dot(carousel, 0))
        compare(carousel.currentIndex, 0)
        compare(first.opacity, 1)
        compare(first.x, 0)
        compare(findChild(carousel, "carouselStackLayout").transition, null)
    }

    // The stack lays its slides out at x = 0; mirrored, they keep to the right edge, also after a resize and once a
    // move has settled, and go back to the left when the mirroring ends.
    function test_mirroredSlidesKeepToTheRight() {
        const carousel = make(true)
        const stack = findChild(carousel, "carouselStackLayout")
        const first = slide(carousel, 0)
        compare(first.width, 300)
        tryCompare(first, "x", stack.width - 300, 15000)
        carousel.width = 500
        waitForItemPolished(carousel)
        tryCompare(first, "x", stack.width - 300, 15000)
        compare(stack.width, 500)
        carousel.goToSlide(1)
        const second = slide(carousel, 1)
        tryVerify(() => second.opacity === 1 && second.x === stack.width - 300, 15000)
        carousel.LayoutMirroring.enabled = false
        tryCompare(second, "x", 0, 15000)
        compare(first.x, 0)
    }

    function test_mirroredIndicator() {
        const carousel = make()
        carousel.LayoutMirroring.enabled = true
        carousel.LayoutMirroring.childrenInherit = true
        waitForItemPolished(carousel)
        carousel.goToSlide(1)
        tryVerify(() => indicatorCentredOn(carousel, 1), 15000)
    }

    // A layout of the dot row moves the indicator with the dots at once; only a change of slide slides it.
    function test_indicatorFollowsTheRowAtOnce_data() {
        return [
            { tag: "mirrored from the start", mirrored: true, mirrorLater: false, width: 400 },
            { tag: "mirroring switched on", mirrored: false, mirrorLater: true, width: 400 },
            { tag: "mirrored, resized", mirrored: true, mirrorLater: false, width: 300 },
            { tag: "resized", mirrored: false, mirrorLater: false, width: 300 }
        ]
    }

    function test_indicatorFollowsTheRowAtOnce(data) {
        const carousel = make(data.mirrored)
        const row = findChild(carousel, "carouselButtonsLayout")
        waitForItemPolished(row)
        if (data.mirrorLater) {
            carousel.LayoutMirroring.enabled = true
            carousel.LayoutMirroring.childrenInherit = true
        }
        carousel.width = data.width
        waitForItemPolished(carousel)
        waitForItemPolished(row)
        verify(indicatorCentredOn(carousel, 0))

        carousel.goToSlide(2)
        // The move starts over the dot it leaves.
        verify(indicatorCentredOn(carousel, 0))
        tryVerify(() => indicatorCentredOn(carousel, 2), 15000)
        carousel.width = data.width + 50
        waitForItemPolished(carousel)
        verify(indicatorCentredOn(carousel, 2))
    }

    // The layout keeps room for the dots: they stay inside the carousel, below the slides.
    function test_dotsInsideTheCarousel() {
        const carousel = make()
        const row = findChild(carousel, "carouselButtonsLayout")
        waitForItemPolished(row)
        const bottom = row.mapToItem(carousel, 0, row.height).y
        verify(row.height > 0)
        verify(bottom <= carousel.height + 0.01, "dots end at " + bottom + " of " + carousel.height)
        verify(findChild(carousel, "carouselStackLayout").height <= row.mapToItem(carousel, 0, 0).y)
    }

    function test_outOfRangeIgnored_data() {
        return [ { tag: "below", index: -1 }, { tag: "above", index: 3 } ]
    }

    function test_outOfRangeIgnored(data) {
        const carousel = make()
        carousel.goToSlide(data.index)
        compare(carousel.currentIndex, 0)
        verify(slide(carousel, 0).visible)
    }
}
