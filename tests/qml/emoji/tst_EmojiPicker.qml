import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import VorlaneScripts

// The chat emoji picker over the real catalogue: keyword search, skin tones, picks into an editor, the category
// icons following the list.
TestCase {
    id: testCase
    name: "EmojiPicker"
    width: 420
    height: 340
    visible: true
    when: windowShown

    Component {
        id: pickerComponent
        EmojiPicker {
            width: 393
            height: 291
        }
    }

    Component {
        id: editorComponent
        TextEdit {
            width: 200
            height: 40
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "emojiClicked"
    }

    function makePicker(properties) {
        const picker = createTemporaryObject(pickerComponent, testCase, properties || {})
        verify(picker)
        clickedSpy.target = picker
        clickedSpy.clear()
        return picker
    }

    function paths(picker) {
        const result = []
        for (let i = 0; i < picker.searchModel.count; ++i)
            result.push(picker.searchModel.get(i).path)
        return result
    }

    function search(picker, text) {
        mouseClick(findChild(picker, "searchIcon"))
        tryCompare(picker, "searchMode", true)
        findChild(picker, "searchField").text = text
    }

    // The cells of the section shown in the list, once the list holds it.
    function sectionCells(picker, category) {
        let section = null
        tryVerify(() => (section = findChild(picker, "section_" + category)) !== null, 15000)
        return section
    }

    function test_searchByKeyword_data() {
        return [
            { tag: "lower case finds every match once", text: "smile", some: true },
            { tag: "keywords are lower case", text: "Smile", some: false }
        ]
    }

    function test_searchByKeyword(data) {
        const picker = makePicker()
        search(picker, data.text)
        const found = paths(picker)
        compare(found.length > 0, data.some)
        compare(new Set(found).size, found.length)
        compare(found.join(), Array.from(picker.model.search(data.text, -1)).join())
        verify(sectionCells(picker, "Search Result"))
    }

    function test_typingOpensTheSearch() {
        const picker = makePicker()
        picker.forceActiveFocus()
        keyClick("s")
        tryCompare(picker, "searchMode", true)
        compare(findChild(picker, "searchField").text, "s")
        verify(picker.searchModel.count > 0)
        mouseClick(findChild(picker, "closeIcon"))
        compare(picker.searchMode, false)
        compare(findChild(picker, "searchField").text, "")
        verify(sectionCells(picker, "Smileys & Emotion"))
    }

    function test_emptySearchKeepsAnEmptyResult() {
        const picker = makePicker()
        search(picker, "wav")
        verify(picker.searchModel.count > 0)
        findChild(picker, "searchField").text = ""
        compare(picker.searchModel.count, 0)
        compare(picker.searchMode, true)
    }

    function test_skinToneChangesPeopleAndNewSearches() {
        const picker = makePicker()
        const smileyBefore = picker.model.path("Smileys & Emotion", 0, -1)
        mouseClick(findChild(picker, "swatch3"))
        compare(picker.skinColor, 2)
        tryCompare(findChild(picker, "swatch3"), "scale", 1)
        // The same swatch again changes nothing.
        mouseClick(findChild(picker, "swatch3"))
        compare(picker.skinColor, 2)
        search(picker, "wav")
        const found = paths(picker)
        verify(found.indexOf("image://emoji/emojiSvgs/1f44b-1f3fd.svg") >= 0, found.join(" "))
        verify(found.indexOf("image://emoji/emojiSvgs/1f44b.svg") < 0)
        compare(picker.model.path("Smileys & Emotion", 0, -1), smileyBefore)
        mouseClick(findChild(picker, "swatch0"))
        compare(picker.skinColor, -1)
        tryCompare(findChild(picker, "swatch3"), "scale", 0.6)
        const plain = paths(picker)
        verify(plain.indexOf("image://emoji/emojiSvgs/1f44b.svg") >= 0, plain.join(" "))
    }

    function test_pickInsertsAtTheCursor_data() {
        return [
            { tag: "with an editor", editor: true },
            { tag: "without an editor", editor: false }
        ]
    }

    function test_pickInsertsAtTheCursor(data) {
        const editor = data.editor ? createTemporaryObject(editorComponent, testCase, { text: "ab" }) : undefined
        if (editor)
            editor.cursorPosition = 1
        const picker = makePicker({ editor: editor, y: 45 })
        mouseClick(findChild(picker, "swatch3"))
        search(picker, "wave")
        const waving = "👋🏽"
        const path = "image://emoji/emojiSvgs/1f44b-1f3fd.svg"
        verify(paths(picker).indexOf(path) >= 0)
        picker.pick(path)
        compare(clickedSpy.count, 1)
        compare(clickedSpy.signalArguments[0][0], waving)
        if (editor)
            compare(editor.text, "a" + waving + "b")
    }

    function test_clickingACellPicks() {
        const picker = makePicker()
        const section = sectionCells(picker, "Smileys & Emotion")
        tryVerify(() => section.height > 100, 15000)
        mouseClick(section, Utils.getSizeWithScreenRatio(20), Utils.getSizeWithScreenRatio(48))
        compare(clickedSpy.count, 1)
        const expected = Utils.codepointFromFilename(UtilsCpp.getFilename(picker.model.path("Smileys & Emotion", 0, -1)))
        compare(clickedSpy.signalArguments[0][0], expected)
    }

    function test_categoryIconsFollowTheList() {
        const picker = makePicker()
        const row = findChild(picker, "categoriesRow")
        const list = findChild(picker, "emojiList")
        compare(row.current, 0)
        mouseClick(findChild(picker, "categoryIcon8"))
        compare(row.current, 8)
        tryVerify(() => list.indexAt(0, list.contentY + 15) === 8, 15000)
        list.positionViewAtBeginning()
        tryCompare(row, "current", 0, 15000)
    }
}
