import QtQuick
import QtTest
import Vorlane

// A test case over the conversations of the test domain's stand-in peers (`ChatTest`): their addresses, and the
// application's conversation that satisfies a test on its core, once the list has it. Its waits check after each
// round of events (PromptTestCase).
PromptTestCase {
    readonly property string domain: "@quickcalls.test"

    function address(user) {
        return "sip:" + user + domain
    }

    function chatWhere(test) {
        let found = null
        tryVerify(() => {
                      for (let row = 0; row < AppCpp.chats.count && !found; ++row) {
                          const chat = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
                          if (chat && test(chat.core))
                              found = chat
                      }
                      return found !== null
                  }, 15000)
        return found
    }
}
