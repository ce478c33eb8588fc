/*
 * Sends the live chat's requests through the context and keeps what the handshake granted.
 * setContext() comes first, discover() then asks for the capabilities, and discoverReply() stores
 * them, which lets permits() answer true. A generation number, raised by a new scope and by
 * lock(), ties each reply to the state it was asked in, so an older one is dropped without calling
 * its callback.
 */
#include "service/livechat/LiveChatChannel.hpp"

#include <QJsonArray>
#include <cmath>

#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

LiveChatChannel::LiveChatChannel(QObject *owner, Links links)
    : m_owner(owner)
    , m_links(std::move(links)) {}

bool LiveChatChannel::setContext(const QString &scope, const QUrl &portal, const QString &deviceId,
                                 const QString &dataFolder, ChannelTransport transport) {
    // Portal, device id and data folder are ignored for an unchanged scope; capabilities, lock and
    // generation stay, so replies under way still match.
    if (scope == m_context.scope()) {
        m_context.set(scope, std::move(transport));
        return false;
    }
    m_context.set(scope, std::move(transport));
    ++m_generation;
    m_portal = portal.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    m_deviceId = deviceId;
    m_dataFolder = dataFolder;
    m_capabilities = {};
    m_ready = m_locked = m_discovering = false;
    return true;
}

QString LiveChatChannel::scopeFolder() const {
    if (m_context.scope().isEmpty() || m_dataFolder.isEmpty())
        return QString();
    return m_dataFolder + QLatin1Char('/') + m_context.scope();
}

void LiveChatChannel::request(const QString &operation, const QUrlQuery &query, const QJsonObject &body, bool post,
                              JsonCompletion callback) {
    if (!m_context.isReady()) {
        callback(401, {});
        return;
    }
    if (post && isReadOnly()) {
        callback(405, {});
        return;
    }
    const int generation = m_generation;
    m_context.request(m_owner, operation, query, body, post,
                      [this, generation, callback = std::move(callback)](int status, const QJsonObject &reply) {
                          // The context drops replies for a destroyed owner or an earlier scope.
                          if (generation == m_generation)
                              callback(status, reply);
                      });
}

bool LiveChatChannel::permits(const QString &operation) const {
    return m_ready && !m_locked &&
           m_capabilities.value(QLatin1String("operations")).toArray().contains(QJsonValue(operation));
}

void LiveChatChannel::discover() {
    if (m_discovering || m_context.scope().isEmpty())
        return;
    // Set before the request because a missing transport is answered with 401 inside the call;
    // discoverReply() then clears the flag, which a later assignment would leave stuck.
    m_discovering = true;
    request(QStringLiteral("capabilities"), {}, {}, false,
            [this](int status, const QJsonObject &reply) { discoverReply(status, reply); });
}

void LiveChatChannel::discoverReply(int status, const QJsonObject &reply) {
    m_discovering = false;
    if (!replySucceeded(status, reply)) {
        m_links.failed(status);
        return;
    }
    const QJsonObject capabilities = data(reply);
    const QJsonValue version = capabilities.value(QLatin1String("version"));
    const double number = version.toDouble(-1);
    // The -1 default puts a non-number out of range. 2, 3, 4 and 5 pass, also written 3.0, while
    // 2.5, 6 and the string "3" end in 503.
    const bool wholeVersion = version.isDouble() && number == std::floor(number) && number >= 2 && number <= 5;
    if (!wholeVersion || capabilities.value(QLatin1String("category")) != QJsonValue(QStringLiteral("livechat"))) {
        m_links.failed(503);
        return;
    }
    m_capabilities = capabilities;
    m_ready = true;
    m_locked = false;
    m_links.accepted();
}

void LiveChatChannel::lock() {
    ++m_generation;
    // The raised generation drops a capabilities reply under way, so discoverReply() cannot clear
    // this flag; left set, it would make discover() return early from then on.
    m_discovering = false;
    m_locked = true;
    m_ready = false;
}
