import QtQuick
import Vorlane

// The Calls settings layout on a machine without any sound device, scrolled to the ringtone and the devices: ready
// once the ringtone's player was built or reported that it cannot be.
Rectangle {
    id: page

    property var ringtone: null
    readonly property bool ready: !!ringtone && (ringtone.playerReady || ringtone.playerFailed) && scrolled
    property bool scrolled: false

    color: DefaultStyle.grey_200

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Looks for the card until the layout has made its sections.
    Timer {
        interval: 50
        repeat: true
        running: !page.ringtone
        onTriggered: page.ringtone = page.findNamed(layout, "ringtoneSetting")
    }

    onRingtoneChanged: {
        if (!ringtone)
            return
        const flickable = layout.scrollView.contentItem
        flickable.contentY = ringtone.mapToItem(flickable.contentItem, 0, 0).y - 16
        scrolled = true
    }

    Item {
        id: frame
        anchors.fill: parent
        anchors.margins: 8
        CallSettingsLayout {
            id: layout
            objectName: "callSettingsWithoutSound"
            container: frame
            titleText: "Calls"
        }
    }
}
