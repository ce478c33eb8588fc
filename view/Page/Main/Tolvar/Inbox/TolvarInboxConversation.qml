pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane

// The right-hand column of the social and live-chat pages: the banner for the service's message, the open
// conversation's header (back button, a leading mark, title and subtitle, the page's controls and rows under
// them), the parts the page puts before the messages, the messages or the empty state, the parts after them and
// the composer. Each object name starts with `prefix`; the page gives the texts, looks and parts that differ.
ColumnLayout {
    id: pane

    property string prefix: "inbox"
    // The page whose service, state, open conversation and compactness the column shows, unless given one by one.
    property var inboxPage: null
    property var service: inboxPage ? inboxPage.service : null
    property var pageState: inboxPage ? inboxPage.state : ({})
    property var thread: inboxPage ? inboxPage.thread : ({})
    property string threadId: inboxPage ? inboxPage.threadId : ""
    property bool compact: inboxPage ? inboxPage.compact : false
    readonly property bool open: threadId.length > 0

    // The service's message; the banner shows while it is not empty. Above the header (`bannerFirst`) or under it.
    property string bannerText: ""
    property bool bannerFirst: false
    property color bannerColor: BusinessPalette.red_27b
    property color bannerTextColor: BusinessPalette.red_598b
    property int bannerMargins: 12
    property int bannerFontSize: 12

    property string title: ""
    property string subtitle: ""
    property int titleSize: 18
    property color subtitleColor: BusinessPalette.slate_527c
    // The header's height; 0 for its content's height and margins.
    property int headerHeight: 0
    property int headerMargins: 18
    property int headerSpacing: 12
    property color lineColor: BusinessPalette.slate_86
    property string backText: "Back"
    property string backName: backText
    property var buttonLook: ({})

    property string emptyName: prefix + "EmptyState"
    property url emptyImage
    property int emptyImageWidth: 80
    property int emptyImageHeight: 80
    property int emptyWidth: 420
    property int emptyMargin: 48
    property int emptySpacing: 18
    property string emptyTitle: ""
    property int emptyTitleSize: 22
    property int emptyTitleWeight: Font.DemiBold
    property string emptyText: ""
    property color emptyTextColor: BusinessPalette.slate_524
    property color contentColor: BusinessPalette.slate_12

    // The fields of the page's state and of the open conversation that the page reads, each with the default that
    // gives its type (the paths place nested ones), and the typed values.
    property var stateTypes: ({})
    property var statePaths: ({})
    property var threadTypes: ({})
    property var threadPaths: ({})
    readonly property var fields: stateValues.values
    readonly property var threadValues: threadFields.values
    // The typed rows of the service's messages, shown while `rowsShown`.
    property TypedRowModel rowModel
    property bool rowsShown: true
    property alias messageDelegate: messages.delegate
    property alias keyProperty: messages.keyProperty
    property Component olderMessages
    readonly property alias messages: messages

    // The page's parts: before the title (a logo), after it (its controls), rows under the header's first row,
    // before, over (busy and empty marks) and after the messages, and the composer, as wide as the column.
    property alias leading: leadingRow.data
    property alias actions: actionRow.data
    property alias headerRows: header.data
    property alias beforeMessages: beforeColumn.data
    property alias overMessages: contentArea.data
    property alias afterMessages: afterColumn.data
    property alias composerParts: composerHolder.data

    signal backRequested
    signal attachRequested
    signal templatesRequested
    signal emojiRequested
    signal editFilesRequested

    component Banner: Rectangle {
        id: banner

        required property bool upper
        readonly property bool placed: upper === (pane.bannerFirst || !pane.open)

        objectName: placed ? pane.prefix + "Banner" : ""
        Layout.fillWidth: true
        Layout.preferredHeight: text.implicitHeight + 2 * pane.bannerMargins
        visible: placed && pane.bannerText.length > 0
        color: pane.bannerColor

        TolvarInboxLabel {
            id: text
            objectName: banner.placed ? pane.prefix + "BannerText" : ""
            anchors.fill: parent
            anchors.margins: pane.bannerMargins
            text: pane.bannerText
            font.pixelSize: pane.bannerFontSize
            color: pane.bannerTextColor
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    objectName: prefix + "ConversationColumn"
    spacing: 0

    TypedRowModel {
        id: stateValues
        entry: pane.pageState
        fields: pane.stateTypes
        paths: pane.statePaths
    }

    TypedRowModel {
        id: threadFields
        entry: pane.thread
        fields: pane.threadTypes
        paths: pane.threadPaths
    }

    Binding {
        target: pane.rowModel
        property: "source"
        value: pane.service ? pane.service.messageModel : null
        when: pane.rowModel !== null
    }

    Banner {
        upper: true
    }

    Rectangle {
        objectName: pane.prefix + "Header"
        Layout.fillWidth: true
        Layout.preferredHeight: pane.headerHeight > 0 ? pane.headerHeight
                                                      : header.implicitHeight + 2 * pane.headerMargins
        visible: pane.open
        // Over the messages' area until the column has placed both.
        z: 1
        color: BusinessPalette.grey_0

        // Laid out at the column's width while hidden, so its controls stand in place as soon as it shows.
        ColumnLayout {
            id: header
            x: pane.headerMargins
            y: pane.headerMargins
            width: pane.width - 2 * pane.headerMargins
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: pane.headerSpacing

                TolvarChannelButton {
                    objectName: pane.prefix + "Back"
                    look: pane.buttonLook
                    text: pane.backText
                    Accessible.name: pane.backName
                    visible: pane.compact
                    onClicked: pane.backRequested()
                }
                RowLayout {
                    id: leadingRow
                    visible: children.length > 0
                    spacing: pane.headerSpacing
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    TolvarInboxLabel {
                        objectName: pane.prefix + "Title"
                        Layout.fillWidth: true
                        text: pane.title
                        font.pixelSize: pane.titleSize
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    TolvarInboxLabel {
                        objectName: pane.prefix + "Subtitle"
                        Layout.fillWidth: true
                        text: pane.subtitle
                        font.pixelSize: 12
                        color: pane.subtitleColor
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                RowLayout {
                    id: actionRow
                    spacing: pane.headerSpacing
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        visible: pane.open
        color: pane.lineColor
    }

    Banner {
        upper: false
    }

    ColumnLayout {
        id: beforeColumn
        Layout.fillWidth: true
        Layout.fillHeight: false
        visible: pane.open && children.length > 0
        spacing: 0
    }

    Rectangle {
        id: contentArea
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: pane.contentColor

        ColumnLayout {
            objectName: pane.emptyName
            anchors.centerIn: parent
            width: Math.min(pane.emptyWidth, contentArea.width - pane.emptyMargin)
            visible: !pane.open
            spacing: pane.emptySpacing

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: pane.emptyImageWidth
                Layout.preferredHeight: pane.emptyImageHeight
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 2 * pane.emptyImageWidth
                sourceSize.height: 2 * pane.emptyImageHeight
                source: pane.emptyImage
            }
            TolvarInboxLabel {
                objectName: pane.prefix + "EmptyTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: pane.emptyTitleSize
                font.weight: pane.emptyTitleWeight
                text: pane.emptyTitle
            }
            TolvarInboxLabel {
                objectName: pane.prefix + "EmptyText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: pane.emptyTextColor
                text: pane.emptyText
            }
        }

        Item {
            objectName: pane.prefix + "Conversation"
            anchors.fill: parent
            visible: pane.open

            TolvarInboxMessages {
                id: messages
                objectName: pane.prefix + "Messages"
                anchors.fill: parent
                anchors.margins: 18
                model: pane.rowsShown && pane.service ? pane.rowModel : null
                header: pane.olderMessages
            }
        }
    }

    ColumnLayout {
        id: afterColumn
        Layout.fillWidth: true
        Layout.fillHeight: false
        visible: pane.open && children.length > 0
        spacing: 0
    }

    // The composer keeps the column's width while no conversation is open, so that its rows stand in place as soon
    // as one opens.
    Item {
        id: composerHolder
        Layout.fillWidth: true
        Layout.preferredHeight: childrenRect.height
        visible: pane.open
    }
}
