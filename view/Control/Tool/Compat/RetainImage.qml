import QtQuick

// An image that keeps its current picture on screen while a new source loads: two images take turns, and the
// one loading the new source comes to the front once it is Ready (or has failed).
Item {
    id: mainItem

    property url source
    property size sourceSize
    property int fillMode: Image.Stretch
    property bool retainWhileLoading: true
    property bool asynchronous: false
    property bool cache: true
    property bool smooth: true
    property bool mipmap: false
    // The status of the newest source.
    readonly property int status: pending ? pending.status : front.status
    // The image on screen.
    readonly property Image front: firstInFront ? first : second
    readonly property real paintedWidth: front.paintedWidth
    readonly property real paintedHeight: front.paintedHeight

    property bool firstInFront: true
    property Image pending: null
    readonly property Image back: firstInFront ? second : first

    implicitWidth: front.implicitWidth
    implicitHeight: front.implicitHeight

    function load() {
        const current = pending ? pending.source : front.source
        if (String(current) === String(source))
            return
        if (!retainWhileLoading || String(front.source) === "" || String(source) === "") {
            pending = null
            back.source = ""
            front.source = source
            return
        }
        pending = back
        back.source = source
        settle(back)
    }

    function settle(image) {
        if (image !== pending || image.status === Image.Loading)
            return
        const old = front
        pending = null
        firstInFront = (image === first)
        old.source = ""
    }

    onSourceChanged: load()
    onRetainWhileLoadingChanged: if (!retainWhileLoading && pending) settle(pending)
    Component.onCompleted: load()

    Image {
        id: first
        anchors.fill: parent
        visible: mainItem.firstInFront
        sourceSize.width: mainItem.sourceSize.width
        sourceSize.height: mainItem.sourceSize.height
        fillMode: mainItem.fillMode
        asynchronous: mainItem.asynchronous
        cache: mainItem.cache
        smooth: mainItem.smooth
        mipmap: mainItem.mipmap
        onStatusChanged: mainItem.settle(first)
    }
    Image {
        id: second
        anchors.fill: parent
        visible: !mainItem.firstInFront
        sourceSize.width: mainItem.sourceSize.width
        sourceSize.height: mainItem.sourceSize.height
        fillMode: mainItem.fillMode
        asynchronous: mainItem.asynchronous
        cache: mainItem.cache
        smooth: mainItem.smooth
        mipmap: mainItem.mipmap
        onStatusChanged: mainItem.settle(second)
    }
}
