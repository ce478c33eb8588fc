pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// What a conversation shared as files, its media or its documents, as a grid of file tiles.
MessageInfosLayout {
    id: mainItem

    property ChatGui chatGui
    property int filter: ChatMessageFileProxy.All
    property bool showAsSquare: false
    readonly property alias grid: grid

    spacing: Utils.getSizeWithScreenRatio(25)
    Component.onCompleted: tabbar.visible = false

    content: [
        GridView {
            id: grid
            objectName: "filesGrid"
            property bool loading: true
            readonly property bool documents: mainItem.filter === ChatMessageFileProxy.Documents
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            clip: true
            cellWidth: documents ? width : Math.round(width / 4)
            cellHeight: documents ? Utils.getSizeWithScreenRatio(69) : cellWidth
            model: ChatMessageFileProxy {
                chat: mainItem.chatGui
                filterType: mainItem.filter
                onModelAboutToBeReset: grid.loading = true
                onModelReset: grid.loading = false
            }
            delegate: FileView {
                required property var modelData
                contentGui: modelData
                showAsSquare: mainItem.showAsSquare
                width: grid.cellWidth - Utils.getSizeWithScreenRatio(2)
                height: grid.cellHeight - Utils.getSizeWithScreenRatio(2)
            }

            BusyIndicator {
                objectName: "filesBusy"
                parent: grid.contentItem
                anchors.centerIn: parent
                visible: grid.loading
                indicatorColor: DefaultStyle.main1_500_main
            }
            // On the grid, not its content, which is 0 high while empty: centred there it stood half above the grid.
            Text {
                objectName: "noFilesText"
                parent: grid
                anchors.centerIn: parent
                visible: !grid.loading && grid.count === 0
                font: Typography.p2l
                text: mainItem.filter === ChatMessageFileProxy.Medias ? qsTr("no_shared_medias")
                                                                      : qsTr("no_shared_documents")
            }
        },
        Item {
            Layout.fillHeight: true
        }
    ]
}
