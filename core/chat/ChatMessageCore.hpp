#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/chat/ImdnStatus.hpp"
#include "core/chat/Reaction.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

class ChatMessageContentCore;
class ChatMessageContentGui;
Q_MOC_INCLUDE("core/chat/ChatMessageContentGui.hpp")
class ChatMessageModel;
class EventLogCore;
template <class A, class B> class SafeConnection;
namespace vorlane {
class ChatMessage;
} // namespace vorlane

// One chat message as QML shows it. Read once from the library message, it then follows the library's
// reports: state and receipts, reactions, read mark, ephemeral countdown, retraction, edition, deletion
// and file transfers.
class ChatMessageCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageCore)
    Q_PROPERTY(QDateTime timestamp READ getTimestamp WRITE setTimestamp NOTIFY timestampChanged)
    Q_PROPERTY(QString text READ getText WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString utf8Text READ getUtf8Text CONSTANT)
    Q_PROPERTY(bool hasTextContent READ hasTextContent CONSTANT)
    Q_PROPERTY(QVariantList textContents READ getTextContents CONSTANT)
    Q_PROPERTY(QString peerAddress READ getPeerAddress CONSTANT)
    Q_PROPERTY(QString fromAddress READ getFromAddress CONSTANT)
    Q_PROPERTY(QString toAddress READ getToAddress CONSTANT)
    Q_PROPERTY(QString peerName READ getPeerName CONSTANT)
    Q_PROPERTY(QString fromName READ getFromName CONSTANT)
    Q_PROPERTY(QString totalReactionsLabel READ getTotalReactionsLabel CONSTANT)
    Q_PROPERTY(VorlaneEnums::ChatMessageState messageState READ getMessageState WRITE setMessageState NOTIFY
                   messageStateChanged)
    Q_PROPERTY(bool isRemoteMessage READ isRemoteMessage CONSTANT)
    Q_PROPERTY(bool isFromChatGroup READ isFromChatGroup CONSTANT)
    Q_PROPERTY(bool isEphemeral READ isEphemeral CONSTANT)
    Q_PROPERTY(
        int ephemeralDuration READ getEphemeralDuration WRITE setEphemeralDuration NOTIFY ephemeralDurationChanged)
    Q_PROPERTY(bool isRead READ isRead WRITE setIsRead NOTIFY isReadChanged)
    Q_PROPERTY(QString ownReaction READ getOwnReaction WRITE setOwnReaction NOTIFY messageReactionChanged)
    Q_PROPERTY(QStringList imdnStatusListAsString READ getImdnStatusListAsString NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QList<ImdnStatus> imdnStatusList READ getImdnStatusList NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QVariantList imdnStatusAsSingletons READ getImdnStatusAsSingletons NOTIFY imdnStatusListChanged)
    Q_PROPERTY(QList<Reaction> reactions READ getReactions WRITE setReactions NOTIFY messageReactionChanged)
    Q_PROPERTY(QList<QVariant> reactionsSingleton READ getReactionsSingleton NOTIFY singletonReactionMapChanged)
    Q_PROPERTY(
        QStringList reactionsSingletonAsStrings READ getReactionsSingletonAsStrings NOTIFY singletonReactionMapChanged)
    Q_PROPERTY(bool isForward READ isForward CONSTANT)
    Q_PROPERTY(bool isReply READ isReply CONSTANT)
    Q_PROPERTY(QString replyText READ getReplyText NOTIFY replyChanged)
    Q_PROPERTY(bool replyRetracted READ isReplyRetracted NOTIFY replyChanged)
    Q_PROPERTY(QString replyMessageId READ getReplyMessageId CONSTANT)
    Q_PROPERTY(QString repliedToName READ getRepliedToName CONSTANT)
    Q_PROPERTY(bool hasFileContent READ hasFileContent CONSTANT)
    Q_PROPERTY(bool isVoiceRecording READ isVoiceRecording CONSTANT)
    Q_PROPERTY(bool isCalendarInvite READ isCalendarInvite CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)
    Q_PROPERTY(bool isRetractable READ isRetractable CONSTANT)
    Q_PROPERTY(bool isRetracted READ isRetracted NOTIFY isRetractedChanged)
    Q_PROPERTY(bool isEditable READ isEditable CONSTANT)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY edited)

public:
    // UI thread: takes the history event of a message sent for the first time, with the identifier of its
    // chat room. Without one, the event goes to that conversation of the application-wide list.
    using SentEventHandler = std::function<void(const QString &chatIdentifier, const QSharedPointer<EventLogCore> &)>;
    static void setSentEventHandler(SentEventHandler handler);

    // Library thread: builds the message object, wires it and moves it to the UI thread.
    [[nodiscard]] static QSharedPointer<ChatMessageCore> create(const std::shared_ptr<vorlane::ChatMessage> &message);
    ~ChatMessageCore() override;
    void setSelf(const QSharedPointer<ChatMessageCore> &me);

    [[nodiscard]] std::shared_ptr<ChatMessageModel> getModel() const { return m_chatMessageModel; }
    [[nodiscard]] QString getMessageId() const { return m_messageId; }
    [[nodiscard]] QList<QSharedPointer<ChatMessageContentCore>> getChatMessageContentList() const { return m_contents; }
    // Library thread: the receipts of a library message, read ones first.
    [[nodiscard]] static QList<ImdnStatus> computeDeliveryStatus(const std::shared_ptr<vorlane::ChatMessage> &message);

    [[nodiscard]] QDateTime getTimestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime &timestamp);
    [[nodiscard]] QString getText() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] QString getUtf8Text() const { return m_utf8Text; }
    [[nodiscard]] bool hasTextContent() const { return m_hasTextContent; }
    // Handles on the text contents, in order: made at the first read and kept by the message, so that every bubble
    // shown for it reads the same ones (a message's contents do not change).
    [[nodiscard]] QVariantList getTextContents() const;
    [[nodiscard]] QString getPeerAddress() const { return m_peerAddress; }
    [[nodiscard]] QString getFromAddress() const { return m_fromAddress; }
    [[nodiscard]] QString getToAddress() const { return m_toAddress; }
    [[nodiscard]] QString getPeerName() const { return m_peerName; }
    [[nodiscard]] QString getFromName() const { return m_fromName; }
    [[nodiscard]] QString getTotalReactionsLabel() const { return m_totalReactionsLabel; }
    [[nodiscard]] VorlaneEnums::ChatMessageState getMessageState() const { return m_messageState; }
    void setMessageState(VorlaneEnums::ChatMessageState state);
    [[nodiscard]] bool isRemoteMessage() const { return m_isRemoteMessage; }
    [[nodiscard]] bool isFromChatGroup() const { return m_isFromChatGroup; }
    [[nodiscard]] bool isEphemeral() const { return m_isEphemeral; }
    [[nodiscard]] int getEphemeralDuration() const { return m_ephemeralDuration; }
    void setEphemeralDuration(int duration);
    [[nodiscard]] bool isRead() const { return m_isRead; }
    void setIsRead(bool read);

    [[nodiscard]] QList<ImdnStatus> getImdnStatusList() const { return m_imdnStatusList; }
    void setImdnStatusList(const QList<ImdnStatus> &list);
    [[nodiscard]] QVariantList getImdnStatusAsSingletons() const;
    [[nodiscard]] QStringList getImdnStatusListAsString() const;

    [[nodiscard]] QString getOwnReaction() const { return m_ownReaction; }
    void setOwnReaction(const QString &reaction);
    [[nodiscard]] QList<Reaction> getReactions() const { return m_reactions; }
    void setReactions(const QList<Reaction> &reactions);
    [[nodiscard]] QList<QVariant> getReactionsSingleton() const { return m_reactionsSingleton; }
    [[nodiscard]] QStringList getReactionsSingletonAsStrings() const;
    void resetReactionsSingleton();

    [[nodiscard]] bool isForward() const { return m_isForward; }
    [[nodiscard]] bool isReply() const { return m_isReply; }
    [[nodiscard]] QString getReplyText() const { return m_replyText; }
    // Whether the message this one answers was deleted for everyone; its text is then the deletion notice.
    [[nodiscard]] bool isReplyRetracted() const { return m_replyRetracted; }
    [[nodiscard]] QString getReplyMessageId() const { return m_replyMessageId; }
    [[nodiscard]] QString getRepliedToName() const { return m_repliedToName; }
    [[nodiscard]] bool hasFileContent() const { return m_hasFileContent; }
    [[nodiscard]] bool isVoiceRecording() const { return m_isVoiceRecording; }
    [[nodiscard]] bool isCalendarInvite() const { return m_isCalendarInvite; }
    [[nodiscard]] bool isOutgoing() const { return m_isOutgoing; }
    [[nodiscard]] bool isRetractable() const { return m_isRetractable; }
    [[nodiscard]] bool isRetracted() const { return m_isRetracted; }
    [[nodiscard]] bool isEditable() const { return m_isEditable; }
    [[nodiscard]] bool isEdited() const { return m_isEdited; }

    // A new handle on the voice recording, owned by QML; its core is null without one.
    Q_INVOKABLE ChatMessageContentGui *getVoiceRecordingContent() const;

signals:
    void textChanged(const QString &text);
    void isReadChanged(bool read);
    void messageStateChanged();
    void imdnStatusListChanged();
    void timestampChanged();
    void messageReactionChanged();
    void singletonReactionMapChanged();
    void ephemeralDurationChanged(int duration);
    void isRetractedChanged();
    void replyChanged();
    void edited();
    void lDelete();
    void deleted();
    void lRetract();
    void lMarkAsRead();
    void lSendReaction(const QString &reaction);
    void lRemoveReaction();
    void lSend(bool firstTime = true);

private:
    explicit ChatMessageCore(const std::shared_ptr<vorlane::ChatMessage> &message);
    // The links of setSelf(): this object's requests to the library, and the message's reports of its state, its
    // reactions and its file transfers.
    void installRequestHandlers();
    void installStateHandlers();
    void installReactionHandlers();
    void installTransferHandlers();
    // UI thread: the content object of a transfer report, matched by the library content's name.
    [[nodiscard]] QSharedPointer<ChatMessageContentCore> findTransferContent(const std::string &name) const;
    // UI thread: posts the read mark to the library.
    void markAsRead();
    // UI thread: the answered message was deleted for everyone; `notice` is its text now.
    void setReplyRetracted(const QString &notice);
    // UI thread: tells the loaded replies to this message that it was deleted for everyone.
    void announceRetraction() const;

    QString m_text;
    QString m_utf8Text;
    bool m_hasTextContent = false;
    QString m_peerAddress;
    QString m_fromAddress;
    QString m_toAddress;
    QString m_fromName;
    QString m_peerName;
    QString m_messageId;
    QString m_ownReaction;
    QList<Reaction> m_reactions;
    QList<ImdnStatus> m_imdnStatusList;
    QList<QVariant> m_reactionsSingleton;
    QDateTime m_timestamp;
    bool m_isRemoteMessage = false;
    bool m_isFromChatGroup = false;
    bool m_isRead = false;
    bool m_isForward = false;
    bool m_isReply = false;
    QString m_replyText;
    bool m_replyRetracted = false;
    QString m_replyMessageId;
    QString m_repliedToName;
    bool m_hasFileContent = false;
    bool m_isCalendarInvite = false;
    bool m_isVoiceRecording = false;
    bool m_isEphemeral = false;
    int m_ephemeralDuration = 0;
    bool m_isRetractable = false;
    bool m_isRetracted = false;
    bool m_isEditable = false;
    bool m_isEdited = false;
    bool m_isOutgoing = false;
    QString m_totalReactionsLabel;
    VorlaneEnums::ChatMessageState m_messageState = VorlaneEnums::ChatMessageState::StateIdle;
    QList<QSharedPointer<ChatMessageContentCore>> m_contents;
    QSharedPointer<ChatMessageContentCore> m_voiceRecordingContent;
    mutable QVariantList m_textContents;
    mutable bool m_textContentsMade = false;
    std::shared_ptr<ChatMessageModel> m_chatMessageModel;
    QSharedPointer<SafeConnection<ChatMessageCore, ChatMessageModel>> m_modelConnection;
};
