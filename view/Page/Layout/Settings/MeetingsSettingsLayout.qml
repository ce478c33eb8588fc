import QtQuick
import SettingsCpp
import Vorlane

// The family's layout: its title and Save for now; its settings come with the layout's own work.
AbstractSettingsLayout {
    width: parent ? parent.width : 0
    contentModel: []
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()
}
