pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// Developer prototype: the application's accounts, one row each with picture, display name and registration word.
// A click alternates the account's picture between two icons and logs the account.
ListView {
    id: mainItem

    function printObject(o) {
        return Utils.printObject(o)
    }

    model: AccountProxy {}

    delegate: Rectangle {
        id: row

        required property var modelData
        readonly property var account: modelData ? modelData.core : null
        // Kept apart from the text: one expression reading both would loop on their change signals.
        property var displayName: account && AppCpp.coreStarted ? UtilsCpp.getDisplayName(account.identityAddress) : null
        readonly property string shownName: displayName ? String(displayName.value) : ""
        property int clickCount: 0

        height: 50
        width: mainItem.width
        onShownNameChanged: console.log("[ProtoAccounts] Async account displayName: "
                                        + (account ? account.identityAddress : "") + " => " + shownName)

        RowLayout {
            anchors.fill: parent
            Rectangle {
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                Image {
                    objectName: "picture"
                    anchors.fill: parent
                    source: row.account ? row.account.pictureUri : ""
                }
            }
            Text {
                objectName: "displayName"
                text: row.shownName
            }
            Text {
                objectName: "registration"
                text: {
                    const state = row.account ? row.account.registrationState : VorlaneEnums.RegistrationState.None
                    if (state === VorlaneEnums.RegistrationState.Ok)
                        return "Online"
                    if (state === VorlaneEnums.RegistrationState.Failed)
                        return "Error"
                    if (state === VorlaneEnums.RegistrationState.Progress
                            || state === VorlaneEnums.RegistrationState.Refreshing)
                        return "Connecting"
                    return "Offline"
                }
            }
        }
        MouseArea {
            objectName: "rowArea"
            anchors.fill: parent
            onClicked: {
                ++row.clickCount
                if (!row.account)
                    return
                row.account.pictureUri = row.clickCount % 2 === 0 ? AppIcons.loginImage : AppIcons.eyeShow
                console.log(mainItem.printObject(row.modelData))
                console.debug("[ProtoAccounts] Account Select: " + [row.account.contactAddress,
                    row.account.identityAddress, row.account.pictureUri, row.account.registrationState].join(" / "))
            }
        }
    }
}
