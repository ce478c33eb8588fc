pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// How long a conversation's messages live. The page only marks a choice; the back button writes it to the
// conversation. A lifetime set elsewhere that no row offers shows as a marked, disabled custom row.
ColumnLayout {
    id: mainItem

    property ChatGui chatGui
    readonly property var chatCore: chatGui ? chatGui.core : null
    property int selectedLifetime: chatCore ? chatCore.ephemeralLifetime : 0
    property var model: [
        { "title": qsTr("one_minute"), "lifetime": 60 },
        { "title": qsTr("one_hour"), "lifetime": 3600 },
        { "title": qsTr("one_day"), "lifetime": 86400 },
        { "title": qsTr("one_week"), "lifetime": 7 * 86400 },
        { "title": qsTr("disabled"), "lifetime": 0 }
    ]

    signal done

    spacing: Utils.getSizeWithScreenRatio(5)

    // Once, at creation: a later change of the lifetime adds or removes no row.
    Component.onCompleted: {
        const lifetime = selectedLifetime
        if (model.some(entry => entry.lifetime === lifetime))
            return
        model = model.concat([{
                                  "title": qsTr("custom") + UtilsCpp.getEphemeralFormatedTime(lifetime),
                                  "lifetime": lifetime,
                                  "disabled": true
                              }])
    }

    RowLayout {
        spacing: Utils.getSizeWithScreenRatio(5)
        BigButton {
            objectName: "ephemeralBackButton"
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            onClicked: {
                if (mainItem.chatCore && mainItem.chatCore.ephemeralLifetime !== mainItem.selectedLifetime)
                    mainItem.chatCore.ephemeralLifetime = mainItem.selectedLifetime
                mainItem.done()
            }
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: qsTr("title")
            color: DefaultStyle.main2_600
            font: Typography.h4
            maximumLineCount: 1
        }
    }

    Image {
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(112)
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        source: AppIcons.ephemeralSettings
        fillMode: Image.PreserveAspectFit
        sourceSize.height: height
    }

    Text {
        objectName: "ephemeralExplanation"
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
        text: qsTr("explanations")
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Typography.p1
        color: DefaultStyle.main2_600
    }

    RoundedPane {
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
        Layout.topMargin: Utils.getSizeWithScreenRatio(31)
        backgroundColor: DefaultStyle.grey_100
        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: choicesColumn
        readonly property ColumnLayout choicesColumn: ColumnLayout {
            spacing: 0
            Repeater {
                objectName: "lifetimeRows"
                model: mainItem.model
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    readonly property alias radio: radio
                    Layout.fillWidth: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                    spacing: 0
                    RadioButton {
                        id: radio
                        objectName: "lifetimeRadio"
                        Layout.fillWidth: true
                        color: DefaultStyle.main1_500_main
                        spacing: Utils.getSizeWithScreenRatio(8)
                        text: row.modelData.title
                        // Marked by the page's choice alone, never by the control itself.
                        checkable: false
                        checked: row.modelData.lifetime === mainItem.selectedLifetime
                        enabled: row.modelData.disabled !== true
                        opacity: enabled ? 1 : 0.5
                        contentItem: Text {
                            leftPadding: radio.mirrored ? 0 : Utils.getSizeWithScreenRatio(20)
                            rightPadding: radio.mirrored ? Utils.getSizeWithScreenRatio(20) : 0
                            horizontalAlignment: Text.AlignLeft
                            verticalAlignment: Text.AlignVCenter
                            text: radio.text
                            color: DefaultStyle.main2_600
                            font: Typography.p1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        onClicked: mainItem.selectedLifetime = row.modelData.lifetime
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_200
                    }
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
