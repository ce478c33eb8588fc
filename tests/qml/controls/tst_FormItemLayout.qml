import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "FormItemLayout"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Component {
        id: itemComponent
        FormItemLayout {
            width: 300
            contentItem: TextField {
                objectName: "field"
                width: parent.width
            }
        }
    }

    // A flickable of 200 pixels over 1200 of content: form items at the top, in view, far below, and one
    // inside a control that has a content item of its own.
    Component {
        id: scrollComponent
        Flickable {
            width: 300
            height: 200
            contentWidth: 300
            contentHeight: 1200
            property alias topItem: topItem
            property alias visibleItem: visibleItem
            property alias lowItem: lowItem
            property alias paneItem: paneItem

            FormItemLayout {
                id: topItem
                y: 50
                width: 300
                contentItem: TextField { width: parent.width }
            }
            FormItemLayout {
                id: visibleItem
                y: 420
                width: 300
                contentItem: TextField { width: parent.width }
            }
            FormItemLayout {
                id: lowItem
                y: 800
                width: 300
                contentItem: TextField { width: parent.width }
            }
            Control.Pane {
                y: 1000
                width: 300
                contentItem: Item { // qmllint disable deferred-property-id
                    implicitHeight: 100
                    FormItemLayout {
                        id: paneItem
                        width: 280
                        contentItem: TextField { width: parent.width }
                    }
                }
            }
        }
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        const objects = item.data !== undefined ? item.data : []
        for (let i = 0; i < objects.length; ++i) {
            const found = findNamed(objects[i], name)
            if (found)
                return found
        }
        return null
    }

    function test_labelRow_data() {
        return [
            { tag: "label", label: "Name", shown: "Name" },
            { tag: "mandatory label", label: "Name", mandatory: true, shown: "Name*" },
            { tag: "mandatory without label shows nothing", label: "", mandatory: true, shown: "" },
            { tag: "help and indication", label: "Name", tooltip: "Your full name", indication: "required", shown: "Name" },
            { tag: "help without indication", label: "Name", tooltip: "Your full name", shown: "Name" },
        ]
    }

    function test_labelRow(data) {
        const item = createTemporaryObject(itemComponent, testCase, {
            label: data.label, mandatory: data.mandatory === true, tooltip: data.tooltip || "",
            labelIndication: data.indication || ""
        })
        const label = findNamed(item, "labelText")
        const info = findNamed(item, "infoButton")
        const indication = findNamed(item, "indicationText")
        compare(label.visible, data.shown.length > 0)
        if (data.shown.length > 0)
            compare(label.text, data.shown)
        compare(info.visible, data.tooltip !== undefined)
        compare(indication.visible, data.indication !== undefined)
        if (data.tooltip) {
            compare(info.Accessible.name, "Open Name popup")
            compare(String(info.icon.source), AppIcons.info)
            // The info button ends the row when there is no indication.
            const right = info.mapToItem(item, info.width, 0).x
            const end = data.indication ? indication.mapToItem(item, indication.width, 0).x : right
            fuzzyCompare(end, item.width, 1)
        }
    }

    function test_labelLaidOutNarrowShowsWholeOnceWide() {
        const item = createTemporaryObject(itemComponent, testCase, { label: "Group name", labelIndication: "Required",
                                                                       width: 0 })
        const label = findNamed(item, "labelText")
        for (const width of [88, 300]) {
            waitForItemPolished(findNamed(item, "labelRow"))
            item.width = width
        }
        waitForItemPolished(findNamed(item, "labelRow"))
        verify(!label.truncated)
        compare(label.lineCount, 1)
    }

    function test_labelColourFollowsTheField() {
        const item = createTemporaryObject(itemComponent, testCase, { label: "Name" })
        const label = findNamed(item, "labelText")
        verify(Qt.colorEqual(label.color, DefaultStyle.main2_600))
        findNamed(item, "field").forceActiveFocus()
        verify(Qt.colorEqual(label.color, DefaultStyle.main1_500_main))
    }

    function test_errorLineKeepsTheHeight() {
        const item = createTemporaryObject(itemComponent, testCase, { label: "Name" })
        const height = item.implicitHeight
        verify(height > findNamed(item, "field").height)
        compare(item.errorTextVisible, false)
        compare(item.errorTextItem.autoHideInterval, 5000)
        item.errorMessage = "A message much wider than the form item that it belongs to, on one line"
        compare(item.errorTextVisible, true)
        compare(item.implicitHeight, height)
        item.clearErrorText()
        compare(item.errorMessage, "")
        compare(item.errorTextVisible, false)
        compare(item.implicitHeight, height)
    }

    function test_messageEmptiesItself() {
        const item = createTemporaryObject(itemComponent, testCase)
        item.errorTextItem.autoHideInterval = 300
        const changes = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"errorMessageChanged\" }",
                                                 testCase)
        changes.target = item
        item.errorMessage = "Unknown format"
        item.errorMessage = "Unknown format"
        compare(changes.count, 1, "the same message again changes nothing")
        tryCompare(item, "errorMessage", "")
        compare(item.errorTextVisible, false)
    }

    function test_scrollIntoView_data() {
        return [
            { tag: "below the visible part: its bottom meets the bottom", item: "lowItem", from: 0, to: "bottom" },
            { tag: "above the visible part: its top meets the top", item: "topItem", from: 600, to: "top" },
            { tag: "fully visible: nothing moves", item: "visibleItem", from: 350, to: 350 },
            { tag: "inside a control with a content item: nothing moves", item: "paneItem", from: 0, to: 0 },
        ]
    }

    function test_scrollIntoView(data) {
        const flickable = createTemporaryObject(scrollComponent, testCase)
        const item = flickable[data.item]
        flickable.contentY = data.from
        item.errorMessage = "Unknown format"
        const top = item.mapToItem(flickable.contentItem, 0, 0).y
        const expected = data.to === "top" ? top : data.to === "bottom" ? top + item.height - flickable.height : data.to
        compare(flickable.contentY, expected)
    }

    function test_messageWithoutParent() {
        const item = createTemporaryObject(itemComponent, null)
        item.errorMessage = "Unknown format"
        compare(item.errorTextVisible, true)
    }
}
