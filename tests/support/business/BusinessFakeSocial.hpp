#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "service/TolvarServiceConfig.hpp"
#include "support/HttpResponder.hpp"
#include "support/business/BusinessFakeSocialStorage.hpp"

class BusinessFakeServer;

// The social inbox operations on every portal host, answered from a data set
// (tests/data/business/social/<name>.json: "accounts", "threads" in the server's order, "hidden" thread
// ids, an optional "pageSize" below the asked limit, and an optional "today": the date the set was written for,
// its time stamps then moved by as many days as the current date is later). Pages carry "p<offset>" cursors; the list
// filters by "search", "platform" and "accountId". The conversations themselves come from <name>-messages.json:
// "messages" per thread oldest first (pages newest first, "c<index>" cursors), "details" added to a thread's
// row, "hiddenMessages" and "muted" per thread,
// "attachmentFiles": files of tests/data/business/social/media the storage serves per "thread/message/index". Replies
// are taken by "inbox-send", one message per request id (a repeat gets the first record), after their photos and videos
// went through "media-prepare", a PUT to the signed storage and "media-complete". "inbox-attachment" hands out the
// storage's GET link of an attachment the test had the storage serve (404 for any other). "inbox-moderate" puts the
// operator's reaction on a message ("reactions"."self"). Each operation records what it received and can be scripted to
// answer otherwise (a "state" other than "succeeded", another "messageId", a 4xx).
class BusinessFakeSocial {
public:
    static constexpr auto kPrefix = "/app/ad-manager/api/social-posting/";
    static constexpr auto kTestSet = "test";
    static constexpr auto kDevelopmentSet = "development";

    // A changed answer for requests of one operation.
    struct Script {
        // Requests of the operation answered as usual before this script applies.
        int after = 0;
        // Requests it answers; -1 for every one.
        int times = 1;
        int status = 200;
        // "success": false.
        bool failure = false;
        // One key of "data" set to this value (removed when the value is undefined).
        QString field;
        QJsonValue value = QJsonValue::Undefined;
        // "next" repeats the cursor the request asked for.
        bool repeatCursor = false;
        int delayMs = 0;
        // Answered when the test releases the held answers (releaseHeld).
        bool held = false;
        // Accepted and never answered.
        bool silent = false;
        // Recorded as received but never carried out: the answer has an empty "data" (none when silent).
        bool unprocessed = false;
    };

    struct Received {
        QString operation;
        QByteArray method;
        QList<QPair<QString, QString>> query;
        QJsonObject body;
        [[nodiscard]] QString item(const QString &key) const;
    };

    explicit BusinessFakeSocial(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    // Answers from that data set; false when it cannot be read.
    bool useDataSet(const QString &name);
    void script(const QString &operation, const Script &script);
    void setAccounts(const QJsonArray &accounts) { m_accounts = accounts; }
    // The messages of a thread of the data set, oldest first, and fields added to its detail.
    void setConversation(const QString &threadId, const QJsonArray &messages, const QJsonObject &details);
    // The answers held so far, and their release; releaseHeld gives their number.
    [[nodiscard]] qsizetype heldCount() const { return m_held.size(); }
    int releaseHeld();
    // The test data set, no scripts, nothing received, no answer held.
    void reset();
    // What the user did in the inbox (the threads, their messages and details, hidden threads and messages, muting,
    // versions and send records) as JSON, and read back from it (false, and nothing changed, when it is not one).
    [[nodiscard]] QJsonObject saved() const;
    bool restore(const QJsonObject &state);
    [[nodiscard]] QList<Received> received(const QString &operation = QString()) const;
    void clearReceived() { m_received.clear(); }
    [[nodiscard]] QSet<QString> hidden() const { return m_hidden; }
    // Message ids the user has hidden in a thread.
    [[nodiscard]] QSet<QString> hiddenMessages(const QString &threadId) const {
        return m_hiddenMessages.value(threadId);
    }
    [[nodiscard]] bool muted(const QString &threadId) const { return m_muted.value(threadId); }
    [[nodiscard]] BusinessFakeSocialStorage &storage() { return m_storage; }
    // State of the records "inbox-send" makes from now on ("sent" at first), and of those
    // "inbox-reconcile" settles ("confirmed_sent" at first).
    void setSendOutcome(const QString &state) { m_sendOutcome = state; }
    void setReconcileOutcome(const QString &state) { m_reconcileOutcome = state; }
    // The messages taken for a thread, oldest first: one send record each.
    [[nodiscard]] QList<QJsonObject> sends(const QString &threadId) const;

private:
    // A failed answer with that status and error code, and a succeeded one with that "data".
    static QJsonObject refused(int &status, int code, const QString &reason);
    static QJsonObject succeeded(const QJsonObject &data);
    // A time stamp of the data set moved by the set's shift.
    [[nodiscard]] QJsonValue shifted(const QJsonValue &time) const;
    HttpResponse answer(const QString &operation, const QByteArray &method, const QString &query,
                        const QByteArray &body);
    [[nodiscard]] QJsonObject accounts() const;
    [[nodiscard]] QJsonObject page(const Received &request) const;
    QJsonObject visibility(const Received &request, int &status);
    void loadConversations(const QString &name);
    // The operations of one conversation: detail, messages, message visibility, read, mute, provider refresh.
    QJsonObject conversation(const Received &request, int &status);
    [[nodiscard]] QJsonObject detail(const QString &threadId) const;
    [[nodiscard]] QJsonObject messagePage(const Received &request) const;
    QJsonObject messageVisibility(const Received &request, int &status);
    QJsonObject read(const Received &request, int &status);
    // The operator's reaction on a message: set or taken off, and echoed with "state" "succeeded".
    QJsonObject moderate(const Received &request, int &status);
    // The replies of a conversation: media, sends and their reconciling.
    QJsonObject reply(const Received &request, int &status);
    QJsonObject prepareMedia(const Received &request, int &status);
    QJsonObject completeMedia(const Received &request, int &status);
    QJsonObject takeSend(const Received &request, int &status);
    void addSentMessage(const QString &threadId, const QJsonObject &record);
    // The first unfinished send of the thread as {"id", "sendId"}; empty when none.
    [[nodiscard]] QJsonObject openSend(const QString &threadId) const;

    QStringList m_hosts;
    QJsonArray m_accounts;
    QJsonArray m_threads;
    QSet<QString> m_hidden;
    QHash<QString, QJsonArray> m_messages;
    QHash<QString, QJsonObject> m_details;
    QHash<QString, QSet<QString>> m_hiddenMessages;
    QHash<QString, bool> m_muted;
    QHash<QString, int> m_versions;
    QHash<QString, QJsonObject> m_assets;
    QList<QJsonObject> m_sends;
    // Request ids of the reactions carried out: a repeat is answered without acting twice.
    QSet<QString> m_moderated;
    QString m_sendOutcome;
    QString m_reconcileOutcome;
    BusinessFakeSocialStorage m_storage;
    int m_pageSize = 0;
    // Seconds added to the set's time stamps.
    qint64 m_shiftSecs = 0;
    QHash<QString, QList<Script>> m_scripts;
    QHash<QString, int> m_counts;
    QList<Received> m_received;
    QList<std::function<void()>> m_held;
};
