import QtQuick
import SettingsTest

// A frame asked for is waited for while the window draws frame after frame, as an animation or a busy list makes it:
// with the threaded render loop the frames are counted where the test reads them, not on the render thread.
FrameTestCase {
    id: testCase
    name: "FrameWaits"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Rectangle {
        id: spinner
        width: 100
        height: 100
        color: "steelblue"
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 500
            loops: Animation.Infinite
        }
    }

    function test_framesWhileAnimating() {
        for (let round = 0; round < 400; ++round)
            verify(rendered(spinner, 5000), "frame " + round)
    }

    Component {
        id: looseComponent
        Item {}
    }

    function test_noWindowNoFrame() {
        const loose = looseComponent.createObject(null)
        verify(!FrameWaits.rendered(loose, 50))
        loose.destroy()
    }
}
