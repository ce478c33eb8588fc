import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

FrameTestCase {
    id: testCase
    name: "Prototypes"
    visible: true
    when: windowShown
    width: 800
    height: 600

    readonly property string peer: "carol"

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
    }

    function open(name) {
        return createTemporaryQmlObject("import Vorlane\n" + name + " { width: 400; height: 300 }\n", testCase)
    }

    // A window is checked through its content; an item in the test window.
    function waitDrawn(object) {
        rendered(object.contentItem ? object.contentItem : object, 10000)
    }

    function test_1_opensWithoutWarning_data() {
        return [{ tag: "AccountsPrototype" }, { tag: "CallPrototype" }, { tag: "CameraPrototype" },
                { tag: "CanvasCircle" }, { tag: "FriendPrototype" }, { tag: "ItemPrototype" },
                { tag: "PhoneNumberPrototype" }, { tag: "ItemsTest" }, { tag: "RectangleTest" }]
    }

    function test_1_opensWithoutWarning(data) {
        failOnWarning(/.*/)
        const object = open(data.tag)
        verify(object, data.tag)
        waitDrawn(object)
        if (object.visibility !== undefined)
            object.close()
    }

    function test_2_itemPrototypeAlternates() {
        const proto = open("ItemPrototype")
        const stack = findChild(proto, "stack")
        compare(stack.currentItem.objectName, "orangeSquare")
        // A square a second; a fifth of that here.
        compare(proto.stepInterval, 1000)
        proto.stepInterval = 200
        tryVerify(() => stack.currentItem.objectName === "redSquare", 5000, "red after a step")
        tryVerify(() => stack.currentItem.objectName === "greenSquare", 5000, "green after red")
        tryVerify(() => stack.currentItem.objectName === "redSquare", 5000, "red again")
    }

    // Pixels on the ring (radius 74 around the centre of a 150 disc) that are red.
    function redOnRing(image) {
        let red = 0
        for (let degree = 0; degree < 360; degree += 3) {
            const angle = degree * Math.PI / 180
            const pixel = image.pixel(Math.round(75 + 74 * Math.cos(angle)), Math.round(75 + 74 * Math.sin(angle)))
            if (pixel.r > 0.6 && pixel.g < 0.4 && pixel.b < 0.4)
                ++red
        }
        return red
    }

    function test_3_canvasCircleRingOnlyWhenAnimated() {
        const circle = createTemporaryQmlObject(
                         "import Vorlane\nCanvasCircle { borderColor: \"red\"; innerColor: \"white\" }\n", testCase)
        const canvas = findChild(circle, "canvas")
        const timer = findChild(circle, "ringTimer")
        compare(circle.width, 150)
        verify(!timer.running)
        rendered(circle)
        compare(redOnRing(grabImage(circle)), 0)
        circle.requestPaint(true)
        verify(timer.running)
        tryVerify(() => canvas.offset >= 1, 5000, "the ring moves")
        tryVerify(() => redOnRing(grabImage(circle)) > 10, 5000, "a dashed ring")
        circle.requestPaint(false)
        verify(!timer.running)
        tryVerify(() => redOnRing(grabImage(circle)) === 0, 5000, "the disc alone again")
    }

    function test_4_accountPictureAlternates() {
        AccountsTestPeer.addAccount("anna")
        const list = open("AccountsPrototype")
        let row = null
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.account && item.account.identityAddress.indexOf("anna@") >= 0)
                    row = item
            }
            return row !== null
        }, 15000, "anna's row")
        tryCompare(findChild(row, "registration"), "text", "Online", 15000)
        const account = row.account
        mouseClick(findChild(row, "rowArea"))
        tryCompare(account, "pictureUri", AppIcons.eyeShow, 10000)
        mouseClick(findChild(row, "rowArea"))
        tryCompare(account, "pictureUri", AppIcons.loginImage, 10000)
        mouseClick(findChild(row, "rowArea"))
        tryCompare(account, "pictureUri", AppIcons.eyeShow, 10000)
        AccountsTestPeer.removeAccount("anna")
    }
}
