import QtQuick
import QtQuick.Layouts
import Vorlane

// The advanced settings twice, at their top and scrolled down to the codecs, beside the About page.
Rectangle {
    id: page

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_200

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 2000
        onTriggered: {
            const flickable = codecs.scrollView.contentItem
            flickable.contentY = Math.max(0, flickable.contentHeight - flickable.height)
            done = true
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Item {
            id: topCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            AdvancedSettingsLayout {
                container: topCell
                titleText: qsTranslate("SettingsPage", "settings_advanced_title")
            }
        }
        Item {
            id: codecsCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            AdvancedSettingsLayout {
                id: codecs
                container: codecsCell
                titleText: qsTranslate("SettingsPage", "settings_advanced_title")
            }
        }
        Item {
            id: aboutCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            TolvarAboutSettingsLayout {
                container: aboutCell
                titleText: "About Zarnith"
            }
        }
    }
}
