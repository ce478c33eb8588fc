#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class ChatMessageCore;
class ChatMessageGui;
Q_MOC_INCLUDE("core/chat/ChatMessageGui.hpp")
class ChatModel;
class CoreModel;
class EventLogCore;
Q_MOC_INCLUDE("core/chat/EventLogCore.hpp")
class ParticipantCore;
template <class A, class B> class SafeConnection;
namespace vorlane {
class Address;
class ChatMessage;
class ChatRoom;
class Friend;
} // namespace vorlane

// One conversation as QML sees it: title, addresses, last message, unread count, composing notice, flags,
// ephemeral mode, mute, admin right and participants. Built on the library thread from a chat room, then
// it follows the room on the UI thread; QML requests (signals starting with "l") reach the room.
class ChatCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatCore)
    Q_PROPERTY(QString title READ getTitle WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString identifier READ getIdentifier CONSTANT)
    Q_PROPERTY(QString peerAddress READ getPeerAddress CONSTANT)
    Q_PROPERTY(QString chatRoomAddress READ getChatRoomAddress CONSTANT)
    Q_PROPERTY(QString avatarUri READ getAvatarUri WRITE setAvatarUri NOTIFY avatarUriChanged)
    Q_PROPERTY(QDateTime lastUpdatedTime READ getLastUpdatedTime WRITE setLastUpdatedTime NOTIFY lastUpdatedTimeChanged)
    Q_PROPERTY(QString lastMessageText READ getLastMessageText NOTIFY lastMessageChanged)
    Q_PROPERTY(ChatMessageGui *lastMessage READ getLastMessage NOTIFY lastMessageChanged)
    Q_PROPERTY(VorlaneEnums::ChatMessageState lastMessageState READ getLastMessageState NOTIFY lastMessageChanged)
    Q_PROPERTY(VorlaneEnums::ChatRoomState state READ getState NOTIFY chatRoomStateChanged)
    Q_PROPERTY(int unreadMessagesCount READ getUnreadMessagesCount WRITE setUnreadMessagesCount NOTIFY
                   unreadMessagesCountChanged)
    Q_PROPERTY(QString composingName READ getComposingName WRITE setComposingName NOTIFY composingUserChanged)
    Q_PROPERTY(QString composingAddress READ getComposingAddress WRITE setComposingAddress NOTIFY composingUserChanged)
    Q_PROPERTY(bool isGroupChat READ isGroupChat CONSTANT)
    Q_PROPERTY(bool isEncrypted READ isEncrypted CONSTANT)
    Q_PROPERTY(bool isReadOnly READ getIsReadOnly WRITE setIsReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(bool isSecured READ isSecured WRITE setIsSecured NOTIFY isSecuredChanged)
    Q_PROPERTY(bool isBasic READ isBasic CONSTANT)
    Q_PROPERTY(QString sendingText READ getSendingText WRITE setSendingText NOTIFY sendingTextChanged)
    Q_PROPERTY(bool ephemeralEnabled READ isEphemeralEnabled NOTIFY ephemeralEnabledChanged)
    Q_PROPERTY(
        int ephemeralLifetime READ getEphemeralLifetime WRITE lSetEphemeralLifetime NOTIFY ephemeralLifetimeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE lSetMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool meAdmin READ getMeAdmin WRITE setMeAdmin NOTIFY meAdminChanged)
    Q_PROPERTY(QVariantList participants READ getParticipantsGui NOTIFY participantsChanged)
    Q_PROPERTY(QStringList participantsAddresses READ getParticipantsAddresses WRITE lSetParticipantsAddresses NOTIFY
                   participantsChanged)

public:
    // Library thread: builds the object, wires it and moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<ChatCore> create(const std::shared_ptr<vorlane::ChatRoom> &room);
    ~ChatCore() override;
    void setSelf(const QSharedPointer<ChatCore> &me);

    [[nodiscard]] std::shared_ptr<ChatModel> getModel() const { return m_chatModel; }
    [[nodiscard]] QList<QSharedPointer<ParticipantCore>> getParticipants() const { return m_participants; }
    [[nodiscard]] QString getLocalAddress() const { return m_localAddress; }
    [[nodiscard]] QSharedPointer<ChatMessageCore> getLastMessageCore() const { return m_lastMessage; }

    // Library thread: one participant object per member in the room's order, the local one last (an empty
    // one when the room has none).
    [[nodiscard]] QList<QSharedPointer<ParticipantCore>>
    buildParticipants(const std::shared_ptr<vorlane::ChatRoom> &room) const;
    // Library thread: the room's own read-only flag, or a room that is not encrypted on an account that
    // requires encrypted messaging.
    [[nodiscard]] static bool computeReadOnly(const std::shared_ptr<vorlane::ChatRoom> &room);
    // Library thread: retitles the conversation when the contact concerns its peer.
    void updateInfo(const std::shared_ptr<vorlane::Friend> &contact, bool removed);

    [[nodiscard]] QString getTitle() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString getIdentifier() const { return m_identifier; }
    [[nodiscard]] QString getPeerAddress() const;
    [[nodiscard]] QString getChatRoomAddress() const { return m_chatRoomAddress; }
    [[nodiscard]] QString getAvatarUri() const { return m_avatarUri; }
    void setAvatarUri(const QString &avatarUri);
    [[nodiscard]] QDateTime getLastUpdatedTime() const { return m_lastUpdatedTime; }
    void setLastUpdatedTime(const QDateTime &time);
    [[nodiscard]] QString getLastMessageText() const;
    // A new handle, owned by QML, at every read; null without a last message.
    [[nodiscard]] ChatMessageGui *getLastMessage() const;
    [[nodiscard]] VorlaneEnums::ChatMessageState getLastMessageState() const;
    void setLastMessage(const QSharedPointer<ChatMessageCore> &message);
    [[nodiscard]] VorlaneEnums::ChatRoomState getState() const { return m_state; }
    [[nodiscard]] int getUnreadMessagesCount() const { return m_unreadMessagesCount; }
    void setUnreadMessagesCount(int count);
    [[nodiscard]] QString getComposingName() const { return m_composingName; }
    void setComposingName(const QString &name);
    [[nodiscard]] QString getComposingAddress() const { return m_composingAddress; }
    void setComposingAddress(const QString &address);
    [[nodiscard]] bool isGroupChat() const { return m_isGroupChat; }
    [[nodiscard]] bool isEncrypted() const { return m_isEncrypted; }
    [[nodiscard]] bool getIsReadOnly() const { return m_isReadOnly; }
    void setIsReadOnly(bool readOnly);
    [[nodiscard]] bool isSecured() const { return m_isSecured; }
    void setIsSecured(bool secured);
    [[nodiscard]] bool isBasic() const { return m_isBasic; }
    [[nodiscard]] QString getSendingText() const { return m_sendingText; }
    void setSendingText(const QString &text);
    [[nodiscard]] bool isEphemeralEnabled() const { return m_ephemeralEnabled; }
    [[nodiscard]] int getEphemeralLifetime() const { return m_ephemeralLifetime; }
    [[nodiscard]] bool isMuted() const { return m_muted; }
    [[nodiscard]] bool getMeAdmin() const { return m_meAdmin; }
    void setMeAdmin(bool admin);
    // New handles at every read, in list order.
    [[nodiscard]] QVariantList getParticipantsGui() const;
    [[nodiscard]] QStringList getParticipantsAddresses() const;
    void setParticipants(QList<QSharedPointer<ParticipantCore>> participants);

signals:
    void titleChanged(const QString &title);
    void avatarUriChanged();
    void lastUpdatedTimeChanged(const QDateTime &time);
    void lastMessageChanged();
    void chatRoomStateChanged();
    void unreadMessagesCountChanged(int count);
    void composingUserChanged();
    void readOnlyChanged();
    void isSecuredChanged();
    void sendingTextChanged(const QString &text);
    void ephemeralEnabledChanged();
    void ephemeralLifetimeChanged();
    void mutedChanged();
    void meAdminChanged();
    void participantsChanged();

    void messageOpen();
    void eventListCleared();
    void eventsInserted(const QList<QSharedPointer<EventLogCore>> &list);
    void deleted();
    void conferenceJoined();
    void participantAddressesChanged(bool success);

    void lDeleteMessage(ChatMessageGui *message);
    void lDelete();
    void lDeleteHistory();
    void lMarkAsRead();
    void lUpdateLastMessage();
    void lUpdateUnreadCount();
    void lUpdateLastUpdatedTime();
    void lSendTextMessage(const QString &message);
    void lSendMessage(const QString &message, const QVariantList &files);
    void lSendVoiceMessage();
    void lCompose();
    void lLeave();
    void lSetMuted(bool muted);
    void lSetEphemeralLifetime(int time);
    void lSetSubject(const QString &subject);
    void lRemoveParticipant(const QString &sipAddress);
    void lSetParticipantsAddresses(const QStringList &addresses);
    void lToggleParticipantAdminStatus(const QString &sipAddress);

private:
    explicit ChatCore(const std::shared_ptr<vorlane::ChatRoom> &room);
    [[nodiscard]] static bool roomHas(const std::shared_ptr<vorlane::ChatRoom> &room, int capability);
    [[nodiscard]] static QString uriOf(const std::shared_ptr<const vorlane::Address> &address);
    void installRequestHandlers();
    // On the library thread: the room's unread count, handed to this object on its own thread.
    void sendUnreadCount(const QSharedPointer<SafeConnection<ChatCore, ChatModel>> &link, ChatModel *model);
    // The room's reports carried to this object: of the room itself, of its messages, of its participants.
    void installUpdateHandlers();
    void installRoomHandlers();
    void installMessageHandlers();
    void installParticipantHandlers();
    void installContactHandlers(const QSharedPointer<ChatCore> &me);
    // Library thread: sends the message and hands its history event to the UI thread.
    void sendAndInsert(const std::shared_ptr<vorlane::ChatMessage> &message);
    // UI thread: the mark-as-read request, delayed until the last active window is active.
    void markAsReadWhenActive();
    void setPeerAddress(const QString &address);
    void setState(VorlaneEnums::ChatRoomState state);
    void setMuted(bool muted);
    void setEphemeralEnabled(bool enabled);
    void setEphemeralLifetime(int lifetime);

    QString m_title;
    QString m_identifier;
    // Written by a one-to-one room's join on the UI thread, read by contact updates on the library thread.
    mutable QMutex m_peerAddressMutex;
    QString m_peerAddress;
    QString m_chatRoomAddress;
    QString m_avatarUri;
    QString m_localAddress;
    QDateTime m_lastUpdatedTime;
    VorlaneEnums::ChatRoomState m_state = VorlaneEnums::ChatRoomState::None;
    int m_unreadMessagesCount = 0;
    QString m_composingName;
    QString m_composingAddress;
    bool m_isGroupChat = false;
    bool m_isEncrypted = false;
    bool m_isReadOnly = false;
    bool m_isSecured = false;
    bool m_isBasic = false;
    QString m_sendingText;
    bool m_ephemeralEnabled = false;
    int m_ephemeralLifetime = 0;
    bool m_muted = false;
    bool m_meAdmin = false;
    QList<QSharedPointer<ParticipantCore>> m_participants;
    QSharedPointer<ChatMessageCore> m_lastMessage;
    std::shared_ptr<ChatModel> m_chatModel;
    QSharedPointer<SafeConnection<ChatCore, ChatModel>> m_chatModelConnection;
    QSharedPointer<SafeConnection<ChatCore, CoreModel>> m_coreModelConnection;
};
