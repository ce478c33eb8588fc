import QtQuick
import QtQuick.Controls
import QtTest
import UtilsCpp
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contacts settings' tests against slapd and radicale: the settings page on a stack, its providers, the editors'
// fields and the notices of the main window.
FrameTestCase {
    id: testCase

    readonly property alias questionSpy: questionSpy
    readonly property alias mainNoticeSpy: mainNoticeSpy
    readonly property alias spyComponent: spyComponent
    readonly property alias bookSearchComponent: bookSearchComponent
    readonly property alias searchComponent: searchComponent

    width: 1200
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: mainNoticeSpy; signalName: "informationShown" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    // The settings stack, without the style's 400 ms slides: the layouts' own checks wait for no animation.
    Component {
        id: stackComponent
        StackView {
            width: 1150
            height: 880
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }
    }
    Component {
        id: layoutComponent
        ContactsSettingsLayout {
            titleText: "Contacts"
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: bookSearchComponent
        MagicSearchProxy {
            sourceFlags: VorlaneEnums.MagicSearchSource.Friends | VorlaneEnums.MagicSearchSource.RemoteCardDAV
            filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.CardDAV
        }
    }
    // The contact search of the contacts tab, directories included.
    Component {
        id: searchComponent
        MagicSearchProxy {
            sourceFlags: VorlaneEnums.MagicSearchSource.LdapServers
            filterType: MagicSearchProxy.FilteringTypes.Ldap
        }
    }
    // qmllint enable unqualified

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        compare(LdapTestServer.error, "")
        verify(LdapTestServer.trustServer())
        LdapTestServer.removeAllDirectories()
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 15000)
        mainNoticeSpy.target = UtilsCpp.getMainWindow()
    }

    function init() {
        questionSpy.clear()
    }

    // A new contacts layout once its LDAP list has loaded: a load still on its way when the test ends reached the
    // list's rows while the layout was being destroyed, and crashed the run.
    function open() {
        return openSettled().layout
    }

    // A new contacts layout whose LDAP list has loaded (rows made before its load are replaced), and that list.
    function openSettled() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(layoutComponent, { container: stack }, StackView.Immediate)
        const ldap = findChild(layout, "ldapProvider")
        verify(ldap, "the LDAP section made with the layout")
        const resets = createTemporaryObject(spyComponent, testCase, { target: ldap.proxyModel,
                                                                       signalName: "modelReset" })
        tryVerify(() => resets.count >= 1, 10000, "the load of the LDAP list")
        rendered(layout)
        return { layout: layout, ldap: ldap }
    }

    function provider(layout, name) {
        let found = null
        tryVerify(() => (found = findChild(layout, name)) !== null, 5000)
        return found
    }

    // The texts of every notice the main window showed during the test (shown notices go after a while).
    function notices() {
        const texts = []
        for (let i = 0; i < mainNoticeSpy.count; ++i)
            texts.push(mainNoticeSpy.signalArguments[i][1])
        return texts
    }

    // Clicks a control of a settings layout, scrolled into view first. Only a scroll makes a new frame to wait for:
    // without one, the wait ran to its timeout.
    function clickIn(editor, item) {
        const flickable = editor.scrollView.contentItem
        const before = flickable.contentY
        Utils.ensureVisibleY(item, flickable)
        if (flickable.contentY !== before)
            rendered(editor)
        mouseClick(item)
    }

    // The notices shown since `before`.
    function noticesSince(before) {
        return notices().slice(before)
    }

    // Writes a field of an editor as typing would, and waits for the entry to take it.
    function fill(editor, name, text, property) {
        const field = findChild(findChild(editor, name), "textField")
        verify(field, name)
        // A typed text is taken once the field has been idle for its time-out; a text given at once needs no pause.
        if (field.idleTimeOut !== 1) {
            compare(field.idleTimeOut, 200, name)
            field.idleTimeOut = 1
        }
        field.text = text
        if (property)
            tryCompare(editor.model.core, property, text, 5000)
    }

    // Back on the list, its transition over: a stack in transition takes no clicks.
    function backToList(layout) {
        tryVerify(() => layout.container.depth === 1 && !layout.container.busy, 5000, "back on the list")
    }

    function editorOf(layout) {
        const stack = layout.container
        tryVerify(() => stack.depth === 2 && !stack.busy, 5000, "an editor on the settings stack")
        return stack.currentItem
    }
}
