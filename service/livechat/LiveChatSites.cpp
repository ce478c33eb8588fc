/*
 * Keeps the portal's sites and notification preferences in memory and the muted conversations in a
 * local ini file. load() asks for both lists and loadReply() replaces them together, then hands
 * the site ids on through the links. A preference change goes to the portal and comes back through
 * load(), while a mute is written to disk before the set in memory follows. The ini file lies in
 * the channel's scope folder, so without a folder no mute is read or stored.
 */
#include "service/livechat/LiveChatSites.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "framework/time/WallClock.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/LiveChatConversations.hpp"
#include "service/livechat/LiveChatJson.hpp"

using namespace livechatjson;

LiveChatSites::LiveChatSites(Links links)
    : m_links(std::move(links)) {}

void LiveChatSites::load() {
    const quint64 number = ++m_loads;
    m_links.channel.request(QStringLiteral("sites"), {}, {}, false,
                            [this, number](int status, const QJsonObject &reply) {
                                if (number == m_loads)
                                    loadReply(status, reply);
                            });
}

void LiveChatSites::loadReply(int status, const QJsonObject &reply) {
    // On failure the old lists and their load time stay as they were.
    if (!replySucceeded(status, reply)) {
        m_links.failed(status);
        return;
    }
    const QJsonObject answer = data(reply);
    m_lastLoad = WallClock::secsSinceEpoch();
    m_sites = answer.value(QLatin1String("sites")).toArray();
    m_preferences = answer.value(QLatin1String("preferences")).toArray();
    QSet<QString> ids;
    for (const QJsonValue &row : std::as_const(m_sites))
        ids.insert(row.toObject().value(QLatin1String("id")).toString());
    m_links.loaded(ids);
}

qint64 LiveChatSites::age() const {
    // Before the first answer and after reset() the load time is 0, so the age is the whole time
    // since the epoch and the lists count as very old.
    return WallClock::secsSinceEpoch() - m_lastLoad;
}

QJsonObject LiveChatSites::site(const QString &id) const {
    for (const QJsonValue &row : std::as_const(m_sites))
        if (row.toObject().value(QLatin1String("id")).toString() == id)
            return row.toObject();
    return {};
}

bool LiveChatSites::known(const QString &id) const {
    // JSON values are compared, not their texts: a row whose id is missing or a number never
    // matches, not even an empty id.
    return std::any_of(m_sites.begin(), m_sites.end(), [&id](const QJsonValue &row) {
        return row.toObject().value(QLatin1String("id")) == QJsonValue(id);
    });
}

bool LiveChatSites::pushes(const QString &siteId) const {
    for (const QJsonValue &row : std::as_const(m_preferences)) {
        const QJsonObject preference = row.toObject();
        // The first row of the site decides; a push value that is missing or not a bool counts as
        // true.
        if (text(preference.value(QLatin1String("siteId"))) == siteId)
            return preference.value(QLatin1String("push")).toBool(true);
    }
    return true;
}

void LiveChatSites::setPreferences(const QString &site, bool push, bool email) {
    if (!known(site) || !m_links.channel.permits(QStringLiteral("preferences")))
        return;
    m_links.channel.request(
        QStringLiteral("preferences"), {},
        {{QStringLiteral("siteId"), site}, {QStringLiteral("push"), push}, {QStringLiteral("email"), email}}, true,
        [this](int status, const QJsonObject &reply) {
            if (replySucceeded(status, reply))
                load();
            else
                m_links.failed(status);
        });
}

QString LiveChatSites::preferencesPath() const {
    const QString folder = m_links.channel.scopeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/preferences.ini");
}

void LiveChatSites::readMuted() {
    const QString path = preferencesPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QSettings file(path, QSettings::IniFormat);
    // Ids are added to the set already held, and entries that are not valid ids are skipped.
    for (const QString &id : file.value(QStringLiteral("muted")).toStringList())
        if (LiveChatConversations::validUuid(id))
            m_muted.insert(id);
}

void LiveChatSites::setMuted(const QString &id, bool muted) {
    const QString folder = m_links.channel.scopeFolder();
    if (!LiveChatConversations::validUuid(id) || folder.isEmpty())
        return;
    // The change is made on a copy, so each failure below leaves the set in use as it was.
    QSet<QString> wanted = m_muted;
    if (muted)
        wanted.insert(id);
    else
        wanted.remove(id);
    QSettings file(preferencesPath(), QSettings::IniFormat);
    if (!QDir().mkpath(folder) || !file.isWritable()) {
        m_links.showError(QStringLiteral("Could not save this setting on this computer."));
        return;
    }
    file.setValue(QStringLiteral("muted"), QStringList(wanted.cbegin(), wanted.cend()));
    // Writes now instead of when the object is destroyed; without it, status() below could not
    // tell of a failed write.
    file.sync();
    if (file.status() != QSettings::NoError) {
        m_links.showError(QStringLiteral("Could not save this setting on this computer."));
        return;
    }
    m_muted = wanted;
    m_links.changed();
}

void LiveChatSites::clearLists() {
    m_sites = {};
    m_preferences = {};
}

void LiveChatSites::reset() {
    clearLists();
    m_muted.clear();
    m_lastLoad = 0;
}
