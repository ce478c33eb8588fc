import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// One attachment of a social message: which tile it shows, the thumbnail it asks for, the retry after the time
// out and the photo's menu.
TestCase {
    id: testCase
    name: "TolvarSocialAttachment"
    width: 400
    height: 400
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    ChannelLayout {
        id: layoutRules
    }

    Component {
        id: attachmentComponent
        TolvarSocialAttachment {
            width: 300
            service: stub
            messageId: "m1"
            threadId: "t1"
            rules: layoutRules
        }
    }

    SignalSpy {
        id: menuSpy
        signalName: "menuRequested"
    }

    function test_tiles_data() {
        return [
            {tag: "photo", type: "image/jpeg", photo: true, video: false, file: false},
            {tag: "photo by kind", type: "photo", photo: true, video: false, file: false},
            {tag: "video", type: "video/mp4", photo: false, video: true, file: false},
            {tag: "file", type: "application/pdf", photo: false, video: false, file: true}
        ]
    }

    function test_tiles(data) {
        stub.calls = []
        const item = createTemporaryObject(attachmentComponent, testCase,
                                           {modelData: {index: 2, type: data.type, name: "terms.pdf"}})
        compare(findChild(item, "socialInlinePhoto").visible, data.photo)
        compare(findChild(item, "socialVideoTile").visible, data.video)
        compare(findChild(item, "socialFileButton").visible, data.file)
        compare(stub.named("thumbnail"), ["thumbnail:m1,2"])
        compare(item.mediaKey, "t1/m1/2")
        if (data.file)
            compare(findChild(item, "socialFileButton").text, "terms.pdf")
    }

    function test_retryAfterTheTimeOut() {
        const item = createTemporaryObject(attachmentComponent, testCase,
                                           {modelData: {index: 0, type: "image"}, photoTimeout: 50})
        verify(findChild(item, "socialPhotoBusy").visible)
        tryCompare(findChild(item, "socialPhotoUnavailable"), "visible", true)
        verify(!findChild(item, "socialPhotoBusy").visible)
        stub.calls = []
        stub.changed()
        compare(stub.named("thumbnail"), ["thumbnail:m1,0"], "no preview yet: asked again at a change")
        item.media = {"t1/m1/0": "file:///nowhere.png"}
        stub.calls = []
        stub.changed()
        compare(stub.named("thumbnail"), [], "a preview known: not asked again")
    }

    function test_photoMenuAndOpen() {
        const item = createTemporaryObject(attachmentComponent, testCase, {modelData: {index: 1, type: "image"}})
        menuSpy.target = item
        menuSpy.clear()
        const tile = findChild(item, "socialInlinePhoto")
        mouseClick(tile, 10, 10, Qt.RightButton)
        compare(menuSpy.count, 1)
        compare(menuSpy.signalArguments[0][0], "m1")
        compare(menuSpy.signalArguments[0][1], 1)
        stub.calls = []
        mouseClick(tile, 10, 10)
        compare(stub.named("attachment"), ["attachment:m1,1,"])
    }
}
