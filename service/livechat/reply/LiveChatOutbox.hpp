#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

#include "service/livechat/reply/LiveChatSavedReplies.hpp"

class LiveChatChannel;
class LiveChatThread;

// The replies of the open conversation: each conversation's draft with its files (up to 10, 5 MB each), and
// its posting from the saved replies, one message a file, so that a repeat can never make a second copy.
class LiveChatOutbox {
public:
    static constexpr int kDraftLength = 10000;
    static constexpr qint64 kLargestFile = 5242880;
    static constexpr int kMostFiles = 10;

    struct Links {
        LiveChatChannel &channel;
        LiveChatThread &thread;
        // The attachment types the open conversation's site takes.
        std::function<QJsonArray()> attachmentTypes;
        std::function<void(int status, const QString &code, bool threadScoped)> failed;
        // Sets the page's error text; showError also publishes it.
        std::function<void(const QString &text)> setError;
        std::function<void(const QString &text)> showError;
        // The portal confirmed the operator's message in this conversation.
        std::function<void(const QString &conversationId, const QJsonObject &message)> delivered;
        // The last message of a draft was confirmed: the list is loaded again.
        std::function<void()> finished;
        std::function<void()> changed;
    };

    explicit LiveChatOutbox(Links links);

    void draft(const QString &text);
    void chooseFiles(const QList<QUrl> &urls);
    void removeFileAt(int index);
    // Posts the open conversation's draft; the page said it can be sent.
    void send();
    // Posts the open conversation's saved reply again, unchanged.
    void retry();
    // A reply saved before a restart or a change of conversation comes back into its draft.
    void restore(const QString &conversationId);
    // The conversation's draft and saved reply dropped.
    void forget(const QString &conversationId);
    // The conversation closed: its send under way stays saved for a retry.
    void stop() { m_sending = false; }
    // Another context: the saved replies of `endingScope` removed, every draft dropped, the new folder read.
    void reset(const QString &endingScope, const QString &scopeFolder);

    [[nodiscard]] QVariantMap draftOf(const QString &conversationId) const { return m_drafts.value(conversationId); }
    // The conversation has a saved reply not yet confirmed.
    [[nodiscard]] bool pending(const QString &conversationId);
    [[nodiscard]] bool isSending() const { return m_sending; }

private:
    void sendDraft(int remaining, const QString &text);
    void submit(const QJsonObject &reply, int remaining);
    void submitReply(const QString &conversationId, int generation, const QJsonObject &saved, int remaining, int status,
                     const QJsonObject &reply);
    void confirmed(const QString &conversationId, const QJsonObject &saved, const QJsonObject &message);
    // Nothing to change for the open conversation: none, a send under way, or a saved reply waiting.
    [[nodiscard]] bool locked(const QString &conversationId);

    Links m_links;
    QHash<QString, QVariantMap> m_drafts;
    LiveChatSavedReplies m_saved;
    bool m_sending = false;
};
