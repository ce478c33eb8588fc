import Vorlane

// The visitor conversations of the live-chat list, each field a typed role of the rows of `source`.
TypedRowModel {
    fields: ({key: "", name: "", siteName: "", summary: "", updated: ""})
    paths: ({key: "id", siteName: "site_name", updated: "updated_at"})
}
