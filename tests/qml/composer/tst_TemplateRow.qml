import QtQuick
import QtTest
import Vorlane

// A row of the templates list: its texts as plain text, "Untitled" for a template without a title, "Edit" only
// where the account may edit, both buttons off while the list is busy, and each button naming the row's template.
TestCase {
    id: testCase
    name: "TemplateRow"
    width: 420
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        TolvarTemplateRow {
            width: 400
        }
    }

    function findNamed(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function makeRow(data, props) {
        return createTemporaryObject(rowComponent, testCase, Object.assign({model: {modelData: data}}, props || {}))
    }

    function test_texts_data() {
        return [
            {tag: "titled", data: {id: "t1", title: "<b>Welcome</b>", preview: "Hello &amp; thanks"},
             title: "<b>Welcome</b>", preview: "Hello &amp; thanks"},
            {tag: "no title", data: {id: "t2", preview: "Text only"}, title: "Untitled", preview: "Text only"},
            {tag: "null fields", data: {id: "t3", title: null, preview: null}, title: "Untitled", preview: ""}
        ]
    }

    function test_texts(data) {
        const row = makeRow(data.data)
        const title = findNamed(row, "tolvarTemplateRowTitle")
        const preview = findNamed(row, "tolvarTemplateRowPreview")
        compare(title.text, data.title)
        compare(title.textFormat, Text.PlainText)
        compare(preview.text, data.preview)
        compare(preview.textFormat, Text.PlainText)
    }

    function test_buttons() {
        const row = makeRow({id: "t7", title: "Offer"}, {canEdit: false})
        const use = findNamed(row, "tolvarTemplateUse")
        const edit = findNamed(row, "tolvarTemplateEdit")
        verify(!edit.visible)
        row.canEdit = true
        verify(edit.visible)

        usedSpy.clear()
        editedSpy.clear()
        usedSpy.target = row
        editedSpy.target = row
        mouseClick(use)
        mouseClick(edit)
        compare(usedSpy.count, 1)
        compare(usedSpy.signalArguments[0][0], "t7")
        compare(editedSpy.count, 1)
        compare(editedSpy.signalArguments[0][0], "t7")

        row.busy = true
        verify(!use.enabled)
        verify(!edit.enabled)
        row.busy = false
        row.loadingUse = true
        compare(use.text, "Loading\u2026")
    }

    SignalSpy {
        id: usedSpy
        signalName: "useRequested"
    }

    SignalSpy {
        id: editedSpy
        signalName: "editRequested"
    }
}
