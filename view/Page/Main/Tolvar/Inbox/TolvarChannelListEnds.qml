import QtQuick
import Vorlane

// The items at the ends of a channel page's two lists: a button under the conversations that loads more of them,
// and one above the messages that loads older ones. They live in a document of their own: a list of this Qt does
// not create a header or footer declared in a page whose components are bound to it. The page binds what they
// show and answers their requests.
QtObject {
    id: ends

    property bool more: false
    property bool moreEnabled: true
    property string moreText: ""
    property string moreName: ""
    property real moreHeight: 40
    property bool older: false
    property bool olderEnabled: true
    property string olderName: ""
    // Height of the area above the messages while the button shows; its natural height when 0.
    property real olderHeight: 0
    // The page's button look (TolvarChannelButton's `look`).
    property var buttonLook: ({})

    signal moreRequested
    signal olderRequested

    // The components are not bound to this document, so they reach their settings through `ends`.
    // qmllint disable unqualified
    readonly property Component moreThreads: Item {
        width: ListView.view ? ListView.view.width : 0
        height: ends.more ? ends.moreHeight : 0

        TolvarChannelButton {
            objectName: ends.moreName
            anchors.fill: parent
            visible: ends.more
            text: ends.moreText
            enabled: ends.moreEnabled
            look: ends.buttonLook
            onClicked: ends.moreRequested()
        }
    }

    readonly property Component olderMessages: Item {
        width: ListView.view ? ListView.view.width : 0
        height: ends.older ? (ends.olderHeight > 0 ? ends.olderHeight : older.implicitHeight) : 0

        TolvarChannelButton {
            id: older
            objectName: ends.olderName
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            visible: ends.older
            enabled: ends.olderEnabled
            text: "Load older messages"
            look: ends.buttonLook
            onClicked: ends.olderRequested()
        }
    }
    // qmllint enable unqualified
}
