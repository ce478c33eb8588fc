#pragma once

#include <QStringList>
#include <QVariantMap>

// One field of a row map as the type of its default: a missing or null value reads as the default, any other is
// converted to the default's type (a number id reads as its text, a list of ids as a list of texts), and a value
// that does not convert reads as the default. An invalid default leaves the value as it is.
namespace RowValue {
[[nodiscard]] QVariant typed(const QVariant &value, const QVariant &fallback);
[[nodiscard]] QString text(const QVariantMap &row, const QString &key);
[[nodiscard]] int number(const QVariantMap &row, const QString &key);
[[nodiscard]] bool flag(const QVariantMap &row, const QString &key);
[[nodiscard]] QStringList texts(const QVariantMap &row, const QString &key);
} // namespace RowValue
