/*
 * Turns the application's active state and the operator's own away choice into one status and
 * posts it to the portal. A change of either calls heartbeat(), which lets one request run at a
 * time; heartbeatReply() records what the portal took and posts again if the wanted status moved
 * on meanwhile. Page visibility is kept here too, but it does not affect the status.
 */
#include "service/livechat/LiveChatPresence.hpp"

#include <QGuiApplication>

#include "desktop/DesktopLock.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

LiveChatPresence::LiveChatPresence(Links links)
    : m_links(std::move(links))
    , m_active(QGuiApplication::applicationState() == Qt::ApplicationActive) {}

QString LiveChatPresence::wanted() const {
    return m_active && !m_away ? QStringLiteral("available") : QStringLiteral("away");
}

void LiveChatPresence::heartbeat() {
    if (!m_links.channel.permits(QStringLiteral("presence")) || m_heartbeatBusy || LiveChatChannel::isReadOnly())
        return;
    const QString status = wanted();
    // An away the portal has taken is not repeated, while available is posted again on every
    // heartbeat.
    if (status == QLatin1String("away") && m_presence == QLatin1String("away"))
        return;
    m_heartbeatBusy = true;
    m_links.channel.request(
        QStringLiteral("presence"), {},
        {{QStringLiteral("deviceId"), m_links.channel.deviceId()}, {QStringLiteral("status"), status}}, true,
        [this, status](int answered, const QJsonObject &reply) { heartbeatReply(status, answered, reply); });
}

void LiveChatPresence::heartbeatReply(const QString &sent, int status, const QJsonObject &reply) {
    m_heartbeatBusy = false;
    if (replySucceeded(status, reply)) {
        m_presence = sent;
        m_links.accepted();
    } else if (status == 401 || status == 403) {
        m_links.failed(status);
        return;
    }
    // A change made during the request was turned away by the busy flag, so it is posted now: if
    // "available" was sent and the operator went away meanwhile, "away" follows.
    if (wanted() != sent)
        heartbeat();
    m_links.changed();
}

bool LiveChatPresence::leave() {
    if (!m_links.channel.isConnected() || !m_links.channel.isReady())
        return false;
    m_away = true;
    heartbeat();
    return true;
}

void LiveChatPresence::setAway(bool away) {
    m_away = away;
    heartbeat();
    m_links.changed();
}

bool LiveChatPresence::setVisible(bool visible) {
    if (visible == m_visible)
        return false;
    m_visible = visible;
    return true;
}

bool LiveChatPresence::setActive(bool active) {
    // Activation under a locked desktop counts as inactive, so the status stays away until a later
    // call finds it unlocked.
    const bool effective = active && desktop::DesktopLock::isUnlocked();
    if (effective == m_active)
        return false;
    m_active = effective;
    heartbeat();
    return true;
}

void LiveChatPresence::reset() {
    m_presence.clear();
    m_away = false;
    m_heartbeatBusy = false;
}
