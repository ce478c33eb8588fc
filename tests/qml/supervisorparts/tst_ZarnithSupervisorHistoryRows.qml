import QtQuick
import QtTest
import Vorlane

// The typed rows of the assistant's conversation list: a field a row lacks reads as the empty text, a number id as
// text, and a row changed in the list changes in place.
TestCase {
    id: testCase
    name: "ZarnithSupervisorHistoryRows"

    KeyedRowModel {
        id: source
    }

    ZarnithSupervisorHistoryRows {
        id: rows
        source: source
    }

    function test_fields() {
        const values = Object.assign({}, rows.typed({id: 42, title: "Pricing"}))
        compare(values.conversationId, "42")
        compare(values.title, "Pricing")
        compare(values.channel, "")
        compare(values.updatedAt, "")
    }

    function test_rowsOfTheSource() {
        source.rows = [{id: "c1", title: "Pricing", channel: "voice", updatedAt: "2026-12-19T10:00:00Z"},
                       {id: "c2"}]
        compare(rows.count, 2)
        compare(rows.valueAt(0, "channel"), "voice")
        compare(rows.valueAt(1, "conversationId"), "c2")
        compare(rows.valueAt(1, "title"), "")
        source.rows = [{id: "c1", title: "Prices"}, {id: "c2"}]
        compare(rows.count, 2)
        compare(rows.valueAt(0, "title"), "Prices")
        compare(rows.valueAt(0, "updatedAt"), "")
    }
}
