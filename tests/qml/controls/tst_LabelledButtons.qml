import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "LabelledButtons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: entryComponent
        IconLabelButton {
            width: 300
            height: 40
            text: "<b>Delete</b>"
            icon.source: AppIcons.phone
        }
    }
    Component {
        id: mirroredEntryComponent
        Item {
            property alias entry: mirroredEntry
            width: 300
            height: 40
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            IconLabelButton {
                id: mirroredEntry
                width: 300
                height: 40
                text: "Delete"
                icon.source: AppIcons.phone
            }
        }
    }
    Component {
        id: helpComponent
        HelpIconLabelButton {
            iconSource: AppIcons.phone
            title: "Version"
        }
    }
    Component {
        id: labelComponent
        LabelButton {
            label: "Message"
        }
    }
    SignalSpy { id: clickedSpy; signalName: "clicked" }

    function child(item, name) {
        for (let i = 0; i < item.children.length; ++i)
            if (item.children[i].objectName === name)
                return item.children[i]
        return null
    }

    function test_entryLayout_data() {
        return [
            { tag: "left to right", mirrored: false, inverse: false, iconAtStart: true },
            { tag: "inverse", mirrored: false, inverse: true, iconAtStart: false },
            { tag: "right to left", mirrored: true, inverse: false, iconAtStart: false },
            { tag: "right to left, inverse", mirrored: true, inverse: true, iconAtStart: true },
        ]
    }

    function test_entryLayout(data) {
        const entry = data.mirrored ? createTemporaryObject(mirroredEntryComponent, testCase).entry
                                    : createTemporaryObject(entryComponent, testCase)
        entry.inverseLayout = data.inverse
        const icon = child(entry.contentItem, "buttonIcon")
        // The row lays out again once the mirroring reaches it: wait for the place instead of reading it once.
        if (data.iconAtStart)
            tryCompare(icon, "x", 0)
        else
            tryVerify(function() { return icon.x + icon.width > entry.contentItem.width - 1 }, 5000,
                      "icon at " + icon.x)
    }

    function test_entryShowsMarkupAsPlainText() {
        const entry = createTemporaryObject(entryComponent, testCase)
        const label = child(entry.contentItem, "buttonText")
        compare(label.textFormat, Text.PlainText)
        compare(label.text, "<b>Delete</b>")
        compare(label.maximumLineCount, 1)
    }

    function test_helpRowKeys_data() {
        return [ { tag: "Space", key: Qt.Key_Space }, { tag: "Enter", key: Qt.Key_Enter },
                 { tag: "Return", key: Qt.Key_Return } ]
    }

    function test_helpRowKeys(data) {
        const row = createTemporaryObject(helpComponent, testCase)
        clickedSpy.target = row
        clickedSpy.clear()
        row.forceActiveFocus()
        keyClick(data.key)
        compare(clickedSpy.count, 1)
        keyClick(Qt.Key_A)
        compare(clickedSpy.count, 1)
        verify(row.shadowEnabled)
        mouseClick(row)
        compare(clickedSpy.count, 2)
        row.enabled = false
        mouseClick(row)
        compare(clickedSpy.count, 2)
    }

    function test_labelButton() {
        const labelled = createTemporaryObject(labelComponent, testCase)
        compare(labelled.button.Accessible.name, "Message")
        compare(labelled.text.text, "Message")
        compare(labelled.button.width, labelled.button.height)
    }

    function test_labelButtonCaption_data() {
        return [
            { tag: "empty", label: "", wide: false },
            { tag: "wider than the button", label: "Besprechungsteilnehmer stummschalten", wide: true },
        ]
    }

    function test_labelButtonCaption(data) {
        const labelled = createTemporaryObject(labelComponent, testCase, { label: data.label })
        const button = labelled.button
        compare(button.Accessible.name, data.label)
        compare(labelled.text.text, data.label)
        compare(button.width, Utils.getSizeWithScreenRatio(56))
        if (data.wide)
            verify(labelled.width > button.width, "column " + labelled.width)
        else
            compare(labelled.text.implicitWidth, 0)
        // The button stays centred above its caption.
        tryVerify(function() { return Math.abs(button.x + button.width / 2 - labelled.width / 2) <= 0.5 }, 5000,
                  "button at " + button.x + " in " + labelled.width)
    }
}
