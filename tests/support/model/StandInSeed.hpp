#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class VorlanePeer;
namespace vorlane {
class Account;
class Address;
class ChatMessage;
class ChatRoom;
} // namespace vorlane

// Fills the running application's library core and the switchboard from a JSON description, on the library thread,
// so that a view finds stored data when it opens. Each top-level key is one section:
//   "users":    [{"user", "password"}]                       switchboard users of the seed's domain
//   "accounts": [{"user", "password", "displayName", "picture", "state", "default", "publish", "conferenceFactory",
//                 "presence", "note", "voicemail", "voicemailAddress", "accountService", "devices": ["Name/version"]}]
//               state "Ok" (registers), "Progress" (its domain answers nothing), "Failed" (wrong password),
//               "Cleared" (registered, then unregistered) or "None" (never registers); "publish" (default true)
//               lets it publish its presence; "conferenceFactory" (default false) gives it the domain's conference
//               factory, which meetings with a chat room need; "presence" (a chosen one) and "note" its published
//               presence; "voicemail" that many waiting voice messages; "voicemailAddress" its voicemail;
//               "accountService" serves the domain's account service, whose device list names the
//               account's further "devices", cores of their own registering with those user agents
//   "friends":  [{"name", "givenName", "familyName", "addresses" (texts, or {"address", "label"}),
//                 "phones": [{"label", "number"}], "photo",
//                 "starred", "organization", "job", "devices": [{"address", "level"}], "presence", "note"}]
//   "rooms":    [{"peer", "messages": ["text"], "files": [{"kind", "name", "width", "height", "extra", "fetched"}],
//                 "muted", "ephemeral", "plainText"}]
//               the peer writes to the application's default account (with "plainText", as a phone does: text/plain
//               MESSAGE requests from a bare endpoint, no files), then sends each file (SampleFiles::write
//               makes it), which the application fetches on arrival unless "fetched" is false; the application then
//               mutes the conversation or turns on ephemeral messages of that many seconds
//   "groups":   [{"subject", "creator", "members": [address], "meAdmin", "messages": [{"from", "text", "reply",
//               "forward", "edit", "voice", "files", "reactions": [{"from", "emoji"}]}]}]
//               a group conversation on the domain's chat conference factory, opened by the peer "creator" with the
//               application's default account and the other peers; each message is written by "from" (a peer's
//               address, or "me" for the application), in order: "reply" answers and "forward" passes on the message
//               before it, "edit" replaces its text afterwards, "voice" attaches a voice message of that many
//               milliseconds, "files" as in rooms (fetched on arrival), and the reactions follow; with "meAdmin" the
//               creator makes the application an admin of the group
//   "callLogs": [{"peer", "kind"}]                                kind "outgoing" (answered by the peer), "missed" or
//               "declined" (by the application), made as real calls; or [{"peer", "outgoing", "status",
//               "daysAgo", "time", "duration"}] stored as finished logs first (status a CallStatus name such as
//               "Declined", time "hh:mm" of local time), so that a history shows older dates
//   "meetings": [{"subject", "peer", "chat"}]                      hosted by the application, joined by the peer and
//               ended; with a chat room when "chat" is true; or [{"subject", "daysFromNow", "time", "duration",
//               "organizer", "participants", "cancelled"}] stored for the default account as if received (time
//               "hh:mm" of local time, organizer an address, the account's own when missing)
//   "recordings": [{"file", "ms", "video", "yearsAgo"}]            files of the recordings folder (a new folder, named
//               in the settings): "{year}" in the name is this year less "yearsAgo"; a ".wav" is a sine of "ms"
//               milliseconds, a ".mkv" or ".mka" a call recording of that length, with a video track when "video"
// The sections run in key order after "users" (so groups before rooms). The conversations are dated to the second
// by the library, so those seeded within one second tie; `"conversationsApart": true` seeds each room and group in a
// second of its own, newer than the one before it, for a list whose order must not depend on the seeding's speed: the
// library's chat clock is moved ahead rather than waited for, so the conversations are dated up to a few seconds after
// the system's clock; the clock ends a second past the last one, so a conversation changed after the seeding moves
// above them all. Seeding friends waits until the application has announced the friend list it made.
// A "domain" key names the switchboard domain (default "tolvar.test"). A photo or picture is a file path (relative
// to the seed file) or {"colors": ["#RRGGBB", "#RRGGBB"]}, a generated picture; either is copied into the
// application's avatar folder. A friend's "presence" and "note" are published by a peer core of this object, which
// must then be iterated (iterate()) while the application runs; seeding friends turns the application's contact
// subscriptions on. Further sections (rooms, call logs, meetings, …) are added to sections().
class StandInSeed {
public:
    StandInSeed();
    ~StandInSeed();

    // Reads and applies a seed file; false with errorString() when it cannot be read or a section fails.
    bool applyFile(const QString &path);
    bool apply(const QJsonObject &seed, const QString &baseDir = QString());
    [[nodiscard]] QString errorString() const { return m_error; }
    // Lets the presence peer answer; nothing without one.
    void iterate();

    using Section = std::function<bool(StandInSeed &, const QJsonValue &)>;
    [[nodiscard]] static const std::map<QString, Section> &sections();

private:
    bool seedUsers(const QJsonValue &value);
    bool seedAccounts(const QJsonValue &value);
    // The account service of the domain, and further devices registering as that user with those user agents.
    bool seedDevices(const QString &user, const QString &password, const QJsonObject &description);
    bool seedFriends(const QJsonValue &value);
    // Sends each text to `to` as a plain-text MESSAGE from `from`, as a phone does.
    void sendPlainText(const QString &from, const vorlane::Address &to, const QJsonArray &texts);
    bool seedRooms(const QJsonValue &value);
    bool seedGroups(const QJsonValue &value);
    // With "conversationsApart", moves the library's chat clock past the second of the last conversation, so that
    // every conversation is newer than the one seeded before it; conversationSeeded() marks one done.
    void nextConversation();
    void conversationSeeded();
    // A message of the group entry from its sender's room; null with errorString() set.
    std::shared_ptr<vorlane::ChatMessage> groupMessage(const std::shared_ptr<vorlane::ChatRoom> &room,
                                                       const QJsonObject &entry, const std::string &previousId);
    // Bob's or a peer's room of the group of that subject: the application's when `address` is "me".
    std::shared_ptr<vorlane::ChatRoom> groupRoom(const QString &address, const std::string &subject);
    bool seedCallLogs(const QJsonValue &value);
    bool seedMeetings(const QJsonValue &value);
    bool storeMeetings(const QJsonArray &entries);
    bool seedRecordings(const QJsonValue &value);
    bool fail(const QString &reason);
    [[nodiscard]] QString picture(const QJsonValue &value);
    bool publishPresence(const QString &address, const QString &presence, const QString &note);
    // The peer core's account at that address, registered on first use; null with errorString() set.
    std::shared_ptr<vorlane::Account> peerAccount(const QString &address);
    // The identity of the application's default account; null with errorString() set.
    std::shared_ptr<const vorlane::Address> applicationIdentity();
    // Lets the peer core answer the calls ringing at it.
    void acceptIncoming();
    bool outgoingCall(const std::shared_ptr<const vorlane::Address> &peer);
    // The peer calls; the application declines when `decline`, else the peer hangs up before an answer.
    bool incomingCall(const std::shared_ptr<vorlane::Account> &account,
                      const std::shared_ptr<const vorlane::Address> &me, bool decline);
    bool importCallLogs(const QJsonArray &entries, const std::shared_ptr<const vorlane::Address> &me);
    // Waits, without handling the UI thread's events, until `done` holds on the library thread; `eachTurn` runs on
    // this thread before every check.
    bool waitOnLibrary(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &eachTurn = {});

    QString m_domain = QStringLiteral("tolvar.test");
    QString m_baseDir;
    // The files the peer sends.
    QTemporaryDir m_files;
    // The recordings folder's files.
    QTemporaryDir m_recordings;
    // The first voice message file of each length in milliseconds.
    std::map<int, QString> m_voiceFiles;
    QString m_error;
    std::unique_ptr<VorlanePeer> m_peer;
    bool m_conversationsApart = false;
    std::optional<std::time_t> m_lastConversation;
    std::map<std::string, std::shared_ptr<vorlane::Account>> m_peerAccounts;
    // The waiting voice messages of the seeded accounts, and when they were last announced.
    std::vector<std::pair<std::string, unsigned>> m_voicemails;
    QElapsedTimer m_voicemailSent;
    // Further devices of the seeded accounts, each a core of its own.
    std::vector<std::unique_ptr<VorlanePeer>> m_devices;
};
