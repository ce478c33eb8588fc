import QtQuick
import QtTest
import Vorlane

// The assistant page's text button: its four looks and its size.
TestCase {
    id: testCase
    name: "ZarnithActionButton"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        ZarnithActionButton {
            text: "Send"
        }
    }

    function test_looks_data() {
        return [
            {tag: "secondary", props: {}, fill: "white", height: 40},
            {tag: "primary", props: {primary: true}, fill: BusinessPalette.indigo_482, height: 40},
            {tag: "danger", props: {danger: true}, fill: BusinessPalette.red_29b, height: 40},
            {tag: "flat", props: {flat: true}, fill: "transparent", height: 28}
        ]
    }

    function test_looks(data) {
        const button = createTemporaryObject(buttonComponent, testCase, data.props)
        verify(Qt.colorEqual(button.background.color, data.fill))
        compare(button.implicitHeight, data.height)
        compare(button.Accessible.name, "Send")
        verify(button.implicitWidth >= 36)
    }

    function test_disabledText() {
        const button = createTemporaryObject(buttonComponent, testCase, {primary: true, enabled: false})
        verify(Qt.colorEqual(button.contentItem.color, BusinessPalette.slate_310))
        verify(Qt.colorEqual(button.background.color, BusinessPalette.slate_80b))
    }
}
