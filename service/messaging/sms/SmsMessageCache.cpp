/*
 * Keeps SMS messages by id and lays them over server rows to give one conversation's list. `merge`
 * folds a message into its entry, raises its status floor, renews its place in the recency order
 * and the id list of its number, then lets `trim` evict down to the limits. `rows` reads these
 * maps without changing them: it folds server rows by id, overlays the cached fields and sorts by
 * time. The maps must stay in step, because a lookup of an indexed id is dereferenced without a
 * check.
 */
#include "service/messaging/sms/SmsMessageCache.hpp"

#include <algorithm>
#include <map>
#include <numeric>

namespace {
const QString kSmsId = QStringLiteral("id");
const QString kSmsPhone = QStringLiteral("phone");
const QString kSmsStatus = QStringLiteral("status");
const QString kSmsFiles = QStringLiteral("files");
const QString kSmsTime = QStringLiteral("time");
const QString kSmsPending = QStringLiteral("pending");
const QString kSmsUnconfirmed = QStringLiteral("unconfirmed");

// The fields of `base` with those of `over` laid on top, built in one walk of both sorted maps.
QVariantMap overlaid(const QVariantMap &base, const QVariantMap &over) {
    std::map<QString, QVariant> result;
    auto from = base.constBegin();
    auto top = over.constBegin();
    while (from != base.constEnd() || top != over.constEnd()) {
        // A side that has run out counts as the greater one, so the other's remaining fields are
        // still taken. For base {a:1, b:2} and over {b:3, c:4} the orders are -1, 0 and 1, giving
        // {a:1, b:3, c:4}.
        const int order = from == base.constEnd() ? 1 : top == over.constEnd() ? -1 : from.key().compare(top.key());
        if (order < 0) {
            result.emplace_hint(result.end(), from.key(), from.value());
            ++from;
            continue;
        }
        if (order == 0)
            ++from;
        result.emplace_hint(result.end(), top.key(), top.value());
        ++top;
    }
    return QVariantMap(std::move(result));
}

// Removes an id from its number's list, and the number once it has no message left.
void removeIdOfPhone(QHash<QString, QStringList> &idsByPhone, const QString &phone, const QString &id) {
    const auto ids = idsByPhone.find(phone);
    if (ids == idsByPhone.end())
        return;
    // The oldest ids, which the bound drops, stand first.
    ids->removeOne(id);
    if (ids->isEmpty())
        idsByPhone.erase(ids);
}

bool isIntegral(const QVariant &value) {
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

// The row's fields as a map whose status is the integer given; a map is copied only to change it.
QVariantMap publishedFields(SmsMessageCache::Row &row, int status) {
    if (!row.isMap) {
        const QJsonValue current = row.object.value(kSmsStatus);
        if (!current.isDouble() || current.toDouble() != status)
            row.object.insert(kSmsStatus, status);
        return row.object.toVariantMap();
    }
    const auto found = row.fields.constFind(kSmsStatus);
    // A status held as text or as a double is rewritten here even when its value matches, so that
    // the map carries an integer.
    if (found == row.fields.constEnd() || !isIntegral(*found) || found->toLongLong() != status)
        row.fields.insert(kSmsStatus, status);
    return std::move(row.fields);
}
} // namespace

void SmsMessageCache::merge(const QVariantMap &message) {
    const QString id = message.value(kSmsId).toString();
    if (id.isEmpty())
        return;
    // A message without a status leaves the floor alone. With a floor of 2, a late status 1 keeps
    // it at 2 and a status 3 lifts it to 3.
    if (message.contains(kSmsStatus))
        m_floors.insert(id, std::max(statusFloor(id), message.value(kSmsStatus).toInt()));

    // Asked before `operator[]` creates the entry, which would make a new id look known.
    const bool known = m_messages.contains(id);
    QVariantMap &merged = m_messages[id];
    const QString oldPhone = merged.value(kSmsPhone).toString();
    for (auto field = message.constBegin(); field != message.constEnd(); ++field) {
        const QVariant &value = field.value();
        if (field.key() == kSmsFiles && value.typeId() == QMetaType::QString && value.toString().isEmpty() &&
            merged.contains(kSmsFiles))
            continue;
        merged.insert(field.key(), value);
    }
    // The floor overwrites the status the loop has just copied, so an older status arriving late
    // is not kept; a message that has had no status gets 0.
    const int floor = statusFloor(id);
    merged.insert(kSmsStatus, floor);
    if (floor > 0) {
        merged.insert(kSmsPending, false);
        merged.insert(kSmsUnconfirmed, false);
    }

    // The old sequence must leave the order before the new one is recorded, or the id would stand
    // there twice and could be evicted by its stale place.
    if (known)
        m_byRecency.erase(m_recency.value(id));
    m_recency.insert(id, ++m_sequence);
    m_byRecency.emplace_hint(m_byRecency.end(), m_sequence, id);

    const QString phone = merged.value(kSmsPhone).toString();
    if (!known || phone != oldPhone) {
        if (known)
            removeIdOfPhone(m_idsByPhone, oldPhone, id);
        m_idsByPhone[phone].append(id);
    }
    // Comes last: it relies on complete indexes, and it may erase the entry that `merged` refers
    // to.
    trim();
}

void SmsMessageCache::trim() {
    const auto pending = [](const QVariantMap &message) { return message.value(kSmsPending).toBool(); };
    // At or below this total the other numbers cannot exceed their limit either, so the kept
    // number is not asked for. Of 1500 messages with 600 of the kept number, 900 are others and
    // none is dropped here.
    if (m_messages.size() > kOtherLimit) {
        const QString kept = m_keptPhone ? m_keptPhone() : QString();
        const auto others = [this, &kept] { return m_messages.size() - m_idsByPhone.value(kept).size(); };
        while (others() > kOtherLimit && dropOldest([&](const QVariantMap &message) {
                   return pending(message) || (!kept.isEmpty() && message.value(kSmsPhone).toString() == kept);
               })) {
        }
    }
    // Only pending messages are spared now, so the kept number's oldest go too. When everything
    // left is pending, `dropOldest` returns false and the cache stays above the bound.
    while (m_messages.size() > kMessageLimit && dropOldest(pending)) {
    }
}

bool SmsMessageCache::dropOldest(const std::function<bool(const QVariantMap &)> &spared) {
    // A spared message moves to the newest end, so a later walk does not pass it again.
    for (qsizetype walked = 0, count = qsizetype(m_byRecency.size()); walked < count; ++walked) {
        // The smallest sequence marks the least recent merge. `count` is fixed before the walk, so
        // spared messages put back at the end are not visited again and the loop ends.
        const auto oldest = m_byRecency.begin();
        const QString id = oldest->second;
        m_byRecency.erase(oldest);
        if (!spared(*m_messages.constFind(id))) {
            m_recency.remove(id);
            drop(id);
            return true;
        }
        m_recency.insert(id, ++m_sequence);
        m_byRecency.emplace_hint(m_byRecency.end(), m_sequence, id);
    }
    return false;
}

// Leaves the recency maps alone: `dropOldest` has already taken the id out of both. The phone is
// read before the message is erased, since it names the list to clean.
void SmsMessageCache::drop(const QString &id) {
    const auto message = m_messages.constFind(id);
    removeIdOfPhone(m_idsByPhone, message->value(kSmsPhone).toString(), id);
    m_messages.erase(message);
    m_floors.remove(id);
}

QVariantList SmsMessageCache::rows(const QVariantList &serverRows, const QString &phone) const {
    std::vector<Row> rows;
    rows.reserve(serverRows.size());
    for (const QVariant &entry : serverRows) {
        QVariantMap fields = entry.toMap();
        if (fields.value(kSmsPhone).toString() != phone)
            continue;
        Row row{fields.value(kSmsId).toString(),
                fields.value(kSmsTime).toString(),
                fields.value(kSmsStatus).toInt(),
                QJsonObject(),
                QVariantMap(),
                true};
        row.fields = std::move(fields);
        rows.push_back(std::move(row));
    }
    return this->rows(std::move(rows), phone);
}

QVariantList SmsMessageCache::rows(std::vector<Row> serverRows, const QString &phone) const {
    // Rows by id in the order ids first appear, so rows of equal time keep a stable order between loads.
    std::vector<Row> merged;
    // Holds positions, which stay valid when appending cached messages makes `merged` reallocate.
    QHash<QString, qsizetype> byId;
    merged.reserve(serverRows.size());
    byId.reserve(serverRows.size());
    for (Row &row : serverRows) {
        const auto found = byId.constFind(row.id);
        if (found == byId.constEnd()) {
            byId.insert(row.id, qsizetype(merged.size()));
            merged.push_back(std::move(row));
            continue;
        }
        // Of two rows of an id, the one later by time (without regard to case), or later in the page
        // at equal times, stays.
        Row &earlier = merged[*found];
        if (row.time.toLower().compare(earlier.time.toLower()) >= 0)
            earlier = std::move(row);
    }

    for (const QString &id : m_idsByPhone.value(phone)) {
        const QVariantMap &cached = *m_messages.constFind(id);
        qsizetype index = byId.value(id, -1);
        if (index < 0) {
            index = qsizetype(merged.size());
            merged.push_back(Row{id, QString(), 0, QJsonObject(), QVariantMap(), true});
        }
        Row &row = merged[index];
        const QVariantMap base = row.isMap ? std::move(row.fields) : row.object.toVariantMap();
        // A message only cached shares the cache's map until it changes.
        row.fields = base.isEmpty() ? cached : overlaid(base, cached);
        row.isMap = true;
        // The overlaid fields carry the cached status, so the higher one is noted here and written
        // on publishing: a row at 1 with a cached 3 shows 3, a row at 4 keeps 4.
        row.status = std::max(row.status, cached.value(kSmsStatus).toInt());
        if (const auto time = cached.constFind(kSmsTime); time != cached.constEnd())
            row.time = time->toString();
    }

    // Sorts positions, so the rows and their maps stay in place. Times compare as text, which
    // follows real time only while they share one format; a row without a time comes first.
    std::vector<qsizetype> order(merged.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&merged](qsizetype a, qsizetype b) { return merged[a].time.compare(merged[b].time) < 0; });
    QVariantList result;
    result.reserve(qsizetype(merged.size()));
    for (const qsizetype index : order) {
        Row &row = merged[index];
        result.append(QVariant(publishedFields(row, std::max(row.status, statusFloor(row.id)))));
    }
    return result;
}

void SmsMessageCache::clear() {
    m_messages.clear();
    m_floors.clear();
    m_idsByPhone.clear();
    m_byRecency.clear();
    m_recency.clear();
}
