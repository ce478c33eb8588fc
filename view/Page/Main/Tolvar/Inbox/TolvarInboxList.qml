pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The conversation list column of the social and live-chat pages: a title line with an optional mark and tools,
// a subtitle, the page's own lines above the search field (`intro`), the search field, the page's filters and
// batch selection (the default content), and the conversations with their empty text. The page gives the rows'
// delegate, the list's footer and the names of its parts (`prefix`).
Rectangle {
    id: inbox

    // Start of the object names of the parts ("social", "livechat").
    required property string prefix
    property string title: ""
    property string subtitle: ""
    property real titleSize: 24
    property color subtitleColor: BusinessPalette.slate_531b
    property real subtitleGap: 4
    property url mark: ""
    property bool busy: false
    property bool showBusy: false
    property real margins: 18
    property string searchPlaceholder: ""
    property color searchPlaceholderColor: BusinessPalette.slate_504
    property int searchMaximumLength: 32767
    property real searchRadius: 9
    property string emptyText: ""
    property bool emptyVisible: list.count === 0
    property color emptyColor: BusinessPalette.slate_527c
    property real emptyInset: 20
    property alias model: list.model
    property alias delegate: list.delegate
    property alias footer: list.footer
    property alias tools: titleLine.data
    property alias intro: introColumn.data
    default property alias filters: filterColumn.data
    readonly property alias search: searchField
    readonly property alias list: list

    // The user's own edit of the search text, not a change the page makes.
    signal searchEdited

    color: BusinessPalette.slate_27b

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: inbox.margins
        spacing: 12

        RowLayout {
            id: titleLine
            Layout.fillWidth: true

            Image {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                sourceSize.width: 24
                sourceSize.height: 24
                visible: String(inbox.mark).length > 0
                source: inbox.mark
            }
            TolvarInboxLabel {
                objectName: inbox.prefix + "InboxTitle"
                Layout.fillWidth: true
                text: inbox.title
                font.pixelSize: inbox.titleSize
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignLeft
            }
            Basic.BusyIndicator {
                objectName: inbox.prefix + "InboxBusy"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                running: inbox.showBusy && inbox.busy
                visible: running
            }
        }

        TolvarInboxLabel {
            Layout.fillWidth: true
            Layout.bottomMargin: inbox.subtitleGap
            text: inbox.subtitle
            font.pixelSize: 12
            color: inbox.subtitleColor
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }

        ColumnLayout {
            id: introColumn
            Layout.fillWidth: true
            visible: children.length > 0
            spacing: 12
        }

        Basic.TextField {
            id: searchField
            objectName: inbox.prefix + "Search"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            leftPadding: 12
            rightPadding: 12
            placeholderText: inbox.searchPlaceholder
            placeholderTextColor: inbox.searchPlaceholderColor
            color: BusinessPalette.navy_804
            selectByMouse: true
            maximumLength: inbox.searchMaximumLength
            horizontalAlignment: TextInput.AlignLeft
            Accessible.name: inbox.searchPlaceholder
            background: Rectangle {
                color: BusinessPalette.grey_0
                radius: inbox.searchRadius
                border.color: searchField.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
            }
            onTextEdited: inbox.searchEdited()
        }

        ColumnLayout {
            id: filterColumn
            Layout.fillWidth: true
            spacing: 12
        }

        ListView {
            id: list
            objectName: inbox.prefix + "Threads"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            clip: true
            Basic.ScrollBar.vertical: Basic.ScrollBar {}

            TolvarInboxLabel {
                objectName: inbox.prefix + "ThreadsEmpty"
                anchors.centerIn: parent
                width: parent.width - inbox.emptyInset
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: inbox.emptyColor
                visible: inbox.emptyVisible
                text: inbox.emptyText
            }
        }
    }
}
