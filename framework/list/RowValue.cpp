/*
 * Reads map fields through typed, which converts a value to the type of its default; the named
 * readers differ only in passing an empty, zero or false default.
 */
#include "framework/list/RowValue.hpp"

namespace RowValue {

QVariant typed(const QVariant &value, const QVariant &fallback) {
    // A key absent from the map arrives here as an invalid value.
    if (!value.isValid() || value.isNull())
        return fallback;
    const QMetaType type = fallback.metaType();
    if (!type.isValid() || value.metaType() == type)
        return value;
    switch (type.id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QStringList: {
        QStringList list;
        const QVariantList entries = value.toList();
        list.reserve(entries.size());
        // Entries are converted one by one, so the numbers 1 and 2 become the texts "1" and "2".
        for (const QVariant &entry : entries)
            list.append(entry.toString());
        return list;
    }
    case QMetaType::QVariantList:
        return value.toList();
    case QMetaType::QVariantMap:
        return value.toMap();
    default:
        break;
    }
    // Conversion works in place, hence the copy; "12" read as a number gives 12, while "abc" fails
    // and gives the default.
    QVariant converted = value;
    return converted.convert(type) ? converted : fallback;
}

QString text(const QVariantMap &row, const QString &key) {
    return typed(row.value(key), QString()).toString();
}

int number(const QVariantMap &row, const QString &key) {
    return typed(row.value(key), 0).toInt();
}

bool flag(const QVariantMap &row, const QString &key) {
    return typed(row.value(key), false).toBool();
}

QStringList texts(const QVariantMap &row, const QString &key) {
    return typed(row.value(key), QStringList()).toStringList();
}

} // namespace RowValue
