import QtQuick
import QtTest
import Vorlane

// The card of the team chat and SMS page while no conversation is open, in each mode.
TestCase {
    id: testCase
    name: "TolvarMessagingWelcome"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: welcomeComponent
        TolvarMessagingWelcome {
            width: 460
        }
    }

    function texts(item) {
        return Array.from(item.children[0].children).filter(child => child.text !== undefined).map(child => child.text)
    }

    function test_modes_data() {
        return [
            {tag: "team", sms: false, texts: ["A place for your team.", "Choose a conversation or connect with a teammate."]},
            {tag: "sms", sms: true, texts: ["Business texting, connected.", "Choose a conversation or start a new text message."]}
        ]
    }

    function test_modes(data) {
        const welcome = createTemporaryObject(welcomeComponent, testCase, {sms: data.sms})
        compare(texts(welcome), data.texts)
        verify(findChild(welcome, "tolvarMessagingLogo"))
        verify(welcome.height > 0)
    }
}
