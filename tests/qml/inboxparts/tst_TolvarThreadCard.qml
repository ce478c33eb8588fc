import QtQuick
import QtTest
import Vorlane

// The card behind a conversation row: white at rest, the hover tint while hovered, the open conversation's fill
// and border while current, whatever the hover.
TestCase {
    id: testCase
    name: "TolvarThreadCard"

    Component {
        id: cardComponent
        TolvarThreadCard {
            width: 100
            height: 40
            currentColor: "#112233"
            hoverColor: "#445566"
            currentBorder: "#778899"
            restBorder: "#aabbcc"
        }
    }

    function test_states_data() {
        return [
            {tag: "at rest", current: false, hovered: false, fill: BusinessPalette.grey_0, border: "#aabbcc"},
            {tag: "hovered", current: false, hovered: true, fill: "#445566", border: "#aabbcc"},
            {tag: "open", current: true, hovered: false, fill: "#112233", border: "#778899"},
            {tag: "open and hovered", current: true, hovered: true, fill: "#112233", border: "#778899"}
        ]
    }

    function test_states(data) {
        const card = createTemporaryObject(cardComponent, testCase, {current: data.current, hovered: data.hovered})
        verify(Qt.colorEqual(card.color, data.fill))
        verify(Qt.colorEqual(card.border.color, data.border))
    }
}
