import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The card popup's look and hover, and the desktop popup window.
TestCase {
    id: testCase
    name: "PopupBase"
    width: 500
    height: 400
    visible: true
    when: windowShown

    // A card with padding around a plain text and a button: the hover fixture.
    Component {
        id: cardComponent
        Popup {
            x: 50
            y: 50
            padding: 30
            closePolicy: Control.Popup.NoAutoClose
            contentItem: Column {
                spacing: 10
                Text {
                    objectName: "plainText"
                    text: "Saved"
                }
                Button {
                    objectName: "innerButton"
                    text: "Undo"
                    width: 80
                    height: 30
                }
            }
        }
    }

    Component {
        id: desktopComponent
        DesktopPopup {
        }
    }

    Component {
        id: filledDesktopComponent
        DesktopPopup {
            Rectangle {
                objectName: "first"
                width: 300
                height: 120
                color: "white"
            }
            Rectangle {
                width: 10
                height: 10
            }
        }
    }

    SignalSpy {
        id: openedSpy
        signalName: "isOpened"
    }
    SignalSpy {
        id: dataSpy
        signalName: "dataChanged"
    }

    function openCard(properties) {
        const card = createTemporaryObject(cardComponent, testCase, properties || {})
        card.open()
        tryCompare(card, "opened", true)
        return card
    }

    function test_hoverOverPaddingAndTextButNotOverAButton() {
        const card = openCard()
        const text = findChild(card.contentItem, "plainText")
        const button = findChild(card.contentItem, "innerButton")
        mouseMove(testCase, 1, 1)
        compare(card.hovered, false)
        mouseMove(card.background, 10, 10)
        tryCompare(card, "hovered", true)
        mouseMove(text, 2, 2)
        tryCompare(card, "hovered", true)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
        tryCompare(card, "hovered", false)
        mouseMove(testCase, 1, 1)
        tryCompare(button, "hovered", false)
        compare(card.hovered, false)
    }

    function test_cardAndUnderline_data() {
        return [
            { tag: "rounded by default", properties: {}, radius: Utils.getSizeWithScreenRatio(16),
              colour: DefaultStyle.main1_500_main },
            { tag: "square corners", properties: { radius: 0 }, radius: 0, colour: DefaultStyle.main1_500_main },
            { tag: "transparent underline", properties: { underlineColor: "transparent" },
              radius: Utils.getSizeWithScreenRatio(16), colour: "transparent" }
        ]
    }

    function test_cardAndUnderline(data) {
        const card = openCard(data.properties)
        const underline = findChild(card.background, "underline")
        const backgroundItem = findChild(card.background, "backgroundItem")
        compare(backgroundItem.width, card.width)
        compare(backgroundItem.height, card.height)
        compare(backgroundItem.radius, data.radius)
        verify(Qt.colorEqual(backgroundItem.color, DefaultStyle.grey_0))
        // A strip 2 high shows below the card's bottom edge.
        compare(underline.y, 0)
        compare(underline.width, card.width)
        compare(underline.height, card.height + Utils.getSizeWithScreenRatio(2))
        compare(underline.radius, data.radius)
        verify(Qt.colorEqual(underline.color, data.colour))
        verify(underline.visible)
    }

    function test_keyboardFocusStaysFalseOnThePopup() {
        const card = openCard()
        const button = findChild(card.contentItem, "innerButton")
        button.forceActiveFocus(Qt.TabFocusReason)
        tryCompare(button, "keyboardFocus", true)
        compare(card.keyboardFocus, false)
    }

    function test_closingKeepsThePopup() {
        const card = openCard()
        card.close()
        tryCompare(card, "visible", false)
        verify(card.contentItem !== null)
        card.open()
        tryCompare(card, "opened", true)
    }

    function test_desktopPopupOpensWithoutShowing() {
        const window = createTemporaryObject(desktopComponent, null)
        openedSpy.target = window
        openedSpy.clear()
        compare(window.visible, false)
        compare(window._isOpen, false)
        window.open()
        window.open()
        compare(openedSpy.count, 2)
        compare(window._isOpen, true)
        compare(window.visible, false)
        compare(window.transientParent, null)
        compare(window.objectName, "__internalWindow")
        verify(Qt.colorEqual(window.color, "transparent"))
        compare(window.requestActivate, false)
    }

    function test_desktopPopupSize() {
        const empty = createTemporaryObject(desktopComponent, null)
        compare(empty.width, 0)
        compare(empty.height, 0)
        const window = createTemporaryObject(filledDesktopComponent, null)
        compare(window.width, 300)
        compare(window.height, 120)
        const first = window._content[0]
        compare(first.objectName, "first")
        // Declared children land in the item filling the window, which leads back to the window.
        compare(first.parent.$parent, window)
        first.width = 320
        compare(window.width, 320)
    }

    function test_desktopPopupAnnouncesNoLaterChild() {
        const window = createTemporaryObject(desktopComponent, null)
        dataSpy.target = window
        dataSpy.clear()
        const child = createTemporaryQmlObject("import QtQuick; Rectangle { width: 40; height: 40 }", testCase)
        window._content.push(child)
        compare(window._content.length, 1)
        compare(dataSpy.count, 0)
        compare(window.width, 0)
    }
}
