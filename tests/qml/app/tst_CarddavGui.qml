import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "CarddavGui"

    CarddavGui { id: book }
    CarddavProxy { id: books }

    SignalSpy { id: startedSpy; target: book.core; signalName: "syncStarted" }
    SignalSpy { id: savedSpy; target: book.core; signalName: "saved" }

    function displayNames() {
        const names = []
        for (let row = 0; row < books.count; ++row)
            names.push(books.getAt(row).core.displayName)
        return names
    }

    function test_newBookSavedListedAndRemoved() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        const core = book.core
        compare(core.displayName, "")
        compare(core.storeNewFriendsInIt, false)
        verify(!core.isValid())
        core.displayName = "Offline book"
        // Nothing listens on port 1: the synchronisation ends at once, in failure.
        core.uri = "127.0.0.1:1/contacts/"
        verify(core.isValid())
        core.save()
        compare(core.uri, "https://127.0.0.1:1/contacts/")
        tryCompare(savedSpy, "count", 1, 10000)
        compare(startedSpy.count, 1)
        compare(savedSpy.signalArguments[0][0], false)
        verify(savedSpy.signalArguments[0][1].length > 0)

        // A failed book stays listed, as it was saved.
        books.updateView()
        tryVerify(() => displayNames().indexOf("Offline book") >= 0, 5000)
        const count = books.count
        core.remove()
        tryCompare(books, "count", count - 1, 5000)
        verify(displayNames().indexOf("Offline book") < 0)
    }
}
