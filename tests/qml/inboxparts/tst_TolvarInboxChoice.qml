import QtQuick
import QtTest
import Vorlane

// The drop-down of the social and live-chat pages: the chosen entry's platform and its mark, and the list's height.
TestCase {
    id: testCase
    name: "TolvarInboxChoice"
    width: 400
    height: 500
    visible: true
    when: windowShown

    readonly property var entries: [
        {title: "All accounts", value: "", platform: ""},
        {title: "Harbour Bakery", value: "acc-fb", platform: "facebook"},
        {title: "Harbour on TikTok", value: "acc-tt", platform: "tiktok"}
    ]

    Component {
        id: choiceComponent
        TolvarInboxChoice {
            width: 300
        }
    }

    function test_selectedPlatformAndMark() {
        const choice = createTemporaryObject(choiceComponent, testCase, {model: testCase.entries})
        const mark = findChild(choice, "selectedAccountLogo")
        compare(choice.selectedPlatform, "")
        verify(!mark.visible)
        choice.currentIndex = 1
        compare(choice.selectedPlatform, "facebook")
        compare(choice.currentValue, "acc-fb")
        verify(!mark.visible, "no mark unless the page asks for it")
        choice.showPlatformLogo = true
        verify(mark.visible)
        choice.currentIndex = 0
        verify(!mark.visible, "the entry without a platform has no mark")
    }

    function test_listHeight_data() {
        return [
            {tag: "social", padding: 4, maximum: 300},
            {tag: "live chat", padding: 6, maximum: 280}
        ]
    }

    function test_listHeight(data) {
        const many = []
        for (let i = 0; i < 20; ++i)
            many.push({title: "Entry " + i, value: String(i)})
        const choice = createTemporaryObject(choiceComponent, testCase,
                                             {model: many, popupPadding: data.padding,
                                              popupMaximumHeight: data.maximum})
        choice.popup.open()
        tryCompare(choice.popup, "opened", true)
        compare(choice.popup.height, data.maximum)
        compare(choice.popup.padding, data.padding)
        choice.popup.close()
    }
}
