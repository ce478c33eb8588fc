/*
 * Loads and keeps the open conversation. open() starts from a list row, history() fetches the
 * detail, messagesPage() fetches one page and merges it, visibility() asks block by block which
 * messages are hidden, and applyHistory() filters, sorts and announces the result. m_historyBusy
 * stays set along this whole chain, so one load runs at a time. The callbacks compare the
 * generation they captured with m_generation and return without touching anything when it moved
 * on, which is why code that raises the generation must also reset the flags.
 */
#include "service/social/thread/SocialThread.hpp"

#include <QUrlQuery>
#include <algorithm>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"

using namespace SocialReplies;

namespace {
const QString kMessagesOperation = QStringLiteral("inbox-messages");
const int kHistoryPageSize = 50;
const int kVisibilityBlock = 200;

bool isSocialPlatform(const QString &platform) {
    return platform == QLatin1String("facebook") || platform == QLatin1String("instagram") ||
           platform == QLatin1String("tiktok");
}

// Order of the message list: the "createdAt" text, then the id as a number (9 before 10).
struct MessageKey {
    QString createdAt;
    // Stays 0 for an id that is not a number; such messages with equal "createdAt" texts have no
    // fixed order among themselves.
    qint64 id = 0;
    QJsonObject message;
};
} // namespace

// m_saved only binds a reference to this thread here, which is fine although m_detail, declared
// after it, is not constructed yet.
SocialThread::SocialThread(SocialChannel &channel, SocialPageState &page, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_page(page)
    , m_hidden(channel)
    , m_saved(channel, *this) {}

// Goes through QVariant so that a string and a number both give text. A missing id gives an empty
// text, which the other methods read as "no thread is open".
QString SocialThread::id() const {
    return m_detail.value(QLatin1String("id")).toVariant().toString();
}

bool SocialThread::isTikTok() const {
    return m_detail.value(QLatin1String("platform")).toString() == QLatin1String("tiktok");
}

// Takes m_historyReady down as well, so canReply() refuses until applyHistory() or load() sets it
// again.
void SocialThread::clearFlags() {
    m_historyBusy = m_historyReady = m_sending = m_actionBusy = m_readMarkInFlight = false;
}

// --- Opening and closing ----------------------------------------------------------------------------------

void SocialThread::open(const QJsonObject &row) {
    if (row.isEmpty())
        return;
    // Raised before history() captures it, so requests of this opening carry the new number while
    // older ones stop matching, even when the same thread is opened again.
    ++m_generation;
    // The row stands in for the detail until "inbox-detail" answers; history() already needs the
    // id from it.
    m_detail = row;
    m_messages = {};
    m_sends = {};
    m_historyCursor.clear();
    clearFlags();
    for (const QString &key :
         {QStringLiteral("error"), QStringLiteral("providerWarning"), QStringLiteral("sendNotice")})
        m_page.set(key, QString());
    m_page.set(QStringLiteral("muted"), false);
    m_page.set(QStringLiteral("muteAvailable"), false);
    // An action on the earlier thread's attachment no longer answers, so nothing else would clear it.
    m_page.set(QStringLiteral("attachmentBusy"), false);
    emit threadChanged();
    // Needs the cleared flags and the new m_detail: it returns at once while m_historyBusy is set
    // or the id is empty.
    history(false);
    emit opened();
}

void SocialThread::close(bool keepDraft) {
    // Emitted before anything is cleared, so directly connected slots still find the thread's id,
    // messages and sends.
    emit closing(id(), keepDraft);
    m_messages = {};
    m_sends = {};
    m_detail = {};
    m_historyCursor.clear();
    m_page.remove(QStringLiteral("preview"));
    m_page.set(QStringLiteral("attachmentBusy"), false);
    ++m_generation;
    // Replies of the closed thread are dropped, so nothing else would clear their flags.
    clearFlags();
}

// Unlike close(), emits nothing and leaves the page's keys alone.
void SocialThread::clear() {
    ++m_generation;
    m_detail = {};
    m_messages = {};
    m_sends = {};
    m_historyCursor.clear();
    clearFlags();
}

void SocialThread::reset() {
    clear();
    m_hidden.reset();
}

// Sends no request and keeps generation and cursor as they are. An empty detail leaves the history
// not ready.
void SocialThread::load(const QJsonObject &detail, const QJsonArray &messages) {
    m_detail = detail;
    m_messages = messages;
    m_historyReady = !detail.isEmpty();
}

// --- History ---------------------------------------------------------------------------------------------

void SocialThread::moreMessages() {
    // An empty cursor means there is no older page to ask for.
    if (!m_historyCursor.isEmpty())
        history(true);
}

void SocialThread::history(bool more) {
    const QString threadId = id();
    // A call during a running load is dropped, not queued.
    if (m_historyBusy || threadId.isEmpty())
        return;
    m_historyBusy = true;
    emit threadChanged();
    const int threadGeneration = m_generation;
    // Both generations are captured once and handed through every step. A changed thread
    // generation discards the reply; a changed hidden generation makes the load start over at its
    // end.
    const int hiddenGeneration = m_hidden.generation();
    QUrlQuery detailQuery;
    detailQuery.addQueryItem(QStringLiteral("id"), threadId);
    m_channel.request(QStringLiteral("inbox-detail"), detailQuery, QJsonObject(), false,
                      [this, threadGeneration, hiddenGeneration, threadId, more](int status, const QJsonObject &reply) {
                          // Returns without clearing m_historyBusy, because by now that flag
                          // belongs to whatever thread was opened later.
                          if (threadGeneration != m_generation)
                              return;
                          const QJsonObject detail = dataOf(reply);
                          // The answer must echo the id as a JSON string: "12" matches, the number
                          // 12 does not.
                          if (!succeeded(status, reply) || detail.value(QLatin1String("id")) != QJsonValue(threadId)) {
                              // Messages loaded earlier stay in place here. The flag falls before
                              // the signal, so a slot of failed() can start a new load.
                              m_historyBusy = false;
                              emit failed(status);
                              return;
                          }
                          m_detail = detail;
                          messagesPage(threadGeneration, hiddenGeneration, more);
                      });
}

void SocialThread::messagesPage(int threadGeneration, int hiddenGeneration, bool more) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id());
    query.addQueryItem(QStringLiteral("limit"), QString::number(kHistoryPageSize));
    if (more)
        query.addQueryItem(QStringLiteral("before"), m_historyCursor);
    m_channel.request(kMessagesOperation, query, QJsonObject(), false,
                      [this, threadGeneration, hiddenGeneration, more](int status, const QJsonObject &page) {
                          if (threadGeneration != m_generation)
                              return;
                          if (!succeeded(status, page)) {
                              m_historyBusy = false;
                              emit failed(status);
                              return;
                          }
                          const QJsonObject body = dataOf(page);
                          // The whole merged list is checked again, not just the new page, so a
                          // message hidden since an earlier page was loaded drops out too.
                          const QJsonArray merged = mergeById(m_messages, body.value(QLatin1String("items")).toArray());
                          const QJsonValue next = body.value(QLatin1String("next"));
                          visibility(merged, 0, {},
                                     [this, threadGeneration, hiddenGeneration, more, merged,
                                      next](bool ok, const QSet<QString> &hidden) {
                                         // Needed although visibility() made the same test: it
                                         // emits failed() before calling this with ok false, and a
                                         // slot may have closed the thread in between.
                                         if (threadGeneration != m_generation)
                                             return;
                                         // Must come before the restart below, since history()
                                         // returns at once while the flag is set.
                                         m_historyBusy = false;
                                         if (hiddenGeneration != m_hidden.generation()) {
                                             // Messages were hidden meanwhile: start over from the newest page.
                                             history(false);
                                             return;
                                         }
                                         if (ok) {
                                             applyHistory(merged, next, more, hidden);
                                             return;
                                         }
                                         // Without a complete check nobody knows which messages
                                         // may be shown, so none are. With the history not ready,
                                         // the next successful load also takes its cursor afresh.
                                         m_historyReady = false;
                                         m_messages = {};
                                         emit threadChanged();
                                     });
                      });
}

void SocialThread::visibility(const QJsonArray &messages, int start, const QSet<QString> &hidden,
                              const VisibilityDone &done) {
    // Ends the recursion, and answers an empty list without a request.
    if (start >= messages.size()) {
        done(true, hidden);
        return;
    }
    QJsonArray ids;
    for (qsizetype i = start; i < messages.size() && i < start + kVisibilityBlock; ++i)
        ids.append(messages.at(i).toObject().value(QLatin1String("id")));
    const int threadGeneration = m_generation;
    // The same operation as in hideMessages(), but with "hide" false it changes nothing and the
    // answer lists which of these ids are hidden.
    const QJsonObject check{{QStringLiteral("id"), m_detail.value(QLatin1String("id"))},
                            {QStringLiteral("messageIds"), ids},
                            {QStringLiteral("hide"), false}};
    m_channel.request(
        QStringLiteral("inbox-message-visibility"), QUrlQuery(), check, true,
        [this, threadGeneration, messages, start, hidden, ids, done](int status, const QJsonObject &reply) {
            if (threadGeneration != m_generation)
                return;
            const QSet<QString> reported = idSet(dataOf(reply).value(QLatin1String("hiddenIds")).toArray());
            // The reported ids must be among those asked about: for 1, 2 and 3 an answer of 2 or
            // of none passes, an answer of 7 fails the whole check.
            if (!confirmedForUser(status, reply) || !(reported - idSet(ids)).isEmpty()) {
                // A 2xx answer that does not match what was asked gives the connection text.
                emit failed(status);
                done(false, {});
                return;
            }
            m_hidden.store(id(), reported);
            // With 250 messages the starts are 0, 200 and 400; the third is past the end and calls
            // `done` with the ids gathered from both blocks.
            visibility(messages, start + kVisibilityBlock, hidden | reported, done);
        });
}

void SocialThread::applyHistory(const QJsonArray &messages, const QJsonValue &next, bool more, QSet<QString> hidden) {
    for (const QJsonValue &message : messages) {
        const QJsonObject object = message.toObject();
        // Deleted messages are treated as hidden, so one filter below removes both.
        if (object.value(QLatin1String("deleted")) == QJsonValue(true))
            hidden.insert(idText(object.value(QLatin1String("id"))));
    }
    const QString threadId = id();
    m_hidden.store(threadId, hidden);
    // Filters by what the store holds for the thread, which may include ids hidden outside this
    // load.
    const QSet<QString> stored = m_hidden.of(threadId);

    std::vector<MessageKey> kept;
    kept.reserve(messages.size());
    for (const QJsonValue &message : messages) {
        const QJsonObject object = message.toObject();
        if (stored.contains(idText(object.value(QLatin1String("id")))))
            continue;
        kept.push_back({object.value(QLatin1String("createdAt")).toVariant().toString(),
                        object.value(QLatin1String("id")).toVariant().toLongLong(), object});
    }
    // Oldest first: the preview below and markVisibleRead() both take the last message as the
    // newest.
    std::sort(kept.begin(), kept.end(), [](const MessageKey &a, const MessageKey &b) {
        return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.id < b.id;
    });
    m_messages = {};
    for (const MessageKey &key : kept)
        m_messages.append(key.message);

    // A refresh of a ready history keeps the cursor, so older pages already loaded stay reachable.
    if (!m_historyReady || more)
        m_historyCursor = cursorText(next);
    // Set only after the cursor test above, which has to tell a first load from a refresh.
    m_historyReady = true;
    emit previewFound(threadId, m_messages.isEmpty() ? QStringLiteral("No visible messages")
                                                     : previewLine(m_messages.last().toObject()));
    emit threadChanged();
}

// --- Messages --------------------------------------------------------------------------------------------

QVariantMap SocialThread::messageById(const QString &messageId) const {
    for (const QJsonValue &message : m_messages)
        if (idText(message.toObject().value(QLatin1String("id"))) == messageId)
            return message.toObject().toVariantMap();
    return QVariantMap();
}

QStringList SocialThread::messageIds() const {
    QStringList ids;
    for (const QJsonValue &message : m_messages)
        ids.append(idText(message.toObject().value(QLatin1String("id"))));
    return ids;
}

// The second test matters because a message hidden after loading stays in m_messages until
// pruneHidden() or the next applyHistory().
bool SocialThread::isShown(const QString &messageId) {
    return !messageById(messageId).isEmpty() && !m_hidden.of(id()).contains(messageId);
}

// Works on the loaded list alone, without a request or a signal.
void SocialThread::pruneHidden() {
    const QString threadId = id();
    if (threadId.isEmpty())
        return;
    const QSet<QString> hidden = m_hidden.of(threadId);
    QJsonArray kept;
    for (const QJsonValue &message : std::as_const(m_messages)) {
        const QJsonObject object = message.toObject();
        if (!hidden.contains(idText(object.value(QLatin1String("id")))) &&
            object.value(QLatin1String("deleted")) != QJsonValue(true))
            kept.append(message);
    }
    if (kept.size() != m_messages.size())
        m_messages = kept;
}

// The flags must be JSON true; a missing "canReply" refuses, while a missing "deleted" counts as
// not deleted.
bool SocialThread::canReply() const {
    return m_historyReady && m_detail.value(QLatin1String("connectionCurrent")) == QJsonValue(true) &&
           m_detail.value(QLatin1String("canReply")) == QJsonValue(true) &&
           m_detail.value(QLatin1String("deleted")) != QJsonValue(true) &&
           isSocialPlatform(m_detail.value(QLatin1String("platform")).toString());
}

// Meant to run before the request leaves: on false the caller should send nothing, as
// deleteConversation() does.
bool SocialThread::saveCommand(const QString &kind, const QJsonObject &command, const QString &item) {
    if (m_saved.save(kind, command, item))
        return true;
    m_page.setError(QString::fromLatin1(SocialSavedCommands::kNotSaved));
    emit threadChanged();
    return false;
}
