import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// What was exchanged with a contact, its media or its documents: the files of the default account's one-to-one
// conversation with the contact's default address, made when there is none.
MainRightPanel {
    id: mainItem

    property FriendGui contact: null
    property int filter: 0
    //: "Shared medias", "Shared documents"
    readonly property string title: filter === ChatMessageFileProxy.Medias ? qsTr("contact_shared_medias_title")
                                                                           : qsTr("contact_shared_documents_title")
    readonly property string contactAddress: contact ? contact.core.defaultAddress : ""
    readonly property var chatObj: contactAddress.length > 0 ? UtilsCpp.getChatForAddress(contactAddress) : null
    readonly property ChatGui chatGui: chatObj && chatObj.value ? chatObj.value : null
    readonly property alias filesInfos: filesInfos

    signal close()

    contentTopPadding: Utils.getSizeWithScreenRatio(24)

    headerContentItem: RowLayout {
        Text {
            objectName: "sharedFilesTitle"
            text: mainItem.title
            font.pixelSize: Utils.getSizeWithScreenRatio(20)
            font.weight: Typography.h4.weight
            horizontalAlignment: Text.AlignLeft
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "sharedFilesCloseButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            padding: 0
            style: ButtonStyle.noBackground
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Close %1"
            Accessible.name: qsTr("close_accessible_name").arg(mainItem.title)
            onClicked: mainItem.close()
        }
    }

    content: MessageSharedFilesInfos {
        id: filesInfos
        objectName: "contactSharedFilesInfos"
        showTitle: false
        filter: mainItem.filter
        chatGui: mainItem.chatGui
        showAsSquare: mainItem.filter === ChatMessageFileProxy.Medias
    }
}
