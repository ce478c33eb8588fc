#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>
#include <functional>

// The callables through which the business service lends its server access to the services it owns.
// Failures are HTTP-like statuses: 0 no reply or host refused, 400 path refused, 403 not signed in or
// not allowed, 502 a 2xx answer without "success" true.

using JsonCompletion = std::function<void(int status, const QJsonObject &reply)>;

// One call of the social or live-chat API: operation, query, body, post flag.
using ChannelTransport = std::function<void(const QString &operation, const QUrlQuery &query, const QJsonObject &body,
                                            bool post, JsonCompletion done)>;
// One assistant call below the CRM API base: path, body, post flag.
using SupervisorTransport =
    std::function<void(const QString &path, const QJsonObject &body, bool post, JsonCompletion done)>;
using SecureReadFunction =
    std::function<void(const QString &key, std::function<void(bool ok, const QByteArray &data)> done)>;
using SecureWriteFunction =
    std::function<void(const QString &key, const QByteArray &data, std::function<void(bool ok)> done)>;
// The voice stream's session and the bearer it needs; the token is kept in memory only.
using VoiceTicketCompletion = std::function<void(int status, const QJsonObject &session, const QString &accessToken)>;
using VoiceTicketFunction = std::function<void(const QJsonObject &body, VoiceTicketCompletion done)>;
using PassCompletion = std::function<void(int status, const QString &url, const QString &token, int expiresInSeconds,
                                          const QString &errorCode)>;
using PassRequestFunction = std::function<void(PassCompletion done)>;
using PassEndFunction = std::function<void()>;
using ListenerHeartbeatFunction = std::function<void(const QString &listenerId, bool active)>;
// Runs one conversation action ("read" or "delete") for one conversation id.
using ConversationActionRunner = std::function<void(const QString &id, const QString &action,
                                                    std::function<void(bool ok, const QString &error)> done)>;
