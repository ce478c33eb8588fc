#pragma once

#include <QOAuthHttpServerReplyHandler>

// The local listener that receives the provider's redirect after the browser sign-in.
class OAuthHttpServerReplyHandler : public QOAuthHttpServerReplyHandler {
    Q_OBJECT
public:
    using QOAuthHttpServerReplyHandler::QOAuthHttpServerReplyHandler;

    [[nodiscard]] QString callback() const override;
};
