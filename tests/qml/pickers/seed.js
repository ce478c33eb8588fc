.pragma library

// The contacts of the picker tests: Alice (a favourite) and Bob stored, and one caller that is no contact, which
// the call history offers as a suggestion. Their domain holds no "al", so a search for it finds only Alice.
const domain = "@pickers.test"
const alice = "sip:alice.picker" + domain
const bob = "sip:bob.picker" + domain
const caller = "sip:5550199" + domain

function description() {
    return {
        "friends": [
            { "name": "Alice Picker", "givenName": "Alice", "familyName": "Picker", "addresses": [alice],
              "starred": true },
            { "name": "Bob Picker", "givenName": "Bob", "familyName": "Picker", "addresses": [bob] }
        ],
        "callLogs": [{ "peer": caller, "kind": "missed" }]
    }
}
