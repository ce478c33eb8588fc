import QtQuick
import QtTest
import VorlaneScripts

// The time format of the team chat views.
TestCase {
    name: "TolvarChatTools"

    function test_duration_data() {
        return [
            {tag: "zero", ms: 0, text: "0:00"},
            {tag: "just under six seconds", ms: 5999, text: "0:05"},
            {tag: "just under a minute", ms: 59999, text: "0:59"},
            {tag: "a minute and a second", ms: 61000, text: "1:01"},
            {tag: "two minutes", ms: 120000, text: "2:00"},
            {tag: "ten minutes", ms: 600000, text: "10:00"},
            {tag: "an hour has no hour part", ms: 3600000, text: "60:00"},
            {tag: "negative", ms: -1500, text: "0:00"},
            {tag: "not a number", ms: undefined, text: "0:00"},
        ]
    }

    function test_duration(data) {
        compare(TolvarChatTools.duration(data.ms), data.text)
    }
}
