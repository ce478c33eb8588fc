import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0

Item {
    id: root
    width: 200
    height: 120

    DashRectangle {
        id: dash
        x: 10
        width: 100
        height: 50
    }

    SignalSpy {
        id: radiusSpy
        target: dash
        signalName: "radiusChanged"
    }

    SignalSpy {
        id: colorSpy
        target: dash
        signalName: "colorChanged"
    }

    TestCase {
        name: "SmallTools"
        when: windowShown

        function test_dashRectangleProperties() {
            compare(dash.radius, 0)
            dash.radius = 20
            dash.radius = 20
            compare(radiusSpy.count, 1)
            dash.color = "red"
            dash.color = "#ff0000"
            compare(colorSpy.count, 1)
            compare(dash.color, Qt.color("red"))
        }

        function test_requestDialogIsNotCreatable() {
            let failed = false
            try {
                Qt.createQmlObject("import Vorlane 1.0; RequestDialog {}", root)
            } catch (error) {
                failed = true
            }
            verify(failed)
        }

        // The creatable types the module declares.
        function test_moduleTypes_data() {
            return [
                { tag: "DashRectangle", source: "DashRectangle {}" },
                { tag: "VariantList", source: "VariantList {}" },
                { tag: "FPSCounter", source: "FPSCounter {}" }
            ]
        }

        function test_moduleTypes(data) {
            const object = Qt.createQmlObject("import Vorlane 1.0; " + data.source, root)
            verify(object)
            object.destroy()
        }

        function test_texts_data() {
            return [
                { tag: "elapsed time with dots", value: UtilsCpp.formatElapsedTime(65), expected: "01:05" },
                { tag: "elapsed time without dots", value: UtilsCpp.formatElapsedTime(65, false), expected: "1min 5s" },
                { tag: "voice message duration", value: UtilsCpp.formatDuration(90000), expected: "01:30" },
                { tag: "initials default count", value: UtilsCpp.getInitials("alice bob carol"), expected: "AB" },
                { tag: "initials one letter", value: UtilsCpp.getInitials("alice bob", 1), expected: "A" },
                { tag: "bold part", value: UtilsCpp.boldTextPart("Hello <World>", "world"), expected: "Hello &lt;<b>World</b>&gt;" },
                { tag: "username", value: UtilsCpp.getUsername("sip:alice@example.org"), expected: "alice" },
                { tag: "integer", value: UtilsCpp.isInteger("12a"), expected: false },
                { tag: "only emojis", value: UtilsCpp.isOnlyEmojis("\u{1F600} \u{1F44D}"), expected: true },
                { tag: "time string", value: UtilsCpp.toDateTimeString(UtilsCpp.createDateTime(new Date(2001, 2, 12), 9, 30)),
                  expected: "2001/03/12 09:30:00" },
                { tag: "seconds between times", value: UtilsCpp.secsTo("10:00", "10:30"), expected: 1800 }
            ]
        }

        function test_texts(data) {
            compare(data.value, data.expected)
        }
    }
}
