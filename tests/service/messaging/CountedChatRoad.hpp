#pragma once

#include <QJsonObject>

#include <functional>
#include <memory>

#include "service/account/BusinessRoad.hpp"
#include "service/messaging/socket/ChatSocket.hpp"

// The request road of BusinessRoad signed in for the chat API as user 17, with its socket and a chat request
// callable that counts each answer once the part under test has taken it.
struct CountedChatRoad {
    using Request = std::function<void(const QString &, const QJsonObject &, const QByteArray &,
                                       std::function<void(int, const QByteArray &)>)>;

    bool start() { return road.start(); }
    void open() {
        answered = 0;
        road.open();
        road.signIn({{"crm", QJsonObject{{"api_base_url", "https://app.zarnith.example/app/api/v2/"}}},
                     {"services", QJsonObject{{"sms_chat_api", "https://chat.zarnith.example/api/"}}}});
        chat = std::make_unique<ChatSocket>(road.config, *road.http, *road.crm,
                                            ChatSocket::Access{[] { return true; }, [] { return QString("d"); }});
        chat->setUserId(QStringLiteral("17"));
    }
    void close() {
        chat.reset();
        road.close();
    }
    [[nodiscard]] Request counted() {
        return [this](const QString &path, const QJsonObject &body, const QByteArray &method,
                      std::function<void(int, const QByteArray &)> done) {
            chat->chatHttp(
                path, body, method,
                [this, done = std::move(done)](int status, const QByteArray &answer) {
                    done(status, answer);
                    ++answered;
                },
                true);
        };
    }

    BusinessRoad road;
    std::unique_ptr<ChatSocket> chat;
    int answered = 0;
};
