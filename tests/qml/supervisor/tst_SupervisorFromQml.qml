import QtQuick
import QtTest
import Vorlane 1.0

// The supervisor as its page reads it: the replies a report may name and the selection actions.
TestCase {
    name: "SupervisorFromQml"

    readonly property string first: "3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31"
    readonly property string second: "4a3c9d2f-7b5e-4a8c-8d3f-2e6b8c0f1d42"
    // The owned services are published as plain objects: read through untyped properties.
    readonly property var supervisor: Tolvar.supervisor

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => supervisor.loaded && supervisor.conversationReady && !supervisor.busy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function test_reportableMessages() {
        supervisor.openConversation(first)
        compare(supervisor.conversationReady, false)
        compare(supervisor.reportableMessages.length, 0)
        tryVerify(() => supervisor.conversationId === first && supervisor.conversationReady && !supervisor.busy,
                  30000)
        const rows = supervisor.reportableMessages
        compare(rows.length, 2)
        // Newest first; the reply's two text parts read as one title.
        compare(rows[0].id, "c3e6a9b2-4d5f-4071-ac1d-2e3f4a5b6c74")
        compare(rows[0].title, "I attached the quote.")
        compare(rows[1].id, "b2d5f8a1-3c4e-4f60-9b0c-1d2e3f4a5b62")
        compare(rows[1].text, "Two deals wait for an answer:\nthe renewal quote and the onboarding call.")
        compare(rows[1].title, "Two deals wait for an answer: the renewal quote and the onboarding call.")
    }

    function test_selectionAction() {
        const batch = supervisor.conversationBatch
        supervisor.conversationAction([second], "delete")
        tryVerify(() => !batch.state.busy, 30000)
        compare(batch.state.error, "")
        compare(batch.state.succeeded, [second])
        verify(!supervisor.conversations.some(row => row.id === second))
    }
}
