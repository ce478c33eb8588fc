import QtQuick
import QtQuick.Layouts
import Vorlane

// The batch selection over the conversations of the social and live-chat lists, tied to the page's service: the
// rows' keys, the service's batch controller and its state, and the actions and refresh it asks for.
ZarnithConversationSelection {
    id: selection

    property var service: null

    Layout.fillWidth: true
    ids: service ? service.threadModel.keys : []
    controller: service ? service.conversationBatch : null
    batch: controller ? controller.state : ({busy: false, error: ""}) // qmllint disable type
    onRequested: (action, ids) => service.conversationAction(ids, action)
    onRefreshRequested: service.refresh()
}
