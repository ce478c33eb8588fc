import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    name: "UtilsValues"

    // The helper of the test runner: the emoji set and the catalogues.
    readonly property var helper: scriptsTestHelper // qmllint disable unqualified
    // A list model of the module, read through its getAt.
    readonly property VariantList variantList: VariantList {
        model: ["a", "b", "c", "b"]
    }

    function cleanup() {
        helper.loadLanguage("")
    }

    function raises(func, errorType) {
        try {
            func()
        } catch (error) {
            return errorType ? error instanceof errorType : true
        }
        return false
    }

    function test_snakeToCamel_data() {
        return [
            { tag: "call_state", input: "call_state", expected: "callState" },
            { tag: "leading underscore", input: "_a", expected: "A" },
            { tag: "double underscore", input: "a__b", expected: "a_b" },
            { tag: "digit", input: "a_1", expected: "a1" },
            { tag: "trailing underscore", input: "a_", expected: "a_" },
            { tag: "no underscore", input: "plain", expected: "plain" }
        ]
    }
    function test_snakeToCamel(data) {
        compare(Utils.snakeToCamel(data.input), data.expected)
    }

    function test_deviceDisplayName_data() {
        return [
            { tag: "backend and device", input: "DirectShow: HD Camera", expected: "HD Camera" },
            { tag: "later colons stay", input: "A: B: C", expected: "B: C" },
            { tag: "leading colon", input: ":x", expected: ":x" },
            { tag: "no colon", input: "Camera", expected: "Camera" },
            { tag: "undefined", input: undefined, expected: "" },
            { tag: "empty", input: "", expected: "" }
        ]
    }
    function test_deviceDisplayName(data) {
        compare(Utils.deviceDisplayName(data.input), data.expected)
    }

    function test_codepointFromFilename_data() {
        return [
            { tag: "zero width joiner sequence", input: "1f469-200d-1f4bb.svg", expected: "\u{1F469}\u200D\u{1F4BB}" },
            { tag: "underscores", input: "1f1eb_1f1f7.png", expected: "\u{1F1EB}\u{1F1F7}" },
            { tag: "single, upper case", input: "1F600.svg", expected: "\u{1F600}" },
            { tag: "no extension", input: "263a-fe0f", expected: "\u263A\uFE0F" },
            { tag: "trailing garbage in a piece", input: "1f600zz.svg", expected: "\u{1F600}" },
            { tag: "empty piece", input: "1f600--1f601.svg", error: true },
            { tag: "not hexadecimal", input: "xyz.svg", error: true },
            { tag: "empty name", input: ".svg", error: true },
            { tag: "above the last code point", input: "110000.svg", error: true }
        ]
    }
    function test_codepointFromFilename(data) {
        if (data.error)
            verify(raises(() => Utils.codepointFromFilename(data.input), RangeError))
        else
            compare(Utils.codepointFromFilename(data.input), data.expected)
    }

    // Every picture of the installed set names an emoji of its data, the variation selector aside, except the
    // artwork's own extras: sequences outside the recommended set, and one private-use picture.
    function test_codepointFromFilenameOverEmojiSet() {
        const names = helper.emojiPictureNames()
        verify(names.length > 3000, "emoji pictures: " + names.length)
        const known = {}
        for (const text of helper.emojiTexts())
            known[text.replace(/\uFE0F/g, "")] = true
        const unknown = names.filter(name => !known[Utils.codepointFromFilename(name).replace(/\uFE0F/g, "")])
        const tones = ["1f3fb", "1f3fc", "1f3fd", "1f3fe", "1f3ff"]
        const extras = []
        for (const person of ["1f468", "1f469"]) {
            extras.push(...tones.map(tone => person + "-" + tone + "-200d-1f384.svg"))
            extras.push(person + "-200d-1f384.svg")
        }
        for (const tone of tones)
            extras.push("1f574-" + tone + "-200d-2640-fe0f.svg", "1f574-" + tone + "-200d-2642-fe0f.svg")
        extras.push("1f574-fe0f-200d-2640-fe0f.svg", "1f574-fe0f-200d-2642-fe0f.svg")
        extras.push(...tones.map(tone => "26f7-" + tone + ".svg"))
        extras.push("e50a.svg")
        compare(unknown.sort(), extras.sort())
    }

    function test_decode_data() {
        return [
            { tag: "two bytes", input: "%C3%A9", expected: "é" },
            { tag: "euro sign", input: "%E2%82%AC", expected: "€" },
            { tag: "lower-case hex", input: "%e2%82%ac", expected: "€" },
            { tag: "space", input: "a%20b", expected: "a b" },
            { tag: "plus stays", input: "a+b", expected: "a+b" },
            { tag: "lone percent sign", input: "100%", expected: "100%" },
            { tag: "percent with one digit", input: "%4", expected: "%4" },
            { tag: "latin-1 character as byte", input: "\u00C3\u00A9", expected: "é" },
            { tag: "invalid UTF-8", input: "%C3", error: true },
            { tag: "character above U+00FF", input: "\u20AC", error: true }
        ]
    }
    function test_decode(data) {
        if (data.error)
            verify(raises(() => Utils.decode(data.input), URIError))
        else
            compare(Utils.decode(data.input), data.expected)
    }

    function test_formatSize_data() {
        return [
            { tag: "null", input: null, expected: "0B" },
            { tag: "undefined", input: undefined, expected: "0B" },
            { tag: "zero", input: 0, expected: "0B" },
            { tag: "1023", input: 1023, expected: "1023B" },
            { tag: "1024", input: 1024, expected: "1KB" },
            { tag: "1536", input: 1536, expected: "1.5KB" },
            { tag: "2047", input: 2047, expected: "2KB" },
            { tag: "1.5 million", input: 1500000, expected: "1.43MB" },
            { tag: "123456789", input: 123456789, expected: "117.74MB" },
            { tag: "524288000", input: 524288000, expected: "500MB" },
            { tag: "3 GiB, past 32 bits", input: 3 * Math.pow(1024, 3), expected: "3GB" },
            { tag: "unit chosen before rounding", input: 1048575, expected: "1024KB" },
            { tag: "1024 to the power 5", input: Math.pow(1024, 5), expected: "1024TB" },
            { tag: "negative", input: -5, expected: "-5B" }
        ]
    }
    function test_formatSize(data) {
        compare(Utils.formatSize(data.input), data.expected)
    }

    function test_formatElapsedTime_data() {
        const day = 86400
        return [
            { tag: "0", input: 0, expected: "00:00" },
            { tag: "5", input: 5, expected: "00:05" },
            { tag: "3599", input: 3599, expected: "59:59" },
            { tag: "3600", input: 3600, expected: "01:00:00" },
            { tag: "36000", input: 36000, expected: "10:00:00" },
            { tag: "86399", input: 86399, expected: "23:59:59" },
            { tag: "one day", input: day, expected: "1 days" },
            { tag: "one week", input: 7 * day, expected: "1 week" },
            { tag: "29 days", input: 29 * day, expected: "4 week" },
            { tag: "30 days", input: 30 * day, expected: "1 months" },
            { tag: "359 days", input: 359 * day, expected: "11 months" },
            { tag: "360 days", input: 360 * day, expected: "1 years" },
            { tag: "the text 90", input: "90", expected: "01:30" },
            { tag: "fraction cut off", input: 90.9, expected: "01:30" },
            { tag: "not a number", input: "abc", expected: "NaN:NaN:NaN" }
        ]
    }
    function test_formatElapsedTime(data) {
        compare(Utils.formatElapsedTime(data.input), data.expected)
    }

    function test_formatDuration_data() {
        const rows = []
        const cases = [
            { seconds: 0, en: "", de: "", fr: "" },
            { seconds: "abc", en: "", de: "", fr: "" },
            { seconds: 1, en: "one second", de: "eine Sekunde", fr: "une seconde" },
            { seconds: 61, en: "one minute, one second", de: "eine Minute, eine Sekunde", fr: "une minute, une seconde" },
            { seconds: 3601, en: "one hour, one second", de: "eine Stunde, eine Sekunde", fr: "une heure, une seconde" },
            { seconds: 7322, en: "2 hours, 2 minutes, 2 seconds", de: "2 Stunden, 2 Minuten, 2 Sekunden",
              fr: "2 heures, 2 minutes, 2 secondes" },
            { seconds: 90000, en: "one day", de: "ein Tag", fr: "un jour" },
            { seconds: 172800, en: "2 days", de: "2 Tage", fr: "2 jours" },
            { seconds: 14 * 86400, en: "2 weeks", de: "2 Wochen", fr: "2 semaines" },
            { seconds: 30 * 86400, en: "one month", de: "ein Monat", fr: "un mois" },
            { seconds: 720 * 86400, en: "2 years", de: "2 Jahre", fr: "2 ans" }
        ]
        for (const row of cases) {
            for (const locale of ["en", "de", "fr"])
                rows.push({ tag: locale + " " + row.seconds, locale: locale, seconds: row.seconds, expected: row[locale] })
        }
        return rows
    }
    function test_formatDuration(data) {
        verify(helper.loadLanguage(data.locale))
        compare(Utils.formatDuration(data.seconds), data.expected)
    }

    function test_equalObject_data() {
        const same = { a: 1 }
        return [
            { tag: "two empty objects", a: {}, b: {}, expected: false },
            { tag: "number and text member", a: { x: 1 }, b: { x: "1" }, expected: true },
            { tag: "copy with one member more", a: { x: 1 }, b: { x: 1, y: 2 }, expected: false },
            { tag: "the same object", a: same, b: same, expected: true },
            { tag: "different value", a: { x: 1 }, b: { x: 2 }, expected: false },
            { tag: "nested objects by identity", a: { x: {} }, b: { x: {} }, expected: false },
            { tag: "loosely equal values", a: 1, b: "1", expected: true },
            { tag: "null and undefined", a: null, b: undefined, expected: true }
        ]
    }
    function test_equalObject(data) {
        compare(Utils.equalObject(data.a, data.b), data.expected)
    }

    function test_includes_data() {
        return [
            { tag: "text 2 in numbers", obj: [1, 2, 3], value: "2", expected: true },
            { tag: "NaN", obj: [1, NaN], value: NaN, expected: true },
            { tag: "object member", obj: { a: 1 }, value: 1, expected: true },
            { tag: "absent", obj: [1, 2], value: 3, expected: false },
            { tag: "before the start index", obj: [1, 2], value: 1, start: 1, expected: false },
            { tag: "at the start index", obj: [1, 2], value: 2, start: 1, expected: true },
            { tag: "null matches undefined", obj: [undefined], value: null, expected: true }
        ]
    }
    function test_includes(data) {
        compare(Utils.includes(data.obj, data.value, data.start), data.expected)
    }

    function test_times_data() {
        return [
            { tag: "three", n: 3, expected: [0, 1, 2] },
            { tag: "zero", n: 0, expected: [] },
            { tag: "negative", n: -2, expected: [] }
        ]
    }
    function test_times(data) {
        const calls = []
        const result = Utils.times(data.n, i => {
            calls.push(i)
            return i * 10
        })
        compare(calls, data.expected)
        compare(result, data.expected.map(i => i * 10))
    }

    function test_timesWithFraction() {
        verify(raises(() => Utils.times(1.5, i => i), RangeError))
    }

    function test_find_data() {
        return [
            { tag: "array element", obj: [1, 5, 8], expected: 5 },
            { tag: "array without match", obj: [1, 2], expected: null },
            { tag: "object value", obj: { a: 1, b: 7, c: 9 }, expected: 7 },
            { tag: "object without match", obj: { a: 1 }, expected: null }
        ]
    }
    function test_find(data) {
        compare(Utils.find(data.obj, value => value > 4), data.expected)
    }

    function test_findIndex_data() {
        return [
            { tag: "array", container: () => ["a", "b", "c"], value: "b", expected: 1 },
            { tag: "array without match", container: () => ["a"], value: "z", expected: -1 },
            { tag: "list model through getAt", container: () => variantList, value: "b", expected: 1 },
            { tag: "list model without match", container: () => variantList, value: "z", expected: -1 }
        ]
    }
    function test_findIndex(data) {
        compare(Utils.findIndex(data.container(), element => element === data.value), data.expected)
    }

    function test_callbackContext() {
        const context = { limit: 2 }
        compare(Utils.findIndex([1, 2, 3], function (element) { return element > this.limit }, context), 2)
        compare(Utils.find({ a: 1, b: 3 }, function (value) { return value > this.limit }, context), 3)
        compare(Utils.times(2, function (i) { return this.limit + i }, context), [2, 3])
        let seen = []
        Utils.findIndex(variantList, (element, index, container) => {
            seen.push([element, index, container === variantList])
            return false
        })
        compare(seen, [["a", 0, true], ["b", 1, true], ["c", 2, true], ["b", 3, true]])
    }

    function test_collections() {
        compare(Utils.extractProperties({ a: 1, b: 2 }, ["b", "z"]), { b: 2, z: undefined })
        compare(Utils.extractProperties({ a: 1 }, null), {})
        const array = [1, 2]
        verify(Utils.ensureArray(array) === array)
        compare(Utils.ensureArray({ b: "x", 2: "y", 1: "z" }), ["z", "y", "x"])
        compare(Utils.printObject(null), "Empty")
        compare(Utils.printObject({}), "")
        compare(Utils.printObject({ a: 1, b: "t" }), "a: 1\nb: t\n")
        Utils.assert(true, "never")
        let message = ""
        try {
            Utils.assert(0, "broken")
        } catch (error) {
            message = error.message
        }
        compare(message, "Assert: broken")
    }

    function test_types_data() {
        return [
            { tag: "array", func: "isArray", value: [], expected: true },
            { tag: "array-like object", func: "isArray", value: { length: 0 }, expected: false },
            { tag: "function", func: "isFunction", value: () => 0, expected: true },
            { tag: "integer 5", func: "isInteger", value: 5, expected: true },
            { tag: "integer 5.0", func: "isInteger", value: 5.0, expected: true },
            { tag: "integer -0", func: "isInteger", value: -0, expected: true },
            { tag: "5.5", func: "isInteger", value: 5.5, expected: false },
            { tag: "text 5", func: "isInteger", value: "5", expected: false },
            { tag: "NaN", func: "isInteger", value: NaN, expected: false },
            { tag: "infinity", func: "isInteger", value: Infinity, expected: false },
            { tag: "1e21", func: "isInteger", value: 1e21, expected: false },
            { tag: "object", func: "isObject", value: {}, expected: true },
            { tag: "array is object", func: "isObject", value: [], expected: true },
            { tag: "null", func: "isObject", value: null, expected: false },
            { tag: "function not object", func: "isObject", value: () => 0, expected: false },
            { tag: "text", func: "isString", value: "a", expected: true },
            { tag: "text object", func: "isString", value: new String("a"), expected: true },
            { tag: "number not text", func: "isString", value: 1, expected: false }
        ]
    }
    function test_types(data) {
        compare(Utils[data.func](data.value), data.expected)
    }

    function test_texts_data() {
        return [
            { tag: "capitalize h264", func: "capitalizeFirstLetter", args: ["h264"], expected: "H264" },
            { tag: "capitalize empty", func: "capitalizeFirstLetter", args: [""], expected: "" },
            { tag: "startsWith", func: "startsWith", args: ["sip:a", "sip"], expected: true },
            { tag: "startsWith case", func: "startsWith", args: ["sip:a", "SIP"], expected: false },
            { tag: "startsWith null", func: "startsWith", args: ["abc", null], expected: true },
            { tag: "escape quote", func: "escapeQuotes", args: ["it's"], expected: "it\\'s" },
            { tag: "escape null", func: "escapeQuotes", args: [null], expected: "" },
            { tag: "escaped quote before a quote", func: "escapeQuotes", args: ["a\\'b'c"], expected: "a\\'b\\'c" },
            { tag: "escaped quote last", func: "escapeQuotes", args: ["a\\'b"], expected: "a\\\\'b" },
            { tag: "html", func: "unscapeHtml", args: ["a<b"], expected: "a\u2063&lt;b" },
            { tag: "html all", func: "unscapeHtml", args: ["&>\"'"], expected: "&amp;\u2063&gt;&quot;&#039;" }
        ]
    }
    function test_texts(data) {
        compare(Utils[data.func].apply(null, data.args), data.expected)
    }

    function test_dates() {
        const date = new Date(2024, 1, 29, 1, 2, 3)
        const time = new Date(2000, 0, 1, 13, 14, 15)
        const built = Utils.buildDate(date, time)
        compare([built.getFullYear(), built.getMonth(), built.getDate()], [2024, 1, 29])
        compare([built.getHours(), built.getMinutes(), built.getSeconds()], [13, 14, 15])
        verify(Utils.equalDate(date, new Date(2024, 1, 29, 23, 59)))
        verify(!Utils.equalDate(date, new Date(2024, 1, 28, 1, 2, 3)))
        const instant = new Date(Date.UTC(2024, 5, 1, 12, 30, 45, 678))
        compare(Utils.fromUTC(instant).getTime(), Date.UTC(2024, 5, 1, 12, 30, 45))
    }

    function test_random() {
        for (let i = 0; i < 200; ++i) {
            verify(/^#[0-9a-f]{6}$/.test(Utils.genRandomColor()))
            const n = Utils.genRandomNumber(3, 5)
            verify(n >= 3 && n < 5)
            const m = Utils.genRandomNumberBetweenIntervals([[1, 4], [8, 16], [22, 25]])
            verify((m >= 1 && m < 4) || (m >= 8 && m < 16) || (m >= 22 && m < 25), m)
            const single = Utils.genRandomNumberBetweenIntervals([[10, 11]])
            verify(single >= 10 && single < 11)
        }
        verify(raises(() => Utils.genRandomNumberBetweenIntervals([]), TypeError))
    }
}
