#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

// The SMS messages this client sent or was pushed while signed in, and the highest receipt status seen
// for each id: a status never goes down. Entries are indexed by their `phone` text as well, so building
// one conversation's list does not walk the other conversations' messages.
//
// The cache is bounded: a pushed flood must not stay in memory. The messages of the open SMS conversation are kept up
// to `kMessageLimit` in all, those of other numbers up to `kOtherLimit`; beyond that the least recently merged go,
// with their floors (the server's rows carry them again). A send in progress (`pending`) is never dropped.
class SmsMessageCache {
public:
    static constexpr qsizetype kOtherLimit = 1000;
    static constexpr qsizetype kMessageLimit = 12000;

    // One server row of a conversation with the fields it is merged and ordered by, read once. A row
    // of a loaded page keeps its JSON object until it is merged with a cached message, so the common
    // row is converted to a map once, at the end.
    struct Row {
        QString id;
        QString time;
        int status = 0;
        QJsonObject object;
        QVariantMap fields;
        bool isMap = false;
    };

    // Merges one message by its `id`: an empty-text `files` keeps earlier files, `status` only rises,
    // and a positive status ends `pending` and `unconfirmed`.
    void merge(const QVariantMap &message);
    // The SMS list of one phone: the rows of that phone (a later row of an id replaces an earlier one)
    // with the cached messages of the phone laid over them, statuses raised to their floors, oldest
    // first.
    [[nodiscard]] QVariantList rows(const QVariantList &serverRows, const QString &phone) const;
    // The same for rows already known to be of the phone, in the server's order.
    [[nodiscard]] QVariantList rows(std::vector<Row> serverRows, const QString &phone) const;
    [[nodiscard]] int statusFloor(const QString &id) const { return m_floors.value(id, 0); }
    [[nodiscard]] qsizetype size() const { return m_messages.size(); }
    // The number whose messages stay (the open SMS conversation's), empty when none.
    void setKeptPhone(std::function<QString()> keptPhone) { m_keptPhone = std::move(keptPhone); }
    void clear();

private:
    void trim();
    // Drops the least recently merged message that `spared` does not spare; false when every one is spared.
    bool dropOldest(const std::function<bool(const QVariantMap &)> &spared);
    void drop(const QString &id);

    QHash<QString, QVariantMap> m_messages;
    QHash<QString, int> m_floors;
    // Ids by the sequence of their last merge, and each id's sequence.
    std::map<quint64, QString> m_byRecency;
    QHash<QString, quint64> m_recency;
    quint64 m_sequence = 0;
    std::function<QString()> m_keptPhone;
    // Ids by phone text, in the order they were first cached.
    QHash<QString, QStringList> m_idsByPhone;
};
