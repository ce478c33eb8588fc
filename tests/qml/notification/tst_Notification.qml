import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The base of the notification windows, without data.
TestCase {
    id: testCase
    name: "Notification"

    Component {
        id: baseComponent
        Notification {}
    }

    function test_emptyWindowDrawsItsFallbackUntilTheShadowLoads() {
        const window = createTemporaryObject(baseComponent, testCase)
        compare(window.width, Utils.getSizeWithScreenRatio(300))
        compare(window.height, Utils.getSizeWithScreenRatio(120))
        compare(window.notificationData.timelineModel, null)
        compare(window.notificationData.call, undefined)
        compare(window.objectName, "__internalWindow")
        compare(window.visible, false)

        const fallback = findChild(window.contentItem, "fallbackBackground")
        const loader = findChild(window.contentItem, "backgroundLoader")
        verify(fallback && loader)
        // Ready with the window: a background still incubating when the window goes would be left behind.
        compare(loader.status, Loader.Ready)
        verify(Qt.colorEqual(fallback.color, DefaultStyle.grey_0))
        compare(fallback.opacity, 1)
        compare(fallback.radius, 0)

        // Never both: the fallback goes in the same change that makes the loaded background ready.
        let bothDrawn = false
        const check = () => { bothDrawn = bothDrawn || (fallback.visible && loader.status === Loader.Ready) }
        loader.statusChanged.connect(check)
        fallback.visibleChanged.connect(check)
        window.show()
        if (loader.status !== Loader.Ready)
            verify(fallback.visible)
        tryCompare(loader, "status", Loader.Ready, 15000)
        verify(!fallback.visible)
        verify(!bothDrawn)
        compare(loader.item.width, window.width)
        compare(loader.item.height, window.height)
        const shadowed = findChild(loader.item, "shadowedBackground")
        verify(!shadowed.visible)
        verify(findChild(loader.item, "backgroundShadow").visible)
        window.close()
        compare(window.visible, false)
    }

    SignalSpy {
        id: deleteSpy
        signalName: "deleteNotification"
    }

    function test_closeHandsTheWindowBackAfterTheCallback() {
        const window = createTemporaryObject(baseComponent, testCase)
        const order = []
        window.deleteNotification.connect(notification => order.push(notification === window ? "delete" : "other"))
        deleteSpy.target = window
        deleteSpy.clear()

        window._close(() => order.push("callback"))
        compare(order, ["callback", "delete"])

        window._close()
        compare(order, ["callback", "delete", "delete"])
        window.deleteNotificationSlot()
        compare(deleteSpy.count, 3)
        for (let i = 0; i < deleteSpy.count; ++i)
            verify(deleteSpy.signalArguments[i][0] === window)
    }
}
