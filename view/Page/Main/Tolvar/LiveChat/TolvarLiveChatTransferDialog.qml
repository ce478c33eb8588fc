pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vorlane

// The live-chat page's dialog that assigns the open conversation to a teammate, or to nobody.
TolvarInboxModal {
    id: transfer
    prominent: false

    property var buttonLook: ({})
    required property var service
    property var thread: ({})
    property var pageState: ({})
    property real pageWidth: 0
    // The agents of the state's availability.
    readonly property var stateValues: stateFields.values

    readonly property var entries: {
        const list = [{title: "Unassigned", value: ""}]
        for (const raw of transfer.stateValues.agents) {
            const agent = agentRows.typed(raw)
            const status = agent.status === "online" ? "Available" : agent.status === "away" ? "Away" : "Offline"
            list.push({title: agent.name + " · " + status, value: agent.id})
        }
        return list
    }

    objectName: "livechatTransferDialog"
    title: "Transfer conversation"
    width: Math.min(transfer.pageWidth - 32, 440)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        TolvarInboxLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: BusinessPalette.slate_537
            text: "Choose a teammate who has access to this website."
        }
        TolvarInboxChoice {
            id: assignee
            popupPadding: 6
            popupMaximumHeight: 280
            entryRadius: 0
            objectName: "livechatAssignee"
            Layout.fillWidth: true
            Accessible.name: "Teammate"
            model: transfer.entries
            currentIndex: {
                const raw = transfer.thread.assignee_id
                const wanted = raw === undefined || raw === null || raw === 0 ? "" : String(raw)
                const at = Array.from(transfer.entries).findIndex(entry => entry.value === wanted)
                return at < 0 ? 0 : at
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            TolvarChannelButton {
                look: transfer.buttonLook
                text: "Cancel"
                onClicked: transfer.close()
            }
            TolvarChannelButton {
                look: transfer.buttonLook
                objectName: "livechatTransferConfirm"
                text: "Transfer"
                primary: true
                enabled: transfer.pageState.canAssign === true && transfer.pageState.actionBusy !== true
                onClicked: {
                    const value = assignee.value
                    transfer.service.assign(value.length > 0 ? value : null)
                    transfer.close()
                }
            }
        }
    }

    TypedRowModel {
        id: stateFields
        entry: transfer.pageState
        fields: ({agents: []})
        paths: ({agents: "availability.agents"})
    }
    // Each agent with its fields as text.
    TypedRowModel {
        id: agentRows
        fields: ({id: "", name: "", status: ""})
    }
}
