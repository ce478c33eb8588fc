import QtQuick
import Vorlane

// The family's layout: its title for now, nothing to save; its page comes with the layout's own work.
AbstractSettingsLayout {
    width: parent ? parent.width : 0
    contentModel: []
    saveButtonVisible: false
}
