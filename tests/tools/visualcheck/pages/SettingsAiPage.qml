import QtQuick
import QtQuick.Layouts
import SettingsTest
import Vorlane

// "AI Integration" chosen in the Settings tab's menu, beside the same layout with answering switched on and both
// cards' details open: Claude Code installed, signed in and connected, Codex not installed.
Rectangle {
    id: page

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_200

    // Where each tool is installed ("home", "path", "npm") and in which state; --open-properties sets it, else
    // Claude Code is connected and Codex missing. (No initial binding: it would replace what the command line set.)
    property var tools

    // After the properties of the command line were set.
    Component.onCompleted: Qt.callLater(page.start) // qmllint disable type

    function start() {
        const tools = page.tools || { claude: ["connected", "home"], codex: ["missing", "home"] }
        for (const kind of ["claude", "codex"])
            AiToolsTest.install(kind, tools[kind][0], 0, tools[kind][1])
        Tolvar.assistant.enabled = true // qmllint disable
        views.active = true
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: Tolvar.assistant.checked && !Tolvar.assistant.checking // qmllint disable
        interval: 1500
        onTriggered: {
            const second = views.item.children[1].children[0]
            for (const kind of ["claude", "codex"]) {
                const details = page.findNamed(second, "tolvarAiDetails_" + kind)
                if (details)
                    details.clicked()
            }
            done = true
        }
    }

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

    Loader {
        id: views
        anchors.fill: parent
        anchors.margins: 8
        active: false
        sourceComponent: RowLayout {
            spacing: 8
            Item {
                id: menuCell
                Layout.fillWidth: true
                Layout.fillHeight: true
                SettingsPage {
                    id: settings
                    anchors.fill: parent
                    Component.onCompleted: {
                        const index = families.findIndex(family => family.layout === "TolvarAssistantSettingsLayout")
                        settings.familiesList.selectedIndex = index
                        settings.open(index, true)
                    }
                }
            }
            Item {
                id: layoutCell
                Layout.fillHeight: true
                Layout.preferredWidth: 520
                TolvarAssistantSettingsLayout {
                    container: layoutCell
                    titleText: "AI Integration"
                }
            }
        }
    }
}
