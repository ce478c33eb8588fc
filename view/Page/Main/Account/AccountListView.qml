pragma ComponentBehavior: Bound
import QtCore
import QtQuick
import QtQuick.Layouts
import Qt.labs.platform as Platform
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The SIP accounts as cards, one under the other: a click on a card makes its account the default one, a click on
// its avatar chooses a new picture, its settings button asks for the account's editor. Below them a button asks to
// add an account while the configured maximum allows another.
ColumnLayout {
    id: mainItem

    readonly property real childrenWidth: Utils.getSizeWithScreenRatio(517)
    // Functions of a position that give the item receiving the focus on Up and Down.
    required property var getPreviousItem
    required property var getNextItem
    // The account whose picture the open file dialog chooses.
    property AccountGui pictureAccount: null

    signal addAccountRequest
    signal editAccount(AccountGui account)

    // A chosen file becomes the account's picture through a stored copy; a failed copy changes nothing.
    function applyPicture(account, fileUrl) {
        if (!account || !account.core)
            return
        const picture = UtilsCpp.createAvatar(fileUrl)
        if (picture.length > 0)
            account.core.pictureUri = picture
    }

    function moveFocus(item) {
        if (item)
            item.forceActiveFocus()
    }

    anchors.fill: parent
    anchors.topMargin: Utils.getSizeWithScreenRatio(23)
    anchors.bottomMargin: Utils.getSizeWithScreenRatio(23)
    anchors.leftMargin: Utils.getSizeWithScreenRatio(24)
    anchors.rightMargin: Utils.getSizeWithScreenRatio(24)
    spacing: Utils.getSizeWithScreenRatio(16)

    AccountProxy {
        id: accountProxy
    }

    // The platform's dialog, or the widget one where the platform has none: the Qt Quick one needs a module that
    // is not always installed.
    Platform.FileDialog {
        id: pictureDialog
        objectName: "pictureDialog"
        folder: StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0]
        fileMode: Platform.FileDialog.OpenFile
        onAccepted: {
            mainItem.applyPicture(mainItem.pictureAccount, file)
            mainItem.pictureAccount = null
        }
        onRejected: mainItem.pictureAccount = null
    }

    ColumnLayout {
        objectName: "accountCards"
        spacing: mainItem.spacing

        Repeater {
            model: accountProxy

            delegate: Contact {
                id: card

                required property var modelData
                required property int index

                Layout.preferredWidth: mainItem.childrenWidth
                account: modelData
                spacing: mainItem.spacing
                hoverEnabled: true
                style: ButtonStyle.whiteSelected
                isSelected: !!modelData && !!accountProxy.defaultAccount
                            && modelData.core === accountProxy.defaultAccount.core
                onBackgroundClicked: modelData.core.lSetDefaultAccount()
                onAvatarClicked: {
                    mainItem.pictureAccount = modelData
                    pictureDialog.open()
                }
                onEdit: mainItem.editAccount(modelData)
                Keys.onPressed: event => {
                    if (!card.visibleChildren.length)
                        return
                    if (event.key === Qt.Key_Up) {
                        mainItem.moveFocus(mainItem.getPreviousItem(card.index))
                        event.accepted = true
                    } else if (event.key === Qt.Key_Down) {
                        mainItem.moveFocus(mainItem.getNextItem(card.index))
                        event.accepted = true
                    }
                }
            }
        }
    }
    // As wide as the cards above it.
    HorizontalBar {
        objectName: "addAccountSeparator"
        Layout.fillWidth: false
        Layout.preferredWidth: mainItem.childrenWidth
        visible: addAccountButton.visible
        color: DefaultStyle.main2_300
    }
    IconLabelButton {
        id: addAccountButton
        objectName: "addAccountButton"
        Layout.fillWidth: true
        visible: SettingsCpp.maxAccount === 0 || SettingsCpp.maxAccount > accountProxy.count
        icon.source: AppIcons.plusCircle
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
        //: "Add an account"
        text: qsTr("add_an_account")
        onClicked: mainItem.addAccountRequest()
        Keys.onPressed: event => {
            if (!addAccountButton.visibleChildren.length)
                return
            if (event.key === Qt.Key_Up) {
                mainItem.moveFocus(mainItem.getPreviousItem(AppCpp.accounts.getCount()))
                event.accepted = true
            } else if (event.key === Qt.Key_Down) {
                mainItem.moveFocus(mainItem.getNextItem(AppCpp.accounts.getCount()))
                event.accepted = true
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
