#pragma once

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include "service/social/list/SocialPreviews.hpp"

class SocialChannel;
class SocialPageState;
class SocialHiddenMessages;

// The left side of the social page: the connected accounts, the filters, and the paged conversation list
// without the conversations the operator hid, with a preview line per conversation.
class SocialInbox : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchLength = 200;

    SocialInbox(SocialChannel &channel, SocialPageState &page, SocialHiddenMessages &hidden, QObject *parent = nullptr);

    void loadAccounts();
    // New filters empty the list and start it again; filtersChanging() lets the open thread go first.
    void setFilters(const QString &search, const QString &platform, const QString &account);
    // First page (more false) or next page.
    void load(bool more);
    void more();
    void loadPreview(const QString &threadId, bool busy);

    [[nodiscard]] const QJsonArray &threads() const { return m_threads; }
    void setThreads(const QJsonArray &threads) { m_threads = threads; }
    // The list row with this id; empty when there is none.
    [[nodiscard]] QJsonObject row(const QString &id) const;
    void remove(const QString &id);
    // A read mark confirmed for the row of this id and activity.
    void markRead(const QString &id, const QJsonValue &activityAt);
    // Rows sorted by activity, latest first, with their title and preview line.
    [[nodiscard]] QVariantList published() const;
    // A list request under way becomes stale.
    void invalidate();
    void reset();

    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool hasMore() const { return !m_cursor.isEmpty(); }
    [[nodiscard]] QString search() const { return m_search; }
    [[nodiscard]] QString platform() const { return m_platform; }
    [[nodiscard]] QString account() const { return m_account; }
    [[nodiscard]] SocialPreviews &previews() { return m_previews; }

signals:
    void listChanged();
    void failed(int status);
    void filtersChanging();

private:
    void applyPage(bool more, const QJsonObject &data, const QSet<QString> &hidden);

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialPreviews m_previews;
    QJsonArray m_threads;
    QString m_search;
    QString m_platform;
    QString m_account;
    QString m_cursor;
    int m_generation = 0;
    bool m_busy = false;
};
