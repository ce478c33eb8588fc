#include "ScenarioNotes.hpp"

#include <QHash>

namespace {

const QHash<QString, QString> &notes() {
    static const QHash<QString, QString> table = {
        {"account-assistant",
         "the account assistant's login page over the start page, then its remote provisioning dialog (-dialog), the "
         "SIP login's warning step (-sip-warning) and its form refusing a login without its mandatory fields "
         "(-sip-form); no path of the window opens it"},
        {"account-list",
         "the account cards over seeds/account-list.json (registered with a presence and a note, unread messages and "
         "voice messages; a voicemail address; connecting; failed), then the default card's presence popup (-popup)"},
        {"account-register",
         "the registration page refusing a creation without a phone number and with differing passwords, then the "
         "code check page with a refused code (-code)"},
        {"account-settings",
         "the default account's settings: its General page with three devices, then its parameters (-parameters) and "
         "the STUN server's information (-stun); no path of the window opens them"},
        {"addressChooser",
         "calling a contact with a SIP address and a phone number; Return calls the first entry and a peer rings"},
        {"assistant",
         "the AI Assistant tab signed in as the client's owner: the history beside an untitled conversation"},
        {"assistantAction", "the review of an assistant reply's proposed settings"},
        {"assistantComposer", "a typed assistant message beside two selected files"},
        {"assistantMedia",
         "a site visit's conversation at its top: markup shown literally, a formatted reply with links, a photo and a "
         "video with its poster"},
        {"assistantMediaEnd", "the end of that conversation: a recording, a PDF and a workflow plan"},
        {"assistantMenu", "the conversation actions with \"Retry unsent\" while a refused message waits"},
        {"assistantNarrow", "the AI Assistant tab 899 px wide with the narrower history"},
        {"assistantPreview", "the preview of an assistant conversation's photo"},
        {"assistantReport", "the report dialog with the newest reply chosen"},
        {"assistantSelection", "the assistant history in selection mode"},
        {"assistantSharing", "the AI sharing dialog"},
        {"assistantVoice", "the assistant's voice mode before a session"},
        {"builder",
         "a workflow plan in the builder window on the real web engine against the fake's CRM pages: -dashboard, "
         "-draft, -changed"},
        {"callDetailContact", "a call's details of a known contact in the Calls tab"},
        {"callDetailMeeting", "a call's details of a meeting in the Calls tab"},
        {"callWaiting", "a second call waiting during a call"},
        {"callheader-call", "the call window's header on an SRTP call being recorded, the statistics panel open"},
        {"callheader-no-media",
         "the call window's header of a call whose audio goes out while none comes in: the notice, the bars not full"},
        {"callheader-waiting", "the call window's waiting room of a scheduled meeting"},
        {"calls-group", "the Calls tab's group-call pane with a long name and two chosen participants"},
        {"calls-history",
         "the Calls tab over seeds/calls-tab.json: the second entry selected under the call-forward banner"},
        {"calls-history-long",
         "the Calls tab over 90 calls, in the smallest window: scrolled page by page to the oldest call (-end), then "
         "back to the newest (-back)"},
        {"callwindow-chat",
         "a call of a peer who wrote first, answered, the side panel on the call's conversation, then "
         "the notice of a recording ended beside its composer (-recorded)"},
        {"callwindow-newcall-panel",
         "the new-call panel opened after a meeting's participants panel, filled and taking typed text"},
        {"callwindow-transfer-panel",
         "the transfer panel opened after the conversation panel, filled and taking typed text"},
        {"conference-encryption-off",
         "the header of a conference hosted here whose calls carry no media encryption: no security claim"},
        {"conference-merge-three",
         "a placed call held by a second one, that one held by an answered incoming call, and the three merged with "
         "the call list's \"Merge all calls\": every call in the conference, the list open beside it"},
        {"camera-stays-off",
         "three calls merged, a participant added and a member's call transferred: the camera stays off throughout"},
        {"conference-merge-history",
         "two answered calls merged into a conference hosted here, ended with one press of the end button, then the "
         "Calls tab's history (-history): both calls with their peers"},
        {"incoming-without-notifications",
         "a peer's call while the main window shows Team chat and no session bus: the application's own notification "
         "window with the caller (-screen beside the main window, -minimised, -hidden)"},
        {"callwindow-zrtp",
         "a ZRTP call answered: the code check over the call, -alert after a wrong code, -closing when the window is "
         "closed with the call running"},
        {"chat-bubbles",
         "the message bubbles of a group: runs of senders, reactions, an edit, a reply, a voice message, a forward, "
         "files, emoji alone"},
        {"chat-list",
         "the conversation list: badges, a muted and an ephemeral conversation, a draft, a typing peer, a search"},
        {"chat-message-menu", "the message menu of one of the newest messages, kept inside the window"},
        {"chat-narrow", "the long group's bubbles in a narrow list: each text re-wrapped inside its bubble"},
        {"chat-messages", "the message list of a group: bubbles, ephemeral-setting pills, the typing line"},
        {"chat-messages-top",
         "the same list scrolled to its oldest rows: the encryption notice, the jump button with its unread badge"},
        {"chat-page", "the conversations page over seeded conversations with one open; no path of the window opens it"},
        {"chat-page-resort",
         "the conversations page after the list re-sorted under the open conversation, which stays selected"},
        {"chat-reception-info",
         "the long group paged to its oldest message and back, a message sent and the delivery status of it open"},
        {"chat-scroll",
         "the long group of every content kind scrolled up by the wheel, to its oldest message and back: every "
         "bubble intact"},
        {"chat-page-group", "the conversations page's group form with a name and two participants picked"},
        {"chat-page-group-created", "that group form sent: the new group open beside the list"},
        {"chat-text", "message texts with links, mentions and emoji"},
        {"chat-plain-text", "the conversation with a phone that sends plain text, its non-ASCII text as sent"},
        {"composer", "the message composer empty, with a two-line draft, and on its voice page previewing a recording"},
        {"confirmation", "a confirmation question of the application over the main window"},
        {"contact-edition", "the contact editor scrolled to its labelled addresses and numbers"},
        {"contact-header", "a contact's header wide and narrow"},
        {"contact-list",
         "the contact list in three sections beside the participant picker with three chosen participants"},
        {"contact-page",
         "the Contacts tab with a contact's details, then scrolled to device trust (-actions) and the editor "
         "(-edition)"},
        {"contact-rows", "contact rows and avatars over seeds/contact-rows.json"},
        {"conversation-view-minimum",
         "the conversation view as wide as the smallest window leaves it, its details panel open beside a readable "
         "conversation"},
        {"conversation-opens-at-unread",
         "a conversation of 120 unread messages opened on the oldest loaded one, at the list's bottom edge, the jump "
         "button with its unread badge"},
        {"contacts-arabic-hebrew",
         "contact rows of Arabic and Hebrew names beside Latin ones, each name joined and shaped as one run"},
        {"contacts-long-names",
         "after a sign-in, the Contacts tab with a long name's details over seeds/contacts-long-names.json (Latin, "
         "Arabic and Hebrew names, favourites), then in the smallest window (-minimum), searched (-search), and the "
         "Calls tab's history of those contacts there (-calls-minimum) and wide (-calls)"},
        {"controlbar-menu", "the call window's control bar with its more-actions menu open"},
        {"controlbar-participants", "the call window's participants panel of a conference the user administers"},
        {"conversation-infos",
         "the information panels of a group the user administers and of a muted one-to-one conversation"},
        {"conversation-reply", "a conversation with a reply under way, two files attached and the answer written"},
        {"conversation-view", "the conversation view on a group with its details panel open"},
        {"damagedStore",
         "a start over a message store filled with garbage: the store moved aside, a fresh one opened, and the notice "
         "naming where the old file is kept"},
        {"demo", "the demo environment's answering peer called from the main window"},
        {"demo-merge",
         "the demo environment's echo extension called, then its answering peer, and both merged from the call list "
         "over the real SIP transport: every call in the conference"},
        {"file-views",
         "file tiles of files a peer sent (pictures, documents, a video, an animation, one on the server, one "
         "downloading) beside the picture, animation and video views"},
        {"group-settings", "a group's participant management beside its ephemeral message settings"},
        {"help-page", "the help page with its troubleshooting layout; no path of the window opens it"},
        {"historyFullDisk",
         "a call missed while the data folder (a tmpfs of its own, as root) is full: the notice, staying until closed, "
         "that the call history cannot be saved"},
        {"incall-call", "the call window during a one-to-one call, then with the peer's video and the own preview, "
                        "whose name leaves the camera picture's caption clear, then ended by its end button (-ended): "
                        "the user ended it"},
        {"incall-grid", "the call window's grid of a conference"},
        {"incall-grid-ringing", "the conference grid with a participant still ringing"},
        {"items-test", "the controls test window"},
        {"lambdaConfirmation", "a page's titled question"},
        {"liveChat",
         "the Live Chat tab on Ada Lind's conversation: place, flag, address and entry page, a private note, a read "
         "reply, a picture and a PDF"},
        {"liveChatReply",
         "the live-chat conversation after a reply went out: the reply its newest message with its time"},
        {"liveChatCompact", "the Live Chat tab at the window's minimum size"},
        {"liveChatComposer", "a live-chat reply beside a queued picture and photo"},
        {"liveChatDetails", "the visitor details of a live-chat message"},
        {"mainLayout", "the main layout while the line registers"},
        {"mainLayoutFailed", "the main layout with a failed SIP registration"},
        {"mainLayoutRegistered", "the main layout with the line registered"},
        {"mainLayoutAiSettings", "Settings, AI Integration in the signed-in main window at its minimum size: each "
                                 "card's status whole, its actions and hints inside the card"},
        {"mainLayoutSettingsLeft",
         "a Calls setting switched on, then Settings left by the rail's Calls entry: saved without a question, its "
         "notice over the Calls tab; Settings again in the smallest window (-back), the switch on and saved"},
        {"mainLayoutFrameCounter", "the frame counter switched on: its count over the window's top left corner; "
                                   "switched off in the smallest window (-hidden), nothing left there"},
        {"mainLayoutRinging", "a peer's call ringing, shown on the rail's Calls entry while Team chat is open"},
        {"mainPage", "the main page after a sign-in to the fake"},
        {"meeting-page",
         "the meeting page with a meeting's details, its creation view (-create) and its cancel-and-delete dialog "
         "(-dialog); no path of the window opens it"},
        {"meetings", "the meeting list beside the meeting form creating and editing a meeting"},
        {"message-details", "an own message's delivery receipts, the reactions to one, shared media and documents"},
        {"messagingDelete", "Team chat's delete question on a message"},
        {"messagingDraftFiles", "a Team chat draft holding a picture and a video"},
        {"messagingForward", "Team chat's forward dialog"},
        {"messagingForwardRefused", "a forward the server refused"},
        {"messagingForwardSms", "a forward to an SMS conversation"},
        {"messagingGroup", "a Team chat group conversation"},
        {"messagingMembers", "a group's members in Team chat"},
        {"messagingMenu", "a Team chat message's actions"},
        {"messagingNewText", "the \"New text message\" dialog"},
        {"messagingPhoto", "a photo sent in Team chat, shown in its bubble from the object store, then in the viewer "
                           "(-viewer)"},
        {"messagingSearch", "Team chat's search"},
        {"messagingSelect", "Team chat in selection mode"},
        {"messagingSms", "the SMS tab on a conversation"},
        {"messagingTeam", "the Team chat tab on a teammate's conversation"},
        {"messagingTeamMinimum", "the Team chat tab at the window's minimum size"},
        {"messagingViewer", "a Team chat photo in the viewer"},
        {"messagingViewerAudio", "a Team chat audio file in the viewer"},
        {"navigation-rail", "the navigation rail with a missed call and unread messages"},
        {"notices", "three notices raised by the application, then the middle one closed (-middle-closed)"},
        {"notification-call", "the notification window of a call ringing at the application"},
        {"notification-group", "the notification window of a message in a group"},
        {"notification-message", "the notification window of a long message in a one-to-one conversation"},
        {"pickers", "the new-call picker beside the group form with a named group and two participants"},
        {"recordings",
         "the recordings page by month, a video recording's player one second in; no path of the window opens it"},
        {"security-mode", "the security mode choice; no path of the window opens it"},
        {"seeded", "nothing but --seed and --open: a view over a seeded stand-in"},
        {"settings-advanced", "the advanced settings at their top and scrolled to the codecs, beside About"},
        {"settings-ai", "Settings, AI Integration"},
        {"settings-calls", "the Calls settings wide (headings beside their sections) and narrow (headings above)"},
        {"settings-calls-no-sound", "the Calls settings on a machine without any sound device: the ringtone without an "
                                    "error, \"No device found\" in the device boxes, the volumes at full scale"},
        {"settings-contacts",
         "the contacts settings with a saved LDAP server beside its editor and the CardDAV editor on a new book"},
        {"settings-families",
         "the Call forward, Conversations, Meetings and Network layouts and the file-encryption layout"},
        {"signInPassword", "the sign-in page refusing a password"},
        {"sipPortTaken",
         "a start on a fixed SIP port another program holds: the notice, staying until closed, that calls cannot reach "
         "the device, naming the port"},
        {"signInRequest", "a code request refused for too many attempts, with its countdown"},
        {"signInVerification", "the sign-in's code page refusing a wrong code"},
        {"singleSignOn",
         "the wait page of a restarted core whose remote provisioning is held; sign-in returns after it"},
        {"social", "the Social tab on Ann Berg's conversation: yesterday's and today's messages, a photo, receipts and "
                   "reactions"},
        {"socialCompact", "the Social tab at the window's minimum size"},
        {"socialComposer", "a social reply with a quote, typed text and two queued photos"},
        {"socialReply", "a social reply sent: its bubble in the conversation with its receipt"},
        {"socialFilters", "the social inbox filtered to TikTok with the account filter open"},
        {"socialForward", "the social forward dialog with its destinations"},
        {"socialConversationMenu", "a social conversation's actions at the window's minimum size, each label whole"},
        {"socialTemplates", "the message templates at the window's minimum size, a long template's extract ending on "
                            "a whole word"},
        {"socialMessageMenu", "a social conversation's last messages (a video, a file) with the last one's actions"},
        {"socialPreview", "the preview of a social photo"},
        {"start", "the first window of a new user"},
        {"teamChat",
         "the Team chat page over room 301 of the fake: bubbles with a photo beside the team list and a picking list"},
        {"call-device-unplugged", "the calls window over a real-network call (SIPp) whose headset is unplugged: the "
                                  "call follows the system's new "
                                  "default, and the window's notice names the device that now plays"},
        {"video", "a video call with the peer's picture and the own preview"},
        {"video-h264",
         "the calls window over a real-network video call with an independent H.264 peer (GStreamer): its colour bars "
         "decoded, and the peer decoding the application's camera"},
        {"welcome", "the welcome page's slides (-2, -3) and its About dialog (-about); no path of the window opens it"},
    };
    return table;
}

} // namespace

// Takes the bare scenario name, not the name of a picture. Suffixes such as -end or -popup inside
// the notes stand for further pictures of the same scenario and are not keys: "calls-history-long"
// finds its note, while "calls-history-long-end" gives an empty string. The suffixes are repeated
// by hand from the follow-ups, with nothing tying the two together. For "welcome", for example,
// welcomeFollowUp goes to slide indexes 1 and 2 and saves them as -2 and -3, the numbers its note
// names. When a follow-up's suffix changes, the note has to be changed with it.
QString scenarioNote(const QString &name) {
    // value() returns a default-constructed QString for an unknown key and adds nothing to the
    // table, so an unknown name is an ordinary result and not an error. The caller cannot tell a
    // missing entry from one whose note is empty, so a caller that has to know whether a scenario
    // exists should ask Scenarios::names() instead. The result is a QString of its own that shares
    // the table's text until one side is modified, so the caller may keep or change it without
    // touching the table.
    return notes().value(name);
}
