#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

// The text of an id in the servers' JSON: a string as it is, a number in its decimal form.
[[nodiscard]] inline QString jsonIdText(const QJsonValue &value) {
    return value.isString() ? value.toString() : value.toVariant().toString();
}
