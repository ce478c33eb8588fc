#include "support/business/BusinessFakeLiveChat.hpp"

#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>

#include "support/business/BusinessFakeServer.hpp"
#include "support/business/BusinessFakeServices.hpp"

namespace {
const QString kPrefix = QString::fromLatin1(BusinessFakeServices::kLiveChatPrefix);

QJsonObject fixtureData(const QString &host, const QString &operation) {
    const HttpResponse stored = BusinessFakeServer::fixture(host, kPrefix + operation, "GET");
    return QJsonDocument::fromJson(stored.body).object().value(QLatin1String("data")).toObject();
}

HttpResponse liveChatAnswer(int status, const QJsonObject &answer) {
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return response;
}

qint64 lastMessageOf(const QJsonObject &conversation) {
    return conversation.value(QLatin1String("last_message_id")).toVariant().toLongLong();
}

// Newest last message first, then by id.
bool listedBefore(const QJsonObject &a, const QJsonObject &b) {
    const qint64 left = lastMessageOf(a);
    const qint64 right = lastMessageOf(b);
    if (left != right)
        return left > right;
    return a.value(QLatin1String("id")).toString() > b.value(QLatin1String("id")).toString();
}
} // namespace

QString BusinessFakeLiveChat::Call::item(const QString &key) const {
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return QString();
}

BusinessFakeLiveChat::BusinessFakeLiveChat(const TolvarServiceConfig &config)
    : m_fixtureHost(config.portalHosts.value(0))
    , m_hosts(BusinessFakeServices::portalHosts(config)) {
    reset();
}

void BusinessFakeLiveChat::reset() {
    m_capabilities = fixtureData(m_fixtureHost, QStringLiteral("capabilities"));
    const QJsonObject sites = fixtureData(m_fixtureHost, QStringLiteral("sites"));
    m_sites = sites.value(QLatin1String("sites")).toArray();
    m_preferences = sites.value(QLatin1String("preferences")).toArray();
    m_conversations = fixtureData(m_fixtureHost, QStringLiteral("list")).value(QLatin1String("conversations")).toArray();
    m_failures.clear();
    m_calls.clear();
}

void BusinessFakeLiveChat::setSites(const QJsonArray &sites, const QJsonArray &preferences) {
    m_sites = sites;
    m_preferences = preferences;
}

void BusinessFakeLiveChat::updateConversation(const QString &id, const QJsonObject &members) {
    for (qsizetype i = 0; i < m_conversations.size(); ++i) {
        QJsonObject conversation = m_conversations.at(i).toObject();
        if (conversation.value(QLatin1String("id")).toString() != id)
            continue;
        for (auto member = members.begin(); member != members.end(); ++member)
            conversation.insert(member.key(), member.value());
        m_conversations.replace(i, conversation);
    }
}

void BusinessFakeLiveChat::failNext(const QString &operation, int status, int times, const QString &code) {
    for (int i = 0; i < times; ++i)
        m_failures[operation].append({status, code});
}

QList<BusinessFakeLiveChat::Call> BusinessFakeLiveChat::calls(const QString &operation) const {
    QList<Call> found;
    for (const Call &call : m_calls)
        if (operation.isEmpty() || call.operation == operation)
            found.append(call);
    return found;
}

void BusinessFakeLiveChat::install(BusinessFakeServer &server) {
    for (const QString &host : std::as_const(m_hosts))
        for (const char *name : {"capabilities", "sites", "list"}) {
            const QString operation = QString::fromLatin1(name);
            server.setHandler(host, kPrefix + operation, [this, operation](const BusinessFakeServer::Request &request) {
                Call call{operation, request.method, QUrlQuery(request.query).queryItems(QUrl::FullyDecoded),
                          QJsonDocument::fromJson(request.body).object()};
                m_calls.append(call);
                QList<QPair<int, QString>> &failures = m_failures[operation];
                if (!failures.isEmpty()) {
                    const auto [status, code] = failures.takeFirst();
                    const QJsonObject error{{QStringLiteral("code"), code.isEmpty() ? QStringLiteral("failed") : code}};
                    return liveChatAnswer(status, {{QStringLiteral("success"), false}, {QStringLiteral("error"), error}});
                }
                QJsonObject data;
                if (operation == QLatin1String("capabilities"))
                    data = m_capabilities;
                else if (operation == QLatin1String("sites"))
                    data = {{QStringLiteral("sites"), m_sites}, {QStringLiteral("preferences"), m_preferences}};
                else
                    data = listPage(call);
                return liveChatAnswer(200, {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
            });
        }
}

QJsonObject BusinessFakeLiveChat::listPage(const Call &call) const {
    const QString site = call.item(QStringLiteral("siteId"));
    const QString search = call.item(QStringLiteral("search"));
    const QString status = call.item(QStringLiteral("status"));
    const bool mine = call.item(QStringLiteral("assignedToMe")) == QLatin1String("true");
    const bool unread = call.item(QStringLiteral("unread")) == QLatin1String("true");
    const QString before = call.item(QStringLiteral("before"));
    const QString beforeId = call.item(QStringLiteral("beforeId"));
    const int limit = std::clamp(call.item(QStringLiteral("limit")).toInt(), 1, 100);

    QList<QJsonObject> rows;
    for (const QJsonValue &value : m_conversations) {
        const QJsonObject row = value.toObject();
        const auto field = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
        if ((!site.isEmpty() && field("site_id") != site) || (!status.isEmpty() && field("status") != status) ||
            (mine && row.value(QLatin1String("assignee_id")).toInt() != kDemoUserId) ||
            (unread && row.value(QLatin1String("unread")) != QJsonValue(true)) ||
            (!search.isEmpty() && !field("name").contains(search, Qt::CaseInsensitive) &&
             !field("email").contains(search, Qt::CaseInsensitive)))
            continue;
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), listedBefore);
    if (!before.isEmpty()) {
        const QJsonObject cursor{{QStringLiteral("id"), beforeId}, {QStringLiteral("last_message_id"), before.toLongLong()}};
        rows.erase(rows.begin(), std::find_if(rows.begin(), rows.end(),
                                              [&cursor](const QJsonObject &row) { return listedBefore(cursor, row); }));
    }
    QJsonArray page;
    for (qsizetype i = 0; i < std::min<qsizetype>(limit, rows.size()); ++i)
        page.append(rows.at(i));
    QJsonObject data{{QStringLiteral("conversations"), page}, {QStringLiteral("next"), QJsonValue::Null},
                     {QStringLiteral("nextId"), QJsonValue::Null}};
    if (rows.size() > limit) {
        const QJsonObject last = rows.at(limit - 1);
        data.insert(QStringLiteral("next"), last.value(QLatin1String("last_message_id")));
        data.insert(QStringLiteral("nextId"), last.value(QLatin1String("id")));
    }
    return data;
}
