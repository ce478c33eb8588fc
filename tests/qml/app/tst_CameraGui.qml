import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "CameraGui"

    Component {
        id: cameraComponent
        // Not shown: the offscreen platform draws no OpenGL.
        CameraGui {
            visible: false
        }
    }

    SignalSpy { id: callSpy; signalName: "callGuiChanged" }
    SignalSpy { id: previewSpy; signalName: "isPreviewChanged" }
    SignalSpy { id: nameSpy; signalName: "qmlNameChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.calls !== null, 5000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 5000)
    }

    // The item a call view declares: it takes the call and the preview flag, each change once.
    function test_itemTakesTheCallAndThePreview() {
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 5000)
        const call = AppCpp.calls.currentCall
        const camera = createTemporaryObject(cameraComponent, testCase, { qmlName: "tile" })
        verify(camera)
        compare(camera.qmlName, "tile")
        compare(camera.isReady, false)
        compare(camera.call, null)

        callSpy.target = camera
        previewSpy.target = camera
        nameSpy.target = camera
        camera.call = call
        camera.call = call
        compare(callSpy.count, 1)
        compare(camera.call, call)

        camera.isPreview = true
        camera.isPreview = true
        compare(previewSpy.count, 1)
        camera.resetWindowId()
        camera.isPreview = false
        compare(previewSpy.count, 2)

        camera.qmlName = "tile"
        compare(nameSpy.count, 0)
        camera.call = null
        compare(callSpy.count, 2)
    }
}
