#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// Readings of the portal's JSON shared by the live-chat service's files.
namespace livechatjson {

// A 2xx status with "success" the JSON bool true.
inline bool replySucceeded(int status, const QJsonObject &reply) {
    return status >= 200 && status <= 299 && reply.value(QLatin1String("success")) == QJsonValue(true);
}

// A value as text the way a variant converts it: numbers in decimal, null or missing as empty.
inline QString text(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return QString();
    return value.toVariant().toString();
}

// A value read as a JSON string only; any other type is empty.
inline QString string(const QJsonObject &object, QLatin1String key) {
    return object.value(key).toString();
}

inline QJsonObject data(const QJsonObject &reply) {
    return reply.value(QLatin1String("data")).toObject();
}

} // namespace livechatjson
