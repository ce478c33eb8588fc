import QtQuick
import QtTest
import Vorlane 1.0

Item {
    id: root

    ScreenProxy {
        id: screens
        mode: ScreenList.SCREENS
    }

    ScreenProxy {
        id: windows
    }

    Repeater {
        id: names
        model: screens
        delegate: Item {
            required property var modelData
            property string screenName: modelData.name
        }
    }

    TestCase {
        name: "ScreenProxy"

        function test_screensFillAtOnce() {
            verify(screens.count > 0)
            compare(names.count, screens.count)
            for (let i = 0; i < screens.count; ++i) {
                compare(screens.getAt(i).screenIndex, i)
                compare(names.itemAt(i).screenName, screens.getAt(i).name)
            }
        }

        function test_windowsWaitForUpdate() {
            compare(windows.mode, ScreenList.WINDOWS)
            compare(windows.count, 0)
        }

        function test_modeBindingFollows() {
            const proxy = Qt.createQmlObject("import Vorlane 1.0; ScreenProxy {}", root)
            const label = Qt.createQmlObject("import QtQuick; QtObject { property int shown }", root)
            label.shown = Qt.binding(() => proxy.mode)
            compare(label.shown, ScreenList.WINDOWS)
            proxy.mode = ScreenList.SCREENS
            compare(label.shown, ScreenList.SCREENS)
            verify(proxy.count > 0)
            proxy.destroy()
            label.destroy()
        }

        function test_uncreatableTypes_data() {
            return [{ tag: "ScreenList" }, { tag: "VideoSourceDescriptorCore" }, { tag: "VideoSourceDescriptorGui" }]
        }

        function test_uncreatableTypes(data) {
            let made = null
            try {
                made = Qt.createQmlObject("import Vorlane 1.0; " + data.tag + " {}", root)
            } catch (error) {
                made = null
            }
            compare(made, null)
        }
    }
}
