import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The two lines of an account card: the account's name over its address (its user part while SIP addresses are
// hidden). Both shown, they meet in the middle; one alone is centred.
ColumnLayout {
    id: mainItem

    property AccountGui account: null
    readonly property var core: account ? account.core : null
    property string topText: core ? core.displayName : ""
    property string bottomText: !core ? "" : SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(core.identityAddress)
                                                                          : core.identityAddress

    spacing: 0
    implicitWidth: topLine.implicitWidth

    Text {
        id: topLine
        objectName: "accountName"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: 1
        // An explicit alignment, which mirrors right to left.
        horizontalAlignment: Quick.Text.AlignLeft
        visible: text.length > 0
        verticalAlignment: mainItem.bottomText.length > 0 ? Quick.Text.AlignBottom : Quick.Text.AlignVCenter
        wrapMode: Quick.Text.WrapAnywhere
        maximumLineCount: 1
        elide: Quick.Text.ElideRight
        textFormat: Quick.Text.PlainText
        text: mainItem.topText
        color: DefaultStyle.main2_700
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
    }
    Text {
        objectName: "accountAddress"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: 1
        horizontalAlignment: Quick.Text.AlignLeft
        visible: text.length > 0
        verticalAlignment: mainItem.topText.length > 0 ? Quick.Text.AlignTop : Quick.Text.AlignVCenter
        wrapMode: Quick.Text.WrapAnywhere
        maximumLineCount: 1
        elide: Quick.Text.ElideRight
        textFormat: Quick.Text.PlainText
        text: mainItem.bottomText
        color: DefaultStyle.main2_400
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: Utils.getWeightWithScreenRatio(300)
    }
}
