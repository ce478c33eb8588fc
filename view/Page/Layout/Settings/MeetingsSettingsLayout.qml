import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The "Meetings" family: how participants are shown by default, and whether past meetings are listed.
AbstractSettingsLayout {
    width: parent ? parent.width : 0
    contentModel: [{
        //: "Display"
        title: qsTr("settings_meetings_display_title"),
        subTitle: "",
        contentComponent: displayComponent
    }]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: displayComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    Layout.fillWidth: true
                    //: "Default display mode"
                    text: qsTr("settings_meetings_default_layout_title")
                    font.pixelSize: Typography.p2l.pixelSize
                    font.weight: Typography.p2l.weight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    Layout.fillWidth: true
                    //: "How participants are displayed in meetings"
                    text: qsTr("settings_meetings_default_layout_subtitle")
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WordWrap
                }
                ComboSetting {
                    objectName: "conferenceLayoutCombo"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                    Layout.preferredWidth: parent.width
                    entries: SettingsCpp.conferenceLayouts
                    textRole: "display_name"
                    propertyName: "conferenceLayout"
                    propertyOwner: SettingsCpp
                    Accessible.name: qsTr("settings_meetings_default_layout_title")
                }
            }
            SwitchSetting {
                objectName: "showPastMeetingsSwitch"
                Layout.fillWidth: true
                //: "Show past meetings"
                titleText: qsTr("settings_meetings_show_past_meetings_title")
                //: "Display past meetings in the meeting list"
                subTitleText: qsTr("settings_meetings_show_past_meetings_subtitle")
                propertyName: "showPastMeetings"
                propertyOwner: SettingsCpp
            }
        }
    }
}
