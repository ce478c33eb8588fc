import QtQuick
import QtTest
import Vorlane 1.0

// The application signs in to the fake of the maker's servers and its SIP line registers in the
// VoIP core.
TestCase {
    name: "BusinessSignIn"

    SignalSpy { id: authenticatedSpy; target: Tolvar; signalName: "authenticated" }

    function test_demoAccountSignsInAndRegisters() {
        compare(Tolvar.signedIn, false)
        compare(Tolvar.callStatus, "Offline")

        Tolvar.signIn("demo@zarnith.example", "wrong-password", false)
        verify(Tolvar.busy)
        tryCompare(Tolvar, "busy", false, 30000)
        compare(Tolvar.error, "Incorrect Tolvar email or password.")
        compare(Tolvar.signedIn, false)

        Tolvar.signIn("  demo@zarnith.example ", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        compare(Tolvar.error, "")
        compare(Tolvar.busy, false)
        compare(Tolvar.displayName, "Demo Agent")
        compare(Tolvar.lineIdentity, "sip:1001@zarnith.example")
        compare(authenticatedSpy.count, 1)
        tryCompare(Tolvar, "callStatus", "Registered", 30000)
        tryCompare(Tolvar, "activeNumber", "+1 555 0100", 30000)

        Tolvar.signOut()
        compare(Tolvar.signedIn, false)
        compare(Tolvar.callStatus, "Offline")
        compare(Tolvar.lineIdentity, "")
        compare(Tolvar.activeNumber, "")
    }
}
