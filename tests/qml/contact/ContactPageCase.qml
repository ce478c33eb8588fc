import QtQuick
import QtTest
import SettingsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The Contacts tab's tests over the stand-in contacts: their addresses, the seed, a new page once its list has
// loaded, and the steps the tests share (search, select, click in the details).
PromptTestCase {
    id: testCase

    readonly property alias noticeSpy: noticeSpy
    readonly property alias questionSpy: questionSpy
    readonly property alias callSpy: callSpy
    readonly property alias messageSpy: messageSpy
    readonly property alias showSpy: showSpy
    readonly property alias createSpy: createSpy
    readonly property alias pageComponent: pageComponent
    readonly property alias directoryComponent: directoryComponent

    readonly property string domain: "@quickcalls.test"
    readonly property string ben: "sip:ben" + domain
    readonly property string carla: "sip:carla" + domain
    readonly property string dora: "sip:dora" + domain
    readonly property string emil: "sip:emil" + domain
    readonly property string zoe: "sip:zoe.last" + domain
    readonly property string nora: "sip:nora" + domain

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: callSpy; target: Navigation; signalName: "callWithContactRequested" }
    SignalSpy { id: messageSpy; target: Navigation; signalName: "messageToContactRequested" }
    SignalSpy { id: showSpy; target: Navigation; signalName: "contactPageRequested" }
    SignalSpy { id: createSpy; target: Navigation; signalName: "createContactPageRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: pageComponent
        ContactPage {
            width: 1280
            height: 880
        }
    }
    Component {
        id: directoryComponent
        LdapGui {}
    }
    // qmllint enable unqualified

    function fillers() {
        const friends = []
        for (let i = 10; i < 70; ++i)
            friends.push({ "name": "Filler " + i, "addresses": ["sip:filler" + i + domain] })
        return friends
    }

    function seed() {
        const friends = fillers()
        friends.push(
            { "name": "Ben Peer", "givenName": "Ben", "familyName": "Peer", "starred": true,
              "addresses": [ben], "organization": "Peer Labs", "job": "Tester",
              "devices": [{ "address": ben + ";gr=phone", "level": "EndToEndEncryptedAndVerified" },
                          { "address": ben, "level": "EndToEndEncrypted" },
                          { "address": ben + ";gr=tablet", "level": "None" }] },
            { "name": "Carla Rossi", "givenName": "Carla", "familyName": "Rossi", "addresses": [carla],
              "phones": [{ "label": "work", "number": "+39021234567" }], "job": "Engineer" },
            { "name": "Dora Files", "givenName": "Dora", "familyName": "Files", "addresses": [dora] },
            { "name": "Emil Empty", "givenName": "Emil", "familyName": "Empty", "addresses": [emil] },
            { "name": "Zoe Last", "givenName": "Zoe", "familyName": "Last", "addresses": [zoe] },
            { "name": "Nora Note", "givenName": "Nora", "familyName": "Note", "addresses": [nora],
              "presence": "Online", "note": "Back on Monday" })
        compare(ContactTest.seed({
            "users": [{ "user": "ben", "password": "secret" }, { "user": "nora", "password": "secret" }],
            "friends": friends,
            "rooms": [{ "peer": dora, "messages": ["Die Unterlagen"],
                        "files": [{ "kind": "jpeg", "name": "beach.jpg", "width": 64, "height": 48 },
                                  { "kind": "pdf", "name": "report.pdf" }] }]
        }), "")
    }

    function pageOf() {
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.rightPanelStackView)
        rendered(page)
        tryVerify(() => !page.contactList.loading && page.contactList.haveContacts, 30000)
        return page
    }

    function shown(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible
    }

    function type(page, text) {
        findChild(page.searchBar, "searchTextField").text = text
        tryCompare(page.searchBar, "text", text, 5000)
        tryVerify(() => !page.contactList.loading, 30000)
    }

    // The stack's items by object name, bottom first; the shared files answer "sharedFiles".
    function stackShape(page) {
        const stack = page.rightPanelStackView
        const names = []
        for (let i = 0; i < stack.depth; ++i) {
            const item = stack.get(i)
            names.push(item.objectName.length > 0 ? item.objectName : "sharedFiles")
        }
        return names
    }

    function select(page, address) {
        tryVerify(() => page.contactList.selectContact(address) !== -1, 15000)
        tryVerify(() => page.selectedContact !== null && page.selectedContact.core.defaultAddress === address, 5000)
        tryCompare(page.rightPanelStackView, "busy", false, 5000)
        return page.rightPanelStackView.get(0)
    }

    // Clicks a control of the details, scrolled into view first.
    function clickIn(detail, control) {
        const item = typeof control === "string" ? findChild(detail, control) : control
        const before = detail.flickable.contentY
        Utils.ensureVisibleY(item, detail.flickable)
        // Only a scroll makes a new frame to wait for: without one, the wait ran to its timeout.
        if (detail.flickable.contentY !== before)
            rendered(detail)
        mouseClick(item)
    }

    function notices() {
        const found = []
        for (let i = 0; i < noticeSpy.count; ++i)
            found.push({ "title": noticeSpy.signalArguments[i][1], "text": noticeSpy.signalArguments[i][2] })
        return found
    }

    // Seeds the contacts and starts the peer that answers as Ben's devices.
    function seedWithPeer() {
        seed()
        verify(ContactTest.startAnsweringPeer("ben"))
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        for (const spy of [noticeSpy, questionSpy, callSpy, messageSpy, showSpy, createSpy])
            spy.clear()
        SettingsCpp.hideSipAddresses = false
        SettingsCpp.disableChatFeature = false
        SettingsCpp.videoEnabled = true
    }
}
