#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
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

// A web address of the visitor as shown: http(s) only, without query, fragment and user information;
// empty for anything else.
inline QString displayUrl(const QString &value) {
    if (value.isEmpty())
        return QString();
    const QUrl url(value, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QString();
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toDisplayString();
}

inline QJsonObject data(const QJsonObject &reply) {
    return reply.value(QLatin1String("data")).toObject();
}

// A JSON number or numeric text as a 64-bit integer; 0 for anything else.
inline qint64 integer(const QJsonValue &value) {
    return value.toVariant().toLongLong();
}

// The code of a reply's "error" object, empty when there is none.
inline QString errorCode(const QJsonObject &reply) {
    return reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString();
}

} // namespace livechatjson
