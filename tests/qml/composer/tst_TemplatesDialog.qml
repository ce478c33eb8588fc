import QtQuick
import QtTest
import SettingsTest
import Vorlane

// The templates dialog over the signed-in business service and the fake's templates: opening, the delayed
// search, "Use", editing, saving with its refusals, deleting, paging, permissions and context changes.
TestCase {
    id: testCase
    name: "TemplatesDialog"
    width: 900
    height: 800
    visible: true
    when: windowShown

    property string conversation: "team:1"
    property bool pageShown: true

    Component {
        id: dialogComponent
        TolvarTemplatesDialog {}
    }

    SignalSpy {
        id: chosenSpy
        signalName: "chosen"
    }

    // Signed in with the line and the messaging user known: the dialog's account key no longer changes.
    function signIn() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryVerify(() => Tolvar.signedIn && Tolvar.lineIdentity !== "" && Tolvar.currentUserId !== "", 30000)
    }

    function initTestCase() {
        signIn()
    }

    function init() {
        conversation = "team:1"
        pageShown = true
        ComposerTest.resetTemplates(3, true, true, true)
        ComposerTest.clearRequests()
        chosenSpy.clear()
    }

    function settled() {
        tryVerify(() => !Tolvar.templatesLoading && !Tolvar.templateBusy && ComposerTest.heldCount() === 0, 30000)
    }

    // A dialog bound to the opener's conversation and visibility.
    function makeDialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        verify(dialog)
        dialog.contextKey = Qt.binding(() => testCase.conversation)
        dialog.contextActive = Qt.binding(() => testCase.pageShown)
        return dialog
    }

    function openDialog() {
        const dialog = makeDialog()
        chosenSpy.target = dialog
        dialog.openLibrary()
        tryCompare(dialog, "opened", true, 15000)
        tryVerify(() => !Tolvar.templatesLoading && dialog.templates.length > 0, 30000)
        return dialog
    }

    function part(dialog, name) {
        const found = findChild(dialog.contentItem, name) || findChild(dialog.header, name)
        verify(found, name)
        return found
    }

    function row(dialog, index) {
        const list = part(dialog, "tolvarTemplateList")
        tryVerify(() => list.itemAtIndex(index) !== null, 15000)
        return list.itemAtIndex(index)
    }

    function rowButton(dialog, index, name) {
        const found = findChild(row(dialog, index), name)
        verify(found, name)
        return found
    }

    function click(item) {
        verify(item.visible && item.enabled, item.objectName + " visible " + item.visible + " enabled " + item.enabled)
        mouseClick(item)
    }

    function edit(dialog, index) {
        click(rowButton(dialog, index, "tolvarTemplateEdit"))
        tryCompare(dialog, "mode", "edit", 15000)
        settled()
    }

    function test_openingShowsTheFirstPage() {
        const dialog = openDialog()
        compare(dialog.mode, "list")
        compare(ComposerTest.listRequests(""), 1)
        compare(part(dialog, "tolvarTemplateHeading").text, "Templates")
        verify(!part(dialog, "tolvarTemplateBack").visible)
        compare(findChild(row(dialog, 0), "tolvarTemplateRowTitle").text, "Template 1")
        compare(findChild(row(dialog, 0), "tolvarTemplateRowPreview").text, "Text 1")

        // Left in edit mode with a search, it opens again in list mode with an empty search.
        part(dialog, "tolvarTemplateSearch").text = "Temp"
        edit(dialog, 1)
        dialog.close()
        tryCompare(dialog, "visible", false, 15000)
        ComposerTest.clearRequests()
        dialog.openLibrary()
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.mode, "list")
        compare(part(dialog, "tolvarTemplateSearch").text, "")
        compare(dialog.searchDelay.running, false)
        tryVerify(() => ComposerTest.listRequests("") === 1, 15000)
    }

    function test_hiddenPageDoesNotOpen() {
        pageShown = false
        const dialog = makeDialog()
        dialog.openLibrary()
        compare(dialog.visible, false)
        compare(ComposerTest.requests("GET"), 0)
    }

    function test_untitledRowAndEmptyLines() {
        ComposerTest.resetTemplates(0, true, true, true)
        ComposerTest.addTemplate("", "Only a body")
        const dialog = openDialog()
        compare(findChild(row(dialog, 0), "tolvarTemplateRowTitle").text, "Untitled")

        ComposerTest.resetTemplates(0, true, true, true)
        dialog.openLibrary()
        settled()
        const empty = part(dialog, "tolvarTemplateEmpty")
        tryCompare(empty, "visible", true, 15000)
        compare(empty.text, "No templates yet. Create one to reuse in any conversation.")

        const search = part(dialog, "tolvarTemplateSearch")
        search.forceActiveFocus()
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Return)
        settled()
        compare(empty.text, "No templates match your search.")

        // Neither line while an error shows.
        ComposerTest.answerNext(500, {success: false, error: {message: "Server trouble"}})
        keyClick(Qt.Key_Return)
        settled()
        compare(part(dialog, "tolvarTemplateListError").text, "Server trouble")
        compare(empty.visible, false)
    }

    function test_searchWaitsForTheLastKey() {
        const dialog = openDialog()
        const search = part(dialog, "tolvarTemplateSearch")
        search.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        verify(dialog.searchDelay.running)
        compare(ComposerTest.listRequests("abc"), 0)
        tryCompare(dialog.searchDelay, "running", false, 15000)
        tryVerify(() => ComposerTest.listRequests("abc") === 1, 15000)
        settled()
        compare(ComposerTest.listRequests("abc"), 1)
        compare(ComposerTest.listRequests("ab"), 0)
        compare(ComposerTest.listRequests("a"), 0)

        // Enter searches at once and leaves nothing pending.
        keyClick(Qt.Key_D)
        verify(dialog.searchDelay.running)
        keyClick(Qt.Key_Return)
        compare(dialog.searchDelay.running, false)
        tryVerify(() => ComposerTest.listRequests("abcd") === 1, 15000)
        settled()
        compare(ComposerTest.listRequests("abcd"), 1)
    }

    function test_useHandsTheTextOver() {
        const dialog = openDialog()
        ComposerTest.holdNext()
        click(rowButton(dialog, 1, "tolvarTemplateUse"))
        compare(dialog.pendingAction, "use")
        tryCompare(Tolvar, "templateBusy", true, 15000)
        for (let i = 0; i < 3; ++i) {
            compare(rowButton(dialog, i, "tolvarTemplateUse").text, "Loading\u2026")
            compare(rowButton(dialog, i, "tolvarTemplateUse").enabled, false)
            compare(rowButton(dialog, i, "tolvarTemplateEdit").enabled, false)
        }
        compare(part(dialog, "tolvarTemplateCreate").enabled, false)
        tryVerify(() => ComposerTest.heldCount() === 1, 15000)
        ComposerTest.releaseHeld()
        tryCompare(chosenSpy, "count", 1, 15000)
        compare(chosenSpy.signalArguments[0][0], "Text 2")
        tryCompare(dialog, "visible", false, 15000)
        compare(dialog.pendingId, "")
    }

    function test_foreignAnswerIsIgnored() {
        const dialog = openDialog()
        ComposerTest.answerNext(200, {success: true, data: {template: {id: "other", title: "Other", content: "Not mine",
                                                                      revision: "1"}}})
        click(rowButton(dialog, 0, "tolvarTemplateUse"))
        settled()
        compare(chosenSpy.count, 0)
        verify(dialog.visible)
        verify(dialog.pendingId !== "")
    }

    function test_lateAnswerChangesNothing_data() {
        return [
            {tag: "closed", leave: dialog => dialog.close()},
            {tag: "conversation changed", leave: () => testCase.conversation = "team:2"},
            {tag: "page hidden", leave: () => testCase.pageShown = false},
        ]
    }

    function test_lateAnswerChangesNothing(data) {
        const dialog = openDialog()
        ComposerTest.holdNext()
        click(rowButton(dialog, 0, "tolvarTemplateUse"))
        tryVerify(() => ComposerTest.heldCount() === 1, 15000)
        data.leave(dialog)
        tryCompare(dialog, "visible", false, 15000)
        compare(dialog.pendingAction, "")
        compare(dialog.pendingId, "")
        ComposerTest.releaseHeld()
        settled()
        compare(chosenSpy.count, 0)
        compare(dialog.visible, false)
    }

    function test_editAndSave() {
        const dialog = openDialog()
        edit(dialog, 0)
        compare(part(dialog, "tolvarTemplateHeading").text, "Edit template")
        const title = part(dialog, "tolvarTemplateTitle")
        compare(title.text, "Template 1")
        compare(part(dialog, "tolvarTemplateContent").text, "Text 1")
        verify(title.activeFocus)
        verify(dialog.editRevision !== "")
        const id = dialog.editId

        title.selectAll()
        keyClick(Qt.Key_N)
        keyClick(Qt.Key_E)
        keyClick(Qt.Key_W)
        click(part(dialog, "tolvarTemplateSave"))
        tryCompare(dialog, "mode", "list", 15000)
        compare(dialog.editId, "")
        settled()
        compare(findChild(row(dialog, 0), "tolvarTemplateRowTitle").text, "new")
        const patch = ComposerTest.requests("PATCH")
        compare(patch, 1)
        verify(id !== "")
    }

    function test_saveNeedsMoreThanBlanksAndCountsCharacters() {
        const dialog = openDialog()
        click(part(dialog, "tolvarTemplateCreate"))
        compare(dialog.mode, "edit")
        compare(part(dialog, "tolvarTemplateHeading").text, "Create template")
        verify(!part(dialog, "tolvarTemplateDelete").visible)
        verify(part(dialog, "tolvarTemplateTitle").activeFocus)
        const title = part(dialog, "tolvarTemplateTitle")
        const content = part(dialog, "tolvarTemplateContent")
        const save = part(dialog, "tolvarTemplateSave")
        const count = part(dialog, "tolvarTemplateCount")
        compare(count.text, "0 characters")
        const rows = [
            {title: "   ", content: "Body", enabled: false},
            {title: "Name", content: " \n ", enabled: false},
            {title: "Name", content: "x", enabled: true, count: "1 characters"},
            // Two-byte and four-byte characters count once each.
            {title: "Name", content: "\u00E9\uD83D\uDE00", enabled: true, count: "2 characters"},
        ]
        for (const entry of rows) {
            title.text = entry.title
            content.text = entry.content
            compare(save.enabled, entry.enabled, JSON.stringify(entry))
            if (entry.count)
                compare(count.text, entry.count)
        }
        click(save)
        tryCompare(dialog, "mode", "list", 15000)
        compare(ComposerTest.requests("POST"), 1)
    }

    function test_refusedSaveKeepsTheForm_data() {
        return [
            {tag: "conflict", status: 409, code: "template_changed",
             text: "This template changed on another device. Refresh it and try again."},
            {tag: "invalid", status: 422, code: "invalid_template_value",
             text: "Check the template title and message, then try again."},
        ]
    }

    function test_refusedSaveKeepsTheForm(data) {
        const dialog = openDialog()
        edit(dialog, 2)
        const title = part(dialog, "tolvarTemplateTitle")
        title.text = "Changed here"
        ComposerTest.answerNext(data.status, {success: false, error: {code: data.code, message: "ignored"}})
        click(part(dialog, "tolvarTemplateSave"))
        settled()
        compare(dialog.mode, "edit")
        compare(title.text, "Changed here")
        const error = part(dialog, "tolvarTemplateFormError")
        verify(error.visible)
        compare(error.text, data.text)
        compare(error.textFormat, Text.PlainText)
        compare(dialog.pendingMutation, "save")
    }

    function test_savingDisablesTheFormButNotTheHeader() {
        const dialog = openDialog()
        edit(dialog, 0)
        ComposerTest.holdNext()
        click(part(dialog, "tolvarTemplateSave"))
        tryCompare(Tolvar, "templateBusy", true, 15000)
        compare(part(dialog, "tolvarTemplateSave").text, "Saving\u2026")
        for (const name of ["tolvarTemplateTitle", "tolvarTemplateContent", "tolvarTemplateSave",
                            "tolvarTemplateCancel", "tolvarTemplateDelete"])
            compare(part(dialog, name).enabled, false, name)
        verify(part(dialog, "tolvarTemplateBack").enabled)
        verify(part(dialog, "tolvarTemplateClose").enabled)

        // Leaving forgets the save: its answer changes nothing here, and the service still reloads.
        click(part(dialog, "tolvarTemplateBack"))
        compare(dialog.mode, "list")
        compare(dialog.pendingMutation, "")
        const editId = dialog.editId
        ComposerTest.clearRequests()
        tryVerify(() => ComposerTest.heldCount() === 1, 15000)
        ComposerTest.releaseHeld()
        tryVerify(() => ComposerTest.listRequests("") === 1, 15000)
        settled()
        compare(dialog.mode, "list")
        compare(dialog.editId, editId)
    }

    function test_deleteAfterConfirmation() {
        const dialog = openDialog()
        edit(dialog, 1)
        const remove = part(dialog, "tolvarTemplateDelete")
        click(remove)
        const confirm = findChild(dialog, "tolvarTemplateDeleteConfirm")
        verify(confirm)
        tryCompare(confirm, "opened", true, 15000)
        // The confirmation draws its own buttons, the accepting one as the primary action.
        const box = confirm.footer
        compare(box.count, 2)
        compare(box.itemAt(0).primary !== box.itemAt(1).primary, true, "one primary button")
        confirm.reject()
        tryCompare(confirm, "visible", false, 15000)
        compare(ComposerTest.requests("DELETE"), 0)

        click(remove)
        tryCompare(confirm, "opened", true, 15000)
        confirm.accept()
        tryCompare(dialog, "mode", "list", 15000)
        settled()
        compare(ComposerTest.requests("DELETE"), 1)
        compare(dialog.templates.length, 2)
        compare(confirm.visible, false)
    }

    function test_permissionsHideAndDisable() {
        ComposerTest.resetTemplates(2, false, false, false)
        const dialog = openDialog()
        compare(part(dialog, "tolvarTemplateCreate").enabled, false)
        compare(rowButton(dialog, 0, "tolvarTemplateEdit").visible, false)

        ComposerTest.resetTemplates(2, true, true, false)
        dialog.openLibrary()
        settled()
        tryCompare(rowButton(dialog, 0, "tolvarTemplateEdit"), "visible", true, 15000)
        edit(dialog, 0)
        compare(part(dialog, "tolvarTemplateDelete").visible, false)
    }

    function test_loadsPageByPage() {
        ComposerTest.resetTemplates(120, true, true, true)
        const dialog = openDialog()
        compare(dialog.templates.length, 50)
        const more = part(dialog, "tolvarTemplateMore")
        verify(more.visible)
        click(more)
        tryVerify(() => dialog.templates.length === 100, 15000)
        settled()
        click(more)
        tryVerify(() => dialog.templates.length === 120, 15000)
        settled()
        compare(more.visible, false)
    }

    function test_escapeClosesAndOutsidePressDoesNot() {
        const dialog = openDialog()
        mouseClick(testCase, 5, 5)
        verify(dialog.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 15000)
    }

    function test_accountChangeCloses() {
        const dialog = openDialog()
        ComposerTest.holdNext()
        click(rowButton(dialog, 0, "tolvarTemplateUse"))
        tryVerify(() => ComposerTest.heldCount() === 1, 15000)
        Tolvar.signOut()
        tryCompare(dialog, "visible", false, 15000)
        compare(dialog.pendingId, "")
        ComposerTest.releaseHeld()
        signIn()
        compare(chosenSpy.count, 0)
        compare(dialog.visible, false)
    }
}
