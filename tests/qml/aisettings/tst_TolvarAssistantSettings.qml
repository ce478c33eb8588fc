import QtQuick
import QtQuick.Controls
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// The AI-integration page over the business singleton's local AI runner and stand-in tools: the cards before and
// after the first check, the switches and pills that write the runner's settings, the terminal actions, the copy
// feedback, the file dialog and the details of each card.
FrameTestCase {
    id: testCase
    name: "TolvarAssistantSettings"
    width: 1100
    height: 1400
    visible: true
    when: windowShown

    readonly property var assistant: Tolvar.assistant

    UrlCatcher {
        id: catcher
        schemes: ["https"]
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: stackComponent
        StackView {
            width: 1000
            height: 1380
        }
    }
    Component {
        id: layoutComponent
        TolvarAssistantSettingsLayout {
            titleText: "AI Integration"
        }
    }
    // qmllint enable unqualified

    // The stacks of the running test, emptied at its end.
    property var stacks: []

    function openPage() {
        const stack = createTemporaryObject(stackComponent, testCase)
        stacks.push(stack)
        const layout = stack.push(layoutComponent, { container: stack })
        rendered(layout)
        return layout
    }

    // A page left to the stack's deferred destruction still had its bindings on the runner when the next test's
    // check changed it, and writing them crashed: the pages go now.
    function cleanup() {
        for (const stack of stacks)
            stack.clear(StackView.Immediate)
        stacks = []
    }

    function item(layout, name) {
        const found = findChild(layout, name)
        verify(found, name)
        return found
    }

    // Installs the tools and runs one check to its end.
    function checkWith(claude, codex) {
        verify(AiToolsTest.install("claude", claude))
        verify(AiToolsTest.install("codex", codex))
        assistant.check()
        tryVerify(() => !assistant.checking, 30000)
    }

    function init() {
        AiToolsTest.reset()
        assistant.enabled = false
        catcher.clear()
    }

    // Named to run first: before the runner's first check every card is still looking.
    function test_a_cardsLookUntilTheFirstCheck() {
        verify(!assistant.checked)
        verify(AiToolsTest.install("claude", "signedIn", 600))
        verify(AiToolsTest.install("codex", "missing"))
        const layout = openPage()
        verify(assistant.checking, "creating the page starts the first check")
        verify(!item(layout, "saveButton").visible)
        for (const kind of ["claude", "codex"]) {
            compare(item(layout, "tolvarAiStatus_" + kind).text, "Looking…")
            verify(!item(layout, "tolvarAiButton_" + kind).visible)
            verify(!item(layout, "tolvarAiFindAgain_" + kind).visible)
            verify(!item(layout, "tolvarAiInstallHint_" + kind).visible)
            verify(!item(layout, "tolvarAiSignInHint_" + kind).visible)
        }
        tryVerify(() => assistant.checked, 30000)
        compare(item(layout, "tolvarAiStatus_claude").text, "Connected")
        compare(item(layout, "tolvarAiButton_claude").text, "Open")
        compare(item(layout, "tolvarAiStatus_codex").text, "Not installed")
        compare(item(layout, "tolvarAiButton_codex").text, "Install")
        verify(item(layout, "tolvarAiFindAgain_codex").visible)
        verify(item(layout, "tolvarAiInstallHint_codex").visible)
        compare(item(layout, "tolvarAiInstallHint_codex").text,
                "Install takes you to the install page of Codex. Install it, then choose Find again.")
        compare(item(layout, "tolvarAiDot_claude").color, Qt.color("#1F9D55"))
        compare(item(layout, "tolvarAiDot_codex").color, Qt.color("#9AA6BA"))
        compare(item(layout, "tolvarAiCard_claude").border.color, Qt.color("#BFE3CD"))

        // Coming back starts no new check.
        const again = openPage()
        verify(!assistant.checking)
        compare(item(again, "tolvarAiStatus_claude").text, "Connected")
    }

    function test_findAgainLooksWhileChecking() {
        checkWith("missing", "missing")
        const layout = openPage()
        const header = item(layout, "tolvarAiFindAgain_claude")
        verify(AiToolsTest.install("codex", "signedOut", 600))
        mouseClick(header)
        verify(assistant.checking)
        compare(header.text, "Looking…")
        verify(!header.enabled)
        compare(item(layout, "tolvarAiDetailsFindAgain_codex").text, "Looking…")
        compare(item(layout, "tolvarAiStatus_codex").text, "Not installed", "the last result stays while looking")
        tryVerify(() => !assistant.checking, 30000)
        compare(header.text, "Find again")
        compare(item(layout, "tolvarAiStatus_codex").text, "Not connected")
        compare(item(layout, "tolvarAiButton_codex").text, "Sign in")
        verify(item(layout, "tolvarAiSignInHint_codex").visible)
        compare(item(layout, "tolvarAiSignInHint_codex").text,
                "Sign in opens Terminal and your browser. Sign in with the account that has your ChatGPT "
                + "subscription, then come back here.")
    }

    function test_switchesWriteTheRunner() {
        checkWith("signedIn", "missing")
        const layout = openPage()
        const enabled = item(layout, "tolvarAssistantEnabled")
        const statusLine = item(layout, "tolvarAssistantStatus")
        verify(!enabled.checked)
        verify(!statusLine.visible)
        verify(!item(layout, "tolvarAssistantKeepAwake").visible)
        verify(!item(layout, "tolvarAssistantAnswerWith").visible)
        mouseClick(enabled)
        verify(assistant.enabled)
        verify(statusLine.visible)
        verify(item(layout, "tolvarAssistantAnswerWith").visible)
        tryVerify(() => !assistant.checking, 30000)
        compare(statusLine.text, assistant.status)

        const keepAwake = item(layout, "tolvarAssistantKeepAwake")
        verify(keepAwake.checked)
        mouseClick(keepAwake)
        verify(!assistant.keepAwake)
        // A change made elsewhere reaches the switch, and assistive technology's direct change reaches the runner.
        assistant.keepAwake = true
        verify(keepAwake.checked)
        enabled.checked = false
        verify(!assistant.enabled)
        verify(!statusLine.visible)
    }

    function test_noticeShowsWhileOff() {
        checkWith("missing", "missing")
        const layout = openPage()
        const notice = item(layout, "tolvarAssistantNotice")
        verify(!notice.visible)
        mouseClick(item(layout, "tolvarAiButton_codex"))
        compare(catcher.opened.length, 1)
        verify(String(catcher.opened[0]).endsWith("/codex/cli"), catcher.opened[0])
        verify(!assistant.openSignIn("claude"))
        verify(notice.visible)
        compare(notice.text, "The terminal window could not be opened from here. Copy the command and run it in a "
                + "terminal yourself.")
    }

    function test_pillsWriteModelAndChoice() {
        checkWith("signedIn", "signedIn")
        const layout = openPage()
        verify(item(layout, "tolvarAiModelRow_claude").visible)
        verify(!item(layout, "tolvarAiModelRow_codex").visible)
        compare(assistant.model, "opus")
        verify(item(layout, "tolvarAiModel_opus").current)
        mouseClick(item(layout, "tolvarAiModel_sonnet"))
        compare(assistant.model, "sonnet")
        const current = ["opus", "sonnet", "default"].filter(value => item(layout, "tolvarAiModel_" + value).current)
        compare(current, ["sonnet"])
        compare(item(layout, "tolvarAiModel_default").Accessible.name, "Claude model My Claude default")

        assistant.enabled = true
        tryVerify(() => !assistant.checking, 30000)
        verify(item(layout, "tolvarAiChoice_auto").current)
        mouseClick(item(layout, "tolvarAiChoice_codex"))
        compare(assistant.choice, "codex")
        verify(!item(layout, "tolvarAiChoice_auto").current)
        compare(item(layout, "tolvarAiChoice_codex").Accessible.name, "Answer with ChatGPT (Codex)")

        checkWith("signedOut", "signedIn")
        verify(!item(layout, "tolvarAiModelRow_claude").visible)
    }

    function test_signInOpensATerminal() {
        checkWith("signedOut", "missing")
        const layout = openPage()
        compare(item(layout, "tolvarAiButton_claude").text, "Sign in")
        mouseClick(item(layout, "tolvarAiButton_claude"))
        compare(item(layout, "tolvarAssistantNotice").text,
                "A terminal window was opened. Finish the steps there; this page follows along.")
        tryVerify(() => AiToolsTest.terminalWindows().length === 1)
        const window = String(AiToolsTest.terminalWindows()[0])
        verify(window.endsWith("/.local/bin/claude auth login --claudeai"), window)
    }

    function test_copyReadsCopiedForAMoment() {
        checkWith("signedIn", "missing")
        const layout = openPage()
        const details = item(layout, "tolvarAiDetails_codex")
        compare(details.text, "Details")
        verify(!item(layout, "tolvarAiDetailsColumn_codex").visible)
        mouseClick(details)
        compare(details.text, "Hide details")
        verify(item(layout, "tolvarAiDetailsColumn_codex").visible)
        verify(!item(layout, "tolvarAiDetailsColumn_claude").visible, "the other card keeps its details closed")
        compare(item(layout, "tolvarAiChoose_codex").text, "It is installed: choose the file…")
        const box = item(layout, "tolvarAiInstallCommand_codex")
        verify(box.visible)
        // The vendor's Linux line.
        compare(box.command, "npm install -g @openai/codex")
        const copy = findChild(box, "tolvarAiCopy")
        compare(copy.text, "Copy")
        // "Copied" for 1.8 s; 300 ms here.
        compare(box.copiedInterval, 1800)
        box.copiedInterval = 300
        mouseClick(copy)
        compare(copy.text, "Copied")
        compare(AiToolsTest.clipboardText(), box.command)
        tryCompare(copy, "text", "Copy", 5000)

        // The details stay open through a check.
        checkWith("signedIn", "missing")
        verify(item(layout, "tolvarAiDetailsColumn_codex").visible)
    }

    function test_pathLineAndChosenFile() {
        checkWith("signedIn", "missing")
        const layout = openPage()
        mouseClick(item(layout, "tolvarAiDetails_claude"))
        const path = item(layout, "tolvarAiPath_claude")
        verify(path.text.startsWith("Claude Code 2.1.0 at /"), path.text)
        verify(!item(layout, "tolvarAiAutomatic_claude").visible)

        const page = item(layout, "tolvarAssistantPage")
        mouseClick(item(layout, "tolvarAiChoose_claude"))
        compare(page.pickFor, "claude")
        compare(page.fileDialog.title, "Choose claude")
        page.fileDialog.close()
        mouseClick(item(layout, "tolvarAiDetails_codex"))
        mouseClick(item(layout, "tolvarAiChoose_codex"))
        compare(page.fileDialog.title, "Choose codex")
        page.fileDialog.close()

        // What the dialog hands over: a file of another name is refused in the notice.
        page.pickFor = "claude"
        page.chooseFile("file://" + AiToolsTest.fileNamed("node"))
        compare(item(layout, "tolvarAssistantNotice").text,
                "That file is not the Claude Code program. Choose the file named claude.")
        page.chooseFile("file://" + AiToolsTest.fileNamed("claude-code"))
        compare(item(layout, "tolvarAssistantNotice").text, "")
        tryVerify(() => !assistant.checking, 30000)
        verify(path.text.endsWith("/chosen/claude-code"), path.text)
        const automatic = item(layout, "tolvarAiAutomatic_claude")
        verify(automatic.visible)
        mouseClick(automatic)
        tryVerify(() => !assistant.checking, 30000)
        verify(path.text.endsWith("/.local/bin/claude"), path.text)
        verify(!automatic.visible)
    }
}
