/*
 * Returns the redirect address exactly as Qt's reply handler builds it.
 */
#include "model/auth/OAuthHttpServerReplyHandler.hpp"

QString OAuthHttpServerReplyHandler::callback() const {
    return QOAuthHttpServerReplyHandler::callback();
}
