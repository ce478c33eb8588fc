import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The assistant transcript: the conversation's messages with margins of 20, the prompt of an empty conversation,
// and the rule that keeps the newest message in view while the page follows the end (`following`). A move by the
// user stops following; a move that ends near the end follows again.
ListView {
    id: transcript

    required property var service
    property bool following: true

    // The user's scrolling changes whether the page follows the end.
    signal followingSet(bool value)

    function nearEnd() {
        return atYEnd || originY + contentHeight - (contentY + height) < 100
    }
    // The end including the bottom margin, which positionViewAtEnd leaves out.
    function toEnd() {
        positionViewAtEnd()
        const end = originY + contentHeight + bottomMargin - height
        if (end > contentY)
            contentY = end
    }
    // Follows in the next pass of the event loop, once however often it is asked for before.
    function followSoon() {
        followTimer.restart()
    }
    function followNow() {
        if (following && !moving)
            toEnd()
    }

    objectName: "supervisorTranscript"
    clip: true
    spacing: 18
    topMargin: 20
    bottomMargin: 20
    leftMargin: 20
    rightMargin: 20
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    model: service ? service.messages : null
    Basic.ScrollBar.vertical: Basic.ScrollBar {}

    onMovementStarted: followingSet(false)
    onMovementEnded: followingSet(nearEnd())
    onContentHeightChanged: {
        if (following && !moving)
            followTimer.restart()
    }
    onHeightChanged: {
        if (following && !moving)
            followTimer.restart()
    }
    onCountChanged: {
        if (following)
            transcript.followSoon()
    }

    Timer {
        id: followTimer
        objectName: "supervisorFollowTimer"
        interval: 0
        onTriggered: transcript.followNow()
    }

    Quick.Text {
        objectName: "supervisorEmptyPrompt"
        anchors.centerIn: parent
        visible: transcript.count === 0 && transcript.service && transcript.service.authorized
                 && !transcript.service.busy
        text: "How can I help with your business?"
        font.pixelSize: 19
        color: BusinessPalette.slate_476
    }
}
