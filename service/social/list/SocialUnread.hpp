#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

class SocialChannel;

// The unread total of the Social tab: a snapshot over every page of the visibility-checked conversation
// list, taken on a timer and when the application becomes active. A snapshot begun before something made
// the counts stale (a read mark, a deletion, a failure) is not published.
class SocialUnread : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 30000;
    // A snapshot reads at most this many pages.
    static constexpr int kSnapshotPages = 1000;

    explicit SocialUnread(SocialChannel &channel, QObject *parent = nullptr);

    // An empty cursor starts a new snapshot, unless one runs.
    void snapshot(const QString &before);
    [[nodiscard]] int total() const;
    // Snapshots under way become stale.
    void invalidate() { ++m_generation; }
    void forget(const QString &threadId) { m_counts.remove(threadId); }
    void clearCounts() { m_counts.clear(); }
    // Signed in: the timer runs and a snapshot starts soon.
    void start();
    void reset();
    [[nodiscard]] QTimer &timer() { return m_timer; }

signals:
    void countsChanged();

private:
    // Counts one confirmed snapshot page, then asks for the next or publishes the total.
    void countPage(const QJsonObject &data, const QSet<QString> &hidden);

    SocialChannel &m_channel;
    QTimer m_timer;
    QHash<QString, int> m_counts;
    QHash<QString, int> m_snapshotCounts;
    QSet<QString> m_snapshotCursors;
    bool m_running = false;
    int m_generation = 0;
    int m_snapshotGeneration = 0;
};
