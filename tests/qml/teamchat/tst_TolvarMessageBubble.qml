import QtQuick
import QtTest
import Vorlane
import QtQuick.Controls.Basic

// The message bubble over the business singleton signed in to the fake (user 17, room 301 open): direction,
// sender, the date and receipt line, object names, the width rule, attachment tiles, the action menu with
// "Check reaction", and reaction badges that follow the fake.
TestCase {
    id: testCase
    name: "TolvarMessageBubble"
    width: 700
    height: 700
    visible: true
    when: windowShown

    readonly property string thumbs: "👍"
    readonly property string party: "🎉"

    Component {
        id: plainBubble
        TolvarMessageBubble {
            width: 600
            dateLabel: "10:00"
        }
    }

    // A bubble that shows one row of the open conversation as the service publishes it.
    Component {
        id: roomBubble
        TolvarMessageBubble {
            property string rowId
            width: 600
            dateLabel: "09:00"
            message: Array.from(Tolvar.messages).find(row => String(row.id) === rowId) || ({})
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => Tolvar.users.length > 0 && Tolvar.currentUserId === "17", 30000)
        Tolvar.setConversationVisible(true)
        Tolvar.openRoom("301", "Room 301")
        tryVerify(() => Tolvar.historyReady && Tolvar.messages.length === 6, 30000)
        tryVerify(() => !Tolvar.messageActionBusy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    function make(message, properties) {
        const props = properties || {}
        props.message = message
        const bubble = createTemporaryObject(plainBubble, testCase, props)
        verify(bubble)
        placed(bubble)
        return bubble
    }

    function fromRoom(id) {
        const bubble = createTemporaryObject(roomBubble, testCase, {rowId: id})
        verify(bubble)
        tryCompare(bubble, "messageId", id)
        placed(bubble)
        return bubble
    }

    // The positioners have laid out the bubble's items.
    function placed(bubble) {
        waitForItemPolished(findChild(bubble, "tolvarMessageContent"))
        waitForItemPolished(findChild(bubble, "tolvarReactionRow"))
    }

    function frame(bubble) {
        return findChild(bubble, "tolvarMessageBubble")
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, {target: target, signalName: signalName})
    }

    // The menu, made on its first opening.
    function menuOf(bubble) {
        return findChild(bubble, "tolvarMessageMenuLoader").item
    }

    function openMenu(bubble) {
        mouseClick(findChild(bubble, "tolvarMessageActions-" + bubble.messageId))
        const menu = menuOf(bubble)
        verify(menu)
        tryCompare(menu, "opened", true)
        return menu
    }

    function tile(menu, key) {
        return findChild(menu.contentItem, "actionMenuTile-" + key)
    }

    function test_direction_data() {
        return [
            {tag: "SMS without dir is outgoing", sms: true, message: {id: "s1", msg: "Hi", did: "+15550001"},
             outgoing: true, number: "From +15550001", sender: false},
            {tag: "incoming SMS", sms: true, message: {id: "s2", msg: "Hi", dir: "i", did: "+15550001"},
             outgoing: false, number: "To +15550001", sender: false},
            {tag: "a North American number as the list shows it", sms: true,
             message: {id: "s4", msg: "Hi", dir: "i", did: "15550102000"}, outgoing: false,
             number: "To (555) 010-2000", sender: false},
            {tag: "SMS with another dir is outgoing", sms: true, message: {id: "s3", msg: "Hi", dir: "o"},
             outgoing: true, number: "", sender: false},
            {tag: "numeric from equal to the user", sms: false, message: {id: "t1", msg: "Hi", from: 17},
             outgoing: true, number: "", sender: "You"},
            {tag: "another teammate", sms: false, message: {id: "t2", msg: "Hi", from: "21"}, outgoing: false,
             number: "", sender: "Bob Martin"},
            {tag: "a sender missing from the directory", sms: false, message: {id: "t3", msg: "Hi", from: 99},
             outgoing: false, number: "", sender: "Team member 99"}
        ]
    }

    function test_direction(data) {
        const bubble = make(data.message, {sms: data.sms})
        const box = frame(bubble)
        compare(bubble.outgoing, data.outgoing)
        verify(Qt.colorEqual(box.color, data.outgoing ? "#142B50" : "#EDF2F9"))
        if (data.outgoing)
            compare(box.x + box.width, bubble.width)
        else
            compare(box.x, 0)
        const sender = findChild(bubble, "tolvarMessageSender")
        compare(sender.visible, data.sender !== false)
        if (data.sender !== false)
            compare(sender.text, data.sender)
        const number = findChild(bubble, "tolvarSmsNumber")
        compare(number.visible, data.number.length > 0)
        if (data.number.length > 0)
            compare(number.text, data.number)
        // The reaction row starts on the bubble's side.
        const react = findChild(bubble, "tolvarReact-" + bubble.messageId)
        if (data.outgoing)
            compare(react.x + react.width, bubble.width)
        else
            compare(react.x, 0)
    }

    function test_dateLine_data() {
        return [
            {tag: "pending and unconfirmed", message: {id: "a", from: 17, pending: true, unconfirmed: true},
             text: "10:00  ·  Sending…", colour: "#C3D1ED"},
            {tag: "unconfirmed", message: {id: "a", from: 17, unconfirmed: true, status: 2},
             text: "10:00  ·  Awaiting confirmation", colour: "#C3D1ED"},
            {tag: "team message read", message: {id: "a", from: 17, status: 3}, text: "10:00  ·  Read",
             colour: "#C3D1ED"},
            {tag: "outgoing SMS read ends at the separator", sms: true, message: {id: "a", status: 3},
             text: "10:00  ·  ", colour: "#C3D1ED"},
            {tag: "delivered", message: {id: "a", from: 17, status: 2}, text: "10:00  ·  Delivered",
             colour: "#C3D1ED"},
            {tag: "unknown status ends at the separator", message: {id: "a", from: 17, status: 7},
             text: "10:00  ·  ", colour: "#C3D1ED"},
            {tag: "outgoing failure", message: {id: "a", from: 17, status: 99}, text: "10:00  ·  Failed",
             colour: "#FFBDC7"},
            {tag: "incoming failure only changes the colour", message: {id: "a", from: 21, status: 99},
             text: "10:00", colour: "#A12C42"},
            {tag: "incoming read shows no receipt", message: {id: "a", from: 21, status: 3}, text: "10:00",
             colour: "#526482"},
            {tag: "failure as text is no failure", sms: true, message: {id: "a", dir: "i", status: "99"},
             text: "10:00", colour: "#526482"}
        ]
    }

    function test_dateLine(data) {
        const bubble = make(data.message, {sms: !!data.sms})
        const line = findChild(bubble, "tolvarMessageDate-a")
        verify(line)
        compare(line.text, data.text)
        verify(Qt.colorEqual(line.color, data.colour), String(line.color))
    }

    function test_messageWithoutId() {
        const bubble = make({msg: "No id", from: 21})
        compare(bubble.messageId, "")
        for (const prefix of ["tolvarMessageText-", "tolvarMessageDate-", "tolvarReact-", "tolvarMessageActions-"])
            verify(findChild(bubble, prefix), prefix)
        compare(make({id: 0, msg: "Zero"}).messageId, "")
        compare(make({id: 12, msg: "Twelve"}).messageId, "12")
    }

    function test_markupIsShownLiterally() {
        const bubble = fromRoom("r1")
        const text = findChild(bubble, "tolvarMessageText-r1")
        const raw = "<b>x</b><img src=\"https://evil.example/x.png\"> 👋"
        verify(text.visible)
        compare(text.Accessible.name, raw)
        // The markup is text; only the catalogue emoji became a picture.
        verify(text.getText(0, text.length).startsWith("<b>x</b><img src=\"https://evil.example/x.png\">"))
        verify(text.text.indexOf(Tolvar.emojiImage("👋")) > 0)
        verify(text.text.indexOf("width=\"23\" height=\"23\"") > 0)
        verify(text.text.indexOf("<img src=\"https://evil") < 0)
    }

    function test_widthRule() {
        // Attachments only: 304 in a row of 324, no text item, "Copy" disabled.
        const attachments = fromRoom("r3")
        attachments.width = 324
        compare(frame(attachments).width, 304)
        verify(!findChild(attachments, "tolvarMessageText-r3").visible)
        const menu = openMenu(attachments)
        verify(!tile(menu, "copy").enabled)
        verify(tile(menu, "reply").enabled)
        menu.close()
        tryCompare(menu, "visible", false)
        attachments.width = 300
        compare(frame(attachments).width, 280)

        // A short text: 220; narrower than 240, the row minus 20.
        const brief = make({id: "w", msg: "Hi", from: 21})
        compare(frame(brief).width, 220)
        brief.width = 230
        compare(frame(brief).width, 210)

        // A long text stops at 80 % of the row and wraps inside it.
        const lengthy = make({id: "l", msg: "word ".repeat(200), from: 21})
        compare(frame(lengthy).width, 480)
        const text = findChild(lengthy, "tolvarMessageText-l")
        verify(text.lineCount > 1)
        verify(text.width <= 480 - 24)
    }

    function test_attachmentTiles() {
        const bubble = fromRoom("r3")
        compare(bubble.media.length, 3)
        const image = findChild(bubble, "tolvarSentAttachment-0")
        const video = findChild(bubble, "tolvarSentAttachment-1")
        const file = findChild(bubble, "tolvarSentAttachment-2")
        compare(image.height, 180)
        compare(video.height, 68)
        compare(file.height, 68)
        compare(image.Accessible.name, "Preview Harbour.jpg")
        compare(file.Accessible.name, "Preview Quote for the harbour office renovation (final).pdf")
        // A document shows its type beside its name; a picture or a video does not.
        const fileIcon = findChild(file, "tolvarAttachmentTypeIcon")
        verify(fileIcon.visible)
        compare(String(fileIcon.imageSource), String(AppIcons.filePdf))
        verify(!findChild(video, "tolvarAttachmentTypeIcon").visible)

        const thumbnail = findChild(image, "tolvarAttachmentThumbnail")
        compare(String(thumbnail.source), bubble.media[0].url)
        compare(thumbnail.sourceSize.width, 560)
        compare(thumbnail.sourceSize.height, 360)
        verify(thumbnail.asynchronous)
        verify(thumbnail.autoTransform)
        // Only image tiles load their address.
        compare(String(findChild(video, "tolvarAttachmentThumbnail").source), "")
        compare(String(findChild(file, "tolvarAttachmentThumbnail").source), "")

        const previews = spy(bubble, "preview")
        mouseClick(video)
        compare(previews.count, 1)
        compare(previews.signalArguments[0][1], 1)
        compare(previews.signalArguments[0][0].length, 3)
    }

    function test_menuKeysAreEmitted() {
        const bubble = make({id: "m", msg: "Copy me", from: 21})
        const actions = spy(bubble, "action")
        for (const key of ["reply", "copy", "forward", "select", "delete"]) {
            const menu = openMenu(bubble)
            verify(tile(menu, key).visible, key)
            verify(tile(menu, key).enabled, key)
            verify(!tile(menu, "reaction").visible)
            mouseClick(tile(menu, key))
            tryCompare(menu, "visible", false)
            compare(actions.signalArguments[actions.count - 1][0], key)
        }
        compare(actions.count, 5)
        compare(menuOf(bubble).heading, "Message actions")
        compare(menuOf(bubble).objectName, "tolvarMessageMenu")
        // The button's menu opens just below the button.
        const button = findChild(bubble, "tolvarMessageActions-m")
        const opened = openMenu(bubble)
        compare(opened.anchorItem, button)
        const below = button.mapToItem(opened.parent, 0, button.height)
        verify(Math.abs(opened.y - below.y) <= 12, opened.y + " against " + below.y)
        opened.close()
        tryCompare(opened, "visible", false)

        // A right-button tap on the bubble opens the menu, made on that first opening.
        const other = make({id: "n", msg: "Right", from: 21})
        verify(!menuOf(other))
        mouseClick(frame(other), 10, 10, Qt.RightButton)
        const menu = menuOf(other)
        verify(menu)
        tryCompare(menu, "opened", true)
        // Under the bubble, not at the row's far edge.
        compare(menu.anchorItem, frame(other))
        menu.close()
        tryCompare(menu, "visible", false)
    }

    function test_checkReaction() {
        const bubble = fromRoom("r2")
        compare(bubble.badges.length, 1)
        const badge = findChild(bubble, "tolvarReactionBadge-0")
        compare(badge.Accessible.name, party + ", 1 reactions")

        // The fake leaves the first request unanswered: it stays saved, and "Check reaction" re-sends it.
        mouseClick(badge)
        tryVerify(() => !Tolvar.messageActionBusy && Tolvar.reactionPending("r2"), 20000)
        compare(Tolvar.error, "Reaction not confirmed. Use Check saved reaction to check the same request.")
        const actions = spy(bubble, "action")
        let menu = openMenu(bubble)
        // Second row, middle column, once the grid has placed it.
        tryVerify(() => tile(menu, "reaction").visible && tile(menu, "reaction").x > 0
                  && tile(menu, "reaction").y > 0)
        verify(tile(menu, "reaction").enabled)
        mouseClick(tile(menu, "reaction"))
        tryCompare(menu, "visible", false)
        compare(actions.count, 0, JSON.stringify(actions.signalArguments))
        tryVerify(() => !Tolvar.messageActionBusy && !Tolvar.reactionPending("r2"), 20000)

        // Confirmed: the badge is the user's own now, and the action is gone.
        tryVerify(() => bubble.badges.length === 1 && bubble.badges[0].mine === true, 20000)
        const own = findChild(bubble, "tolvarReactionBadge-0")
        compare(own.Accessible.name, party + ", 2 reactions, including yours")
        verify(Qt.colorEqual(own.background.color, "#E8EDFF"))
        menu = openMenu(bubble)
        verify(!tile(menu, "reaction").visible)
        menu.close()
        tryCompare(menu, "visible", false)
    }

    function test_badgeTogglesOnTheFake() {
        const bubble = fromRoom("r1")
        compare(bubble.badges.length, 1)
        let badge = findChild(bubble, "tolvarReactionBadge-0")
        compare(badge.Accessible.name, thumbs + ", 2 reactions, including yours")
        // The service keeps the user ids in ascending order.
        compare(badge.ToolTip.text, "You, Bob Martin")

        mouseClick(badge)
        tryVerify(() => bubble.badges.length === 1 && bubble.badges[0].count === 1 && !bubble.badges[0].mine, 20000)
        placed(bubble)
        badge = findChild(bubble, "tolvarReactionBadge-0")
        compare(badge.Accessible.name, thumbs + ", 1 reactions")
        compare(badge.ToolTip.text, "Bob Martin")
        verify(Qt.colorEqual(badge.background.color, "#F3F5F9"))

        tryVerify(() => !Tolvar.messageActionBusy, 20000)
        mouseClick(badge)
        tryVerify(() => bubble.badges.length === 1 && bubble.badges[0].count === 2 && bubble.badges[0].mine, 20000)
        tryVerify(() => !Tolvar.messageActionBusy, 20000)
    }

    function test_badgeTooltipShowsWhileHovered() {
        const bubble = make({id: "h", from: 21, msg: "Hover", reactions: {"🎉": [22, 17]}})
        const badge = findChild(bubble, "tolvarReactionBadge-0")
        compare(badge.ToolTip.delay, 0)
        compare(badge.ToolTip.text, "You, Alice Moreau")
        mouseMove(badge)
        tryVerify(() => badge.ToolTip.visible)
        const react = findChild(bubble, "tolvarReact-h")
        mouseMove(react)
        tryVerify(() => react.ToolTip.visible && !badge.ToolTip.visible)
        compare(react.ToolTip.text, "Add reaction")
    }

    function test_reactButtonAndSelection() {
        const bubble = make({id: "s", msg: "Pick me", from: 21}, {selected: true})
        const toggle = findChild(bubble, "tolvarSelectToggle")
        // Not selecting: no toggle, but the highlight and the border show the selection.
        verify(!toggle.visible)
        verify(Qt.colorEqual(findChild(bubble, "tolvarMessageHighlight").color, "#E9EEFF"))
        compare(frame(bubble).border.width, 2)

        bubble.selecting = true
        verify(toggle.visible)
        waitForItemPolished(findChild(bubble, "tolvarReactionRow"))
        compare(toggle.text, "✓")
        compare(toggle.Accessible.name, "Deselect message")
        const actions = spy(bubble, "action")
        mouseClick(toggle)
        compare(actions.count, 1)
        compare(actions.signalArguments[0][0], "select")
        bubble.selected = false
        compare(toggle.text, "○")
        compare(toggle.Accessible.name, "Select message")
        compare(frame(bubble).border.width, 0)

        const reacts = spy(bubble, "react")
        const react = findChild(bubble, "tolvarReact-s")
        compare(react.Accessible.name, "Add reaction")
        mouseClick(react)
        compare(reacts.count, 1)
        compare(findChild(bubble, "tolvarMessageActions-s").Accessible.name, "Message actions")
    }

    function test_daySeparator() {
        const bubble = make({id: "d", msg: "Hi", from: 21})
        const separator = findChild(bubble, "tolvarDaySeparator")
        verify(!separator.visible)
        const before = bubble.implicitHeight
        bubble.dayLabel = "Today"
        verify(separator.visible)
        tryVerify(() => bubble.implicitHeight > before)
    }
}
