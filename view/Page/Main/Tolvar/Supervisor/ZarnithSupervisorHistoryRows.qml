import Vorlane

// The assistant's conversation list, each field a typed role of the rows of `source`.
TypedRowModel {
    fields: ({conversationId: "", title: "", channel: "", updatedAt: ""})
    paths: ({conversationId: "id"})
}
