import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The dialog base: its look with and without a title, the roles of its default buttons, its own buttons and
// content, and its keys.
TestCase {
    id: testCase
    name: "Dialog"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: dialogComponent
        Dialog {
            text: "Delete the history?"
        }
    }

    Component {
        id: ownButtonDialog
        Dialog {
            text: "Pick one"
            buttons: [
                Button {
                    objectName: "ownButton"
                    text: "Later"
                }
            ]
        }
    }

    Component {
        id: emptyButtonsDialog
        Dialog {
            text: "Pick one"
            buttons: []
        }
    }

    Item {
        id: mirroredHolder
        anchors.fill: parent
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
    }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: rejectedSpy; signalName: "rejected" }
    SignalSpy { id: closedSpy; signalName: "closed" }

    function open(component, properties) {
        const dialog = createTemporaryObject(component, testCase, properties || {})
        acceptedSpy.target = dialog
        rejectedSpy.target = dialog
        closedSpy.target = dialog
        acceptedSpy.clear()
        rejectedSpy.clear()
        closedSpy.clear()
        dialog.open()
        tryVerify(() => dialog.opened, 15000)
        waitForItemPolished(dialog.contentItem)
        return dialog
    }

    function part(dialog, name) {
        return findChild(dialog.contentItem, name)
    }

    function test_lookByTitle_data() {
        return [
            { tag: "text only", title: "", sides: 10, ends: 10, radius: 16, shown: false,
              textAlign: Text.AlignHCenter, buttons: Qt.AlignHCenter, spacing: 10 },
            { tag: "titled", title: "Delete the history", sides: 33, ends: 37, radius: 0, shown: true,
              textAlign: Text.AlignLeft, buttons: Qt.AlignRight, spacing: 20 }
        ]
    }

    function test_lookByTitle(data) {
        const dialog = open(dialogComponent, { title: data.title })
        compare(dialog.leftPadding, Utils.getSizeWithScreenRatio(data.sides))
        compare(dialog.rightPadding, Utils.getSizeWithScreenRatio(data.sides))
        compare(dialog.topPadding, Utils.getSizeWithScreenRatio(data.ends))
        compare(dialog.bottomPadding, Utils.getSizeWithScreenRatio(data.ends))
        compare(dialog.radius, Utils.getSizeWithScreenRatio(data.radius))
        compare(part(dialog, "dialogTitle").visible, data.shown)
        compare(part(dialog, "dialogSeparator").visible, data.shown)
        compare(part(dialog, "dialogText").horizontalAlignment, data.textAlign)
        const row = part(dialog, "buttonsLayout")
        const free = dialog.contentItem.width - row.width
        compare(row.x, data.buttons === Qt.AlignRight ? free : free / 2)
        compare(row.spacing, Utils.getSizeWithScreenRatio(data.spacing))
        compare(dialog.contentItem.Accessible.name, data.title)
        // An empty detail line takes no room; a set one is italic and centred, title or not.
        compare(part(dialog, "dialogDetails").visible, false)
        dialog.details = "sip:alice@example.org"
        const details = part(dialog, "dialogDetails")
        verify(details.visible)
        verify(details.font.italic)
        compare(details.horizontalAlignment, Text.AlignHCenter)
        compare(dialog.contentItem.Accessible.description, "sip:alice@example.org")
    }

    // A width too small for the buttons grows to hold them, so no button runs over either edge of the card.
    function test_narrowDialogHoldsItsButtons_data() {
        return [
            { tag: "left to right", mirrored: false },
            { tag: "right to left", mirrored: true }
        ]
    }

    function test_narrowDialogHoldsItsButtons(data) {
        const dialog = createTemporaryObject(dialogComponent, data.mirrored ? mirroredHolder : testCase, {
            title: "Alle laufenden Anrufe beenden?", width: 120,
            firstButtonText: "Bestätigen mit langem Text", secondButtonText: "Abbrechen mit langem Text" })
        dialog.open()
        tryVerify(() => dialog.opened, 15000)
        waitForItemPolished(dialog.contentItem)
        compare(dialog.contentItem.LayoutMirroring.enabled, data.mirrored)
        const row = part(dialog, "buttonsLayout")
        verify(dialog.width > 120)
        for (const name of ["firstButton", "secondButton"]) {
            const button = part(dialog, name)
            const left = button.mapToItem(dialog.contentItem, 0, 0).x
            verify(left >= 0, name + " starts at " + left)
            verify(left + button.width <= dialog.contentItem.width + 0.5, name + " ends past the content")
        }
        // Longer texts widen it again.
        const before = dialog.width
        dialog.secondButtonText = "Abbrechen mit noch viel längerem Text"
        tryVerify(() => dialog.width > before, 15000)
        waitForItemPolished(dialog.contentItem)
        verify(row.mapToItem(dialog.contentItem, 0, 0).x >= 0)
    }

    function test_buttonRoles_data() {
        return [
            { tag: "confirm first", first: true, second: false, texts: ["Confirm", "Cancel"], mainFirst: true,
              focused: "firstButton", click: "firstButton", accepted: 1, rejected: 0 },
            { tag: "cancel first", first: false, second: true, texts: ["Cancel", "Confirm"], mainFirst: false,
              focused: "secondButton", click: "secondButton", accepted: 1, rejected: 0 },
            { tag: "cancel first, cancelled", first: false, second: true, texts: ["Cancel", "Confirm"],
              mainFirst: false, focused: "secondButton", click: "firstButton", accepted: 0, rejected: 1 },
            { tag: "both confirm", first: true, second: true, texts: ["Confirm", "Confirm"], mainFirst: true,
              focused: "firstButton", click: "secondButton", accepted: 1, rejected: 0 }
        ]
    }

    function test_buttonRoles(data) {
        const dialog = open(dialogComponent, { firstButtonAccept: data.first, secondButtonAccept: data.second })
        compare([dialog.firstButton.text, dialog.secondButton.text], data.texts)
        compare(dialog.firstButton.style === ButtonStyle.main, data.mainFirst)
        compare(dialog.secondButton.style === ButtonStyle.main, !data.mainFirst)
        tryVerify(() => dialog[data.focused].activeFocus, 15000)
        // Focus asked by the program shows the keyboard mark.
        verify(dialog[data.focused].keyboardFocus)
        mouseClick(dialog[data.click])
        compare(acceptedSpy.count, data.accepted)
        compare(rejectedSpy.count, data.rejected)
        tryCompare(closedSpy, "count", 1, 15000)
    }

    function test_escapeClosesWithoutAnswer() {
        const dialog = open(dialogComponent)
        tryVerify(() => dialog.firstButton.activeFocus, 15000)
        keyClick(Qt.Key_Escape)
        tryCompare(closedSpy, "count", 1, 15000)
        compare(acceptedSpy.count, 0)
        compare(rejectedSpy.count, 0)
        verify(dialog.quitWithKeyboard)
        // The next opening starts without the keyboard mark of the last one.
        dialog.open()
        tryVerify(() => dialog.opened, 15000)
        verify(!dialog.quitWithKeyboard)
        dialog.close()
    }

    function test_ownButtonsHideTheDefaults() {
        const dialog = open(ownButtonDialog)
        verify(!dialog.firstButton.visible)
        verify(!dialog.secondButton.visible)
        verify(part(dialog, "ownButton").visible)
        verify(!dialog.firstButton.activeFocus && !dialog.secondButton.activeFocus)
        // Space reaches no hidden default button.
        keyClick(Qt.Key_Space)
        compare(acceptedSpy.count, 0)
        compare(rejectedSpy.count, 0)

        const kept = open(emptyButtonsDialog)
        verify(kept.firstButton.visible)
        verify(kept.secondButton.visible)
    }

    function test_arrowsMoveBetweenTheDefaultButtons() {
        const dialog = open(dialogComponent)
        tryVerify(() => dialog.firstButton.activeFocus, 15000)
        keyClick(Qt.Key_Right)
        verify(dialog.secondButton.activeFocus)
        keyClick(Qt.Key_Left)
        verify(dialog.firstButton.activeFocus)
        // Escape on a focused default button reaches the dialog.
        keyClick(Qt.Key_Escape)
        tryCompare(closedSpy, "count", 1, 15000)
    }
}
