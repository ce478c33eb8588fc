import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The social page's attachment preview: a picture with its copy and save buttons; its address forgotten on close.
TestCase {
    id: testCase
    name: "TolvarSocialMediaPreview"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    Component {
        id: previewComponent
        TolvarSocialMediaPreview {
            service: stub
        }
    }

    function test_pictureAndClose() {
        stub.calls = []
        const preview = createTemporaryObject(previewComponent, testCase,
                                              {url: "file:///tmp/photo.png", mime: "image/png", fileName: "photo.png"})
        preview.open()
        tryCompare(preview, "opened", true)
        compare(preview.title, "photo.png")
        verify(!preview.video)
        verify(findChild(preview.contentItem, "socialPreviewImage").visible)
        verify(!findChild(preview.contentItem, "socialPreviewPlay").visible)
        verify(findChild(preview.contentItem, "socialPreviewCopy").visible)
        mouseClick(findChild(preview.contentItem, "socialPreviewSave"))
        compare(stub.named("requestSave"), ["requestSave:file:///tmp/photo.png,photo.png"])
        preview.close()
        tryCompare(preview, "visible", false)
        compare(String(preview.url), "")
    }

    function test_videoHasAPlayButton() {
        const preview = createTemporaryObject(previewComponent, testCase,
                                              {url: "file:///tmp/clip.mp4", mime: "video/mp4", fileName: ""})
        preview.open()
        tryCompare(preview, "opened", true)
        compare(preview.title, "Attachment")
        verify(findChild(preview.contentItem, "socialPreviewPlay").visible)
        verify(!findChild(preview.contentItem, "socialPreviewCopy").visible)
        preview.close()
    }
}
