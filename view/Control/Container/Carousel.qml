pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Slides shown one at a time above a row of dots; a wider pill marks the dot of the slide on screen. A newly shown
// slide fades in while it slides the last third of the way in: from the reading direction's end when moving forward
// (the right, the left when mirrored), from its start when moving back.
ColumnLayout {
    id: mainItem

    // The slides; a Repeater among them stands for the items it generates.
    required property list<Item> itemsList
    required property int itemsCount
    // Follows the slide on screen; writing it does not move (goToSlide does).
    property int currentIndex: 0
    property var currentItem: carouselButton.count > currentIndex ? carouselButton.itemAt(currentIndex) : null

    // Shows the slide at `index`; an index outside the slides is ignored.
    function goToSlide(index) {
        carouselStackLayout.goToSlideAtIndex(index)
    }

    spacing: Utils.getSizeWithScreenRatio(61)

    StackLayout {
        id: carouselStackLayout
        objectName: "carouselStackLayout"

        property int previousIndex: currentIndex
        property var transition: null
        readonly property bool mirrored: LayoutMirroring.enabled
        // The slides whose place this layout keeps.
        property var placedSlides: []

        // The slides in order: the items a Repeater generated stand in its place, the Repeater is none.
        function slides() {
            const result = []
            for (let i = 0; i < children.length; ++i)
                if (!(children[i] instanceof Repeater))
                    result.push(children[i])
            return result
        }

        // A slide narrower than the layout sits at its start: the right edge when mirrored.
        function homeX(slide) {
            return mirrored ? width - slide.width : 0
        }

        // The stack puts every slide at x = 0 whenever it lays them out, mirrored or not; a slide not sliding in
        // goes back to its home.
        function place(slide) {
            if (transition && transition.running && transition.fadeInTarget === slide)
                return
            const home = homeX(slide)
            if (slide.x !== home)
                slide.x = home
        }

        function placeAll() {
            for (const slide of slides())
                place(slide)
        }

        function goToSlideAtIndex(index) {
            if (index < 0 || index >= mainItem.itemsCount)
                return
            previousIndex = currentIndex
            currentIndex = index
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: 0
        data: mainItem.itemsList // qmllint disable type

        onWidthChanged: placeAll()
        onMirroredChanged: placeAll()
        onChildrenChanged: {
            for (const slide of slides()) {
                if (placedSlides.indexOf(slide) >= 0)
                    continue
                placedSlides.push(slide)
                slide.xChanged.connect(() => place(slide))
                slide.widthChanged.connect(() => place(slide))
                place(slide)
            }
        }
        onCurrentIndexChanged: {
            mainItem.currentIndex = currentIndex
            if (currentIndex === previousIndex)
                return
            const target = slides()[currentIndex]
            if (!target)
                return
            // A move that interrupts the previous one leaves that slide settled.
            if (transition) {
                transition.complete()
                transition.destroy()
            }
            const home = homeX(target)
            const fromEnd = (currentIndex > previousIndex) !== mirrored
            transition = crossFader.createObject(carouselStackLayout, {
                                                     fadeInTarget: target,
                                                     fromX: home + (fromEnd ? 1 : -1) * target.width / 3,
                                                     toX: home
                                                 })
            transition.start()
        }
    }

    Component {
        id: crossFader

        ParallelAnimation {
            id: anim

            property Item fadeInTarget
            property real fromX
            property real toX

            NumberAnimation {
                target: anim.fadeInTarget
                property: "opacity"
                from: 0
                to: 1
                duration: 300
                easing.type: Easing.Linear
            }
            NumberAnimation {
                target: anim.fadeInTarget
                property: "x"
                from: anim.fromX
                to: anim.toX
                duration: 300
                easing.type: Easing.OutCubic
            }
        }
    }

    Item {
        objectName: "carouselDots"
        Layout.fillWidth: true
        // As high as the dots, so that the layout keeps room for them below the slides.
        implicitHeight: carouselButtonsLayout.implicitHeight

        Rectangle {
            id: currentIndicator
            objectName: "currentIndicator"

            // The dot it stands on; it slides over from the previous one, for the time of the move offset by
            // `slideOffset`. A layout of the row (its first one, a resize, mirroring) moves it with the dots at once.
            property int shownIndex: 0
            property real slideOffset: 0

            // The x that centres the indicator on the dot at `index`; the row's own x counts where a mirrored layout
            // moves it.
            function centredX(index) {
                const dot = carouselButton.count > index ? carouselButton.itemAt(index) : null
                return dot ? carouselButtonsLayout.x + dot.x + dot.width / 2 - width / 2 : 0
            }

            function slideTo(index) {
                if (index === shownIndex)
                    return
                indicatorSlide.stop()
                slideOffset = centredX(shownIndex) + slideOffset - centredX(index)
                shownIndex = index
                indicatorSlide.start()
            }

            width: Utils.getSizeWithScreenRatio(13)
            height: Utils.getSizeWithScreenRatio(8)
            radius: Utils.getSizeWithScreenRatio(30)
            color: DefaultStyle.main1_500_main
            z: 1
            x: centredX(shownIndex) + slideOffset

            Component.onCompleted: shownIndex = mainItem.currentIndex

            NumberAnimation {
                id: indicatorSlide
                target: currentIndicator
                property: "slideOffset"
                to: 0
                duration: 100
                easing.type: Easing.Linear
            }
            Connections {
                target: mainItem
                function onCurrentIndexChanged() {
                    currentIndicator.slideTo(mainItem.currentIndex)
                }
            }
        }
        RowLayout {
            id: carouselButtonsLayout
            objectName: "carouselButtonsLayout"
            anchors.left: parent.left
            spacing: Utils.getSizeWithScreenRatio(7.5)

            Repeater {
                id: carouselButton
                objectName: "carouselButton"
                model: mainItem.itemsCount

                delegate: Button {
                    required property int index
                    objectName: "carouselDot" + index
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(8)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(8)
                    topPadding: 0
                    bottomPadding: 0
                    leftPadding: 0
                    rightPadding: 0
                    background: Rectangle {
                        anchors.fill: parent
                        color: DefaultStyle.main2_200
                        radius: Utils.getSizeWithScreenRatio(30)
                    }
                    Accessible.name: qsTr("carousel_slide_accessible_name").arg(index + 1)
                    onClicked: mainItem.goToSlide(index)
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
