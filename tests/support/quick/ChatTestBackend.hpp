#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class ChatMessageContentGui;
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageContentGui.hpp")
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")
class QJSEngine;
class QQmlEngine;
class VorlanePeer;
class PeerIterator;
namespace vorlane {
class Account;
class ChatRoom;
} // namespace vorlane

// Conversations for the Qt Quick tests under the real application object: the application's core is
// signed in as "bob" of a test domain, and peer cores on the switchboard write to it and read its messages.
// The QML singleton ChatTest (module "SettingsTest").
class ChatTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ChatTest)
    QML_SINGLETON
    Q_PROPERTY(int roomReadCount READ getRoomReadCount NOTIFY roomReadCountChanged)
public:
    static ChatTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~ChatTestBackend() override;

    // Signs the application in as bob (the account is shared with the other backends); true once registered.
    Q_INVOKABLE bool signIn();
    // Starts the peer's core, signed in as `user`, without writing; true once it is.
    Q_INVOKABLE bool startPeer(const QString &user);
    // The peer `user` writes `text` to bob.
    Q_INVOKABLE bool peerSends(const QString &user, const QString &text);
    // The peer opens a new group conversation `subject` with bob and the `others` (users of the test domain) and
    // writes `text` there; true once sent.
    Q_INVOKABLE bool peerSendsToGroup(const QString &user, const QString &subject, const QString &text,
                                      const QStringList &others = {});
    // The peer opens a one-to-one conversation with bob over the conference server and writes `text` there.
    Q_INVOKABLE bool peerSendsSecurely(const QString &user, const QString &text);
    // The peer, admin of its newest group, gives (or takes) `member`'s admin rights ("bob" or another user).
    Q_INVOKABLE bool peerSetsAdmin(const QString &user, const QString &member, bool admin);
    // The peer removes `member` from its newest group, of which it is an admin.
    Q_INVOKABLE bool peerRemovesFromGroup(const QString &user, const QString &member);
    // How many calls rang at the peer; each is declined.
    Q_INVOKABLE int peerCallCount(const QString &user) const;
    // The conference server refuses (or again accepts) to add that user of the test domain to a group.
    Q_INVOKABLE void refuseGroupAddition(const QString &user, bool refused);
    // The peer's newest group as the peer's core sees it: {"subject", "readOnly", "participants" and "admins"
    // (addresses of the others, in joining order), "ephemeral", "lifetime"}; empty without a group.
    Q_INVOKABLE QVariantMap peerGroup(const QString &user) const;
    // Writes a file of a kind (SampleFiles::write) into a folder of the download folder and gives its path.
    Q_INVOKABLE QString writeSample(const QString &kind, const QString &name, int width = 0, int height = 0,
                                    int extra = 0) const;
    // The peer sends the file at `path` to bob. With `fetched` bob's core downloads it on arrival, else it stays on
    // the file server until asked for.
    Q_INVOKABLE bool peerSendsFile(const QString &user, const QString &path, bool fetched);
    // The peer sends the files with the text (none when empty) in one message.
    Q_INVOKABLE bool peerSendsFiles(const QString &user, const QStringList &paths, const QString &text, bool fetched);
    // The peer sends a voice message: a sine of `ms` milliseconds (or, `broken`, bytes no player reads), fetched by
    // bob on arrival.
    Q_INVOKABLE bool peerSendsVoice(const QString &user, int ms, bool broken = false);
    // The peer answers bob's newest message to it with `text`, or forwards that message back (`forward`).
    Q_INVOKABLE bool peerReplies(const QString &user, const QString &text);
    Q_INVOKABLE bool peerForwards(const QString &user);
    // The peer reacts to bob's newest message to it.
    Q_INVOKABLE bool peerReacts(const QString &user, const QString &emoji);
    // Bob's newest message, sent (`outgoing`) or received, in the conversation with the peer (a user of the test
    // domain or a whole address) or in the group of that subject; null without one.
    Q_INVOKABLE ChatMessageGui *lastMessage(const QString &peerOrSubject, bool outgoing) const;
    // Bob's newest received message from the peer (a user of the test domain or a whole address) that carries a
    // file named `name`, made as the message list
    // makes it; null until it arrived.
    Q_INVOKABLE ChatMessageGui *fileMessage(const QString &user, const QString &name) const;
    // A content of a local file that belongs to no message, as the composer holds its attachments.
    Q_INVOKABLE ChatMessageContentGui *localFileContent(const QString &path) const;
    // The text of the newest message the peer received, empty without one.
    Q_INVOKABLE QString peerLastReceived(const QString &user) const;
    // The messages the peer received from bob, oldest first, in its conversation with bob or in its group of that
    // subject: {"text", "files" (names), "reply" (whether it answers a message), "replyText" (the text of the
    // message answered), "edited"}.
    Q_INVOKABLE QVariantList peerReceived(const QString &user, const QString &subject = {}) const;
    // How many notices that bob is writing reached the peer's conversation with bob.
    Q_INVOKABLE int peerTypingNotices(const QString &user);
    // How many voice messages `user`'s core has received.
    Q_INVOKABLE int peerVoiceMessagesReceived(const QString &user) const;
    // The peer reads everything bob wrote.
    Q_INVOKABLE void peerReadsAll(const QString &user);
    // Whether bob's core reported the newest message the peer wrote as displayed.
    Q_INVOKABLE bool peerLastSentDisplayed(const QString &user) const;
    // Stores `count` older messages from the peer in bob's conversation with it, which must exist.
    Q_INVOKABLE bool fillHistory(const QString &user, int count);
    // Stores the entries, oldest first, after the history of bob's conversation with the peer, which must exist:
    // each a map of its `text`, with `outgoing` for bob's own and `unread` for an unread received one.
    Q_INVOKABLE bool fillConversation(const QString &user, const QVariantList &entries);
    // A contact of the application for the peer's address, announced as created.
    Q_INVOKABLE void addContact(const QString &user, const QString &name);
    // The application's main window, active or not; true once it is so.
    Q_INVOKABLE bool setMainWindowActive(bool active);
    // Moves the library's chat clock a second ahead: what happens next is dated after everything dated so far,
    // without waiting for the wall clock to pass a second.
    Q_INVOKABLE void passChatSecond();
    [[nodiscard]] int getRoomReadCount() const { return m_roomReads; }

signals:
    void roomReadCountChanged();

private:
    ChatTestBackend();
    struct Peer;
    Peer *peer(const QString &user);
    [[nodiscard]] std::shared_ptr<vorlane::ChatRoom> newestGroup(const QString &user) const;
    bool peerSendsOverServer(const QString &user, const QString &subject, const QStringList &others, bool group,
                             const QString &text);

    std::map<QString, std::unique_ptr<Peer>> m_peers;
    std::shared_ptr<vorlane::Account> m_account;
    std::shared_ptr<std::atomic<int>> m_reads = std::make_shared<std::atomic<int>>(0);
    int m_roomReads = 0;
    int m_voices = 0;
    QWindow m_other;
};
