#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>
#include <functional>

class LiveChatChannel;

// The open conversation: its detail, its messages (ascending ids, one per id, without activity entries or
// messages hidden for this operator) loaded page by page and refreshed from the newest one, its read mark
// and the operator's typing.
class LiveChatThread {
public:
    static constexpr qint64 kTypingEveryMs = 3000;

    struct Links {
        LiveChatChannel &channel;
        // A failed load or post, with the portal's error code; `threadScoped` when it concerns this conversation.
        std::function<void(int status, const QString &code, bool threadScoped)> failed;
        // A page was merged: the conversation's detail may name another site or agent.
        std::function<void()> loaded;
        // The portal confirmed the read mark at `messageId`; `whole` when no newer message is known.
        std::function<void(const QString &id, qint64 messageId, bool whole)> read;
        // The page is shown in an active window; the open site shows typing.
        std::function<bool()> onScreen;
        std::function<bool()> typingEnabled;
        std::function<void()> changed;
    };

    explicit LiveChatThread(Links links);

    // Opens the conversation of this row (at least its "id"); the previous one must be cleared first.
    void open(const QJsonObject &conversation) { m_conversation = conversation; }
    // Closes it: every answer under way for it is dropped.
    void clear();
    // The newest messages, or with `older` the page before the oldest loaded one.
    void load(bool older);
    // Merges messages of the open conversation into its list.
    void add(const QJsonArray &page);
    // Marks the message read on the portal when it is the newest shown one not yet confirmed.
    void markDisplayed(const QString &messageId);
    // Tells the portal the operator types, at most every 3 s, while the page is on screen.
    void postTyping(const QString &text);
    // After a reply of the operator the conversation is open again.
    void reopen() { m_conversation.insert(QStringLiteral("status"), QStringLiteral("open")); }
    [[nodiscard]] bool visitorTyping() const;

    [[nodiscard]] QString id() const { return m_conversation.value(QLatin1String("id")).toString(); }
    [[nodiscard]] const QJsonObject &conversation() const { return m_conversation; }
    [[nodiscard]] const QJsonArray &messages() const { return m_messages; }
    // Changes with every conversation opened or closed; an answer of an older one is dropped.
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] bool isBusy() const { return m_historyBusy; }
    [[nodiscard]] bool hasMore() const { return m_moreMessages; }

    // Both lists by ascending numeric id, one message per id (the later copy wins); ids below 1 dropped.
    [[nodiscard]] static QJsonArray merge(const QJsonArray &first, const QJsonArray &second);

private:
    void page(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older, int generation);
    void pageReply(const QUrlQuery &query, const QJsonArray &collected, qint64 after, bool older, int status,
                   const QJsonObject &reply);
    // Removes the loaded messages the answer hides; the set of their ids.
    QSet<QString> dropHidden(const QJsonObject &answer);
    void readReply(qint64 id, int status, const QJsonObject &reply);

    Links m_links;
    QJsonObject m_conversation;
    QJsonArray m_messages;
    int m_generation = 0;
    bool m_historyBusy = false;
    bool m_readBusy = false;
    bool m_moreMessages = false;
    qint64 m_olderCursor = 0;
    qint64 m_newestId = 0;
    qint64 m_readMark = 0;
    qint64 m_lastTyping = 0;
};
