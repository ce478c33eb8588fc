/*
 * Keeps the filtered, paged list of direct conversations and turns it into display rows. Loading
 * takes two requests, a page and then a visibility check of its ids, and only applyPage adds rows
 * to m_threads. m_busy admits one load at a time, and m_generation lets a reply notice that a
 * filter change or reset has overtaken it. published() sorts the stored rows and adds titles and
 * preview lines; listChanged tells listeners to read it again. remove and markRead change rows
 * without that signal, so their callers have to announce the change.
 */
#include "service/social/list/SocialInbox.hpp"

#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>

#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/SocialReplies.hpp"

using namespace SocialReplies;

namespace {
// Rows asked for in each page, for the first page and for later ones alike.
const int kPageSize = 50;
} // namespace

// Preview changes are passed on as listChanged, since the lines are part of the rows that
// published() builds.
SocialInbox::SocialInbox(SocialChannel &channel, SocialPageState &page, SocialHiddenMessages &hidden, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_page(page)
    , m_previews(channel, hidden) {
    connect(&m_previews, &SocialPreviews::previewsChanged, this, &SocialInbox::listChanged);
}

// --- Accounts and filters ---------------------------------------------------------------------------------

void SocialInbox::loadAccounts() {
    m_channel.request(
        QStringLiteral("accounts"), QUrlQuery(), QJsonObject(), false, [this](int status, const QJsonObject &reply) {
            if (!succeeded(status, reply)) {
                emit failed(status);
                return;
            }
            const QJsonArray items = dataOf(reply).value(QLatin1String("items")).toArray();
            m_page.set(QStringLiteral("accounts"), items.toVariantList());
            // The chosen account must still exist and fit the platform filter; no choice at all is
            // valid. Account "7" on instagram fails while the platform filter is "facebook".
            bool valid = m_account.isEmpty();
            for (qsizetype i = 0; !valid && i < items.size(); ++i) {
                const QJsonObject account = items.at(i).toObject();
                valid = idText(account.value(QLatin1String("id"))) == m_account &&
                        (m_platform.isEmpty() || idText(account.value(QLatin1String("platform"))) == m_platform);
            }
            // Clears only the account and keeps search and platform. Because the filters then
            // differ, setFilters also reloads the list.
            if (!valid)
                setFilters(m_search, m_platform, QString());
            emit listChanged();
        });
}

void SocialInbox::setFilters(const QString &search, const QString &platform, const QString &account) {
    // Trimmed and shortened before the comparison, so typing a space after the search word does
    // not reload the list.
    const QString trimmed = search.trimmed().left(kSearchLength);
    if (trimmed == m_search && platform == m_platform && account == m_account)
        return;
    // Sent while the old filters and rows are still in place, so a directly connected slot can
    // finish work that depends on them.
    emit filtersChanging();
    for (const QString &key : {QStringLiteral("error"), QStringLiteral("providerWarning"), QStringLiteral("sendNotice"),
                               QStringLiteral("preview")})
        m_page.remove(key);
    // These flags describe actions on the view being left, so they go back to their resting values
    // along with the messages removed above.
    for (const QString &key :
         {QStringLiteral("muted"), QStringLiteral("muteAvailable"), QStringLiteral("attachmentBusy"),
          QStringLiteral("forwardBusy"), QStringLiteral("forwardMore")})
        m_page.set(key, false);
    m_page.set(QStringLiteral("media"), QVariantMap());
    m_page.set(QStringLiteral("forwardTargets"), QVariantList());
    m_page.set(QStringLiteral("uploadProgress"), 0.0);
    m_search = trimmed;
    m_platform = platform;
    m_account = account;
    // Has to come before load(false), which returns at once while m_busy is still set by a load
    // for the old filters.
    invalidate();
    m_threads = {};
    m_cursor.clear();
    load(false);
    // load returns before its own signal when nobody is signed in, so this one makes sure the
    // emptied list is shown.
    emit listChanged();
}

// --- Conversation list ----------------------------------------------------------------------------------

void SocialInbox::more() {
    // Without a cursor there is no further page to fetch.
    if (!m_cursor.isEmpty())
        load(true);
}

void SocialInbox::invalidate() {
    // The two steps belong together: the new number makes pending replies return early, before
    // they could clear m_busy themselves.
    ++m_generation;
    m_busy = false;
}

void SocialInbox::reset() {
    // Done first so that a page still on its way cannot refill the list after the reset.
    invalidate();
    m_threads = {};
    m_search.clear();
    m_platform.clear();
    m_account.clear();
    m_cursor.clear();
    m_previews.reset();
}

void SocialInbox::load(bool more) {
    if (m_busy || !m_channel.isSignedIn())
        return;
    // Stays set through both requests, and each ending for the current generation clears it.
    // Outdated replies leave it alone, as it may already belong to a newer load.
    m_busy = true;
    emit listChanged();
    const int generation = ++m_generation;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("dms"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kPageSize));
    if (!m_search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), m_search);
    if (!m_platform.isEmpty())
        query.addQueryItem(QStringLiteral("platform"), m_platform);
    if (!m_account.isEmpty())
        query.addQueryItem(QStringLiteral("accountId"), m_account);
    if (more)
        query.addQueryItem(QStringLiteral("before"), m_cursor);
    m_channel.request(QStringLiteral("inbox"), query, QJsonObject(), false,
                      [this, generation, more](int status, const QJsonObject &reply) {
                          if (generation != m_generation)
                              return;
                          // Rows and cursor stay as they were, so more() can ask for the same page
                          // again.
                          if (!succeeded(status, reply)) {
                              m_busy = false;
                              emit failed(status);
                              return;
                          }
                          const QJsonObject page = dataOf(reply);
                          QJsonArray ids;
                          for (const QJsonValue &item : page.value(QLatin1String("items")).toArray())
                              ids.append(item.toObject().value(QLatin1String("id")));
                          // An empty page needs no check. As a further page it only ends the
                          // paging; as a first page it also empties the list.
                          if (ids.isEmpty()) {
                              m_busy = false;
                              if (!more)
                                  m_threads = {};
                              m_cursor.clear();
                              emit listChanged();
                              return;
                          }
                          m_channel.request(
                              QStringLiteral("inbox-conversation-visibility"), QUrlQuery(), conversationCheck(ids),
                              true, [this, generation, more, page, ids](int checkStatus, const QJsonObject &check) {
                                  if (generation != m_generation)
                                      return;
                                  m_busy = false;
                                  // Without a confirmed check the page is discarded whole, and the
                                  // earlier rows and cursor remain.
                                  if (!confirmsConversationCheck(checkStatus, check, idSet(ids))) {
                                      emit failed(checkStatus);
                                      return;
                                  }
                                  applyPage(more, page, hiddenConversations(check));
                              });
                      });
}

void SocialInbox::applyPage(bool more, const QJsonObject &page, const QSet<QString> &hidden) {
    QJsonArray kept;
    for (const QJsonValue &item : page.value(QLatin1String("items")).toArray()) {
        const QJsonObject row = item.toObject();
        if (!hidden.contains(idText(row.value(QLatin1String("id")))) &&
            row.value(QLatin1String("deleted")) != QJsonValue(true))
            kept.append(item);
    }
    // Hidden ids are also taken out of the rows already held: if a further page reports "12" as
    // hidden, an older copy of row "12" goes as well.
    m_threads = withoutIds(more ? mergeById(m_threads, kept) : kept, hidden);
    // Moves on even when every row of the page was dropped, so the next more() continues behind it
    // and does not fetch it again.
    m_cursor = cursorText(page.value(QLatin1String("next")));
    emit listChanged();
}

// --- Rows ------------------------------------------------------------------------------------------------

QJsonObject SocialInbox::row(const QString &id) const {
    // Matches only ids stored as JSON strings. The last match wins, and an unknown id gives an
    // empty object.
    const QJsonValue wanted(id);
    QJsonObject found;
    for (const QJsonValue &row : m_threads)
        if (row.toObject().value(QLatin1String("id")) == wanted)
            found = row.toObject();
    return found;
}

void SocialInbox::remove(const QString &id) {
    if (id.isEmpty())
        return;
    m_threads = withoutIds(m_threads, {id});
}

void SocialInbox::markRead(const QString &id, const QJsonValue &activityAt) {
    for (qsizetype i = 0; i < m_threads.size(); ++i) {
        QJsonObject row = m_threads.at(i).toObject();
        // The caller passes the activity it has read up to. If the row has moved from "T1" to "T2"
        // since then, the values differ and the row stays unread.
        if (row.value(QLatin1String("id")) != QJsonValue(id) || row.value(QLatin1String("activityAt")) != activityAt)
            continue;
        row.insert(QStringLiteral("unread"), false);
        row.insert(QStringLiteral("unreadCount"), 0);
        // row is a copy, so it has to be written back for the change to reach m_threads.
        m_threads.replace(i, row);
    }
}

void SocialInbox::loadPreview(const QString &threadId, bool busy) {
    const bool listed = std::any_of(m_threads.begin(), m_threads.end(), [&threadId](const QJsonValue &row) {
        return idText(row.toObject().value(QLatin1String("id"))) == threadId;
    });
    // An unlisted thread is passed on as busy, so m_previews gets one flag for both reasons.
    m_previews.load(threadId, busy || !listed);
}

QVariantList SocialInbox::published() const {
    // Sorted by the activity text, latest first; equal texts keep the stored order.
    QList<QPair<QString, qsizetype>> order;
    order.reserve(m_threads.size());
    for (qsizetype i = 0; i < m_threads.size(); ++i)
        order.append({m_threads.at(i).toObject().value(QLatin1String("activityAt")).toString(), i});
    // Works on texts, so "latest first" holds while "activityAt" keeps one format that sorts
    // alphabetically by time.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    const QString title = QStringLiteral("title");
    const QString preview = QStringLiteral("preview");
    const QString unopened = QStringLiteral("Open conversation");
    QVariantList rows;
    rows.reserve(order.size());
    for (const auto &[activity, index] : std::as_const(order)) {
        const QJsonObject thread = m_threads.at(index).toObject();
        QVariantMap row = thread.toVariantMap();
        row.insert(title, threadTitle(thread));
        // The fallback line is handed over for threads that have no preview yet.
        row.insert(preview, m_previews.line(idText(thread.value(QLatin1String("id"))), unopened));
        rows.append(row);
    }
    return rows;
}
