import QtQuick
import Vorlane

// The Calls settings layout at two widths: wide with headings beside their sections, narrow with headings above.
Rectangle {
    id: page

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_200

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 1500
        // Down to the device section, whose heading stands beside it or above it.
        onTriggered: {
            for (const layout of [wideLayout, narrowLayout]) {
                const flickable = layout.scrollView.contentItem
                const sections = flickable.contentItem.children[0]
                for (let index = 0; index < sections.children.length; ++index)
                    if (sections.children[index].objectName === "section1")
                        flickable.contentY = sections.children[index].y - 16
            }
            done = true
        }
    }

    Item {
        id: wide
        x: 8
        y: 8
        width: parent.width - 16
        height: parent.height * 0.5 - 12
        CallSettingsLayout {
            id: wideLayout
            objectName: "wideCallSettings"
            container: wide
            titleText: "Calls"
        }
    }
    Item {
        id: narrow
        x: 8
        y: wide.y + wide.height + 8
        width: 720
        height: parent.height - y - 8
        CallSettingsLayout {
            id: narrowLayout
            objectName: "narrowCallSettings"
            container: narrow
            titleText: "Calls"
        }
    }
}
