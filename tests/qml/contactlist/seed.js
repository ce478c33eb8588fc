.pragma library

// The contacts of the list tests: 25 stored contacts (three of them favourites, one with the signed-in account's
// own address) and 22 callers that are no contact, which the call history offers as suggestions.
const domain = "@quickcalls.test"
const givenNames = ["Ada", "Bruno", "Clara", "Dario", "Elena", "Fabian", "Greta", "Hugo", "Ines", "Jonas", "Karla",
                    "Luca", "Mila", "Nora", "Oskar", "Paula", "Quentin", "Rosa", "Simon", "Tilda", "Ulrich", "Vera",
                    "Walter", "Xenia"]
const starredRows = [0, 7, 14]
const callers = 22

function contactAddress(row) {
    return "sip:" + givenNames[row].toLowerCase() + ".list" + domain
}

function callerAddress(row) {
    return "sip:caller" + (row < 10 ? "0" : "") + row + domain
}

function description(ownAddress) {
    const friends = givenNames.map((given, row) => ({
        "name": given + " Listed", "givenName": given, "familyName": "Listed",
        "addresses": [contactAddress(row)], "starred": starredRows.indexOf(row) !== -1
    }))
    friends.push({ "name": "Zora Myself", "givenName": "Zora", "familyName": "Myself", "addresses": [ownAddress] })
    // Stored as missed calls of yesterday, a minute apart in row order, as the calls themselves would have been.
    const callLogs = []
    for (let row = 0; row < callers; ++row)
        callLogs.push({ "peer": callerAddress(row), "outgoing": false, "status": "Missed", "daysAgo": 1,
                        "time": "10:" + (row < 10 ? "0" : "") + row })
    return { "friends": friends, "callLogs": callLogs }
}
