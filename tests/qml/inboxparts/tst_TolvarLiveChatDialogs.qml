import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The live-chat page's three dialogs of their own: visitor details, transfer and notification preferences.
TestCase {
    id: testCase
    name: "TolvarLiveChatDialogs"
    width: 900
    height: 700
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    Component {
        id: detailsComponent
        TolvarLiveChatDetailsDialog {
            service: stub
            pageWidth: testCase.width
            pageHeight: testCase.height
        }
    }

    Component {
        id: transferComponent
        TolvarLiveChatTransferDialog {
            service: stub
            pageWidth: testCase.width
        }
    }

    Component {
        id: preferencesComponent
        TolvarLiveChatPreferencesDialog {
            service: stub
            pageWidth: testCase.width
        }
    }

    function test_details() {
        const dialog = createTemporaryObject(detailsComponent, testCase,
                                             {context: {country: {code: "PT", name: "Portugal"}}})
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.rows.length, 1)
        verify(findChild(dialog.contentItem, "livechatDetailRow"))
        verify(findChild(dialog.contentItem, "livechatLocationNote").visible, "a country: the note shows")
        dialog.context = {}
        verify(!findChild(dialog.contentItem, "livechatLocationNote").visible)
        dialog.close()
    }

    function test_transfer() {
        stub.calls = []
        const dialog = createTemporaryObject(transferComponent, testCase, {
            thread: {assignee_id: 7},
            pageState: {canAssign: true, availability: {agents: [{id: 7, name: "Sam", status: "online"},
                                                                 {id: 8, name: "Kim", status: "away"}]}}})
        compare(dialog.entries.map(entry => entry.title), ["Unassigned", "Sam · Available", "Kim · Away"])
        dialog.open()
        tryCompare(dialog, "opened", true)
        const choice = findChild(dialog.contentItem, "livechatAssignee")
        compare(choice.currentIndex, 1, "the current assignee is chosen")
        choice.currentIndex = 0
        mouseClick(findChild(dialog.contentItem, "livechatTransferConfirm"))
        compare(stub.named("assign"), ["assign:"], "Unassigned is no one")
        tryCompare(dialog, "visible", false)
    }

    function test_preferences() {
        stub.calls = []
        const dialog = createTemporaryObject(preferencesComponent, testCase, {
            pageState: {sites: [{id: "s1", name: "Shop"}], preferences: [{siteId: "s1", push: false, email: true}]}})
        dialog.open()
        tryCompare(dialog, "opened", true)
        const push = findChild(dialog.contentItem, "livechatPushPreference")
        const email = findChild(dialog.contentItem, "livechatEmailPreference")
        verify(!push.checked)
        verify(email.checked)
        mouseClick(findChild(dialog.contentItem, "livechatSavePreferences"))
        compare(stub.named("preferences"), ["preferences:s1,false,true"])
    }
}
