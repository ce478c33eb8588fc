import Vorlane

// The messages of the open social conversation, each field a typed role of the rows of `source`.
TypedRowModel {
    fields: ({mid: "", direction: "", unavailable: false, createdAt: "", senderName: "", text: "", attachments: [],
              deliveryStatus: "", status: "", reactions: {}})
    paths: ({mid: "id"})
}
