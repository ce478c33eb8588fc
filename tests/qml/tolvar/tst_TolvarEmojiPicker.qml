import QtQuick
import QtTest
import Vorlane

// The business emoji picker over the real catalogue: opening, searching and filtering, its grid, the reaction
// policy of a social reaction service, busy flags, and how it closes with and without a choice.
TestCase {
    id: testCase
    name: "TolvarEmojiPicker"
    width: 600
    height: 700
    visible: true
    when: windowShown

    readonly property var allowing: ({supported: true, textFallback: false, scope: "provider",
                                         recipientVisible: true, canAdd: true, canRemove: true})

    // A social inbox service as the picker reads it: the message rows, the `pageState` map and `canReact`.
    QtObject {
        id: socialService

        property KeyedRowModel messageModel: KeyedRowModel {
            rows: [{id: 101, text: "Hi", reactionCapabilities: testCase.allowing},
                   {id: 102, text: "No", reactionCapabilities: {}}]
        }
        property var pageState: ({actionBusy: false})

        function canReact(message) {
            return !!message.reactionCapabilities && message.reactionCapabilities.canAdd === true
        }
    }

    Component {
        id: pickerComponent
        TolvarEmojiPicker {}
    }

    SignalSpy {
        id: chosenSpy
        signalName: "chosen"
    }

    function makePicker(properties) {
        const picker = createTemporaryObject(pickerComponent, testCase, properties || {})
        verify(picker)
        chosenSpy.target = picker
        chosenSpy.clear()
        return picker
    }

    function part(picker, name) {
        const item = findChild(picker.contentItem, name)
        verify(item, name)
        return item
    }

    function show(picker, id) {
        picker.showFor(id)
        tryCompare(picker, "opened", true)
    }

    // The first cell of the grid, once it is laid out.
    function firstCell(picker) {
        const grid = part(picker, "tolvarEmojiGrid")
        tryVerify(() => grid.count > 0 && grid.itemAtIndex(0) !== null)
        return grid.itemAtIndex(0)
    }

    function init() {
        socialService.pageState = {actionBusy: false}
        Tolvar.messageActionBusy = false
    }

    function test_opensInInsertModeWithTheSearchFocused() {
        const picker = makePicker()
        show(picker, "")
        compare(picker.reaction, false)
        compare(picker.permitted, true)
        compare(part(picker, "tolvarEmojiTitle").text, "Choose an emoji")
        compare(part(picker, "tolvarEmojiPolicy").visible, false)
        const search = part(picker, "tolvarEmojiSearch")
        tryVerify(() => search.activeFocus)
        compare(search.placeholderText, "Search emoji")
        verify(picker.results.length > 1000)
        compare(part(picker, "tolvarEmojiCount").text, picker.results.length + " emoji")
        compare(picker.width, 460)
        compare(picker.height, 540)
        compare(picker.x, (testCase.width - 460) / 2)
    }

    function test_gridOf424PixelsHasEightColumnsOf53() {
        const picker = makePicker()
        show(picker, "")
        const grid = part(picker, "tolvarEmojiGrid")
        compare(grid.width, 424)
        compare(picker.columns, 8)
        compare(grid.cellWidth, 53)
        compare(grid.cellHeight, 48)
        const cell = firstCell(picker)
        compare(cell.width, 53)
        compare(cell.height, 48)
        compare(cell.objectName, "tolvarEmoji-" + picker.results[0].image)
        compare(cell.Accessible.name, picker.results[0].name)
    }

    function test_searchIsTrimmedAndFindsEmojiText() {
        const picker = makePicker()
        show(picker, "")
        const search = part(picker, "tolvarEmojiSearch")
        search.text = "  Smile "
        const trimmed = picker.results
        verify(trimmed.length > 0)
        search.text = "smile"
        compare(picker.results, trimmed)
        search.text = "👋"
        verify(picker.results.length >= 1)
        compare(picker.results[0].emoji.indexOf("👋"), 0)
        search.text = "no emoji is called this"
        compare(picker.results.length, 0)
        compare(part(picker, "tolvarEmojiCount").text, "0 emoji")
        tryCompare(part(picker, "tolvarEmojiEmpty"), "visible", true)
    }

    function test_mediumToneShowsNeutralAndMediumOnly() {
        const picker = makePicker()
        show(picker, "")
        part(picker, "tolvarEmojiSearch").text = "waving hand"
        const every = picker.results.length
        verify(picker.results.some(entry => entry.tone === 5))
        picker.tone = 3
        compare(part(picker, "tolvarEmojiTone").currentIndex, 3)
        compare(part(picker, "tolvarEmojiTone").displayText, "Medium")
        verify(picker.results.length < every)
        verify(picker.results.some(entry => entry.tone === 0))
        verify(picker.results.some(entry => entry.tone === 3))
        for (let i = 0; i < picker.results.length; ++i)
            verify(picker.results[i].tone === 0 || picker.results[i].tone === 3, picker.results[i].name)
    }

    function test_showForClearsSearchAndCategoryButKeepsTone() {
        const picker = makePicker()
        show(picker, "")
        const category = part(picker, "tolvarEmojiCategory")
        part(picker, "tolvarEmojiSearch").text = "hand"
        category.currentIndex = 9
        category.activated(9)
        compare(picker.category, "Flags")
        picker.tone = 2
        compare(picker.results.length, 0)
        picker.close()
        tryCompare(picker, "opened", false)

        show(picker, "")
        compare(part(picker, "tolvarEmojiSearch").text, "")
        compare(picker.category, "")
        compare(category.currentIndex, 0)
        compare(category.displayText, "All emoji")
        compare(picker.tone, 2)
        compare(part(picker, "tolvarEmojiTone").currentIndex, 2)
        verify(picker.results.length > 0)
        compare(picker.results, Tolvar.emojiSearch("", "", 2))
    }

    function test_socialReactionPolicy() {
        const picker = makePicker({reactionService: socialService, socialReaction: true})
        show(picker, "101")
        compare(picker.reaction, true)
        compare(picker.message.text, "Hi")
        compare(part(picker, "tolvarEmojiTitle").text, "Add a reaction")
        const policy = part(picker, "tolvarEmojiPolicy")
        compare(policy.visible, true)
        compare(policy.text, "React with any emoji.")
        compare(firstCell(picker).enabled, true)

        for (const id of ["999", "102"]) {
            show(picker, id)
            compare(policy.text, "Reactions are unavailable for this message.")
            compare(picker.permitted, false)
            compare(firstCell(picker).enabled, false)
            // Searching and closing still work.
            part(picker, "tolvarEmojiSearch").text = "smile"
            verify(picker.results.length > 0)
            mouseClick(firstCell(picker))
            compare(chosenSpy.count, 0)
            compare(picker.opened, true)
        }
    }

    function test_busyFlagsDisableTheCells() {
        const social = makePicker({reactionService: socialService, socialReaction: true})
        show(social, "101")
        const cell = firstCell(social)
        compare(cell.enabled, true)
        socialService.pageState = {actionBusy: true}
        compare(cell.enabled, false)
        mouseClick(cell)
        compare(chosenSpy.count, 0)
        socialService.pageState = {actionBusy: false}
        compare(cell.enabled, true)
        social.close()

        // The business service's flag counts in insert mode too.
        const insert = makePicker()
        show(insert, "")
        const insertCell = firstCell(insert)
        compare(insertCell.enabled, true)
        Tolvar.messageActionBusy = true
        compare(insertCell.enabled, false)
        Tolvar.messageActionBusy = false
        compare(insertCell.enabled, true)
    }

    function test_unknownMessageOfTheBusinessService() {
        const picker = makePicker()
        show(picker, "no-such-message")
        compare(picker.message, ({}))
        compare(part(picker, "tolvarEmojiPolicy").text, "Reactions are unavailable for this message.")
        compare(firstCell(picker).enabled, false)
    }

    function test_clickChoosesThenCloses() {
        const picker = makePicker({reactionService: socialService, socialReaction: true})
        let openWhenChosen = false
        picker.chosen.connect(() => openWhenChosen = picker.opened)
        show(picker, "101")
        const cell = firstCell(picker)
        const emoji = picker.results[0].emoji
        mouseClick(cell)
        compare(chosenSpy.count, 1)
        compare(chosenSpy.signalArguments[0][0], emoji)
        verify(openWhenChosen)
        tryCompare(picker, "opened", false)
        // The mode stays readable after closing.
        compare(picker.messageId, "101")
        compare(picker.reaction, true)
    }

    function test_keyboardChoosesTheCurrentCell() {
        const picker = makePicker({reactionService: socialService, socialReaction: true})
        show(picker, "102")
        const grid = part(picker, "tolvarEmojiGrid")
        grid.forceActiveFocus()
        compare(grid.currentIndex, 0)
        keyClick(Qt.Key_Right)
        compare(grid.currentIndex, 1)
        verify(grid.currentItem.keyboardCurrent)
        // The message takes no reaction: Return chooses nothing.
        keyClick(Qt.Key_Return)
        compare(chosenSpy.count, 0)

        show(picker, "101")
        compare(grid.currentIndex, 0)
        grid.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(grid.currentIndex, picker.columns)
        keyClick(Qt.Key_Return)
        compare(chosenSpy.count, 1)
        compare(chosenSpy.signalArguments[0][0], picker.results[picker.columns].emoji)
        tryCompare(picker, "opened", false)
    }

    function test_closingWithoutAChoice_data() {
        return [{tag: "Escape"}, {tag: "close button"}, {tag: "press outside"}]
    }

    function test_closingWithoutAChoice(data) {
        const picker = makePicker()
        show(picker, "")
        const search = part(picker, "tolvarEmojiSearch")
        tryVerify(() => search.activeFocus)
        if (data.tag === "Escape") {
            keyClick(Qt.Key_Escape)
        } else if (data.tag === "close button") {
            const close = part(picker, "tolvarEmojiClose")
            compare(close.text, "×")
            compare(close.Accessible.name, "Close emoji picker")
            mouseClick(close)
        } else {
            mouseClick(testCase, 5, 5)
        }
        tryCompare(picker, "opened", false)
        compare(chosenSpy.count, 0)
    }
}
