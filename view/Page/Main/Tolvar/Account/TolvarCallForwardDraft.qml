import QtQml

// The call-forward choice being edited, apart from the stored value until it is saved. The stored text is empty
// (no forwarding), "voicemail" or a number or SIP address; the draft splits it into a switch, a choice between the
// voicemail and an address, and the address, and puts them back together as `destination`.
QtObject {
    property string savedDestination: ""
    property bool forwarding: false
    property bool voicemail: true
    property string address: ""
    property bool loading: true
    readonly property string destination: !forwarding ? "" : voicemail ? "voicemail" : address.trim()
    readonly property bool valid: !forwarding || voicemail || address.trim().length > 0
    readonly property bool dirty: !loading && (forwarding !== (savedDestination.length > 0)
                                               || destination !== savedDestination)

    function reset(value) {
        loading = true
        savedDestination = value === undefined || value === null ? "" : String(value).trim()
        forwarding = savedDestination.length > 0
        voicemail = !forwarding || savedDestination === "voicemail"
        address = voicemail ? "" : savedDestination
        loading = false
    }
}
