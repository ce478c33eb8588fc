import Vorlane

// The messages of the open live-chat conversation, each field a typed role of the rows of `source`.
TypedRowModel {
    fields: ({messageId: "", direction: "", isPrivate: false, content: "", senderName: "", createdAt: "",
              attachments: [], deliveryStatus: "", status: "", contextLine: "", countryFlag: "", location: "",
              contextSummary: "", ipAddress: "", context: {}, entryPage: ""})
    paths: ({messageId: "id", isPrivate: "private", senderName: "sender.name", entryPage: "context.entryPage"})
}
