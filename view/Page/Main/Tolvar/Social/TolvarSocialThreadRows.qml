import Vorlane

// The conversations of the social inbox, each field a typed role of the rows of `source`.
TypedRowModel {
    fields: ({key: "", title: "", platform: "", preview: "", activityAt: ""})
    paths: ({key: "id"})
}
