import QtQuick
import QtTest
import Vorlane 1.0

// The note that a call can be trusted: it slides in when opened and out again by itself; a conference opens none.
TestCase {
    id: testCase
    name: "ZrtpTrustedToast"
    visible: true
    when: windowShown
    width: 600
    height: 200

    Component {
        id: toastComponent
        ZrtpTrustedToast {}
    }

    function test_opensAndClosesByItself_data() {
        return [{tag: "call", conference: false, opens: true}, {tag: "conference", conference: true, opens: false}]
    }
    function test_opensAndClosesByItself(data) {
        const toast = createTemporaryObject(toastComponent, testCase, {"isConference": data.conference})
        // Four seconds by default, each slide a second; the test's note slides for 100 ms and stays in for 600 ms.
        compare(toast.lifetime, 4000)
        compare(toast.slideDuration, 1000)
        toast.lifetime = 600
        toast.slideDuration = 100
        compare(toast.shown, false)
        verify(toast.y < 0)
        verify(findChild(toast, "trustedText").text.length > 0)
        toast.open()
        if (!data.opens) {
            compare(toast.shown, false)
            return
        }
        // The slide in, then the note's lifetime.
        tryCompare(toast, "shown", true, 3000)
        tryCompare(toast, "shown", false, 8000)
        verify(toast.y < 0)
    }
}
