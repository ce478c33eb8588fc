#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <functional>

#include "service/messaging/attachments/AttachmentUploads.hpp"
#include "service/messaging/socket/ChatCalls.hpp"

class ZarnithSessionStore;

// What the composer's sends use of the messaging service: its JSON-RPC calls (`rpc` also reports a failure in
// `error`), the CRM API that hands out the messaging token, the socket state, this user's chat id, the request
// generation a sign-out advances, the secure store and the key of a room's saved team message, the approved SMS
// senders, the failure shown (read, written without announcing it, failed at once, `busy` cleared), and the reloads
// of the open history and the directory.
struct OutboxAccess {
    ChatRpcCall rpc;
    ChatRpcCall quietRpc;
    std::function<void(const QString &path, std::function<void(bool ok, const QJsonValue &data)> done)> api;
    std::function<bool()> connected;
    std::function<QString()> userId;
    std::function<quint32()> requestGeneration;
    std::function<ZarnithSessionStore *()> store;
    std::function<QString(const QString &room)> teamMessageKey;
    std::function<QVariantList()> senders;
    std::function<QString()> error;
    std::function<void(const QString &text)> setError;
    std::function<void(const QString &text)> fail;
    std::function<void()> endBusy;
    std::function<void()> loadMessages;
    std::function<void()> reloadDirectory;
};

// The upload step of a send: the messaging token, then every local file; `done` gets (ok, links) unless the send
// generation moves on first.
using SendUpload =
    std::function<void(const QVariantList &attachments, quint32 generation, AttachmentUploads::Completion done)>;
