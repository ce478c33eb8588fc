import QtQuick
import QtTest
import Vorlane

TestCase {
    id: testCase
    name: "TextItems"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: textComponent
        Text {}
    }
    Component {
        id: temporaryComponent
        TemporaryText {}
    }
    Component {
        id: tooltipComponent
        ToolTip {}
    }
    Component {
        id: timerComponent
        Timer {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        DefaultStyle.dp = 0.98
    }

    function cleanup() {
        DefaultStyle.dp = Qt.binding(function() { return DefaultStyle.screenRatio(Screen.width, Screen.height) })
    }

    function test_textDefaults() {
        const text = createTemporaryObject(textComponent, testCase, {text: "Bonjour"})
        compare(text.font.family, "Noto Sans")
        compare(text.font.pixelSize, 10)
        compare(text.font.weight, Typography.p1.weight)
        verify(Qt.colorEqual(text.color, DefaultStyle.main2_600))
        compare(text.textFormat, Text.PlainText)
        compare(text.wrapMode, Text.Wrap)
        compare(text.elide, Text.ElideRight)
        compare(text.scaleLettersFactor, 1.0)
        compare(text.lineCount, 1)
    }

    TextMetrics {
        id: metrics
        font.family: "Noto Sans"
        font.pixelSize: 10
    }

    function test_textWidth_data() {
        return [
            {tag: "empty text", text: ""},
            {tag: "words", text: "Appel entrant"},
            {tag: "markup as typed", text: "<b>gras</b> &amp;"},
            {tag: "long German", text: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen"}
        ]
    }

    function test_textWidth(data) {
        const text = createTemporaryObject(textComponent, testCase, {text: data.text})
        metrics.font.weight = text.font.weight
        metrics.text = data.text
        verify(text.width >= Math.ceil(metrics.advanceWidth))
        verify(text.width <= Math.ceil(metrics.advanceWidth) + 2)
        compare(text.lineCount, 1)
        compare(text.truncated, false)
        if (data.text === "")
            compare(text.width, 0)
        // The width follows the text, and the text still fits on one line.
        const before = text.width
        text.text = data.text + " plus"
        verify(text.width > before)
        compare(text.lineCount, 1)
        compare(text.truncated, false)
    }

    function test_constrainedTextWraps() {
        const text = createTemporaryObject(textComponent, testCase,
                                           {text: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen"})
        text.width = 80
        verify(text.lineCount > 1)
    }

    function test_scaleLettersKeepsGeometry() {
        const plain = createTemporaryObject(textComponent, testCase, {text: "Titel", "font.pixelSize": 30})
        const scaled = createTemporaryObject(textComponent, testCase, {text: "Titel", "font.pixelSize": 30,
                                                 scaleLettersFactor: 2, x: 200})
        compare(scaled.height, plain.height)
        compare(scaled.implicitHeight, plain.implicitHeight)
        const mapped = scaled.mapToItem(testCase, 0, scaled.height)
        compare(mapped.y, 2 * scaled.height)
        const plainGrab = grabImage(testCase)
        // Glyphs drawn twice as tall reach below the item's own bottom edge.
        let inkBelow = false
        for (let y = Math.ceil(plain.height) + 2; y < 2 * plain.height && !inkBelow; ++y)
            for (let x = 200; x < 200 + scaled.width; ++x)
                if (plainGrab.red(x, y) < 200) {
                    inkBelow = true
                    break
                }
        verify(inkBelow)
    }

    // Only scaled letters make a transform: the scene graph draws a text under any transform, even an identity one,
    // apart from the other texts, with a draw and a pipeline of its own.
    function test_scaleLettersTransformOnlyWhileScaled() {
        const text = createTemporaryObject(textComponent, testCase, {text: "Titel", "font.pixelSize": 30})
        compare(text.transform.length, 0)
        const cases = [{factor: 2, transforms: 1}, {factor: 1.5, transforms: 1}, {factor: 1, transforms: 0}]
        for (const step of cases) {
            text.scaleLettersFactor = step.factor
            compare(text.transform.length, step.transforms, "factor " + step.factor)
            compare(text.mapToItem(testCase, 0, text.height).y, step.factor * text.height, "factor " + step.factor)
        }
    }

    function test_temporaryTextLooks() {
        const line = createTemporaryObject(temporaryComponent, testCase)
        verify(Qt.colorEqual(line.color, DefaultStyle.danger_500_main))
        compare(line.font.pixelSize, Typography.b3.pixelSize)
        compare(line.font.weight, Typography.b3.weight)
        compare(line.font.family, "Noto Sans")
        compare(line.isVisible, false)
        compare(line.autoHideInterval, 5000)
    }

    function test_temporaryTextClearing() {
        const line = createTemporaryObject(temporaryComponent, testCase)
        line.setText("Erreur")
        compare(line.text, "Erreur")
        compare(line.isVisible, true)
        line.setText("")
        compare(line.text, "")
        compare(line.isVisible, false)
        line.text = "Again"
        line.clear()
        compare(line.text, "")
    }

    // Measures when the line empties after a first text and a second assignment `later` of the interval after it.
    // Timers never fire early, so the lower bounds are exact; the interval is short to keep the test quick.
    function runTwoAssignments(second) {
        const interval = 500
        const line = createTemporaryObject(temporaryComponent, testCase, {autoHideInterval: interval})
        const later = createTemporaryObject(timerComponent, testCase, {interval: interval * 0.8})
        const spy = createTemporaryObject(spyComponent, testCase, {target: line, signalName: "textChanged"})
        let secondAt = -1
        let shownAtSecond = false
        later.triggered.connect(function() {
            secondAt = Date.now()
            shownAtSecond = line.text !== ""
            line.setText(second)
        })
        const start = Date.now()
        line.setText("Erste Meldung")
        later.start()
        tryVerify(function() { return secondAt >= 0 && line.text === "" }, 10000)
        const clearedAt = Date.now()
        return {interval: interval, start: start, secondAt: secondAt, clearedAt: clearedAt, shownAtSecond: shownAtSecond}
    }

    function test_temporaryTextNewTextRenewsTheTime() {
        const run = runTwoAssignments("Zweite Meldung")
        if (!run.shownAtSecond)
            skip("the machine was too slow to set the second text in time")
        // Four fifths of the interval, then a whole one: nine fifths in all.
        verify(run.clearedAt - run.start >= run.interval * 1.8 - 5, "cleared after " + (run.clearedAt - run.start))
        verify(run.clearedAt - run.secondAt >= run.interval - 5)
    }

    function test_temporaryTextSameTextKeepsTheTime() {
        const run = runTwoAssignments("Erste Meldung")
        if (!run.shownAtSecond)
            skip("the machine was too slow to set the second text in time")
        verify(run.clearedAt - run.start >= run.interval - 5)
        verify(run.clearedAt < run.secondAt + run.interval, "the same text does not restart the time")
    }

    function test_temporaryTextReplacesBinding() {
        const line = createTemporaryObject(temporaryComponent, testCase, {autoHideInterval: 50})
        const source = createTemporaryObject(textComponent, testCase, {text: "bound"})
        line.text = Qt.binding(function() { return source.text })
        tryCompare(line, "text", "", 5000)
        source.text = "changed"
        compare(line.text, "")
    }

    function test_tooltip() {
        const tip = createTemporaryObject(tooltipComponent, testCase, {text: "Astuce"})
        compare(tip.delay, 800)
        compare(tip.clip, true)
        verify(Qt.colorEqual(tip.background.color, DefaultStyle.main2_200))
        compare(tip.background.opacity, 0.7)
        compare(tip.background.radius, 15)
        compare(tip.contentItem.text, "Astuce")
        verify(Qt.colorEqual(tip.contentItem.color, DefaultStyle.main2_600))
        compare(tip.contentItem.font.pixelSize, 10)
        compare(tip.contentItem.font.weight, Typography.p1.weight)
        // Opened at once instead of after its delay.
        tip.delay = 1
        tip.open()
        tryCompare(tip, "opened", true)
        tip.text = "Neu"
        compare(tip.contentItem.text, "Neu")
    }
}
