import QtQuick
import Vorlane

// Gallery page of the password dialog: a button opens it for an account with a long user name, as the VoIP core
// asks; the picture shows it open with the error of an empty password.
Item {
    id: page

    property bool showcase: false

    implicitWidth: 820
    implicitHeight: 520

    // An item below `root` by object name.
    function find(root, name) {
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            if (child.objectName === name)
                return child
            const found = find(child, name)
            if (found)
                return found
        }
        return null
    }

    onShowcaseChanged: {
        if (!showcase)
            return
        dialog.open()
        find(dialog.contentItem, "connectButton").clicked()
    }

    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_100
    }

    Button {
        objectName: "askButton"
        x: 20
        y: 20
        text: "Ask for the password"
        onClicked: dialog.open()
    }

    AuthenticationDialog {
        id: dialog
        identity: "hannelore.schwarzenberger-mueller"
        domain: "sip.example.org"
    }
}
