import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant page's four dialogs of their own: the review of proposed settings, AI sharing, the deletion
// question and the report of a reply.
TestCase {
    id: testCase
    name: "ZarnithSupervisorDialogs"
    width: 900
    height: 700
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    Component {
        id: actionComponent
        ZarnithSupervisorActionDialog {
            service: stub
            pageWidth: testCase.width
            pageHeight: testCase.height
        }
    }

    Component {
        id: sharingComponent
        ZarnithSupervisorSharingDialog {
            service: stub
            pageWidth: testCase.width
        }
    }

    Component {
        id: deletionComponent
        ZarnithSupervisorDeletionDialog {}
    }

    Component {
        id: reportComponent
        ZarnithSupervisorReportDialog {
            service: stub
        }
    }

    SignalSpy {
        id: spy
    }

    function test_actionReview() {
        stub.calls = []
        const dialog = createTemporaryObject(actionComponent, testCase,
                                             {card: {id: "a1", digest: "d", title: "", canApply: true,
                                                     fields: [{label: "Hours", value: "9-5"}], statusText: "Ready"}})
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Review settings")
        compare(findChild(dialog.contentItem, "supervisorActionField").text, "Hours: 9-5")
        compare(findChild(dialog.contentItem, "supervisorActionStatus").text, "Ready")
        mouseClick(findChild(dialog.contentItem, "supervisorApplyAction"))
        compare(stub.named("approveAction"), ["approveAction:a1,d"])
        dialog.close()
    }

    function test_sharing() {
        stub.calls = []
        stub.consent = true
        const dialog = createTemporaryObject(sharingComponent, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        const consent = findChild(dialog.contentItem, "supervisorConsent")
        compare(consent.text, "Turn off AI sharing")
        mouseClick(consent)
        compare(stub.named("allowAI"), ["allowAI:false"])
        tryCompare(dialog, "visible", false)
    }

    function test_deletion() {
        const dialog = createTemporaryObject(deletionComponent, testCase)
        spy.target = dialog
        spy.signalName = "confirmed"
        spy.clear()
        dialog.open()
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog.footer, "supervisorDeleteConfirm"))
        compare(spy.count, 1)
        tryCompare(dialog, "visible", false)
    }

    function test_report() {
        stub.calls = []
        stub.reportableMessages = [{id: "r1", title: "First", text: "A"}, {id: "r2", title: "Second", text: "B"}]
        const dialog = createTemporaryObject(reportComponent, testCase, {reportId: "r2"})
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog.contentItem, "supervisorReportReply").currentIndex, 1, "the reply asked for")
        compare(findChild(dialog.contentItem, "supervisorReportPreview").text, "B")
        const details = findChild(dialog.contentItem, "supervisorReportDetails")
        details.text = "x".repeat(2001)
        verify(!findChild(dialog.footer, "supervisorReportSend").enabled, "over 2000 bytes")
        details.text = "wrong"
        mouseClick(findChild(dialog.footer, "supervisorReportSend"))
        compare(stub.named("report"), ["report:r2,incorrect,wrong"])
        stub.reportableMessages = []
    }
}
