#pragma once

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

class KeyedRowModel;
class SupervisorDeletedConversations;

// The assistant's conversation list: pages under a search text and a channel, the cursor of the next page (one
// already seen ends the list), and the rows without the conversations deleted here. UI thread only.
class SupervisorHistory : public QObject {
    Q_OBJECT
public:
    // Longest search text and list cursor.
    static constexpr int kMaxQuery = 200;
    static constexpr int kMaxListCursor = 4096;
    // Sends a body to the server's "history" endpoint.
    using Send = std::function<void(const QJsonObject &body, JsonCompletion done)>;

    SupervisorHistory(Send send, const SupervisorDeletedConversations &deleted, QObject *parent);

    [[nodiscard]] QVariantList rows() const { return m_rows; }
    // The same rows as a model that changes row by row, keyed by "id"; made on first read.
    [[nodiscard]] KeyedRowModel *model();
    [[nodiscard]] bool hasMore() const { return !m_cursor.isEmpty(); }
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // The first page under a search and a channel ("all", "text" or "voice"; any other is refused).
    void load(const QString &query, const QString &channel);
    // The first page again under the same search.
    void reload() { load(m_query, m_channel); }
    // The next page, when there is one and no page is being read.
    void more();
    // A deleted conversation leaves the rows.
    void forget(const QString &id);
    // A new context: the rows, the search and a page in flight are forgotten.
    void reset();

signals:
    void changed();
    // The first page or the next was read; `failed` when it could not be.
    void loaded();
    void failed();

private:
    void page(bool older);
    void answered(bool older, const QString &cursor, int status, const QJsonObject &reply);

    Send m_send;
    const SupervisorDeletedConversations &m_deleted;
    QVariantList m_rows;
    KeyedRowModel *m_model = nullptr;
    QString m_query;
    QString m_channel = QStringLiteral("all");
    QString m_cursor;
    QSet<QString> m_cursorsSeen;
    bool m_busy = false;
    quint64 m_epoch = 0;
};
