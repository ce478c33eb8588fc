#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

#include "service/messaging/socket/ChatRpc.hpp"

// The two ways messaging parts reach the chat server, as the service hands them out.
// Completion of one chat API request: the HTTP status (0 without an answer) and the raw reply bytes.
using ChatHttpCompletion = std::function<void(int status, const QByteArray &body)>;
// One request to the chat API: the path below its base, the JSON body and the method; a 401 renews the token once.
using ChatHttpCall = std::function<void(const QString &path, const QJsonObject &body, const QByteArray &method,
                                        ChatHttpCompletion done)>;
// One JSON-RPC call on the messaging socket.
using ChatRpcCall = std::function<void(const QString &method, const QJsonArray &params, ChatRpc::Completion done)>;
