import QtQuick
import SettingsTest

// The keys a test types reach the field it typed into while a window of another engine shows and takes the
// activation, as the application's windows do; a window the test activates itself keeps them.
FrameTestCase {
    id: testCase
    name: "TypedKeys"
    width: 400
    height: 300
    visible: true
    when: windowShown

    TextInput {
        id: field
        width: 200
        height: 40
    }

    Component {
        id: ownWindowComponent
        Window {
            property alias text: ownField.text
            width: 200
            height: 80
            visible: true

            TextInput {
                id: ownField
                anchors.fill: parent
                focus: true
            }
        }
    }

    function init() {
        ForeignWindow.hide()
        ForeignWindow.clear()
        field.text = ""
        activateWindow()
        field.forceActiveFocus()
        verify(field.activeFocus)
    }

    function cleanupTestCase() {
        ForeignWindow.hide()
    }

    function showOther() {
        const other = ForeignWindow.showActive(15000)
        verify(other !== null, "the other window has the activation")
        verify(!field.activeFocus)
        return other
    }

    function test_keysReachTheTestWindow_data() {
        return [
            { tag: "keyClick", type: text => { for (const c of text) keyClick(c) } },
            { tag: "keyPress and keyRelease", type: text => { for (const c of text) { keyPress(c); keyRelease(c) } } },
            { tag: "keySequence", type: text => { for (const c of text) keySequence(c) } }
        ]
    }

    // The other window shows before the first key, and again between two keys.
    function test_keysReachTheTestWindow(data) {
        showOther()
        data.type("urs")
        compare(field.text, "urs")
        verify(field.activeFocus)
        showOther()
        data.type("ula")
        compare(field.text, "ursula")
        compare(ForeignWindow.text(), "")
    }

    function test_keysReachAWindowTheTestActivated() {
        const other = showOther()
        activateWindow(other)
        keyClick("x")
        compare(ForeignWindow.text(), "x")
        compare(field.text, "")
        // Hidden, the window no longer keeps the keys, nor once shown again.
        ForeignWindow.hide()
        keyClick("y")
        compare(field.text, "y")
        showOther()
        keyClick("z")
        compare(field.text, "yz")
        // The test's own window ends the choice.
        activateWindow(other)
        activateWindow()
        showOther()
        keyClick(Qt.Key_W)
        compare(field.text, "yzw")
        compare(ForeignWindow.text(), "x")
    }

    function test_keysReachAWindowOfTheTest() {
        // Without a transient parent: its activation is its own.
        const own = createTemporaryObject(ownWindowComponent, null)
        tryVerify(() => {
                      own.requestActivate()
                      return own.active && !testCase.Window.window.active
                  }, 15000)
        keyClick("o")
        compare(own.text, "o")
        compare(field.text, "")
    }
}
