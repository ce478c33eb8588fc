#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "service/TolvarServiceConfig.hpp"

class BusinessFakeServer;

// The live-chat portal's "capabilities", "sites" and "list" on every portal host. It starts from the
// development fixtures (tests/data/business/<first portal host>/app/api/v2/mobile/livechat/): two sites
// and sixty conversations, which "list" filters ("siteId", "search", "status", "assignedToMe", "unread")
// and pages newest last message first ("limit", "before" = last message id, "beforeId" = conversation
// id). Tests replace the data, script failures and read back what was asked.
class BusinessFakeLiveChat {
public:
    // The demo user: "assignedToMe" keeps the conversations assigned to it.
    static constexpr int kDemoUserId = 4711;

    struct Call {
        QString operation;
        QByteArray method;
        QList<QPair<QString, QString>> query;
        QJsonObject body;
        [[nodiscard]] QString item(const QString &key) const;
    };

    explicit BusinessFakeLiveChat(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    // Back to the fixtures, without scripts or recorded calls.
    void reset();

    // The "data" of the capabilities answer.
    void setCapabilities(const QJsonObject &data) { m_capabilities = data; }
    void setSites(const QJsonArray &sites, const QJsonArray &preferences);
    [[nodiscard]] QJsonArray sites() const { return m_sites; }
    void setConversations(const QJsonArray &conversations) { m_conversations = conversations; }
    [[nodiscard]] QJsonArray conversations() const { return m_conversations; }
    // Merges the members into the conversation with that id.
    void updateConversation(const QString &id, const QJsonObject &members);
    // The next `times` requests of the operation fail with the status and {"success": false, "error": {"code"}}.
    void failNext(const QString &operation, int status, int times = 1, const QString &code = QString());

    [[nodiscard]] QList<Call> calls(const QString &operation = QString()) const;
    void clearCalls() { m_calls.clear(); }

private:
    QJsonObject listPage(const Call &call) const;

    QString m_fixtureHost;
    QStringList m_hosts;
    QJsonObject m_capabilities;
    QJsonArray m_sites;
    QJsonArray m_preferences;
    QJsonArray m_conversations;
    QHash<QString, QList<QPair<int, QString>>> m_failures;
    QList<Call> m_calls;
};
