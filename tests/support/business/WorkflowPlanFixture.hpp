#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class BusinessFakeAssistant;

// Workflow plans as the CRM's assistant sends them, for the supervisor's and the builder window's tests.
namespace WorkflowPlanFixture {
// A plan that opens as a workflow draft for the owner and actor; actor 0 leaves "actorId" out.
[[nodiscard]] QJsonObject design(qint64 owner, qint64 actor);
// The same plan ready for "agent": no definition, a new inbound agent.
[[nodiscard]] QJsonObject agentDesign(qint64 owner, qint64 actor);
// An assistant message of the conversation carrying the design.
[[nodiscard]] QJsonObject message(const QString &id, const QJsonObject &design);
// Appends one reply per design to the fake's conversation; their ids, in order.
QStringList append(BusinessFakeAssistant &assistant, const QString &conversationId, const QList<QJsonObject> &designs);
} // namespace WorkflowPlanFixture
