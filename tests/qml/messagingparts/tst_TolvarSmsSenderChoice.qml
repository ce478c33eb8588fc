import QtQuick
import QtTest
import Vorlane

// The drop-down of the SMS sending numbers: numbers shown formatted, the prompt without a choice, the choice
// reported by number.
TestCase {
    id: testCase
    name: "TolvarSmsSenderChoice"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: choiceComponent
        TolvarSmsSenderChoice {
            width: 320
            model: [{senderId: "15551234567"}, {senderId: "+44 20 7946 0000"}]
        }
    }

    SignalSpy {
        id: chosenSpy
        signalName: "chosen"
    }

    function test_textsAndChoice() {
        const choice = createTemporaryObject(choiceComponent, testCase)
        const text = findChild(choice, "tolvarSmsSenderText")
        choice.currentIndex = -1
        compare(text.text, "Choose a sending number")
        choice.currentIndex = 0
        compare(text.text, "(555) 123-4567")
        choice.currentIndex = 1
        compare(text.text, "+44 20 7946 0000", "other numbers as they are")
        chosenSpy.target = choice
        chosenSpy.clear()
        choice.activated(0)
        compare(chosenSpy.count, 1)
        compare(chosenSpy.signalArguments[0][0], "15551234567")
    }

    function test_popupFitsItsRows() {
        const choice = createTemporaryObject(choiceComponent, testCase)
        choice.popup.open()
        tryCompare(choice.popup, "opened", true)
        // Two rows of 44 and the popup's padding of 6 above and below.
        tryCompare(choice.popup, "height", 100)
        choice.model = Array.from({length: 12}, (item, index) => ({senderId: "1555000" + (1000 + index)}))
        tryCompare(choice.popup, "height", 276, 5000, "at most 276 high")
        choice.popup.close()
    }
}
