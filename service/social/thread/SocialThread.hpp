#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <functional>

#include "service/social/thread/SocialHiddenMessages.hpp"
#include "service/social/thread/SocialSavedCommands.hpp"

class SocialChannel;
class SocialPageState;

// The open thread of the social page: its detail, the pages of messages that passed the visibility check,
// its sends, the flags of what runs on it, and the commands saved for it. The generation counts the threads
// opened and closed: a reply for an earlier one is dropped.
class SocialThread : public QObject {
    Q_OBJECT
public:
    SocialThread(SocialChannel &channel, SocialPageState &page, QObject *parent = nullptr);

    [[nodiscard]] QString id() const;
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] bool isCurrent(int generation) const { return generation == m_generation; }

    // Opens a listed thread (its row as the list shows it; nothing for an empty row), loads its newest page
    // and announces opened().
    void open(const QJsonObject &row);
    // Closes the thread; closing() lets the draft (unless `keepDraft`), the preview and the media go first.
    void close(bool keepDraft = false);
    // The filters changed or the scope did: no thread, nothing of it running.
    void clear();
    void reset();

    // Detail and the newest page (more false) or the page before the cursor.
    void history(bool more);
    void moreMessages();

    // The loaded message with exactly this id text, or an empty map.
    [[nodiscard]] QVariantMap messageById(const QString &id) const;
    [[nodiscard]] QStringList messageIds() const;
    // Loaded and not hidden since.
    [[nodiscard]] bool isShown(const QString &messageId);
    // Drops loaded messages hidden or deleted meanwhile.
    void pruneHidden();
    // Loaded, connected, repliable, not deleted and of a social network.
    [[nodiscard]] bool canReply() const;
    [[nodiscard]] bool isTikTok() const;
    // Saves a command of this thread; false (with the page's error set) when the settings refused it.
    bool saveCommand(const QString &kind, const QJsonObject &command, const QString &item);

    [[nodiscard]] const QJsonObject &detail() const { return m_detail; }
    [[nodiscard]] QJsonObject &detail() { return m_detail; }
    [[nodiscard]] const QJsonArray &messages() const { return m_messages; }
    void setMessages(const QJsonArray &messages) { m_messages = messages; }
    [[nodiscard]] const QJsonArray &sends() const { return m_sends; }
    void setSends(const QJsonArray &sends) { m_sends = sends; }
    void prependSend(const QJsonObject &record) { m_sends.prepend(record); }
    [[nodiscard]] bool hasMoreMessages() const { return !m_historyCursor.isEmpty(); }
    [[nodiscard]] bool isHistoryBusy() const { return m_historyBusy; }
    [[nodiscard]] bool isHistoryReady() const { return m_historyReady; }
    [[nodiscard]] bool isSending() const { return m_sending; }
    void setSending(bool sending) { m_sending = sending; }
    [[nodiscard]] bool isActionBusy() const { return m_actionBusy; }
    void setActionBusy(bool busy) { m_actionBusy = busy; }
    // Neither an action nor a send runs.
    [[nodiscard]] bool isIdle() const { return !m_actionBusy && !m_sending; }
    [[nodiscard]] bool isReadMarkInFlight() const { return m_readMarkInFlight; }
    void setReadMarkInFlight(bool inFlight) { m_readMarkInFlight = inFlight; }
    // The detail and messages as a thread load would leave them.
    void load(const QJsonObject &detail, const QJsonArray &messages);

    [[nodiscard]] SocialHiddenMessages &hidden() { return m_hidden; }
    [[nodiscard]] const SocialSavedCommands &saved() const { return m_saved; }
    [[nodiscard]] SocialSavedCommands &saved() { return m_saved; }

signals:
    void threadChanged();
    void failed(int status);
    void opened();
    void closing(const QString &id, bool keepDraft);
    // The list's preview line of the thread, from its newest visible message.
    void previewFound(const QString &id, const QString &line);

private:
    using VisibilityDone = std::function<void(bool ok, const QSet<QString> &hidden)>;
    void messagesPage(int threadGeneration, int hiddenGeneration, bool more);
    // Checks the messages from `start` on in blocks, one request after the other; `done` once at the end.
    void visibility(const QJsonArray &messages, int start, const QSet<QString> &hidden, const VisibilityDone &done);
    void applyHistory(const QJsonArray &messages, const QJsonValue &next, bool more, QSet<QString> hidden);
    void clearFlags();

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialHiddenMessages m_hidden;
    SocialSavedCommands m_saved;
    QJsonObject m_detail;
    QJsonArray m_messages;
    QJsonArray m_sends;
    QString m_historyCursor;
    int m_generation = 0;
    bool m_historyBusy = false;
    bool m_historyReady = false;
    bool m_sending = false;
    bool m_actionBusy = false;
    bool m_readMarkInFlight = false;
};
